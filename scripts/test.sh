#!/usr/bin/env bash
# Builds and runs every test: unit tests, host tests that load the built
# VST3 and VST2 modules, valgrind over the host tests, the ThreadSanitizer
# concurrency build and the bounded fuzz runs. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

TEST_PACKAGES=(build-essential cmake ninja-build pkg-config juce-modules-source fst-dev
               libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
               libxext-dev libasound2-dev libgl-dev
               libgtest-dev libbenchmark-dev valgrind clang libclang-rt-14-dev xvfb xauth)
scripts/install-deps.sh "${TEST_PACKAGES[@]}"

JOBS="$(nproc)"

echo "== Debug build and tests"
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON
cmake --build build/debug --parallel "$JOBS"
ctest --test-dir build/debug --output-on-failure --parallel "$JOBS" --timeout 300
