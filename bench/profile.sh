#!/usr/bin/env bash
# Where a key's instructions go: runs z7menu under callgrind in the benchmark
# driver, once on each list (the benchmark's 500 and 15 entries, or the menu
# files given), and prints each key's instruction count, their median, and
# the median and the dearest key by area.
#
#   bash bench/profile.sh [MENU.CFG...]
#
# Instructions, unlike times, are the same on every run whatever else the
# machine does. Needs valgrind; builds like bench/run.sh (Z7_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${Z7_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target z7menu z7bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
menus=("$@")
if ((${#menus[@]} == 0)); then
    source bench/lists.sh
    write_lists "$work" 500 15
    menus=("$work/list500.cfg" "$work/list15.cfg")
fi

for menu in "${menus[@]}"; do
    dumps=$(mktemp -d "$work/dumps.XXXXXX")
    # Each wait for the terminal starts a dump: the last 22 are the
    # driver's keys (a Down, a PgDn, 20 Downs). The menu screen's title
    # comes in the first frame, with the list.
    "$build/bench/z7bench" --runs 1 --idle 0 --marker "Z7 Menu System" --name profile -- \
        valgrind --tool=callgrind --dump-before='*poll' --callgrind-out-file="$dumps/callgrind.out" \
        "$build/z7menu" "$menu" >/dev/null 2>"$dumps/stderr" || {
        cat "$dumps/stderr" >&2
        exit 1
    }
    echo "## $(basename "$menu")"
    python3 bench/key_profile.py "$dumps" 22
    echo
done
