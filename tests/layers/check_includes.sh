#!/usr/bin/env bash
# Each layer sees only its own include roots and those of the layers below
# it: a line that reaches the wrong way names a file its target cannot find,
# so that source fails to build. For each case, a source with that one
# include line is preprocessed with the target's real include directories.
# Usage: check_includes.sh COMPILER ROOTS_DIR (a TARGET.roots file per target,
# one include directory a line)
set -euo pipefail
compiler=$1
roots=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# target        outcome  header
cases='
toolkit         found    platform/pc.h
toolkit         found    platform/limits.h
toolkit         found    toolkit/screen/video.h
toolkit         missing  menu/state.h
toolkit         missing  menu/console/console.h
toolkit         missing  platform/emulated/machine.h
toolkit         missing  platform/sim/sim_pc.h
toolkit         missing  platform/terminal/pc/terminal_pc.h
toolkit         missing  platform/dos/dos_pc.h
toolkit         missing  tests/support/sim_test.h
menu            found    menu/state.h
menu            found    toolkit/selector/selector.h
menu            found    platform/services.h
menu            missing  platform/emulated/cp437.h
menu            missing  platform/sim/sim_pc.h
menu            missing  platform/terminal/pc/terminal_pc.h
menu            missing  platform/dos/dos_pc.h
menu            missing  tests/support/sim_test.h
pc_emulated     found    platform/emulated/machine.h
pc_emulated     found    platform/pc.h
pc_emulated     missing  platform/terminal/tty/terminal.h
pc_emulated     missing  platform/sim/sim_pc.h
pc_emulated     missing  tests/support/sim_test.h
pc_emulated     missing  tests/e2e/harness/pty_terminal.h
pc_emulated     missing  toolkit/screen/video.h
pc_emulated     missing  menu/state.h
pc_sim          found    platform/sim/sim_pc.h
pc_sim          missing  platform/terminal/pc/terminal_pc.h
pc_sim          missing  tests/support/sim_test.h
pc_sim          missing  menu/program.h
pc_terminal     found    platform/terminal/pc/terminal_pc.h
pc_terminal     found    platform/emulated/cp437.h
pc_terminal     missing  menu/program.h
pc_terminal     missing  toolkit/screen/video.h
pc_terminal     missing  platform/sim/sim_pc.h
pc_terminal     missing  tests/e2e/harness/pty_terminal.h
pc_terminal     missing  platform/terminal/check/check.h
pc_terminal     missing  platform/dos/string_space.h
menu_check      found    platform/terminal/check/check.h
menu_check      found    menu/state.h
menu_check      found    platform/terminal/host/files.h
menu_check      found    platform/dos/string_space.h
menu_check      missing  platform/dos/dos_pc.h
menu_check      missing  platform/sim/sim_pc.h
menu_check      missing  tests/support/sim_test.h
'

failures=0
checked=0
while read -r target outcome header; do
    [[ -n $target ]] || continue
    flags=()
    while IFS= read -r directory; do
        [[ -z $directory ]] || flags+=("-I$directory")
    done <"$roots/$target.roots"
    printf '#include "%s"\n' "$header" >"$work/probe.cpp"
    if "$compiler" -std=c++20 -E "${flags[@]}" "$work/probe.cpp" -o /dev/null 2>"$work/errors"; then
        got=found
    elif grep -q "$header.*No such file\|'$header' file not found" "$work/errors"; then
        got=missing
    else
        got="an error of another kind: $(head -3 "$work/errors")"
    fi
    checked=$((checked + 1))
    if [[ $got != "$outcome" ]]; then
        echo "FAIL: $target including $header: expected $outcome, got $got"
        failures=$((failures + 1))
    fi
done <<<"$cases"

if ((failures)); then
    echo "$failures of $checked cases failed"
    exit 1
fi
echo "include roots: $checked cases as expected"
