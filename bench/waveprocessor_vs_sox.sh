#!/bin/sh
# Ten minutes of 48 kHz 16-bit stereo converted to 44.1 kHz: TWaveProcessor
# (bench_waveprocessor_file) side by side with sox in one hyperfine run.
#   bench/waveprocessor_vs_sox.sh [path/to/bench_waveprocessor_file]
set -eu
TOOL=${1:-build/release/bench/bench_waveprocessor_file}
[ -x "$TOOL" ] || { echo "no bench_waveprocessor_file at $TOOL (build the release preset or pass the path)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ffmpeg -v quiet -y -f lavfi -i "anoisesrc=seed=1:color=pink:amplitude=0.3:duration=600:sample_rate=48000" \
    -ac 2 -f s16le -c:a pcm_s16le "$WORK/src.raw"
RAW="-t raw -e signed-integer -b 16 -c 2 -L"
hyperfine --warmup 1 --runs 5 -N \
    -n "TWaveProcessor" "$TOOL $WORK/src.raw $WORK/ours.raw" \
    -n "sox" "sox $RAW -r 48000 $WORK/src.raw $RAW -r 44100 $WORK/sox.raw" \
    -n "sox (quick rate)" "sox $RAW -r 48000 $WORK/src.raw $RAW -r 44100 $WORK/sox-q.raw rate -q"
