#!/bin/sh
# Decoding a 10-minute file to WAV: `ruvo decode` (a decode-only stream of the
# audio library) side by side with `ffmpeg -i FILE out.wav`, for MP3, Ogg
# Vorbis and FLAC, in one hyperfine run per format. Aim: within 5 %.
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
    hyperfine --warmup 1 --runs 5 -N \
        -n "ruvo decode $f" "$RUVO decode $WORK/ten.$f -o $WORK/ruvo.wav" \
        -n "ffmpeg $f" "ffmpeg -v quiet -y -i $WORK/ten.$f $WORK/ffmpeg.wav"
done
