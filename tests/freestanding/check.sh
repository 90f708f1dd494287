#!/usr/bin/env bash
# Compiles every shared source (toolkit/, menu/) as 16-bit freestanding code
# and links it with nothing but our own runtime stubs, so that anything
# outside the subset (64-bit division helpers, guard variables, exit-time
# destructors, the standard library's throw helpers) fails at once. The
# real-mode build's string store is linked with them (platform/limits.h).
#   check.sh ROOT OUT FLAGS...   (the 16-bit freestanding flags of
#   cmake/freestanding16.cmake, as the build passes them)
set -euo pipefail
root=$1
out=$2
shift 2
(($# > 0)) || {
    echo "check.sh: no compiler flags given" >&2
    exit 2
}
mkdir -p "$out"
flags=("$@" -std=c++20 -I"$root")
objects=()
while IFS= read -r -d '' source; do
    object="$out/$(echo "${source#"$root"/}" | tr '/' '_').o"
    g++ "${flags[@]}" -c "$source" -o "$object"
    objects+=("$object")
done < <(find "$root/toolkit" "$root/menu" -name '*.cpp' -print0 | sort -z)
g++ "${flags[@]}" -c "$root/tests/freestanding/runtime_stubs.cpp" -o "$out/runtime_stubs.o"
g++ "${flags[@]}" -c "$root/platform/dos/string_space.cpp" -o "$out/string_space.o"
# The memory helpers must not be turned back into calls to themselves.
g++ "${flags[@]}" -fno-tree-loop-distribute-patterns -c "$root/platform/dos/runtime.cpp" \
    -o "$out/runtime.o"
# 16-bit code addresses its data with 16-bit offsets: link code and data
# together low in one 64 KiB segment, as a real-mode program has them.
g++ -m16 -nostdlib -static -Wl,--no-undefined -Wl,-e,_start -Wl,-N -Wl,-Ttext=0x100 \
    -Wl,--no-warn-rwx-segments -o "$out/shared.elf" \
    "${objects[@]}" "$out/runtime_stubs.o" "$out/string_space.o" "$out/runtime.o"
echo "freestanding subset: ${#objects[@]} sources linked without the standard library"
