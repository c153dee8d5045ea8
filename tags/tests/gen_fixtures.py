#!/usr/bin/python3
"""Byte-level tag fixtures that no packaged tagger writes: ID3v2.2 tags,
unsynchronised tags, extended headers, a big-endian byte-order mark, a
Lyrics3 v2.00 block and an APEv2 tag in front of it.

Usage: gen_fixtures.py OUTDIR   (writes one small file per fixture)
"""
import os
import struct
import sys

# A few bytes standing in for MPEG audio; the tests only compare them.
AUDIO = bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(range(256)) * 4


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def header(version, flags, body_size):
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(body_size)


def frame22(fid, body):
    return fid.encode() + struct.pack(">I", len(body))[1:] + body


def frame23(fid, body, flags=0):
    return fid.encode() + struct.pack(">IH", len(body), flags) + body


def frame24(fid, body, flags=0):
    return fid.encode() + syncsafe(len(body)) + struct.pack(">H", flags) + body


def latin1(text):
    return b"\x00" + text.encode("latin-1")


def utf16(text):
    return b"\x01" + b"\xff\xfe" + text.encode("utf-16-le")


def unsync(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        nxt = data[i + 1] if i + 1 < len(data) else 0
        if b == 0xFF and (nxt == 0 or nxt >= 0xE0 or i + 1 == len(data)):
            out.append(0)
    return bytes(out)


def tag(version, frames, flags=0, padding=64, prefix=b""):
    body = prefix + b"".join(frames) + bytes(padding)
    return header(version, flags, len(body)) + body


def id3v1(title, artist, album, year, comment, track, genre):
    def field(text, n):
        return text.encode("latin-1")[:n].ljust(n, b"\x00")
    c = field(comment, 28) + b"\x00" + bytes([track]) if track else field(comment, 30)
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + c + bytes([genre])


def lyrics3(fields):
    body = b"LYRICSBEGIN" + b"".join(fid.encode() + b"%05d" % len(data) + data for fid, data in fields)
    return body + b"%06d" % len(body) + b"LYRICS200"


def ape(items):
    data = b""
    for key, value in items:
        data += struct.pack("<II", len(value), 0) + key.encode() + b"\x00" + value
    footer = b"APETAGEX" + struct.pack("<IIII", 2000, len(data) + 32, len(items), 0) + bytes(8)
    return data + footer


PICTURE = bytes([0x89]) + b"PNG\r\n\x1a\n" + bytes(range(200))


def fixtures():
    f = {}
    # 2.2: three-letter frames, a picture with a three-letter image format.
    f["v22.mp3"] = tag(2, [
        frame22("TT2", latin1("Title 22")),
        frame22("TP1", utf16("Артист")),
        frame22("TAL", latin1("Album 22")),
        frame22("TRK", latin1("5/9")),
        frame22("TCO", latin1("(17)")),
        frame22("COM", b"\x00eng\x00Comment 22"),
        frame22("PIC", b"\x00PNG\x03\x00" + PICTURE),
    ]) + AUDIO
    # 2.3 unsynchronised as a whole: "ÿ" in UTF-16 LE is FF 00, which the scheme escapes.
    frames = [frame23("TIT2", utf16("ÿÿ Unsync ÿ")), frame23("TPE1", latin1("Artist ÿ"))]
    body = unsync(b"".join(frames)) + bytes(32)
    f["unsync23.mp3"] = header(3, 0x80, len(body)) + body + AUDIO
    # 2.4 with per-frame unsynchronisation and a data length indicator.
    raw = utf16("ÿ24")
    body24 = syncsafe(len(raw)) + unsync(raw)
    f["unsync24.mp3"] = tag(4, [frame24("TIT2", body24, 0x0003), frame24("TPE1", b"\x03" + "Ünïcödé".encode())]) + AUDIO
    # Extended headers: 2.3 counts the size without its own 4 bytes, 2.4 with them.
    ext23 = struct.pack(">IHI", 6, 0, 0)
    f["ext23.mp3"] = tag(3, [frame23("TIT2", latin1("Extended 23"))], flags=0x40, prefix=ext23) + AUDIO
    ext24 = syncsafe(6) + b"\x01\x00"
    f["ext24.mp3"] = tag(4, [frame24("TIT2", b"\x03" + "Extended 24 ✓".encode())], flags=0x40, prefix=ext24) + AUDIO
    # UTF-16 with a big-endian byte-order mark, and encoding 2 (UTF-16 BE, no mark).
    f["bebom.mp3"] = tag(3, [
        frame23("TIT2", b"\x01\xfe\xff" + "Big Ёndian".encode("utf-16-be")),
        frame23("TPE1", b"\x02" + "Без метки".encode("utf-16-be")),
    ]) + AUDIO
    # Lyrics3 v2.00 between the audio and ID3v1; an APEv2 tag before both.
    lyr = lyrics3([("IND", b"10"), ("LYR", b"line one\rline two\r\nline three"), ("ETT", b"Long title beyond thirty bytes of ID3v1"),
                   ("AUT", b"Lyricist")])
    v1 = id3v1("Short title", "V1 artist", "V1 album", "1999", "v1 comment", 7, 17)
    f["lyrics3.mp3"] = AUDIO + lyr + v1
    f["ape_lyrics3.mp3"] = AUDIO + ape([("Title", "APE Заголовок".encode()), ("Artist", b"APE artist"), ("Cover Art (Front)", b"x" * 300), ("Album", b"A" * 300), ("Year", b"2004")]) + lyr + v1
    # A Lyrics3 field id outside the known six before LYR stops the field walk.
    f["lyrics3_unknown.mp3"] = AUDIO + lyrics3([("IND", b"10"), ("XYZ", b"odd"), ("LYR", b"hidden")]) + v1
    # A frame that claims more bytes than the tag holds.
    f["oversize.mp3"] = tag(3, [frame23("TIT2", latin1("Kept")), b"TPE1" + struct.pack(">IH", 100000, 0) + b"\x00x"]) + AUDIO
    return f


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in fixtures().items():
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(data)


if __name__ == "__main__":
    main()
