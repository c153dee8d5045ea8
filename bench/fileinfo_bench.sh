#!/bin/sh
# ruvo info over 10,000 generated MP3, FLAC and Ogg files with tags, side by
# side in one hyperfine run with the same fields read by TagLib, by mutagen
# and by ffprobe (ffprobe starts once per file, so it reads every 100th file and
# its time is scaled up); prints files per second and the ratios, one thread.
# ruvo gets every name in one invocation (as TagLib reads all in one process).
# Usage: bench/fileinfo_bench.sh [BUILD_DIR]   (default build/dev)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/dev}
FILES=${RUVO_BENCH_FILES:-10000}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ruvo-info-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

ffmpeg -loglevel error -f lavfi -i sine=d=1 -ac 2 -ar 44100 "$WORK/s.wav"
lame --quiet -b 128 "$WORK/s.wav" "$WORK/base.mp3"
flac --silent -o "$WORK/base.flac" "$WORK/s.wav"
oggenc -Q -o "$WORK/base.ogg" "$WORK/s.wav"
/usr/bin/python3 - "$WORK" "$FILES" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, COMM, TRCK
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
work, count = sys.argv[1], int(sys.argv[2])
with open(work + "/list", "w") as listing, open(work + "/sample", "w") as sample:
    for i in range(count):
        kind = ("mp3", "flac", "ogg")[i % 3]
        path = "%s/f%05d.%s" % (work, i, kind)
        shutil.copy("%s/base.%s" % (work, kind), path)
        title, artist = "Title %d Заголовок" % i, "Artist %d" % (i % 50)
        if kind == "mp3":
            t = ID3()
            t.add(TIT2(encoding=1, text=[title])); t.add(TPE1(encoding=0, text=[artist]))
            t.add(TALB(encoding=0, text=["Album %d" % (i % 200)])); t.add(TDRC(encoding=0, text=["2001"]))
            t.add(TCON(encoding=0, text=["Rock"])); t.add(TRCK(encoding=0, text=["%d/12" % (i % 12 + 1)]))
            t.add(COMM(encoding=0, lang="eng", desc="", text=["comment"]))
            t.save(path, v1=2 if i % 2 else 0)
        else:
            f = FLAC(path) if kind == "flac" else OggVorbis(path)
            f["title"], f["artist"], f["album"] = title, artist, "Album %d" % (i % 200)
            f["date"], f["genre"], f["tracknumber"], f["comment"] = "2001", "Rock", str(i % 12 + 1), "comment"
            f.save()
        listing.write(path + "\n")
        if i % 100 == 0:
            sample.write(path + "\n")
PY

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
