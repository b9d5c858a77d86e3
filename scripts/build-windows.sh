#!/usr/bin/env bash
# Cross-builds the Windows plug-ins (VST3 bundle and VST2 DLL) for x86_64 and
# 32-bit x86 with MinGW-w64, plus the Windows test host when KV_WINDOWS_TESTS=1.
# Installs the Debian packages it needs first.
#
#   scripts/build-windows.sh [x86_64|i686 ...]   (default: both)
#
# Artefacts land in build/windows/<arch>/plugin/KVVorel3_artefacts/Release/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

ARCHES=("$@")
[ ${#ARCHES[@]} -gt 0 ] || ARCHES=(x86_64 i686)
JOBS="${KV_JOBS:-$(nproc)}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The package sources change under the same lock as scripts/install-deps.sh
# takes, since the Linux tests may be installing at the same time.
{
flock 9
# wine32 and the 32-bit GL/X libraries the editor needs under wine are i386 packages.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture"
    $SUDO dpkg --add-architecture i386
    $SUDO apt-get update -q
fi

# libpng and libjpeg are stripped from Debian's JUCE, and the plug-in reads XML
# with expat; we build all three from Debian's own source packages, which
# needs a deb-src entry. It goes into a file of its own, mirroring the
# machine's main archive entries (the security archive is left out: its
# mirrors need not carry sources).
SRC_LIST=/etc/apt/sources.list.d/kv-debian-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding deb-src entries in $SRC_LIST"
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub (/Types:[ \t]*deb\n/, "Types: deb-src\n"); print }' "$f" >> "$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' >> "$tmp.list" || true
        [ -s "$tmp.list" ] && $SUDO install -m 644 "$tmp.list" "${SRC_LIST%.sources}.list"
        rm -f "$tmp.list"
    fi
    $SUDO install -m 644 "$tmp" "$SRC_LIST"
    rm -f "$tmp"
    $SUDO apt-get update -q
fi
} 9< scripts/install-deps.sh

WINDOWS_PACKAGES=(build-essential cmake ninja-build pkg-config dpkg-dev juce-modules-source fst-dev libexpat1-dev patch
                  fonts-roboto-unhinted fonts-comfortaa fonts-sil-doulos libgtest-dev
                  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
                  wine wine64 wine32:i386
                  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libxrender1:i386 libxcomposite1:i386
                  libxrandr2:i386 libxi6:i386 libxcursor1:i386 libxfixes3:i386 libxinerama1:i386
                  libxxf86vm1:i386 libgl1-mesa-dri xvfb xauth openbox x11-utils x11-apps imagemagick)
scripts/install-deps.sh "${WINDOWS_PACKAGES[@]}"

# Debian's sources of the three libraries, fetched once into the build tree.
SRC_DIR="$ROOT/build/windows/src"
mkdir -p "$SRC_DIR"
fetch_source() {
    local pkg="$1" pattern="$2"
    if ! compgen -G "$SRC_DIR/$pattern/CMakeLists.txt" > /dev/null; then
        (cd "$SRC_DIR" && apt-get source -q "$pkg" > "$SRC_DIR/$pkg.log" 2>&1) \
            || { cat "$SRC_DIR/$pkg.log"; echo "apt-get source $pkg failed"; exit 1; }
    fi
}
fetch_source libpng1.6 'libpng1.6-*'
fetch_source libjpeg-turbo 'libjpeg-turbo-*'
fetch_source expat 'expat-*/expat'
PNG_SRC="$(dirname "$(compgen -G "$SRC_DIR/libpng1.6-*/CMakeLists.txt" | head -n 1)")"
JPEG_SRC="$(dirname "$(compgen -G "$SRC_DIR/libjpeg-turbo-*/CMakeLists.txt" | head -n 1)")"
EXPAT_SRC="$(dirname "$(compgen -G "$SRC_DIR/expat-*/expat/CMakeLists.txt" | head -n 1)")"
for src in "$PNG_SRC" "$JPEG_SRC" "$EXPAT_SRC"; do
    [ -f "$src/CMakeLists.txt" ] || { echo "no CMake build in the unpacked source $src"; exit 1; }
done

for arch in "${ARCHES[@]}"; do
    case "$arch" in
        x86_64|i686) ;;
        *) echo "unknown architecture $arch (x86_64 or i686)"; exit 2 ;;
    esac

    TOOLCHAIN="$ROOT/cmake/toolchains/mingw-$arch.cmake"
    DEPS="$ROOT/build/windows/$arch-deps"
    PREFIX="$DEPS/prefix"

    if [ ! -f "$PREFIX/lib/libpng.a" ]; then
        echo "== libpng for $arch"
        cmake -S "$PNG_SRC" -B "$DEPS/png" -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
              -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
              -DZLIB_LIBRARY="/usr/$arch-w64-mingw32/lib/libz.a" > "$DEPS.png.log"
        cmake --build "$DEPS/png" --parallel "$JOBS" --target install >> "$DEPS.png.log"
        ln -sf libpng16.a "$PREFIX/lib/libpng.a"
    fi

    if [ ! -f "$PREFIX/lib/libjpeg.a" ]; then
        echo "== libjpeg for $arch"
        cmake -S "$JPEG_SRC" -B "$DEPS/jpeg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
              -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
              -DWITH_JPEG8=OFF > "$DEPS.jpeg.log"
        cmake --build "$DEPS/jpeg" --parallel "$JOBS" --target install >> "$DEPS.jpeg.log"
        # JUCE reads libjpeg's internals (JPEG_INTERNALS).
        cp "$JPEG_SRC/jpegint.h" "$PREFIX/include/"
    fi

    if [ ! -f "$PREFIX/lib/libexpat.a" ]; then
        echo "== expat for $arch"
        cmake -S "$EXPAT_SRC" -B "$DEPS/expat" -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
              -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
              -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
              -DEXPAT_BUILD_PKGCONFIG=OFF > "$DEPS.expat.log"
        # Debian's patches test "XML_DTD == 1", as its autotools build defines
        # it; expat's CMake build defines it empty.
        sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$DEPS/expat/expat_config.h"
        cmake --build "$DEPS/expat" --parallel "$JOBS" --target install >> "$DEPS.expat.log"
    fi

    echo "== KV-Vorel3_free for Windows $arch"
    cmake -S . -B "build/windows/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
          -DKV_WINDOWS_DEPS_PREFIX="$PREFIX" \
          -DKV_BUILD_TESTS="${KV_WINDOWS_TESTS:-OFF}"
    cmake --build "build/windows/$arch" --parallel "$JOBS"

    echo "Built build/windows/$arch/plugin/KVVorel3_artefacts/Release/VST3/KV-Vorel3_free.vst3"
    echo "  and build/windows/$arch/plugin/KVVorel3_artefacts/Release/VST/KV-Vorel3_free.dll"
done
