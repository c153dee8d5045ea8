#!/bin/sh
# cRuvo on a headless weston (native Wayland, no XWayland): it starts, shows
# the main window with the equalizer docked in the same surface, and quits
# cleanly. Usage: weston_smoke.sh PATH/TO/cRuvo
set -eu
CRUVO=$1
command -v weston >/dev/null 2>&1 || { echo "weston is not installed: skipped"; exit 77; }
TMP=$(mktemp -d)
trap 'kill "$WESTON" 2>/dev/null || true; rm -rf "$TMP"' EXIT
export XDG_RUNTIME_DIR=$TMP/runtime HOME=$TMP XDG_CONFIG_HOME=$TMP/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/ruvo"
chmod 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=wl-ruvo --idle-time=0 >"$TMP/weston.log" 2>&1 &
WESTON=$!
i=0
while [ ! -S "$XDG_RUNTIME_DIR/wl-ruvo" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "weston did not start"; cat "$TMP/weston.log"; exit 1; }
    sleep 0.1
done
/usr/bin/python3 -c 'import sys; open(sys.argv[1], "wb").write(b"\xff\xfe" + "[System]\r\nLogon=0\r\nEQVIS=1\r\nLangFile=English.lng\r\n".encode("utf-16-le"))' "$XDG_CONFIG_HOME/ruvo/RUVO.INI"
# The one-time notice that global hotkeys are unavailable here is not the test's.
: >"$XDG_CONFIG_HOME/ruvo/Ruvo.dat"
unset DISPLAY
status=0
WAYLAND_DISPLAY=wl-ruvo QT_QPA_PLATFORM=wayland RUVO_AUDIO_DEVICE=null RUVO_SCREENSHOT=$TMP/shot.png \
    timeout 60 "$CRUVO" >"$TMP/out.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    echo "cRuvo ended with status $status"
    cat "$TMP/out.log"
    exit 1
fi
# Both windows in one surface: wider than the main window alone.
width=$(/usr/bin/python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(struct.unpack(">I", d[16:20])[0])' "$TMP/shot.png")
echo "the window is $width pixels wide"
[ "$width" -gt 500 ] || { echo "the equalizer is not docked in the window"; exit 1; }
