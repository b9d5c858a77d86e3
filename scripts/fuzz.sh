#!/usr/bin/env bash
# Builds one libFuzzer target (clang, AddressSanitizer and UBSan) and runs it:
# first once over every input in tests/fuzz/regressions/TARGET, then fuzzing
# from its seeds in tests/fuzz/corpus/TARGET with the shared dictionary.
#   usage: scripts/fuzz.sh TARGET [SECONDS]
#   TARGET: state_chunk, state_text, preset_file, settings_file,
#   preset_folder, vst2_dispatch, host_text or vst3_state.
#   SECONDS: how long to fuzz; 0 or none runs until stopped (Ctrl-C).
# What the fuzzer learns stays in build/fuzz/corpus/TARGET (KV_FUZZ_CORPUS
# names another folder); findings go to build/fuzz/findings/TARGET-*.
# KV_FUZZ_NO_BUILD=1 skips the build (scripts/test.sh builds all at once).
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(state_chunk state_text preset_file settings_file preset_folder vst2_dispatch host_text vst3_state)

if [ $# -lt 1 ] || [[ ! " ${TARGETS[*]} " == *" $1 "* ]]; then
    echo "usage: $0 TARGET [SECONDS]   (TARGET: ${TARGETS[*]})" >&2
    exit 2
fi

TARGET="$1"
SECONDS_TO_RUN="${2:-0}"
FUZZER="build/fuzz/tests/fuzz/fuzz_$TARGET"
CORPUS="${KV_FUZZ_CORPUS:-build/fuzz/corpus/$TARGET}"

# A state document is a few kilobytes and a preset entry at most 1 MiB, so an
# allocation of 128 MiB, a process above 2 GiB or an input taking 10 s is a
# finding (a blow-up or a hang), not a slow input.
LIMITS=(-rss_limit_mb=2048 -malloc_limit_mb=128 -timeout=10)

if [ "${KV_FUZZ_NO_BUILD:-0}" != 1 ]; then
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build build/fuzz --parallel "${KV_JOBS:-$(nproc)}" --target "fuzz_$TARGET"
fi

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# The fuzzers make their own home folder (so they never touch your settings
# or presets) under $TMPDIR; a crash leaves it behind there.
mkdir -p "$CORPUS" build/fuzz/findings
ARTIFACTS="build/fuzz/findings/$TARGET-"

# One run per input, so that one failure does not hide the next; the sanitizer
# report of each failure follows its name. A report printed while the exit
# code says 0 (one at exit, after main) fails the input too.
REPORT='ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer'
echo "-- fuzz_$TARGET: regression inputs"
shopt -s nullglob
FAILED_INPUTS=()
for input in tests/fuzz/regressions/"$TARGET"/*; do
    case "$input" in *.py) continue ;; esac
    if LOG="$(timeout -k 10 120 "$FUZZER" "${LIMITS[@]}" -artifact_prefix="$ARTIFACTS" "$input" 2>&1)" \
        && ! grep -qE "$REPORT" <<<"$LOG"; then
        echo "   ok      $(basename "$input")"
    else
        echo "   FAILED  $(basename "$input")"
        # The report's head: what went wrong and where (a stack overflow's
        # trace would fill screens).
        sed -n '/ERROR: /,$p' <<<"$LOG" | grep -vE 'fuzzer::|__sanitizer_print|libc\.so|in _start|in main ' \
            | head -n 14 | sed 's/^/      /' || true
        FAILED_INPUTS+=("$(basename "$input")")
    fi
done
if [ ${#FAILED_INPUTS[@]} -gt 0 ]; then
    echo "-- fuzz_$TARGET: ${#FAILED_INPUTS[@]} regression input(s) failed: ${FAILED_INPUTS[*]}"
    exit 1
fi

echo "-- fuzz_$TARGET: fuzzing for ${SECONDS_TO_RUN}s (0: until stopped)"
"$FUZZER" "$CORPUS" "tests/fuzz/corpus/$TARGET" "${LIMITS[@]}" -max_total_time="$SECONDS_TO_RUN" \
    -max_len=8192 -dict=tests/fuzz/fuzz.dict -print_final_stats=1 -close_fd_mask=3 \
    -artifact_prefix="$ARTIFACTS"
