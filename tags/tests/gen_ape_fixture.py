#!/usr/bin/python3
"""Writes a small Monkey's Audio file for the file information tests.

Debian has no Monkey's Audio encoder, so the stream is made here: a version
3.99 descriptor and header for 10 s of 16-bit stereo at 44.1 kHz, a seek
table and zero bytes standing in for the compressed frames (the readers take
every fact from the header), then an APEv2 tag written by mutagen and an
ID3v1 tag.

  gen_ape_fixture.py OUT
"""
import struct
import sys

from mutagen.apev2 import APEv2

RATE, CHANNELS, BITS, BLOCKS_PER_FRAME, TOTAL_BLOCKS = 44100, 2, 16, 73728, 441000


def main(out):
    frames = (TOTAL_BLOCKS + BLOCKS_PER_FRAME - 1) // BLOCKS_PER_FRAME
    final = TOTAL_BLOCKS - (frames - 1) * BLOCKS_PER_FRAME
    audio = bytes(20000)
    descriptor = b"MAC " + struct.pack("<HHIIIIIII", 3990, 0, 52, 24, 4 * frames, 44, len(audio), 0, 0) + bytes(16)
    header = struct.pack("<HHIIIHHI", 2000, 0, BLOCKS_PER_FRAME, final, frames, BITS, CHANNELS, RATE)
    seek = b"".join(struct.pack("<I", 0) for _ in range(frames))
    with open(out, "wb") as f:
        f.write(descriptor + header + seek + audio)
    tag = APEv2()
    tag["Title"] = "Заголовок APE"
    tag["Artist"] = "APE Artist"
    tag["Album"] = "Al"  # shorter than the ID3v1 album below, which wins
    tag["Year"] = "1999"
    tag["Track"] = "3/12"
    tag["Genre"] = "Jazz"
    tag["Comment"] = "APE comment"
    tag.save(out)
    v1 = b"TAG" + b"Short".ljust(30, b"\0") + b"APE Artist".ljust(30, b"\0") + b"Longer album".ljust(30, b"\0")
    v1 += b"1999" + b"".ljust(28, b"\0") + b"\0" + bytes([5]) + bytes([8])
    with open(out, "ab") as f:
        f.write(v1)


if __name__ == "__main__":
    main(sys.argv[1])
