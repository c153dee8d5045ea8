#!/usr/bin/python3
"""Oracle for the picture tests, built on mutagen, for MP3, FLAC, Ogg Vorbis and WMA.

  list FILE                      pictures as JSON lines: type, mime, desc, sha256 and size
  others FILE [KEY...]           a sha256 of every tag item that is not a picture nor a KEY
  get FILE KEY                   the values of a field (TXXX:KEY in ID3v2), one per line
  add FILE IMAGE TYPE MIME DESC  adds a picture, then a lyrics text, a ReplayGain value and
                                 (MP3) a private frame, so a later write must keep them
"""
import base64, hashlib, json, struct, sys
import mutagen
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
from mutagen.asf import ASF, ASFByteArrayAttribute
from mutagen.id3 import APIC, PRIV, TXXX, USLT


def wm_picture(value):
    kind, size = value[0], struct.unpack("<I", value[1:5])[0]
    pos = 5
    texts = []
    for _ in range(2):
        end = pos
        while value[end:end + 2] != b"\0\0":
            end += 2
        texts.append(value[pos:end].decode("utf-16-le"))
        pos = end + 2
    return kind, texts[0], texts[1], value[pos:pos + size]


def pictures(path):
    f = mutagen.File(path)
    if isinstance(f, FLAC):
        return [(p.type, p.mime, p.desc, p.data) for p in f.pictures]
    if isinstance(f, OggVorbis):
        out = []
        for b64 in f.tags.get("metadata_block_picture", []):
            p = Picture(base64.b64decode(b64))
            out.append((p.type, p.mime, p.desc, p.data))
        return out
    if isinstance(f, ASF):
        return [wm_picture(v.value) for v in f.tags.get("WM/Picture", [])]
    return [(int(p.type), p.mime, p.desc, p.data) for p in f.tags.getall("APIC")]


def others(path, exclude):
    f = mutagen.File(path)
    items = []
    skip = {k.lower() for k in exclude} | {"metadata_block_picture", "wm/picture"}
    if isinstance(f, (FLAC, OggVorbis, ASF)):
        for key, values in f.tags.items() if not isinstance(f, ASF) else f.tags.as_dict().items():
            if key.lower() in skip:
                continue
            items.append(repr((key, [str(v) for v in values])))
    else:
        for frame in f.tags.values():
            if frame.FrameID != "APIC" and frame.HashKey.lower().removeprefix("txxx:") not in skip:
                items.append(repr(frame) + frame._writeData().hex())
    return hashlib.sha256("\n".join(sorted(items)).encode()).hexdigest()


def add(path, image, kind, mime, desc):
    with open(image, "rb") as fp:
        data = fp.read()
    f = mutagen.File(path)
    if f.tags is None:
        f.add_tags()
    if isinstance(f, FLAC) or isinstance(f, OggVorbis):
        p = Picture()
        p.type, p.mime, p.desc, p.data = int(kind), mime, desc, data
        if isinstance(f, FLAC):
            f.add_picture(p)
        else:
            f.tags["metadata_block_picture"] = [base64.b64encode(p.write()).decode()]
        f.tags["LYRICS"] = ["Первая строка\nsecond line"]
        f.tags["REPLAYGAIN_TRACK_GAIN"] = ["-3.20 dB"]
    elif isinstance(f, ASF):
        value = bytes([int(kind)]) + struct.pack("<I", len(data)) + (mime + "\0").encode("utf-16-le") + \
            (desc + "\0").encode("utf-16-le") + data
        f.tags["WM/Picture"] = [ASFByteArrayAttribute(value)]
        f.tags["WM/Lyrics"] = ["Первая строка"]
        f.tags["REPLAYGAIN_TRACK_GAIN"] = ["-3.20 dB"]
    else:
        f.tags.add(APIC(encoding=3, mime=mime, type=int(kind), desc=desc, data=data))
        f.tags.add(USLT(encoding=1, lang="rus", desc="", text="Первая строка"))
        f.tags.add(TXXX(encoding=0, desc="REPLAYGAIN_TRACK_GAIN", text=["-3.20 dB"]))
        f.tags.add(PRIV(owner="example.org", data=b"\x00\x01\x02private"))
    f.save()


if __name__ == "__main__":
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "list":
        for kind, mime, desc, data in pictures(path):
            print(json.dumps({"type": kind, "mime": mime, "desc": desc,
                              "sha256": hashlib.sha256(data).hexdigest(), "size": len(data)},
                             ensure_ascii=False, sort_keys=True))
    elif cmd == "others":
        print(others(path, sys.argv[3:]))
    elif cmd == "get":
        f = mutagen.File(path)
        if isinstance(f, (FLAC, OggVorbis, ASF)):
            values = [str(v) for v in f.tags.get(sys.argv[3], [])]
        else:
            values = [t for fr in f.tags.getall("TXXX:" + sys.argv[3]) for t in fr.text]
        for v in values:
            print(v)
    elif cmd == "add":
        add(path, *sys.argv[3:7])
