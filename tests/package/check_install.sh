#!/usr/bin/env bash
# Installs a build tree under a prefix and a DESTDIR, as a distributor would,
# and checks that every file lands below both and nowhere else.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
shopt -s nullglob
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR=$work/stage cmake --install "$build" --prefix /opt/z7 >"$work/install.log"
want=(opt/z7/bin/z7menu opt/z7/share/man/man1/z7menu.1 opt/z7/share/doc/z7menu/copyright)
for menu in "$source"/examples/*.CFG; do
    want+=("opt/z7/share/doc/z7menu/examples/$(basename "$menu")")
done
(cd "$work/stage" && find . -type f -printf '%P\n' | sort) >"$work/files"
printf '%s\n' "${want[@]}" | sort >"$work/want"
if ! diff -u "$work/want" "$work/files"; then
    echo "FAIL: installed files (- expected, + installed)"
    exit 1
fi
for menu in "$source"/examples/*.CFG; do
    cmp "$menu" "$work/stage/opt/z7/share/doc/z7menu/examples/$(basename "$menu")"
done
if [[ ! -x $work/stage/opt/z7/bin/z7menu ]]; then
    echo "FAIL: bin/z7menu is not executable"
    exit 1
fi
echo "installed ${#want[@]} files under DESTDIR and prefix"
