#!/bin/sh
# ruvo info over 10,000 generated MP3, FLAC and Ogg files with tags, side by
# side in one hyperfine run with the same fields read by TagLib, by mutagen
# and by ffprobe (ffprobe starts once per file, so it reads every 100th file and
# its time is scaled up); prints files per second and the ratios, one thread.
# ruvo gets every name in one invocation (as TagLib reads all in one process).
# Then one file per call, start-up included, as a script or file manager
# sees it: ruvo info beside TagLib's reader and ffprobe.
# Usage: bench/fileinfo_bench.sh [BUILD_DIR]   (default build/dev)
#        RUVO_BENCH_FILES=2000 for a shorter run
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/dev}
FILES=${RUVO_BENCH_FILES:-10000}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ruvo-info-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

/usr/bin/python3 "$ROOT/bench/make_tagged_files.py" "$WORK" "$FILES"

# Every file must be answered.
answered=$(xargs -s 1500000 -a "$WORK/list" -d '\n' "$BUILD/bin/ruvo" info --json | grep -c '"ok":true')
echo "ruvo info answered $answered of $FILES files"
"$BUILD/bench/bench_tags_taglib" --info < "$WORK/list"

RUVO="xargs -s 1500000 -a $WORK/list -d '\n' $BUILD/bin/ruvo info --json > /dev/null"
TAGLIB="$BUILD/bench/bench_tags_taglib --info < $WORK/list"
MUTAGEN="/usr/bin/python3 $ROOT/bench/fileinfo_read_mutagen.py < $WORK/list"
FFPROBE="xargs -a $WORK/sample -d '\n' -n 1 ffprobe -v quiet -show_format -show_streams > /dev/null"
hyperfine --warmup 1 --runs 5 --export-json "$WORK/result.json" \
  -n ruvo "$RUVO" -n taglib "$TAGLIB" -n mutagen "$MUTAGEN" -n ffprobe "$FFPROBE"
/usr/bin/python3 - "$WORK/result.json" "$FILES" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
n = int(sys.argv[2])
r["ffprobe"] *= 100  # it read every 100th file
for k in ("ruvo", "taglib", "mutagen", "ffprobe"):
    print("%-8s %8.0f files/s  %6.1f us/file" % (k, n / r[k], r[k] / n * 1e6))
print("ratio: %.2fx faster than TagLib, %.2fx faster than mutagen, %.1fx faster than ffprobe"
      % (r["taglib"] / r["ruvo"], r["mutagen"] / r["ruvo"], r["ffprobe"] / r["ruvo"]))
PY

ONE=$(head -n 1 "$WORK/list")
head -n 1 "$WORK/list" > "$WORK/one"
hyperfine --warmup 3 --runs 30 --export-json "$WORK/one.json" \
  -n ruvo "$BUILD/bin/ruvo info --json '$ONE' > /dev/null" \
  -n taglib "$BUILD/bench/bench_tags_taglib --info < $WORK/one" \
  -n ffprobe "ffprobe -v quiet -show_format -show_streams '$ONE' > /dev/null"
/usr/bin/python3 - "$WORK/one.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("one file: ruvo %.1f ms, taglib %.1f ms, ffprobe %.1f ms" % (r["ruvo"] * 1e3, r["taglib"] * 1e3, r["ffprobe"] * 1e3))
PY
