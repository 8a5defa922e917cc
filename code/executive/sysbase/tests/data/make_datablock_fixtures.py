#!/usr/bin/env python3
"""Writes the older-version data block map fixtures, byte by byte as the old forms lay them out.

datablockmap_v0.bin: map form 0 with one block of form 0 (unnamed, texts as byte strings) whose
first line is of form 0 (address record, a string in two parts "ABCD" + "EF", an unsigned
literal 7) and whose second slot is empty.
datablockmap_v1.bin: map form 1 (32-bit id 5000/2) with one block of form 1 (no password) named
"Recipe", holding one line of form 1 (no bookmark) with an empty operand list.
"""
import struct
import sys
from pathlib import Path


def b(v):
    return struct.pack("<B", v)


def w(v):
    return struct.pack("<H", v)


def d(v):
    return struct.pack("<I", v)


def byte_string(text):
    return b(len(text)) + text


def word_string(text):
    # A model string of form 0: version byte, 16-bit length, text.
    return b(0) + w(len(text)) + text


def old_address(mode, size, area, offset):
    # Address record of form 0: the offset in 16 bits.
    return b(0) + b(mode) + b(size) + d(area) + w(offset)


def literal_v0(ltype, size, value):
    return b(0) + b(ltype) + b(size) + d(value)


def literal_v1(ltype, size, value, text=b""):
    return b(1) + b(ltype) + b(size) + b(1) + d(value) + byte_string(text)


def value_entry(marker, flags, literal):
    return w(marker) + b(0) + b(flags) + old_address(3, 0, 0, 0) + literal


def line_v0():
    chars = lambda s: struct.unpack("<I", s.ljust(4, b"\0"))[0]
    return (b(0) + b(1) + d(0)
            + old_address(0, 2, 0x10, 100)
            + w(3)
            + value_entry(0, 0x1, literal_v0(6, 2, chars(b"ABCD")))
            + value_entry(1, 0x3, literal_v0(6, 2, chars(b"EF")))
            + value_entry(2, 0x0, literal_v1(1, 2, 7)))


def empty_comment_list():
    return b(1) + w(0)


def block_v0():
    return (b(0) + byte_string(b"") + byte_string(b"old") + byte_string(b"me")
            + w(2) + w(0) + line_v0() + w(0xFFFF)
            + empty_comment_list() + w(2) + b"\x01\x02")


def line_v1():
    empty_operands = b(1) + b(1) + w(0)
    return b(1) + b(2) + d(0xFFFFFFFE) + b(1) + d(0xDEADBEEF) + empty_operands


def block_v1():
    return (b(1) + word_string(b"Recipe") + word_string(b"") + word_string(b"")
            + w(1) + w(0) + line_v1() + empty_comment_list() + w(0))


def main(folder):
    out = Path(folder)
    (out / "datablockmap_v0.bin").write_bytes(b(0) + w(1) + d(0x00000003) + block_v0())
    (out / "datablockmap_v1.bin").write_bytes(b(1) + w(1) + d((5000 << 16) | 2) + block_v1())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
