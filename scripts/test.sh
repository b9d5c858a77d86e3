#!/usr/bin/env bash
# Builds and runs every test: unit tests, host tests that load the built
# VST3 and VST2 modules, valgrind over the host tests, the ThreadSanitizer
# concurrency build and the bounded fuzz runs. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

TEST_PACKAGES=(build-essential cmake ninja-build pkg-config juce-modules-source fst-dev
               libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
               libxext-dev libasound2-dev libgl-dev
               fonts-roboto-unhinted fonts-comfortaa fonts-sil-doulos
               libgtest-dev libbenchmark-dev valgrind clang libclang-rt-14-dev xvfb xauth)
scripts/install-deps.sh "${TEST_PACKAGES[@]}"

JOBS="$(nproc)"
PASSED=0

# Runs ctest and adds the number of tests it ran to PASSED (set -e stops on failure).
run_ctest() {
    local log
    log="$(mktemp)"
    ctest "$@" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    local count
    count="$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)"
    rm -f "$log"
    [ "$status" -eq 0 ] || return "$status"
    PASSED=$((PASSED + ${count:-0}))
}

echo "== Debug build and tests"
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON
cmake --build build/debug --parallel "$JOBS"
run_ctest --test-dir build/debug --output-on-failure --parallel "$JOBS" --timeout 300

echo "== Host tests under valgrind (memcheck)"
HOST_TESTS=build/debug/tests/host/kv_host_tests_artefacts/Debug/kv_host_tests
HOME_DIR="$(mktemp -d)"
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
    valgrind --tool=memcheck --error-exitcode=99 --errors-for-leak-kinds=none \
    "$HOST_TESTS" --gtest_brief=1
rm -rf "$HOME_DIR"
PASSED=$((PASSED + 1))

echo "== ThreadSanitizer build and concurrency tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_BUILD_TESTS=OFF
cmake --build build/tsan --parallel "$JOBS" --target kv_tsan_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
run_ctest --test-dir build/tsan --output-on-failure --timeout 600
unset TSAN_OPTIONS

echo "== Fuzzing (bounded)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz --parallel "$JOBS" --target kv_fuzz_all
FUZZ_SECONDS="${KV_FUZZ_SECONDS:-30}"
for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    echo "-- $fuzzer for ${FUZZ_SECONDS}s"
    HOME_DIR="$(mktemp -d)"
    HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
        "$fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 -close_fd_mask=3
    rm -rf "$HOME_DIR"
    PASSED=$((PASSED + 1))
done

echo "All tests passed."
echo "Summary: $PASSED passed, 0 failed"
