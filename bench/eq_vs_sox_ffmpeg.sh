#!/bin/sh
# The 18-band equalizer with the normaliser on 10 minutes of 44.1 kHz stereo,
# side by side in one hyperfine run with an 18-band sox equalizer chain (one
# `equalizer` effect per band, same centres, one-octave width, same gains)
# and ffmpeg's `equalizer` filter chain on one thread. A plain copy of the
# file shows the part of each time that is reading and writing.
# Aim: ours at most 0.3 % of one core in real time (time / 600 s), faster than
# both peers.
#   bench/eq_vs_sox_ffmpeg.sh [path/to/bench_eq]
set -eu
BENCH=${1:-build/release/bench/bench_eq}
[ -x "$BENCH" ] || { echo "no bench_eq at $BENCH (build the release preset or pass the path)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
sox -D -n -r 44100 -b 16 -c 2 "$WORK/in.wav" synth 600 pinknoise gain -10
# The "Rock" preset: band value v is (v - 50) / 10 dB at the band's centre.
CENTRES="20 40 80 160 300 440 660 990 1200 2400 3000 4000 6000 8000 10000 12000 14000 16000"
VALUES="69 65 61 34 31 28 39 44 49 54 60 66 73 74 75 77 77 77"
SOX=""
FF=""
set -- $VALUES
for f in $CENTRES; do
    g=$(awk "BEGIN { printf \"%.1f\", ($1 - 50) / 10 }")
    SOX="$SOX equalizer $f 1o $g"
    FF="$FF${FF:+,}equalizer=f=$f:t=o:w=1:g=$g"
    shift
done
BANDS=$(echo $VALUES | tr ' ' ',')
hyperfine --warmup 1 --runs 5 -N \
    -n "copy (I/O only)" "cp $WORK/in.wav $WORK/copy.wav" \
    -n "ruvo equalizer + normaliser" "$BENCH --wav $WORK/in.wav $WORK/ruvo.wav $BANDS" \
    -n "sox 18 x equalizer" "sox --single-threaded -D $WORK/in.wav $WORK/sox.wav $SOX" \
    -n "ffmpeg equalizer chain, one thread" \
       "ffmpeg -v quiet -y -threads 1 -filter_threads 1 -i $WORK/in.wav -af $FF $WORK/ffmpeg.wav"
# The filter time alone, without reading and writing the file.
"$BENCH" --benchmark_filter=TenMinutes
