#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the plain build
# and the build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

# Every C++ file as .clang-format lays it out (all but the build folders).
find . \( -path './build*' -o -path ./.git -o -path ./.cache \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror

# tools/run.sh may have made build/ without the tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZ7_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300

# The same sources build with clang++ as well (compiled, not run again).
CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-clang -j"$jobs"

# A bounded run of every libFuzzer target on its seed corpus (10 s each, at
# once; skipped with a message when clang has no libFuzzer).
bash fuzz/run.sh 10
