#!/usr/bin/env bash
# Renders the engine reference that the unit tests compare the sound against:
# twelve configurations of the processor (tests/support/EngineConfigurations.h),
# 8192 frames of seeded noise each, every fourth stereo frame stored as 32-bit
# floats in tests/data/engine-reference.bin.
#
# The stored file was rendered from commit 44e5158, the engine that still ran
# every filter one channel at a time (Debug build, g++ 12, x86-64). Render it
# again only when the sound is meant to change, and say so in the commit.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=build/debug
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON
cmake --build "$BUILD_DIR" --parallel "${KV_JOBS:-3}" --target kv_unit_tests

HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
mkdir -p tests/data
HOME="$HOME_DIR" KV_WRITE_ENGINE_REFERENCE="$PWD/tests/data/engine-reference.bin" \
    "$BUILD_DIR/tests/kv_unit_tests" --gtest_filter=EngineReferenceFile.WriteWhenAsked
echo "Wrote tests/data/engine-reference.bin"
