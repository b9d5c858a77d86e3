#!/usr/bin/env bash
# Tests the Windows plug-ins under wine, for x86_64 and 32-bit x86: builds them
# with their test hosts (scripts/build-windows.sh), then runs in a virtual X
# display the host tests (identity, the parameters, audio, latency, state), the
# editor with and without OpenGL plus a screenshot of each, the editor closed
# by the host over its open file choosers, the user folders, and compares
# renders and saved states with the Linux build both ways.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
JOBS="${KV_JOBS:-$(nproc)}"
read -r -a ARCHES <<< "${KV_WINDOWS_ARCHES:-x86_64 i686}"
OUT="$ROOT/build/windows/test-run"
PASSED=0

LINUX_PLATFORM_TESTS="$ROOT/build/debug/tests/platform/kv_platform_tests_artefacts/Debug/kv_platform_tests"

# Linux runs keep their settings files in a home of their own.
linux_run() {
    local home status=0
    home="$(mktemp -d)"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@" || status=$?
    rm -rf "$home"
    return $status
}

if [ "${1:-}" != "--in-display" ]; then
    echo "== Windows builds with test hosts"
    KV_WINDOWS_TESTS=ON KV_JOBS="$JOBS" scripts/build-windows.sh "${ARCHES[@]}"

    echo "== Linux build for the reference"
    if [ ! -f build/debug/CMakeCache.txt ]; then
        cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_BUILD_TESTS=ON
    fi
    cmake --build build/debug --parallel "$JOBS" --target kv_platform_tests

    rm -rf "$OUT"
    mkdir -p "$OUT"
    linux_run "$LINUX_PLATFORM_TESTS" --write-reference "$OUT/linux"

    # Every wine run needs an X display: without one wine's DXGI fails and
    # JUCE's vblank code dereferences the null result.
    echo "Builds and Linux reference took ${SECONDS} s"
    exec scripts/with-display.sh "$0" --in-display
fi

export WINEDEBUG=-all
# A new prefix would offer to download Mono and Gecko; nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Captures the X window `id` into `file` and prints how many colours it has.
capture() {
    import -window "$1" "$2" 2> /dev/null && convert "$2" -format '%k' info: 2> /dev/null || echo 0
}

# Answers the editor tests' screenshot requests while `pid` runs: each
# "<case>.ready" names a window title; the window is captured into <case>.png.
# An OpenGL editor draws into a window of wine's own that sits outside the
# titled window's tree (that one and the screen show black there), so windows
# of the editor's size are tried as well and the richest capture is kept.
take_screenshots() {
    local pid="$1" dir="$2"
    while kill -0 "$pid" 2> /dev/null; do
        for ready in "$dir"/*.ready; do
            [ -e "$ready" ] || continue
            local name title tree id size w h best=-1
            name="$(basename "$ready" .ready)"
            title="$(cat "$ready")"
            rm -f "$ready"
            tree="$(xwininfo -root -tree)"
            id="$(grep -F "\"$title\"" <<< "$tree" | awk '{ print $1 }' | head -n 1 || true)"
            size="$(grep -F "\"$title\"" <<< "$tree" | grep -oE '[0-9]+x[0-9]+\+' | head -n 1 | tr -d + || true)"
            if [ -z "$size" ]; then
                touch "$dir/$name.done"
                continue
            fi
            w="${size%x*}"
            h="${size#*x}"
            for candidate in $id $(awk -v w="$w" -v h="$h" '
                    match ($0, /[0-9]+x[0-9]+\+/) {
                        split (substr ($0, RSTART, RLENGTH - 1), d, "x")
                        if (d[1] - w <= 2 && w - d[1] <= 2 && d[2] - h <= 2 && h - d[2] <= 2) print $1
                    }' <<< "$tree"); do
                local colours
                colours="$(capture "$candidate" "$dir/candidate.png")"
                if [ "$colours" -gt "$best" ]; then
                    best="$colours"
                    mv "$dir/candidate.png" "$dir/$name.png"
                fi
            done
            rm -f "$dir/candidate.png"
            touch "$dir/$name.done"
        done
        sleep 0.2
    done
}

for arch in "${ARCHES[@]}"; do
    echo "== Windows $arch under wine"
    BIN="$ROOT/build/windows/$arch/tests"
    HOST_TESTS="$BIN/host/kv_host_tests_artefacts/Release/kv_host_tests.exe"
    PLATFORM_TESTS="$BIN/platform/kv_platform_tests_artefacts/Release/kv_platform_tests.exe"
    SHOTS="$OUT/screenshots-$arch"
    mkdir -p "$SHOTS"

    # A fresh prefix: its user folders start empty.
    export WINEPREFIX="$OUT/wine-$arch"
    if [ "$arch" = i686 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
    wineboot -i > /dev/null 2>&1
    wineserver -w

    # The modules import system DLLs only (runtimes, zlib and the image
    # libraries are inside), and export their entry points undecorated.
    SYSDIR="$WINEPREFIX/drive_c/windows/system32"
    ARTEFACTS="$ROOT/build/windows/$arch/plugin/KVVorel3_artefacts/Release"
    for module in "$ARTEFACTS"/VST/KV-Vorel3_free.dll "$ARTEFACTS"/VST3/KV-Vorel3_free.vst3/Contents/*-win/KV-Vorel3_free.vst3; do
        dump="$("$arch-w64-mingw32-objdump" -p "$module")"
        for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$dump"); do
            # wine's system folder carries a zlib1.dll of its own; Windows has none.
            case "${dll,,}" in
                zlib1.dll|lib*.dll) echo "$module imports $dll, which Windows does not have"; exit 1 ;;
            esac
            find "$SYSDIR" -maxdepth 1 -iname "$dll" | grep -q . \
                || { echo "$module imports $dll, which is not a Windows system DLL"; exit 1; }
        done
        case "$module" in
            *.dll) entry=VSTPluginMain ;;
            *)     entry=GetPluginFactory ;;
        esac
        grep -qE "^[[:space:]]*\[ *[0-9]+\] $entry\$" <<< "$dump" \
            || { echo "$module does not export $entry"; exit 1; }
    done
    echo "modules import system DLLs only and export their entry points"
    PASSED=$((PASSED + 1))

    wine "$HOST_TESTS" --gtest_brief=1
    wineserver -w
    PASSED=$((PASSED + 1))

    KV_PEER_REFERENCE="$OUT/linux" KV_SCREENSHOT_DIR="$SHOTS" wine "$PLATFORM_TESTS" --gtest_filter='-*EditorChooser.*' &
    TESTS_PID=$!
    take_screenshots "$TESTS_PID" "$SHOTS"
    wait "$TESTS_PID"
    wineserver -w
    PASSED=$((PASSED + 1))

    # Each editor case left a screenshot that is not one flat colour.
    for shot in VST3_Software VST3_OpenGL VST2_Software VST2_OpenGL; do
        file="$SHOTS/$shot.png"
        [ -s "$file" ] || { echo "no screenshot $file"; exit 1; }
        colours="$(convert "$file" -format '%k' info:)"
        echo "$file: $(identify -format '%wx%h' "$file"), $colours colours"
        [ "$colours" -ge 8 ] || { echo "screenshot $file is (nearly) one colour"; exit 1; }
    done
    PASSED=$((PASSED + 1))

    # The host closes the editor while the system's file chooser is open over
    # it (save as, preset folder): in a process of its own, since a failure
    # there can be a crash or a hang (the test ends itself after a minute).
    wine "$PLATFORM_TESTS" --gtest_filter='*EditorChooser.*' --gtest_brief=1
    wineserver -w
    PASSED=$((PASSED + 1))

    # The settings file sits in the user's application data as wine maps it.
    ini="$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/KV-Sonics/KV-Vorel3_free.ini' | head -n 1)"
    [ -n "$ini" ] || { echo "no settings file under $WINEPREFIX/drive_c/users/*/AppData/Roaming"; exit 1; }
    grep -q 'name="presetLocation" val="C:\\users\\[^"]*\\Documents\\KV-Sonics\\KV-Vorel3_free"' "$ini" \
        || { echo "preset folder is not in Documents:"; cat "$ini"; exit 1; }
    echo "settings file: ${ini#"$WINEPREFIX/"}"
    PASSED=$((PASSED + 1))

    # The reverse direction: what this Windows build wrote, read by the Linux build.
    wine "$PLATFORM_TESTS" --write-reference "$OUT/$arch"
    wineserver -w
    KV_PEER_REFERENCE="$OUT/$arch" linux_run "$LINUX_PLATFORM_TESTS" --gtest_filter='*PeerBuild*' --gtest_brief=1
    PASSED=$((PASSED + 1))
done

echo "All Windows tests passed (wine stage ${SECONDS} s)."
echo "Summary: $PASSED passed, 0 failed"
