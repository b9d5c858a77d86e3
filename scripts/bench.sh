#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the cost of the audio path next
# to the bare oversampler round trip, then what the editor costs a host in a
# real window on a private X display (first paint, CPU idle and with audio).
# The table also gives automation and huge-input recovery against the static defaults.
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=48000/512).
# KV_JOBS caps the build jobs on a shared machine; KV_BENCH_EDITOR=0 skips the editor part.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh build-essential cmake ninja-build pkg-config juce-modules-source fst-dev \
    libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev \
    libasound2-dev libgl-dev libexpat1-dev patch libbenchmark-dev \
    xvfb xauth openbox x11-utils libxtst-dev libgl1-mesa-dri libglx-mesa0

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=ON
cmake --build build/bench --parallel "${KV_JOBS:-$(nproc)}" --target kv_bench kv_editor_bench
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" build/bench/bench/kv_bench --benchmark_min_time=0.3 --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true "$@"

if [ "${KV_BENCH_EDITOR:-1}" != "0" ]; then
    HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" \
        scripts/with-display.sh build/bench/bench/kv_editor_bench_artefacts/Release/kv_editor_bench
fi
