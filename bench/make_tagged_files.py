#!/usr/bin/python3
"""Tagged MP3, FLAC, Ogg (and WMA) files for the tag and file information
benchmarks: copies of one encoded tone, each with its own title, artist,
album, year, genre, track and comment. Writes WORK/list (every file) and
WORK/sample (every 100th file), one name a line.

Usage: make_tagged_files.py WORK COUNT [--seconds S] [--wma] [--rich-id3]
  --wma       every fourth file is WMA (else the kinds are MP3, FLAC, Ogg)
  --rich-id3  MP3 files also get a ReplayGain TXXX and an 8 kB picture, and
              alternate ID3v2.3/v2.4 (else every other one has an ID3v1 tag)
"""
import argparse
import shutil
import subprocess

from mutagen.asf import ASF
from mutagen.flac import FLAC
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TDRC, TIT2, TPE1, TRCK, TXXX
from mutagen.oggvorbis import OggVorbis


def encode_bases(work, seconds, wma):
    def run(*args):
        subprocess.run(args, check=True)

    wav = work + "/s.wav"
    run("ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=%s" % seconds, "-ac", "2", "-ar", "44100", wav)
    run("lame", "--quiet", "-b", "128", wav, work + "/base.mp3")
    run("flac", "--silent", "-o", work + "/base.flac", wav)
    run("oggenc", "-Q", "-o", work + "/base.ogg", wav)
    if wma:
        run("ffmpeg", "-loglevel", "error", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", work + "/base.wma")


def tag_mp3(path, i, title, artist, rich):
    t = ID3()
    t.add(TIT2(encoding=1, text=[title])); t.add(TPE1(encoding=0, text=[artist]))
    t.add(TALB(encoding=0, text=["Album %d" % (i % 200)])); t.add(TDRC(encoding=0, text=["2001"]))
    t.add(TCON(encoding=0, text=["Rock"])); t.add(TRCK(encoding=0, text=["%d/12" % (i % 12 + 1)]))
    t.add(COMM(encoding=0, lang="eng", desc="", text=["comment"]))
    if rich:
        t.add(TXXX(encoding=0, desc="replaygain_track_gain", text=["-3.1 dB"]))
        t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=bytes(8000)))
        t.save(path, v2_version=3 if i % 2 else 4)
    else:
        t.save(path, v1=2 if i % 2 else 0)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("work")
    p.add_argument("count", type=int)
    p.add_argument("--seconds", default="1")
    p.add_argument("--wma", action="store_true")
    p.add_argument("--rich-id3", action="store_true")
    a = p.parse_args()
    encode_bases(a.work, a.seconds, a.wma)
    kinds = ("mp3", "flac", "ogg", "wma") if a.wma else ("mp3", "flac", "ogg")
    name = "%s/f%0" + str(len(str(a.count))) + "d.%s"
    with open(a.work + "/list", "w") as listing, open(a.work + "/sample", "w") as sample:
        for i in range(a.count):
            kind = kinds[i % len(kinds)]
            path = name % (a.work, i, kind)
            shutil.copy("%s/base.%s" % (a.work, kind), path)
            title, artist = "Title %d Заголовок" % i, "Artist %d" % (i % 50)
            if kind == "mp3":
                tag_mp3(path, i, title, artist, a.rich_id3)
            elif kind == "wma":
                f = ASF(path)
                f["Title"], f["Author"], f["WM/AlbumTitle"] = title, artist, "Album %d" % (i % 200)
                f["WM/Year"], f["WM/Genre"], f["WM/TrackNumber"] = "2001", "Rock", str(i % 12 + 1)
                f["Description"] = "comment"
                f.save()
            else:
                f = FLAC(path) if kind == "flac" else OggVorbis(path)
                f["title"], f["artist"], f["album"] = title, artist, "Album %d" % (i % 200)
                f["date"], f["genre"], f["tracknumber"], f["comment"] = "2001", "Rock", str(i % 12 + 1), "comment"
                f.save()
            listing.write(path + "\n")
            if i % 100 == 0:
                sample.write(path + "\n")


main()
