#!/usr/bin/env bash
# Regenerates the README's pictures, doc/screens/*.svg, from the real
# program: the end-to-end test of the default example menu dumps the screens
# as the terminal shows them, and tools/screenshot/screen2svg.py draws them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target z7menu e2e_tests
dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT
Z7_E2E_DUMP_DIR=$dumps build/tests/e2e/e2e_tests \
    --gtest_filter='ExamplesTest.DefaultMenuInColourAndMonochromeAndTheKeyPrompt' >/dev/null
mkdir -p doc/screens
while IFS='|' read -r name title; do
    python3 tools/screenshot/screen2svg.py "$dumps/$name.screen" -o "doc/screens/$name.svg" \
        --title "$title"
    echo "doc/screens/$name.svg"
done <<'LIST'
menu-colour|z7menu: the menu screen in colour
menu-monochrome|z7menu: the menu screen in monochrome (NO_COLOR=1)
key-prompt|z7menu: the key prompt after a command
LIST
