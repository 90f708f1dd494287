#!/usr/bin/env bash
# Benchmarks z7menu against the menu programs users would otherwise pick, on a
# 500-entry and a 15-entry list, and prints a table of medians with each peer's
# ratio to z7menu.
#
#   bash bench/run.sh [runs]        (default 5 runs per program and list)
#
# Installs the peers (Debian packages) when missing and builds build/z7menu and
# the driver build/bench/z7bench (Z7_BUILD_DIR=folder builds there instead).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

peers=(dialog whiptail fzf smenu pick)
missing=()
for package in "${peers[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}" >&2
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

tools/install-deps.sh
build=${Z7_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target z7menu z7bench z7bench_floor >/dev/null
driver=$build/bench/z7bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Entry k: "Entry k - some description text" and the first 7k mod 38 characters
# of the suffix; command `echo k`. CR LF lines for z7menu, plain lines for peers.
suffix=" for the menu shell benchmark list row"
for n in 500 15; do
    for ((k = 1; k <= n; k++)); do
        description="Entry $k - some description text${suffix:0:$((7 * k % 38))}"
        printf '%s\n' "$description" >>"$work/list$n.txt"
        printf '%s\r\necho %s\r\n' "$description" "$k" >>"$work/list$n.cfg"
    done
done

results="$work/results.tsv"
for n in 500 15; do
    idle=0
    if [ "$n" = 500 ]; then idle=5; fi
    mapfile -t descriptions <"$work/list$n.txt"
    items=()
    for ((k = 1; k <= n; k++)); do items+=("$k" "${descriptions[k - 1]}"); done
    common=(--runs "$runs" --idle "$idle" --marker "Entry 15 - ")
    run() {
        local name=$1
        shift
        printf '%s\t' "$n" >>"$results"
        if ! "$driver" "${common[@]}" --name "$name" "$@" >>"$results"; then
            printf '%s\tfailed\n' "$name" >>"$results"
        fi
        echo "measured $name ($n entries)" >&2
    }
    run z7menu -- "$build/z7menu" "$work/list$n.cfg"
    run dialog -- dialog --no-tags --menu "Pick an entry" 22 76 15 "${items[@]}"
    run whiptail -- whiptail --notags --menu "Pick an entry" 22 76 15 "${items[@]}"
    run fzf --stdin "$work/list$n.txt" -- fzf --layout=reverse
    run smenu --stdin "$work/list$n.txt" -- smenu -l -n 15 -W $'\n'
    run pick --stdin "$work/list$n.txt" -- pick -S
done

floor=$("$driver" --runs "$runs" --idle 0 --no-keys --marker "Entry 15 - " --name floor \
    -- "$build/bench/z7bench_floor" | cut -f2)

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m), median of $runs runs"
echo
awk -F'\t' -f bench/table.awk "$results"
echo
echo "Start-up floor (a static program that writes one line): $floor ms."
