#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as a user gets it:
# its control fields, its file list, its copyright file, its Depends against the libraries the
# binary really links, and the binary unpacked from it on a missing menu file.
# Usage: check_deb.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
shopt -s nullglob
debs=("$work"/out/z7menu_*.deb)
if ((${#debs[@]} != 1)); then
    ls -l "$work/out"
    echo "FAIL: expected one z7menu_*.deb, found ${#debs[@]}"
    exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "z7menu_${version}_${arch}.deb" ]] ||
    fail "package file name $(basename "$deb")"

# Control fields.
declare -A expected=([Package]=z7menu [Version]=$version [Architecture]=$arch [Section]=utils)
for field in "${!expected[@]}"; do
    value=$(dpkg-deb -f "$deb" "$field")
    [[ $value == "${expected[$field]}" ]] || fail "$field is '$value', not '${expected[$field]}'"
done
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "no Description"

# File list: exactly the program, its manual page, the distribution terms
# and the example menus.
want=(./usr/bin/z7menu ./usr/share/man/man1/z7menu.1 ./usr/share/doc/z7menu/copyright)
for menu in "$source"/examples/*.CFG; do
    want+=("./usr/share/doc/z7menu/examples/$(basename "$menu")")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/files"
printf '%s\n' "${want[@]}" | sort >"$work/want"
if ! diff -u "$work/want" "$work/files"; then
    fail "file list (- expected, + in the package)"
fi
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/z7menu" {print $1}' | grep -q '^-rwxr-xr-x$' ||
    fail "usr/bin/z7menu is not mode 755"

# Depends: every shared library the binary needs comes from a package that
# the package depends on.
dpkg -x "$deb" "$work/root"
binary=$work/root/usr/bin/z7menu
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ -n $depends ]] || fail "empty Depends"
while read -r library; do
    path=$(ldd "$binary" | awk -v lib="$library" '$1 == lib {print $3}')
    [[ -n $path ]] || {
        fail "$library not found by ldd"
        continue
    }
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) ||
        owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
    [[ -n $owner ]] || {
        fail "no package owns $path"
        continue
    }
    # Package names only, alternatives included: "a (>= 1), b | c".
    names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g')
    grep -Fxq "$owner" <<<"$names" || fail "Depends lacks $owner (for $library)"
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# The copyright file in Debian's machine-readable form: every file under the
# MIT licence (Expat in the format's names) with COPYING's copyright line,
# and the licence text exactly as COPYING has it.
copyright=$work/root/usr/share/doc/z7menu/copyright
[[ $(head -1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "copyright file: no Format line"
holder=$(sed -n 's/^Copyright (c) //p' "$source/COPYING")
[[ -n $holder ]] || fail "COPYING: no copyright line"
awk '/^Files:/ {files = $2} /^Copyright:/ {print files "|" substr($0, 12)} /^License:/ {print files "|" $2}' \
    "$copyright" >"$work/fields"
printf '%s\n' "*|$holder" "*|Expat" | diff -u - "$work/fields" ||
    fail "copyright file: Files, Copyright and License fields (- expected)"
sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/licence"
sed -n '/^Permission is hereby granted/,$p' "$source/COPYING" | diff -u - "$work/licence" ||
    fail "copyright file: the licence text differs from COPYING's (- COPYING)"

# The unpacked binary runs: on a missing menu file it rings the bell, prints
# the message below the shell's output and ends with status 1.
mkdir "$work/run"
status=0
(cd "$work/run" && TERM=xterm-256color NO_COLOR='' \
    python3 "$here/pty_run.py" --timeout 20 -- "$binary" NOSUCH.CFG) >"$work/output" || status=$?
[[ $status == 1 ]] || fail "exit status $status on a missing menu file"
grep -aq $'\aNOSUCH.CFG could not be located for use as a configuration file.\r' "$work/output" ||
    fail "missing-file message not shown; output: $(od -c "$work/output" | head -20)"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package $(basename "$deb") checked"
