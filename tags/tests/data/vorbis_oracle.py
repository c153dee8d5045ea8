#!/usr/bin/python3
"""Oracle for the Ogg, FLAC and WMA tag tests, built on mutagen.

  dump FILE [KEY...]        tags (but the KEYs), vendor, pictures and length as JSON
  get FILE KEY              the KEY's values, one per line
  set FILE KEY=VALUE...     adds values (KEY=@path reads the value from a file;
                            for WMA, KEY:dword=N and KEY:bytes=@path give typed attributes)
  picture FILE IMAGE        adds a front-cover picture
  pages FILE                Ogg pages as JSON: serial, sequence, granule, crc_ok, body hash
  audiopages FILE           the pages after the three Vorbis headers, as "seq body-hash" lines
"""
import base64, hashlib, json, struct, sys
import mutagen
from mutagen.flac import FLAC, Picture


def value_of(arg):
    key, _, value = arg.partition("=")
    if value.startswith("@") and not key.endswith(":bytes"):
        with open(value[1:], encoding="utf-8", errors="surrogateescape") as f:
            value = f.read()
    return key, value


def read(path):
    f = mutagen.File(path)
    out = {"tags": {}, "length": f.info.length, "pictures": []}
    for key in f.tags.keys() if f.tags is not None else []:
        vals = f.tags[key]
        if not isinstance(vals, list):
            vals = [vals]
        out["tags"].setdefault(key.upper(), []).extend(
            v.hex() if isinstance(v, bytes) else str(v) for v in vals)
    if hasattr(f.tags, "vendor"):
        out["vendor"] = f.tags.vendor
    if isinstance(f, FLAC):
        out["pictures"] = [hashlib.sha256(p.data).hexdigest() for p in f.pictures]
    return out


def dump(path, exclude):
    out = read(path)
    for key in exclude:
        out["tags"].pop(key.upper(), None)
    print(json.dumps(out, ensure_ascii=False, sort_keys=True))


def set_tags(path, args):
    f = mutagen.File(path)
    if f.tags is None:
        f.add_tags()
    for arg in args:
        key, value = value_of(arg)
        if path.endswith(".wma") and ":" in key:
            from mutagen.asf import ASFByteArrayAttribute, ASFDWordAttribute
            key, kind = key.split(":")
            if kind == "dword":
                attr = ASFDWordAttribute(int(value))
            else:
                with open(value[1:] if value.startswith("@") else value, "rb") as fp:
                    attr = ASFByteArrayAttribute(fp.read())
            f.tags[key] = list(f.tags.get(key, [])) + [attr]
        elif hasattr(f.tags, "append") and not path.endswith(".wma"):
            f.tags.append((key, value))
        else:
            old = f.tags.get(key, [])
            f.tags[key] = [str(v) for v in old] + [value]
    f.save()


def picture(path, image):
    pic = Picture()
    pic.type = 3
    pic.mime = "image/png"
    with open(image, "rb") as fp:
        pic.data = fp.read()
    f = mutagen.File(path)
    if isinstance(f, FLAC):
        f.add_picture(pic)
    else:
        f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(pic.write()).decode("ascii")]
    f.save()


def crc(data):
    c = 0
    for b in data:
        c ^= b << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if c & 0x80000000 else (c << 1) & 0xFFFFFFFF
    return c


def pages(path):
    data = open(path, "rb").read()
    pos = data.find(b"OggS")
    out = []
    while pos >= 0 and pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        n = data[pos + 26]
        lacing = data[pos + 27:pos + 27 + n]
        end = pos + 27 + n + sum(lacing)
        page = bytearray(data[pos:end])
        stored = struct.unpack("<I", page[22:26])[0]
        page[22:26] = b"\0\0\0\0"
        granule, serial, seq = struct.unpack("<qII", page[6:22])
        out.append({"serial": serial, "seq": seq, "granule": granule, "flags": page[5],
                    "crc_ok": crc(page) == stored,
                    "body": hashlib.sha1(bytes(page[27 + n:]) + bytes(lacing)).hexdigest()})
        pos = end
    return out


def audio_pages(path):
    data = open(path, "rb").read()
    pos, packets = data.find(b"OggS"), 0
    while pos >= 0 and pos + 27 <= len(data) and data[pos:pos + 4] == b"OggS":
        n = data[pos + 26]
        lacing = data[pos + 27:pos + 27 + n]
        end = pos + 27 + n + sum(lacing)
        if packets >= 3:
            print(struct.unpack("<I", data[pos + 18:pos + 22])[0], hashlib.sha1(data[pos + 27:end]).hexdigest())
        packets += sum(1 for v in lacing if v < 255)
        pos = end


if __name__ == "__main__":
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "dump":
        dump(path, sys.argv[3:])
    elif cmd == "get":
        for v in read(path)["tags"].get(sys.argv[3].upper(), []):
            print(v)
    elif cmd == "set":
        set_tags(path, sys.argv[3:])
    elif cmd == "picture":
        picture(path, sys.argv[3])
    elif cmd == "pages":
        print(json.dumps(pages(path)))
    elif cmd == "audiopages":
        audio_pages(path)
