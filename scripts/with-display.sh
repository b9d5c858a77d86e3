#!/usr/bin/env bash
# Runs a command inside a private X display: Xvfb (24-bit, software GLX) with
# the openbox window manager, so that plug-in editors can open real top-level
# windows. Both are stopped when the command ends, however it ends; the
# command's exit status is returned.
#   usage: scripts/with-display.sh COMMAND [ARGS...]
#   KV_DISPLAY_SIZE=WxH sets the screen size (default 2560x1600).
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

SIZE="${KV_DISPLAY_SIZE:-2560x1600}"
WORK="$(mktemp -d)"
XVFB_PID=""
WM_PID=""
CMD_PID=""

cleanup() {
    if [ -n "$CMD_PID" ]; then kill "$CMD_PID" 2>/dev/null || true; wait "$CMD_PID" 2>/dev/null || true; fi
    # The window manager first, so it does not see its display vanish.
    if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display number itself and writes it to the given fd.
mkfifo "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 "${SIZE}x24" -nolisten tcp +extension GLX +extension XTEST \
    3>"$WORK/displayfd" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!

DISPLAY_NUMBER=""
if ! read -r -t 30 DISPLAY_NUMBER <"$WORK/displayfd" || [ -z "$DISPLAY_NUMBER" ]; then
    echo "with-display: Xvfb did not start" >&2
    cat "$WORK/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$DISPLAY_NUMBER"
# Benchmarks read the server's CPU time.
export KV_XSERVER_PID="$XVFB_PID"
# JUCE asks gsettings for the desktop theme; without a session bus that would
# autolaunch one, whose helper windows outlive the command and muddle counts.
export GSETTINGS_BACKEND=memory
export DBUS_SESSION_BUS_ADDRESS="disabled:"

# The server reports its number before it may take connections.
for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

# A window manager creates the EWMH atoms JUCE asks for; without one a real
# window dies with BadAtom. It gets a few tries. Its settings are its built-in
# defaults, from a file that parses: on one that does not, openbox puts up a
# "Syntax Error" box, which a busy machine may show late, among a test's windows.
cat >"$WORK/openbox-rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"/>
XML
start_wm() {
    openbox --sm-disable --config-file "$WORK/openbox-rc.xml" >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 1 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
    return 1
}

wm_ok=0
for _ in 1 2 3; do
    if start_wm; then wm_ok=1; break; fi
    sleep 0.5
done
if [ "$wm_ok" -ne 1 ]; then
    echo "with-display: openbox did not come up on $DISPLAY" >&2
    cat "$WORK/openbox.log" "$WORK/xvfb.log" >&2
    exit 1
fi

echo "with-display: running on $DISPLAY (${SIZE}x24, openbox)" >&2
# In the background so that a signal to this script reaches the traps at once.
"$@" <&0 &
CMD_PID=$!
status=0
wait "$CMD_PID" || status=$?
CMD_PID=""
exit "$status"
