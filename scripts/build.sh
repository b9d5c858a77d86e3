#!/usr/bin/env bash
# Builds the Release plug-ins (VST3 bundle and VST2 library) and installs them
# into ~/.vst3 and ~/.vst. Installs the Debian packages the build needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config juce-modules-source fst-dev
                libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
                libxext-dev libasound2-dev libgl-dev libexpat1-dev patch
                fonts-roboto-unhinted fonts-comfortaa fonts-sil-doulos)
scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

BUILD_DIR=build/release
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

ARTEFACTS="$BUILD_DIR/plugin/KVVorel3_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.vst"

# A running host may have the old module loaded: overwriting its file in place
# can crash it. The new copy goes next to it and is renamed over it, so the
# host keeps the old file's contents until it unloads it.
VST3="$HOME/.vst3/KV-Vorel3_free.vst3"
rm -rf "$VST3.new" "$VST3.old"
cp -R "$ARTEFACTS/VST3/KV-Vorel3_free.vst3" "$VST3.new"
if [ -e "$VST3" ]; then mv "$VST3" "$VST3.old"; fi
mv "$VST3.new" "$VST3"
rm -rf "$VST3.old"

VST2="$HOME/.vst/KV-Vorel3_free.so"
cp "$ARTEFACTS/VST/KV-Vorel3_free.so" "$VST2.new"
mv -f "$VST2.new" "$VST2"

echo "Installed $HOME/.vst3/KV-Vorel3_free.vst3 and $HOME/.vst/KV-Vorel3_free.so"
