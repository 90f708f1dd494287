#!/usr/bin/env bash
# Benchmarks z7menu against the menu programs users would otherwise pick, on a
# 500-entry and a 15-entry list, and prints a table of medians with each peer's
# ratio to z7menu.
#
#   bash bench/run.sh [runs]        (default 5 interleaved rounds of every program
#                                    on each list, and 3 x runs rounds of start-up)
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

source bench/lists.sh
write_lists "$work" 500 15

results="$work/results.tsv"
startups="$work/startups.tsv"
# Every program on the list of n entries, each measured by the driver with
# the options in `common`, its line of results appended to `out`.
measure_all() {
    local n=$1 out=$2
    mapfile -t descriptions <"$work/list$n.txt"
    items=()
    for ((k = 1; k <= n; k++)); do items+=("$k" "${descriptions[k - 1]}"); done
    run() {
        local name=$1
        shift
        printf '%s\t' "$n" >>"$out"
        if ! "$driver" "${common[@]}" --name "$name" "$@" >>"$out"; then
            printf '%s\tfailed\n' "$name" >>"$out"
        fi
    }
    run z7menu -- "$build/z7menu" "$work/list$n.cfg"
    run dialog -- dialog --no-tags --menu "Pick an entry" 22 76 15 "${items[@]}"
    run whiptail -- whiptail --notags --menu "Pick an entry" 22 76 15 "${items[@]}"
    run fzf --stdin "$work/list$n.txt" -- fzf --layout=reverse
    run smenu --stdin "$work/list$n.txt" -- smenu -l -n 15 -W $'\n'
    run pick --stdin "$work/list$n.txt" -- pick -S
    run floor -- "$build/bench/z7bench_floor"
}

# The keys, in rounds too, each of which measures every program once on
# each list: the table's figures are the medians over the rounds.
keyRounds="$work/key-rounds.tsv"
for ((round = 1; round <= runs; round++)); do
    for n in 500 15; do
        idle=0
        if [ "$n" = 500 ]; then idle=5; fi
        common=(--runs 1 --idle "$idle" --marker "Entry 15 - ")
        measure_all "$n" "$keyRounds"
    done
    echo "measured every program, round $round of $runs" >&2
done
# A program's line is its first successful round's, with each figure the
# median over its successful rounds; a program that failed in every round
# keeps the word.
awk -F'\t' -v OFS='\t' '
    function median(list,    count, values, i, j, t) {
        count = split(substr(list, 2), values, " ")
        for (i = 2; i <= count; i++)
            for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; j--) {
                t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
            }
        return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    }
    { key = $1 OFS $2; if (!(key in seen)) { seen[key] = 1; order[++keys] = key } }
    $3 == "failed" { next }
    { ok[key] = 1; fields[key] = NF; for (i = 3; i <= NF; i++) list[key, i] = list[key, i] " " $i }
    END {
        for (k = 1; k <= keys; k++) {
            key = order[k]
            if (!(key in ok)) { print key, "failed"; continue }
            line = key
            for (i = 3; i <= fields[key]; i++) line = line OFS median(list[key, i])
            print line
        }
    }' "$keyRounds" >"$results"

# Start-up once more, in rounds that start every program (and the floor)
# once, one after another: a busy spell of a shared machine then falls on
# all of them alike rather than on one program's runs. The table's start-up
# column and the floor are the medians over these rounds.
rounds=$((3 * runs))
common=(--runs 1 --idle 0 --no-keys --marker "Entry 15 - ")
for ((round = 1; round <= rounds; round++)); do
    for n in 500 15; do measure_all "$n" "$startups"; done
done
echo "measured start-up in $rounds rounds" >&2
medians="$work/medians.tsv"
awk -F'\t' '$3 != "failed" { print $1 "\t" $2 "\t" $3 }' "$startups" | sort -k1,1 -k2,2 -k3,3g |
    awk -F'\t' '{ key = $1 "\t" $2; v[key, ++n[key]] = $3 }
        END { for (key in n) { c = n[key]; m = c % 2 ? v[key, (c + 1) / 2] : (v[key, c / 2] + v[key, c / 2 + 1]) / 2; print key "\t" m } }' \
        >"$medians"
awk -F'\t' -v OFS='\t' 'FNR == NR { median[$1, $2] = $3; next }
    ($1, $2) in median && $3 != "failed" { $3 = sprintf("%.2f", median[$1, $2]) } { print }' \
    "$medians" "$results" >"$results.new"
mv "$results.new" "$results"
floor=$(awk -F'\t' '$1 == 15 && $2 == "floor" { printf "%.2f", $3 }' "$medians")

echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m), median of $runs interleaved" \
    "rounds (start-up: of $rounds)"
echo
awk -F'\t' -f bench/table.awk "$results"
echo
echo "The floor (a static program that writes one line, then answers each key with one write" \
    "of a Down's bytes): start-up $floor ms."
