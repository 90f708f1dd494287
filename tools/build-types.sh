#!/usr/bin/env bash
# Builds everything in every ordinary build type (none given, Debug, Release,
# RelWithDebInfo, MinSizeRel), with g++ and clang++, with and without the
# sanitizers: twenty builds in build-types/<compiler>-<type>-<sanitizers>/,
# compiled, not run. Each must build clean; a failing one leaves its log
# there. Takes a while: about half a minute a build on 15 cores.
#   bash tools/build-types.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
mkdir -p build-types
failed=()
for compiler in g++ clang++; do
    for sanitize in OFF ON; do
        for type in "" Debug Release RelWithDebInfo MinSizeRel; do
            name=$compiler-${type:-none}-sanitize$sanitize
            folder=build-types/$name
            if CXX=$compiler cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE="$type" \
                -DZ7_SANITIZE=$sanitize -DBUILD_TESTING=ON >"$folder.log" 2>&1 &&
                cmake --build "$folder" -j"$jobs" >>"$folder.log" 2>&1; then
                echo "built: $name"
            else
                echo "FAILED: $name (log: $folder.log)"
                failed+=("$name")
            fi
        done
    done
done
if ((${#failed[@]})); then
    echo "${#failed[@]} build(s) failed: ${failed[*]}"
    exit 1
fi
echo "every build type built clean"
