#!/usr/bin/env bash
# Builds and runs every test: unit tests, host tests that load the built
# VST3 and VST2 modules, valgrind over the host tests, the ThreadSanitizer
# concurrency build, the unit tests under AddressSanitizer, the stress runs
# under both sanitizers and the bounded fuzz runs. Stops at the first failing
# stage; always ends with "Summary: N passed, M failed" counted from what ran.
set -euo pipefail
cd "$(dirname "$0")/.."

TEST_PACKAGES=(build-essential cmake ninja-build pkg-config juce-modules-source fst-dev
               libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
               libxext-dev libasound2-dev libgl-dev libexpat1-dev patch
               fonts-roboto-unhinted fonts-comfortaa fonts-sil-doulos
               libgtest-dev valgrind clang libclang-rt-14-dev llvm-14 xvfb xauth
               openbox x11-utils libxtst-dev libgl1-mesa-dri libglx-mesa0)

# KV_JOBS limits the parallel build and test jobs (default: all cores).
JOBS="${KV_JOBS:-$(nproc)}"
PASSED=0
FAILED=0
STAGE="set-up"
FAILED_BEFORE_STAGE=0
TEMP_DIRS=()
BUILDS_PID=""
BUILDS_DIR=""

# Prints the summary and removes the temporary folders, however the script
# ends. A stage that failed without a counted test failure (a build, a
# missing program) counts as one failure.
finish() {
    local status=$?
    trap - EXIT
    stop_background_builds
    if [ ${#TEMP_DIRS[@]} -gt 0 ]; then rm -rf "${TEMP_DIRS[@]}"; fi

    if [ "$status" -ne 0 ]; then
        [ "$FAILED" -gt "$FAILED_BEFORE_STAGE" ] || FAILED=$((FAILED + 1))
        echo "Summary: $PASSED passed, $FAILED failed ($STAGE)"
    else
        echo "All tests passed."
        echo "Summary: $PASSED passed, 0 failed"
    fi
    exit "$status"
}
trap finish EXIT
# Interrupted or killed, the run has failed: the summary must not say otherwise.
trap 'exit 130' INT
trap 'exit 143' TERM

# make_temp_dir VAR: a fresh folder, removed at the end, its path in VAR.
make_temp_dir() {
    local dir
    dir="$(mktemp -d)"
    TEMP_DIRS+=("$dir")
    printf -v "$1" '%s' "$dir"
}

# stage NAME FUNCTION: runs one stage; set -e ends the script inside it.
stage() {
    STAGE="$1"
    FAILED_BEFORE_STAGE=$FAILED
    echo "== $1"
    "$2"
}

# Runs ctest (which fails when it finds no tests) and counts its results.
run_ctest() {
    local log status=0 total failed
    make_temp_dir log
    ${CTEST_WRAPPER:-} ctest --no-tests=error "$@" 2>&1 | tee "$log/ctest.log" || status=$?
    total="$(sed -n 's/.*tests passed, [0-9]* tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$log/ctest.log" | tail -n 1)"
    failed="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$log/ctest.log" | tail -n 1)"
    PASSED=$((PASSED + ${total:-0} - ${failed:-0}))
    FAILED=$((FAILED + ${failed:-0}))
    return "$status"
}

# Runs a GoogleTest program (the command line as given) and counts its results.
run_gtest() {
    local log status=0 passed failed
    make_temp_dir log
    "$@" 2>&1 | tee "$log/gtest.log" || status=$?
    passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log/gtest.log" | tail -n 1)"
    failed="$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log/gtest.log" | tail -n 1)"
    PASSED=$((PASSED + ${passed:-0}))
    FAILED=$((FAILED + ${failed:-0}))
    return "$status"
}

# The sanitizer and fuzz builds need nothing the Debug stage makes, and the
# Debug stage's tests leave most cores idle (on-screen tests, real windows and
# valgrind run one at a time). So once the Debug build is done those builds
# run in the background, all three at once and at a lower priority; each
# stage waits for its own build. Ninja starts no new job of theirs while the
# load is above JOBS, so together they take the cores, and the memory, of
# about one build.
SANITIZER_BUILDS=(tsan asan fuzz)

configure_and_build() {
    case "$1" in
        tsan)
            cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TSAN=ON -DKV_BUILD_TESTS=OFF &&
            cmake --build build/tsan --parallel "$JOBS" --target kv_tsan_tests kv_stress_processor kv_stress_hosted -- -l "$JOBS" ;;
        asan)
            cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON -DKV_ASAN=ON &&
            cmake --build build/asan --parallel "$JOBS" \
                --target kv_unit_tests kv_vst3_wrapper_tests kv_stress_processor kv_stress_hosted -- -l "$JOBS" ;;
        fuzz)
            cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF \
                  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ &&
            cmake --build build/fuzz --parallel "$JOBS" --target kv_fuzz_all -- -l "$JOBS" ;;
    esac
}

start_background_builds() {
    make_temp_dir BUILDS_DIR
    # A process group of its own, so that an early end of the run stops it whole.
    set -m
    (
        trap - EXIT INT TERM
        renice -n 10 -p "$BASHPID" > /dev/null
        for build in "${SANITIZER_BUILDS[@]}"; do
            (
                if configure_and_build "$build" > "$BUILDS_DIR/$build.log" 2>&1; then
                    touch "$BUILDS_DIR/$build.done"
                else
                    touch "$BUILDS_DIR/$build.failed"
                fi
            ) &
        done
        wait
    ) &
    BUILDS_PID=$!
    set +m
}

stop_background_builds() {
    if [ -n "$BUILDS_PID" ] && kill -0 "$BUILDS_PID" 2>/dev/null; then
        kill -TERM -- "-$BUILDS_PID" 2>/dev/null || true
        wait "$BUILDS_PID" 2>/dev/null || true
    fi
    BUILDS_PID=""
}

# wait_for_build NAME: returns once that background build is done, with its
# log; fails when it failed (or when the builds were never started).
wait_for_build() {
    local build="$1" started=$SECONDS
    [ -n "$BUILDS_DIR" ] || { echo "the $build build was never started"; return 1; }
    while [ ! -e "$BUILDS_DIR/$build.done" ] && [ ! -e "$BUILDS_DIR/$build.failed" ]; do
        if ! kill -0 "$BUILDS_PID" 2>/dev/null && [ ! -e "$BUILDS_DIR/$build.done" ]; then
            break
        fi
        sleep 2
    done
    cat "$BUILDS_DIR/$build.log" 2>/dev/null || true
    if [ ! -e "$BUILDS_DIR/$build.done" ]; then
        echo "the $build build failed"
        return 1
    fi
    echo "-- the $build build (in the background) was ready after $((SECONDS - started)) s of waiting"
}

# What any sanitizer prints when it finds something.
SANITIZER_REPORT='ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer'

# sanitizer_logs VAR: a fresh folder for the sanitizers' reports (their
# log_path= points there), its path in VAR. A report written after main
# returned, by a child, or by a test whose exit code says 0 lands there too.
sanitizer_logs() {
    make_temp_dir "$1"
}

# check_sanitizer_reports FILE-OR-FOLDER...: fails, showing each report's
# head, when any file given (or inside a folder given) holds a report.
check_sanitizer_reports() {
    local file found=0
    while IFS= read -r -d '' file; do
        if grep -qE "$SANITIZER_REPORT" "$file"; then
            found=1
            echo "-- sanitizer report in $(basename "$file"):"
            grep -E -A 40 -m 1 "$SANITIZER_REPORT" "$file" | grep -vE '^\s+#[0-9]{2,} ' || true
        fi
    done < <(find "$@" -type f -print0 2>/dev/null)
    return "$found"
}

# sanitized LOGS COMMAND...: runs the command, then fails if it failed or if
# a sanitizer wrote a report into LOGS, whatever the command's exit code.
sanitized() {
    local logs="$1" status=0
    shift
    "$@" || status=$?
    check_sanitizer_reports "$logs" || status=1
    return "$status"
}

install_packages() {
    scripts/install-deps.sh "${TEST_PACKAGES[@]}"
}

debug_tests() {
    cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON
    cmake --build build/debug --parallel "$JOBS"
    start_background_builds
    # A private display, so the tests of menus, alerts and pickers on screen
    # run too (without one they skip themselves). Those share the screen and its
    # input focus, so they run one at a time after the rest.
    local on_screen='OnScreen|DesktopBoxes|DialogsAndMenus|ColorChangeButton|MainLookTest|TooltipBar|KeyboardFocusDeepens|ColourPickerCoverFollows'
    CTEST_WRAPPER=scripts/with-display.sh \
        run_ctest --test-dir build/debug --output-on-failure --parallel "$JOBS" --timeout 300 -LE window -E "$on_screen"
    CTEST_WRAPPER=scripts/with-display.sh \
        run_ctest --test-dir build/debug --output-on-failure --timeout 300 -LE window -R "$on_screen"
}

# The editors of the built modules in real windows on a private X display
# (Xvfb + openbox), one test at a time; screenshots go to build/debug/screenshots.
window_tests() {
    CTEST_WRAPPER=scripts/with-display.sh run_ctest --test-dir build/debug -L window --output-on-failure --timeout 300
}

# The stages below get a private display too: without DISPLAY, JUCE falls back
# to ":0", whatever else happens to run there.
valgrind_host_tests() {
    local home
    make_temp_dir home
    HOME="$home" XDG_CONFIG_HOME="$home/.config" run_gtest scripts/with-display.sh \
        valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
            --errors-for-leak-kinds=definite --keep-debuginfo=yes \
        build/debug/tests/host/kv_host_tests_artefacts/Debug/kv_host_tests --gtest_brief=1
}

tsan_tests() {
    wait_for_build tsan
    local logs
    sanitizer_logs logs
    TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 log_path=$logs/tsan" \
        CTEST_WRAPPER="timeout -k 30 1800 scripts/with-display.sh" \
        sanitized "$logs" run_ctest --test-dir build/tsan --output-on-failure --timeout 600
}

# The unit tests again, built with AddressSanitizer (Debug, so JUCE's own
# leak detector and assertions still run): a use after free or an overrun in
# a test that passes in the Debug stage fails here, and LeakSanitizer adds
# the leaks of what JUCE's detector does not watch (plain new, containers).
# The VST3 wrapper tests run here too, with the bundle built the same way.
asan_unit_tests() {
    wait_for_build asan
    local on_screen='OnScreen|DesktopBoxes|DialogsAndMenus|ColorChangeButton|MainLookTest|TooltipBar'
    local logs
    sanitizer_logs logs
    local asan="halt_on_error=1:exitcode=86:log_path=$logs/asan"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
    ASAN_OPTIONS="$asan:detect_leaks=1" CTEST_WRAPPER="timeout -k 30 1800 scripts/with-display.sh" \
        sanitized "$logs" run_ctest --test-dir build/asan --output-on-failure --parallel "$JOBS" --timeout 300 -E "$on_screen"
    ASAN_OPTIONS="$asan:detect_leaks=1" CTEST_WRAPPER="timeout -k 30 1800 scripts/with-display.sh" \
        sanitized "$logs" run_ctest --test-dir build/asan --output-on-failure --timeout 300 -R "$on_screen"
    unset UBSAN_OPTIONS
}

# Every thread a busy host uses, at once (audio with random block sizes,
# automation, state calls on a thread of their own and on the message thread,
# edits, the editor opening and closing), on the processor and on the built
# VST3 and VST2, under ThreadSanitizer and AddressSanitizer: no report, no
# allocation in any process call, no non-finite sample. KV_STRESS_SECONDS per
# run (20 by default).
stress_runs() {
    local home
    make_temp_dir home
    export KV_STRESS_SECONDS="${KV_STRESS_SECONDS:-20}"

    # Built with the stages before.
    local logs
    sanitizer_logs logs
    # Races inside JUCE's own wrappers and hosting code are named in the suppressions file.
    local tsan="halt_on_error=1 exitcode=66 second_deadlock_stack=1 log_path=$logs/tsan"
    tsan+=" suppressions=$PWD/tests/stress/tsan-juce.supp"
    local asan="halt_on_error=1:exitcode=86:detect_leaks=0:log_path=$logs/asan"
    HOME="$home" TSAN_OPTIONS="$tsan" \
        sanitized "$logs" run_gtest timeout -k 30 600 scripts/with-display.sh build/tsan/tests/stress/kv_stress_processor
    # One module per process, as a host usually has.
    local format
    for format in VST3 VST2; do
        HOME="$home" TSAN_OPTIONS="$tsan" \
            sanitized "$logs" run_gtest timeout -k 30 600 scripts/with-display.sh build/tsan/tests/stress/kv_stress_hosted_artefacts/RelWithDebInfo/kv_stress_hosted \
            --gtest_filter="*/$format"
    done
    HOME="$home" ASAN_OPTIONS="$asan" \
        sanitized "$logs" run_gtest timeout -k 30 600 scripts/with-display.sh build/asan/tests/stress/kv_stress_processor
    for format in VST3 VST2; do
        HOME="$home" ASAN_OPTIONS="$asan" \
            sanitized "$logs" run_gtest timeout -k 30 600 scripts/with-display.sh build/asan/tests/stress/kv_stress_hosted_artefacts/Debug/kv_stress_hosted \
            --gtest_filter="*/$format"
    done
}

# The fuzzers (state chunk, clipboard text, preset file, settings file,
# preset folder, VST2 dispatcher, host text, VST3 state), each first over its
# regression inputs, then fuzzing from its seeds, all at once (scripts/fuzz.sh
# runs one), after the short exit runs of the fuzzers that open the plug-in.
# Findings go to build/fuzz/findings/.
FUZZ_TARGETS=(state_chunk state_text preset_file settings_file preset_folder vst2_dispatch host_text vst3_state)
# The fuzzers that open a plug-in instance as a host does, and close it at exit.
FUZZ_MODULE_TARGETS=(vst2_dispatch vst3_state)
FUZZ_EXIT_RUNS=20

# fuzz_exit_runs WORK: each module fuzzer FUZZ_EXIT_RUNS times on an empty
# input, each run bounded: what goes wrong while a process closes the plug-in
# and exits (a report after main, a hang) shows in some runs only.
fuzz_exit_runs() {
    local work="$1" target run status reports hangs
    : >"$work/empty"
    for target in "${FUZZ_MODULE_TARGETS[@]}"; do
        reports=0 hangs=0
        mkdir -p "$work/exit-$target/tmp"
        for run in $(seq "$FUZZ_EXIT_RUNS"); do
            status=0
            TMPDIR="$work/exit-$target/tmp" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
                timeout -k 10 120 "build/fuzz/tests/fuzz/fuzz_$target" "$work/empty" \
                >"$work/exit-$target/$run.log" 2>&1 || status=$?
            if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
                hangs=$((hangs + 1))
            elif [ "$status" -ne 0 ] || grep -qE "$SANITIZER_REPORT" "$work/exit-$target/$run.log"; then
                reports=$((reports + 1))
            fi
        done
        echo "-- fuzz_$target: $FUZZ_EXIT_RUNS runs on an empty input: $reports with a report or failure, $hangs hung"
        if [ $((reports + hangs)) -eq 0 ]; then
            PASSED=$((PASSED + 1))
        else
            FAILED=$((FAILED + 1))
            status=1
            check_sanitizer_reports "$work/exit-$target" | head -n 60 || true
            return 1
        fi
    done
}

fuzz_runs() {
    wait_for_build fuzz

    local seconds="${KV_FUZZ_SECONDS:-60}" target work status=0 i
    local pids=()
    make_temp_dir work
    fuzz_exit_runs "$work"
    echo "-- ${FUZZ_TARGETS[*]}: regression inputs, then ${seconds}s of fuzzing each, at once"

    for target in "${FUZZ_TARGETS[@]}"; do
        mkdir -p "$work/$target/tmp"
        KV_FUZZ_NO_BUILD=1 KV_FUZZ_CORPUS="$work/$target/corpus" TMPDIR="$work/$target/tmp" \
            timeout -k 30 $((seconds + 900)) scripts/fuzz.sh "$target" "$seconds" >"$work/$target.log" 2>&1 &
        pids+=($!)
    done

    for i in "${!FUZZ_TARGETS[@]}"; do
        target="${FUZZ_TARGETS[$i]}"
        # A report the fuzzer printed while its exit code said 0 fails it too.
        if wait "${pids[$i]}" && ! grep -qE "$SANITIZER_REPORT" "$work/$target.log"; then
            PASSED=$((PASSED + 1))
            echo "-- fuzz_$target passed:"
            grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+\s+DONE)' \
                "$work/$target.log" || true
        else
            FAILED=$((FAILED + 1))
            status=1
            echo "-- fuzz_$target FAILED:"
            # The regression summary, or the fuzzing report's head.
            if grep -q '^   FAILED' "$work/$target.log"; then
                grep -vE '^   ok' "$work/$target.log"
            else
                sed -n '/ERROR: /,$p' "$work/$target.log" | grep -vE '^\s+#[0-9]{2,} ' | head -n 60 || true
            fi
        fi
    done

    return "$status"
}

stage "Packages" install_packages
stage "Debug build and tests" debug_tests
stage "Real-window editor tests" window_tests
stage "Host tests under valgrind (memcheck)" valgrind_host_tests
stage "ThreadSanitizer build and concurrency tests" tsan_tests
stage "AddressSanitizer build and unit tests" asan_unit_tests
stage "Stress: every host thread at once, under both sanitizers" stress_runs
stage "Fuzzing (bounded)" fuzz_runs
