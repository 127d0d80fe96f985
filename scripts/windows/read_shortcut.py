#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target and working folder, one per line.

Reads the Shell Link binary format's header flags, skips the item ID list, takes the target from the
link info's local base path and the working folder from the string data. Enough for the shortcuts NSIS
writes; a shortcut without either prints an empty line in its place.

Usage: read_shortcut.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 0x1, 0x2, 0x4, 0x8, 0x10
IS_UNICODE = 0x80


def read_shortcut(data):
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, at)
        base_offset = struct.unpack_from("<I", data, at + 16)[0]
        if header >= 0x24:  # the Unicode local base path follows the optional fields
            unicode_offset = struct.unpack_from("<I", data, at + 28)[0]
            end = data.index(b"\0\0", at + unicode_offset)
            end += (end - at - unicode_offset) % 2
            target = data[at + unicode_offset:end].decode("utf-16-le")
        elif base_offset:
            # The system's code page: enough for the ASCII paths this is used on.
            target = data[at + base_offset:data.index(b"\0", at + base_offset)].decode("latin-1")
        at += size

    def string():
        nonlocal at
        count = struct.unpack_from("<H", data, at)[0]
        width = 2 if flags & IS_UNICODE else 1
        raw = data[at + 2:at + 2 + count * width]
        at += 2 + count * width
        return raw.decode("utf-16-le" if width == 2 else "latin-1")

    if flags & HAS_NAME:
        string()
    if flags & HAS_RELATIVE_PATH:
        string()
    working = string() if flags & HAS_WORKING_DIR else ""
    return target.rstrip("\0"), working.rstrip("\0")


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        target, working = read_shortcut(f.read())
    print(target)
    print(working)
