#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each one on its seed corpus in fuzz/corpus/<target>/.
#
#   bash fuzz/run.sh            long run: 10 minutes per target, all targets at once
#   bash fuzz/run.sh SECONDS    SECONDS per target (tools/test.sh runs 10)
#   bash fuzz/run.sh SECONDS TARGET...
#
# New inputs go to build-fuzz/corpus/<target>/, never into the repository; to
# keep a useful one as a seed, copy it into fuzz/corpus/<target>/ (or run the
# target with -merge=1 fuzz/corpus/<target> build-fuzz/corpus/<target>). A crash
# leaves its input as build-fuzz/artifacts/<target>-crash-...; replay it with
# build-fuzz/fuzz/<target> FILE. Without clang and its libFuzzer runtime the
# run is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(fuzz_decoder fuzz_menu_file fuzz_console_write fuzz_host_file)
fi

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null ||
    ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    echo "fuzz: skipped: clang++ with libFuzzer is not available (Debian: clang libclang-rt-14-dev)"
    exit 0
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DZ7_SANITIZE=ON -DZ7_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" >/dev/null

mkdir -p build-fuzz/artifacts
pids=()
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    # -timeout: one input taking longer is a hang; -rss_limit_mb: bounded memory.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
        "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[i]}
    if wait "${pids[i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/$target.log" |
            grep -o '[0-9]*$' || echo '?')
        echo "fuzz: $target: no failure in $runs inputs"
    else
        failed=1
        echo "fuzz: $target FAILED; log build-fuzz/$target.log:"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written|==[0-9]+==' \
            "build-fuzz/$target.log" | head -20
    fi
done
exit "$failed"
