#!/usr/bin/python3
"""The fields of ruvo info through mutagen: tags and stream facts (file names on standard input)."""
import sys

import mutagen

files = answered = 0
for line in sys.stdin:
    files += 1
    f = mutagen.File(line.rstrip("\n"), easy=True)
    if f is None:
        continue
    answered += 1
    _ = (f.info.length, getattr(f.info, "bitrate", 0), f.info.sample_rate, f.info.channels)
    if f.tags is not None:
        for key in ("title", "artist", "album", "date", "genre", "tracknumber"):
            f.tags.get(key)
print(files, "files,", answered, "answered")
