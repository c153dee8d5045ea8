#!/usr/bin/python3
"""The same reads as tags_read_ruvo.cpp through mutagen (file names on standard input)."""
import sys

import mutagen

files = 0
for line in sys.stdin:
    files += 1
    f = mutagen.File(line.rstrip("\n"), easy=True)
    if f is None or f.tags is None:
        continue
    for key in ("title", "artist", "album", "date", "genre", "tracknumber"):
        f.tags.get(key)
print(files, "files")
