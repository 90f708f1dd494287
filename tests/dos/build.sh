#!/usr/bin/env bash
# Builds the DOS programs (Z7MENU.COM and the test programs) for the
# DOSBox tests: cmake -S platform/dos -B <folder>.
set -euo pipefail
root=$1
folder=$2
cmake -S "$root/platform/dos" -B "$folder" >/dev/null
cmake --build "$folder" -j"$(nproc)"
