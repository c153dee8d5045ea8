#!/bin/sh
# Decoding a 10-minute file to WAV: `ruvo decode` (a decode-only stream of the
# audio library, written on a thread beside the decoding) side by side with
# `ffmpeg -i FILE out.wav`, for MP3, Ogg Vorbis and FLAC, in one hyperfine run
# per format: to a new file, and to a pipe. Aim: within 5 %. A file from
# `ruvo decode` is on the disk when it returns (flushed before it replaces the
# target); ffmpeg's output is not, which the pipe figures leave out.
#   bench/audio_decode_vs_ffmpeg.sh [path/to/ruvo]
set -eu
RUVO=${1:-build/release/bin/ruvo}
[ -x "$RUVO" ] || { echo "no ruvo at $RUVO (build the release preset or pass the path)" >&2; exit 2; }
RUVO=$(cd "$(dirname "$RUVO")" && pwd)/$(basename "$RUVO")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ffmpeg -v quiet -y -f lavfi -i "anoisesrc=seed=1:color=pink:amplitude=0.3:duration=600:sample_rate=44100" \
    -ac 2 -c:a pcm_s16le "$WORK/src.wav"
lame --quiet -V2 "$WORK/src.wav" "$WORK/ten.mp3"
oggenc -Q -q 5 -o "$WORK/ten.ogg" "$WORK/src.wav"
flac -s -f -o "$WORK/ten.flac" "$WORK/src.wav"
for f in mp3 ogg flac; do
    hyperfine --warmup 1 --runs 5 --prepare "rm -f $WORK/ruvo.wav $WORK/ffmpeg.wav" \
        -n "ruvo decode $f" "$RUVO decode $WORK/ten.$f -o $WORK/ruvo.wav" \
        -n "ffmpeg $f" "ffmpeg -v quiet -y -i $WORK/ten.$f $WORK/ffmpeg.wav" \
        -n "ruvo decode $f, pipe" "$RUVO decode $WORK/ten.$f -o - >/dev/null" \
        -n "ffmpeg $f, pipe" "ffmpeg -v quiet -i $WORK/ten.$f -f wav - >/dev/null"
done
