#!/bin/sh
# Reads the tags of 2,000 generated MP3, FLAC, Ogg and WMA files with our readers,
# with TagLib and with mutagen, side by side in one hyperfine run, and prints
# how many times faster we are.
# Usage: bench/tags_bench.sh [BUILD_DIR]   (default build/dev)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/dev}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ruvo-tags-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

/usr/bin/python3 "$ROOT/bench/make_tagged_files.py" "$WORK" 2000 --seconds 2 --wma --rich-id3

RUVO="$BUILD/bench/bench_tags_ruvo < $WORK/list"
TAGLIB="$BUILD/bench/bench_tags_taglib < $WORK/list"
MUTAGEN="/usr/bin/python3 $ROOT/bench/tags_read_mutagen.py < $WORK/list"
"$BUILD/bench/bench_tags_ruvo" < "$WORK/list"
"$BUILD/bench/bench_tags_taglib" < "$WORK/list"
hyperfine --warmup 2 --runs 10 --export-json "$WORK/result.json" \
  -n ruvo "$RUVO" -n taglib "$TAGLIB" -n mutagen "$MUTAGEN"
/usr/bin/python3 - "$WORK/result.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("ruvo %.1f ms, taglib %.1f ms, mutagen %.1f ms" % (r["ruvo"] * 1e3, r["taglib"] * 1e3, r["mutagen"] * 1e3))
print("ratio: %.2fx faster than TagLib, %.2fx faster than mutagen" % (r["taglib"] / r["ruvo"], r["mutagen"] / r["ruvo"]))
PY
