#!/bin/sh
# Start-up of the player to a mapped window (polled every 10 ms with
# xdotool search --onlyvisible: its --sync waits in steps of half a second) with a 10,000-entry playlist
# restored (aim: under 300 ms here), against audacious started the same way
# with the same files in its playlist, in one hyperfine run on a private X
# server; then the player's resident memory with 100,000 entries (aim: under
# 120 MB). Usage: bench/player_startup.sh [build/release]
set -eu
BUILD=${1:-build/release}
BIN=$(cd "$BUILD/bin" && pwd)
TMP=$(mktemp -d)
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$TMP"' EXIT

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$TMP/display" 2>/dev/null &
XVFB=$!
while [ ! -s "$TMP/display" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$TMP/display")" QT_QPA_PLATFORM=xcb RUVO_AUDIO_DEVICE=null
unset WAYLAND_DISPLAY

# Ten short tracks, listed over and over.
mkdir -p "$TMP/music"
for i in 0 1 2 3 4 5 6 7 8 9; do
    sox -n -r 22050 -c 2 -b 16 "$TMP/music/track $i.wav" synth 2 sine $((300 + i * 50)) vol 0.1 2>/dev/null
done
list() { # list COUNT FILE
    i=0
    while [ "$i" -lt "$1" ]; do
        echo "$TMP/music/track $((i % 10)).wav"
        i=$((i + 1))
    done >"$2"
}
list 10000 "$TMP/Big.m3u"
list 100000 "$TMP/Huge.m3u"

# A home whose last run had the playlist open: a first run reads it and saves.
home() { # home NAME LIST
    h="$TMP/home-$1"
    mkdir -p "$h/config/ruvo" "$h/runtime"
    chmod 700 "$h/runtime"
    /usr/bin/python3 -c 'import sys; open(sys.argv[1], "wb").write(b"\xff\xfe" + "[System]\r\nLogon=0\r\nLangFile=English.lng\r\n[Events]\r\nAutoPlay=2\r\n[PlsSettings]\r\nAutoScan=0\r\n".encode("utf-16-le"))' "$h/config/ruvo/RUVO.INI"
    HOME=$h XDG_CONFIG_HOME=$h/config XDG_RUNTIME_DIR=$h/runtime RUVO_SCREENSHOT=$TMP/first.png \
        "$BIN/cRuvo" "P $2" >/dev/null 2>&1
}
home big "$TMP/Big.m3u"
home huge "$TMP/Huge.m3u"

cat >"$TMP/ruvo.sh" <<SH
#!/bin/sh
h=$TMP/home-big
HOME=\$h XDG_CONFIG_HOME=\$h/config XDG_RUNTIME_DIR=\$h/runtime "$BIN/cRuvo" >/dev/null 2>&1 &
until xdotool search --onlyvisible --name "Ruvo Classic" >/dev/null; do sleep 0.01; done
kill \$!; wait \$! 2>/dev/null || true
SH
mkdir -p "$TMP/aud/runtime" "$TMP/aud/config"
chmod 700 "$TMP/aud/runtime"
cat >"$TMP/audacious.sh" <<SH
#!/bin/sh
HOME=$TMP/aud XDG_CONFIG_HOME=$TMP/aud/config XDG_RUNTIME_DIR=$TMP/aud/runtime audacious -q "$TMP/Big.m3u" >/dev/null 2>&1 &
until xdotool search --onlyvisible --class audacious >/dev/null; do sleep 0.01; done
kill \$!; wait \$! 2>/dev/null || true
SH
chmod +x "$TMP/ruvo.sh" "$TMP/audacious.sh"
cmds="$TMP/ruvo.sh"
command -v audacious >/dev/null 2>&1 && cmds="$cmds $TMP/audacious.sh"
hyperfine --warmup 2 --runs 10 -N $cmds

# Resident memory with 100,000 entries, once the window is mapped.
h=$TMP/home-huge
HOME=$h XDG_CONFIG_HOME=$h/config XDG_RUNTIME_DIR=$h/runtime "$BIN/cRuvo" >/dev/null 2>&1 &
pid=$!
xdotool search --sync --onlyvisible --name "Ruvo Classic" >/dev/null
sleep 1
echo "cRuvo with 100,000 entries: $(grep VmRSS /proc/$pid/status)"
kill $pid
wait $pid 2>/dev/null || true
