#!/bin/sh
# Batch conversion to MP3 at 192 kbit/s: three three-minute WAV files per
# physical core, converted by `ruvo convert` with its default jobs, by `lame`
# on one file after another, and by `xargs -P` running `lame` on every core,
# in one hyperfine run; then the same to FLAC (level 5) against `flac`, which
# has no jobs option of its own. Aims: ruvo at least 0.8 x the physical cores
# faster than one after another, and no slower than xargs -P.
#   bench/convert_vs_lame.sh [path/to/ruvo]
#   CORES=N (the files are 3 x N; default the physical cores) and RUNS=N
#   (default 3) make a shorter run on a busy machine.
set -eu
RUVO=${1:-build/release/bin/ruvo}
[ -x "$RUVO" ] || { echo "no ruvo at $RUVO (build the release preset or pass the path)" >&2; exit 2; }
RUVO=$(cd "$(dirname "$RUVO")" && pwd)/$(basename "$RUVO")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CORES=${CORES:-$(lscpu -p=CORE,SOCKET | grep -v '^#' | sort -u | wc -l)}
RUNS=${RUNS:-3}
FILES=$((CORES * 3))
mkdir -p "$WORK/src"
ffmpeg -v quiet -y -f lavfi -i "anoisesrc=seed=1:color=pink:amplitude=0.3:duration=180:sample_rate=44100" \
    -ac 2 -c:a pcm_s16le "$WORK/one.wav"
i=0
while [ $i -lt $FILES ]; do
    cp "$WORK/one.wav" "$WORK/src/f$i.wav"
    i=$((i + 1))
done
echo "$CORES physical cores, $FILES files"
hyperfine --warmup 1 --runs "$RUNS" \
    --prepare "rm -rf $WORK/out && mkdir -p $WORK/out" \
    -n "ruvo convert" "$RUVO convert --bitrate 192 -o $WORK/out $WORK/src/*.wav >/dev/null" \
    -n "lame one after another" "for f in $WORK/src/*.wav; do lame --quiet -b 192 \"\$f\" $WORK/out/\$(basename \"\$f\" .wav).mp3; done" \
    -n "xargs -P lame" "ls $WORK/src/*.wav | xargs -P $(nproc) -I{} sh -c 'lame --quiet -b 192 \"{}\" $WORK/out/\$(basename \"{}\" .wav).mp3'"
hyperfine --warmup 1 --runs "$RUNS" \
    --prepare "rm -rf $WORK/out && mkdir -p $WORK/out" \
    -n "ruvo convert flac" "$RUVO convert --encoder flac -o $WORK/out $WORK/src/*.wav >/dev/null" \
    -n "flac one after another" "for f in $WORK/src/*.wav; do flac -s -5 -o $WORK/out/\$(basename \"\$f\" .wav).flac \"\$f\"; done" \
    -n "xargs -P flac" "ls $WORK/src/*.wav | xargs -P $(nproc) -I{} sh -c 'flac -s -5 -o $WORK/out/\$(basename \"{}\" .wav).flac \"{}\"'"
