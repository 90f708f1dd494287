#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the bundled
# example menu (or on the arguments given).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target z7menu
if (($#)); then exec build/z7menu "$@"; fi
exec build/z7menu examples/Z7MENU.CFG
