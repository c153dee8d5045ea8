#!/usr/bin/python3
"""Oracle of the file information tests.

  fileinfo_oracle.py tag FILE    writes the common fields with mutagen
  fileinfo_oracle.py read FILE   prints key=value lines: the tags as mutagen
                                 reads them, the stream facts as ffprobe does
"""
import json
import subprocess
import sys

import mutagen
from mutagen.asf import ASF
from mutagen.flac import FLAC
from mutagen.id3 import COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK
from mutagen.oggvorbis import OggVorbis

FIELDS = {
    "title": "Заголовок ünicode",
    "artist": "Artist Name",
    "album": "Album Name",
    "genre": "Jazz",
    "year": "2001",
    "track": "7/12",
    "comment": "A comment",
}
VORBIS = {"title": "title", "artist": "artist", "album": "album", "genre": "genre",
          "year": "date", "track": "tracknumber", "comment": "comment"}
ASFKEYS = {"title": "Title", "artist": "Author", "album": "WM/AlbumTitle", "genre": "WM/Genre",
           "year": "WM/Year", "track": "WM/TrackNumber", "comment": "Description"}
ID3KEYS = {"title": "TIT2", "artist": "TPE1", "album": "TALB", "genre": "TCON", "year": "TDRC",
           "track": "TRCK", "comment": "COMM::eng"}


def tag(path):
    f = mutagen.File(path)
    if path.endswith((".mp3", ".mp2")):
        t = ID3()
        t.add(TIT2(encoding=1, text=FIELDS["title"]))
        t.add(TPE1(encoding=1, text=FIELDS["artist"]))
        t.add(TALB(encoding=1, text=FIELDS["album"]))
        t.add(TCON(encoding=1, text=FIELDS["genre"]))
        t.add(TDRC(encoding=1, text=FIELDS["year"]))
        t.add(TRCK(encoding=1, text=FIELDS["track"]))
        t.add(COMM(encoding=1, lang="eng", desc="", text=FIELDS["comment"]))
        # v1=2 adds the 8-bit ID3v1 copy, "?" for what Latin-1 cannot hold.
        t.save(path, v1=2, v2_version=3)
        return
    if isinstance(f, (FLAC, OggVorbis)):
        for k, v in FIELDS.items():
            f[VORBIS[k]] = v
    elif isinstance(f, ASF):
        for k, v in FIELDS.items():
            f[ASFKEYS[k]] = v
    f.save()


def read(path):
    out = {}
    f = mutagen.File(path)
    tags = f.tags if f is not None else None
    for k in FIELDS:
        value = ""
        if tags is not None:
            if isinstance(tags, ID3):
                frame = tags.get(ID3KEYS[k])
                value = str(frame.text[0]) if frame else ""
            elif isinstance(f, ASF):
                value = str(tags[ASFKEYS[k]][0]) if ASFKEYS[k] in tags else ""
            elif VORBIS[k] in tags:
                value = tags[VORBIS[k]][0]
        out[k] = value
    probe = json.loads(subprocess.run(
        ["ffprobe", "-v", "quiet", "-of", "json", "-show_streams", "-show_format", path],
        check=True, capture_output=True).stdout)
    s = [x for x in probe["streams"] if x["codec_type"] == "audio"][0]
    out["samplerate"] = s["sample_rate"]
    out["channels"] = s["channels"]
    out["duration"] = round(float(s.get("duration", probe["format"]["duration"])) * 1000)
    out["bitrate"] = round(int(s.get("bit_rate", probe["format"].get("bit_rate", 0))) / 1000)
    out["avg_bitrate"] = round(int(probe["format"].get("bit_rate", 0)) / 1000)
    pcm = subprocess.run(["ffmpeg", "-v", "quiet", "-i", path, "-f", "s16le", "-"],
                         check=True, capture_output=True).stdout
    out["decoded_ms"] = len(pcm) * 1000 // (2 * int(s["channels"]) * int(s["sample_rate"]))
    for k, v in out.items():
        print(f"{k}={v}")


if __name__ == "__main__":
    {"tag": tag, "read": read}[sys.argv[1]](sys.argv[2])
