#!/usr/bin/env bash
# Installs what building and running the program needs (Debian 12), builds
# it and starts it on the bundled example menu (or on the arguments given).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --run
# The tests need more than that (tools/test.sh installs it): a build folder
# made here leaves them out, one that has them keeps them.
testing=()
if ! grep -qs '^BUILD_TESTING:BOOL=ON$' build/CMakeCache.txt; then
    testing=(-DBUILD_TESTING=OFF)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target z7menu
if (($#)); then exec build/z7menu "$@"; fi
exec build/z7menu examples/Z7MENU.CFG
