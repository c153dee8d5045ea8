#!/bin/sh
# ReplayGain of 200 FLAC files in 20 albums of 10, in one hyperfine run:
# `ruvo tags --replaygain` one album per call (each call on every core),
# the same in one call over all files, and Debian's loudgain one album per
# call with `xargs -P` on every core; then the album gains of one album are
# compared. Aim: ruvo faster than xargs -P loudgain on the same cores, with
# the same gains within 0.1 dB.
#   bench/replaygain_vs_loudgain.sh [path/to/ruvo] [seconds per file]
set -eu
RUVO=${1:-build/release/bin/ruvo}
SECONDS_PER_FILE=${2:-30}
[ -x "$RUVO" ] || { echo "no ruvo at $RUVO (build the release preset or pass the path)" >&2; exit 2; }
command -v loudgain >/dev/null || { echo "loudgain is not installed" >&2; exit 2; }
RUVO=$(cd "$(dirname "$RUVO")" && pwd)/$(basename "$RUVO")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src"
# Ten different tracks (noise and a tone at ten levels), copied into each album.
t=0
while [ $t -lt 10 ]; do
    ffmpeg -v quiet -y -f lavfi -i "anoisesrc=seed=$t:color=pink:amplitude=0.2:duration=$SECONDS_PER_FILE" \
        -f lavfi -i "sine=f=$((200 + t * 70)):d=$SECONDS_PER_FILE" \
        -filter_complex "[0][1]amix=inputs=2,volume=$((t * 2 - 10))dB" -ac 2 -ar 44100 -c:a flac "$WORK/src/t$t.flac"
    t=$((t + 1))
done
a=0
while [ $a -lt 20 ]; do
    mkdir -p "$WORK/albums/a$a"
    cp "$WORK"/src/t*.flac "$WORK/albums/a$a/"
    a=$((a + 1))
done
echo "$(nproc) cores, 200 files of $SECONDS_PER_FILE s in 20 albums"
hyperfine --warmup 1 --runs 3 \
    -n "ruvo tags --replaygain, one album per call" \
    "for d in $WORK/albums/*; do $RUVO tags --replaygain \$d/*.flac >/dev/null; done" \
    -n "ruvo tags --replaygain, one call" "$RUVO tags --replaygain $WORK/albums/*/*.flac >/dev/null" \
    -n "xargs -P loudgain -a, one album per call" \
    "ls -d $WORK/albums/* | xargs -P $(nproc) -I{} sh -c 'loudgain -q -a -s i {}/*.flac >/dev/null 2>&1'"
# The same album by both: the gains side by side.
"$RUVO" tags --replaygain "$WORK"/albums/a0/*.flac | tail -1
loudgain -q -a -s s -O "$WORK"/albums/a0/*.flac 2>/dev/null | awk -F'\t' '$1 == "Album" { print "loudgain album gain " $9 ", true peak " $4 }'
