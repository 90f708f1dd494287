#!/usr/bin/env bash
# The manual page renders without a single warning, the way man(1) and groff
# read it, and names the project's version.
# Usage: check_man.sh MAN_PAGE VERSION
set -euo pipefail
page=$1
version=$2
status=0
warnings=$(groff -ww -z -man "$page" 2>&1) || status=$?
if [[ $status != 0 || -n $warnings ]]; then
    echo "FAIL: groff -ww -z -man (status $status):"
    echo "$warnings"
    exit 1
fi
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || status=$?
if [[ $status != 0 || -n $warnings ]]; then
    echo "FAIL: man --warnings -l (status $status):"
    echo "$warnings"
    exit 1
fi
if ! grep -q "^\.TH Z7MENU 1 .*\"z7menu $version\"" "$page"; then
    echo "FAIL: the .TH line does not name z7menu $version: $(grep '^\.TH' "$page")"
    exit 1
fi
echo "manual page renders cleanly"
