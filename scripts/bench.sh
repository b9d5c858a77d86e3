#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the cost of the audio path next
# to the bare oversampler round trip, then what the editor costs a host in a
# real window on a private X display (first paint, CPU idle and with audio).
# The table also gives automation and huge-input recovery against the static defaults.
# Last, what the plug-in costs a host while idle (prepared, and with its editor
# open) against a bare JUCE plug-in built from Debian's unpatched JUCE
# (bench/reference, built here into build/bench-reference).
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=48000/512).
# KV_JOBS caps the build jobs on a shared machine; KV_BENCH_EDITOR=0 skips the
# editor part, KV_BENCH_IDLE=0 the comparison with the bare plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build-essential cmake ninja-build pkg-config juce-modules-source fst-dev \
    libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev \
    libasound2-dev libgl-dev libexpat1-dev patch libbenchmark-dev \
    xvfb xauth openbox x11-utils libxtst-dev libgl1-mesa-dri libglx-mesa0

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=ON
cmake --build build/bench --parallel "${KV_JOBS:-$(nproc)}" --target kv_bench kv_editor_bench
if [ "${KV_BENCH_EDITOR:-1}" != "0" ] && [ "${KV_BENCH_IDLE:-1}" != "0" ]; then
    cmake -S bench/reference -B build/bench-reference -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build/bench-reference --parallel "${KV_JOBS:-$(nproc)}"
fi
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" build/bench/bench/kv_bench --benchmark_min_time=0.3 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@"

if [ "${KV_BENCH_EDITOR:-1}" != "0" ]; then
    HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
        scripts/with-display.sh build/bench/bench/kv_editor_bench_artefacts/Release/kv_editor_bench

    if [ "${KV_BENCH_IDLE:-1}" != "0" ]; then
        BARE=build/bench-reference/KvBareReference_artefacts/Release
        HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
            scripts/with-display.sh build/bench/bench/kv_editor_bench_artefacts/Release/kv_editor_bench \
            --idle-vs-bare "$BARE/VST3/KV-BareReference.vst3" "$BARE/VST/KV-BareReference.so"
    fi
fi
