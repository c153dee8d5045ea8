#!/bin/sh
# ruvo_utils on a real X server (Xvfb, display picked with -displayfd) with an
# empty home: started with --command when none runs, it comes up with its
# title and size and runs the command itself; a second start ends at once,
# and a command handed over with --command opens the converter in the running
# copy. Usage: xvfb_start.sh PATH/TO/ruvo_utils
set -eu
utils=$1
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
chmod 700 "$tmp"
xpid=""
upid=""
cleanup() {
    [ -n "$upid" ] && kill "$upid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" RUVO_AUDIO_DEVICE=null \
    RUVO_MUSICBRAINZ_SERVER= QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$tmp/display" 2>/dev/null &
xpid=$!
n=0
until [ -s "$tmp/display" ]; do
    n=$((n + 1))
    [ $n -lt 200 ] || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY

"$utils" --command "S " &
upid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Ruvo Classic Utilities \[Sound Recorder\]$' | head -n 1)
[ -n "$wid" ] || { echo "no frame"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -ge 400 ] && [ "$HEIGHT" -ge 300 ] || { echo "frame of ${WIDTH}x${HEIGHT}"; exit 1; }

# A second start ends at once, and hands nothing over.
timeout 30 "$utils"
# The AutoPlay form: the running copy opens the converter.
timeout 30 "$utils" R "$tmp"
timeout 30 xdotool search --sync --name '^Ruvo Classic Utilities \[Audio Converter/CD-Grabber\]$' >/dev/null ||
    { echo "the command did not arrive"; exit 1; }
[ -f "$tmp/config/ruvo/RUVO_SHELL.INI" ] || { echo "no shell lists"; exit 1; }
echo "ok"
