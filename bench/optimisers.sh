#!/usr/bin/env bash
# What each plan of the renderer saves, in bytes, on the menus of the corpus
# (examples/Z7MENU.CFG and bench/corpus/) and on the benchmark lists: prints
# a table a menu, in the colour scheme, then in the monochrome one.
#
#   bash bench/optimisers.sh        (Z7_BUILD_DIR=folder builds there)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${Z7_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target z7optimisers >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/lists.sh
write_lists "$work" 500 15
corpus=(examples/Z7MENU.CFG bench/corpus/SHORT40.CFG bench/corpus/SHORT500.CFG
    bench/corpus/MIXED.CFG)
tool=$(realpath "$build/bench/z7optimisers")
for scheme in colour monochrome; do
    options=()
    if [ "$scheme" = monochrome ]; then options=(--monochrome); fi
    echo "## $scheme: the corpus"
    echo
    "$tool" "${options[@]}" "${corpus[@]}"
    echo "## $scheme: the benchmark lists"
    echo
    (cd "$work" && "$tool" "${options[@]}" list500.cfg list15.cfg)
done
