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

ffmpeg -loglevel error -f lavfi -i sine=d=2 -ac 2 -ar 44100 "$WORK/s.wav"
lame --quiet -b 128 "$WORK/s.wav" "$WORK/base.mp3"
flac --silent -o "$WORK/base.flac" "$WORK/s.wav"
oggenc -Q -o "$WORK/base.ogg" "$WORK/s.wav"
ffmpeg -loglevel error -i "$WORK/s.wav" -c:a wmav2 -b:a 128k "$WORK/base.wma"
/usr/bin/python3 - "$WORK" <<'PY'
import shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TDRC, TCON, COMM, TRCK, APIC, TXXX
from mutagen.flac import FLAC
from mutagen.oggvorbis import OggVorbis
from mutagen.asf import ASF
work = sys.argv[1]
with open(work + "/list", "w") as listing:
    for i in range(2000):
        kind = ("mp3", "flac", "ogg", "wma")[i % 4]
        path = "%s/f%04d.%s" % (work, i, kind)
        shutil.copy("%s/base.%s" % (work, kind), path)
        title, artist = "Title %d Заголовок" % i, "Artist %d" % (i % 50)
        if kind == "mp3":
            t = ID3()
            t.add(TIT2(encoding=1, text=[title])); t.add(TPE1(encoding=0, text=[artist]))
            t.add(TALB(encoding=0, text=["Album %d" % (i % 200)])); t.add(TDRC(encoding=0, text=["2001"]))
            t.add(TCON(encoding=0, text=["Rock"])); t.add(TRCK(encoding=0, text=["%d/12" % (i % 12 + 1)]))
            t.add(COMM(encoding=0, lang="eng", desc="", text=["comment"]))
            t.add(TXXX(encoding=0, desc="replaygain_track_gain", text=["-3.1 dB"]))
            t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=bytes(8000)))
            t.save(path, v2_version=3 if i % 2 else 4)
        elif kind == "wma":
            f = ASF(path)
            f["Title"], f["Author"], f["WM/AlbumTitle"] = title, artist, "Album %d" % (i % 200)
            f["WM/Year"], f["WM/Genre"], f["WM/TrackNumber"], f["Description"] = "2001", "Rock", str(i % 12 + 1), "comment"
            f.save()
        else:
            f = FLAC(path) if kind == "flac" else OggVorbis(path)
            f["title"], f["artist"], f["album"] = title, artist, "Album %d" % (i % 200)
            f["date"], f["genre"], f["tracknumber"], f["comment"] = "2001", "Rock", str(i % 12 + 1), "comment"
            f.save()
        listing.write(path + "\n")
PY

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
