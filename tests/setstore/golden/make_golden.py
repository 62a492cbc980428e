#!/usr/bin/env python3
"""Writes the golden settings files of the setstore tests.

The files are made here from the fixture devices' patterns (see
SetFileTestSupport.h) and the settings-file layout, independently of the
library, so that a test comparing the library's output with them checks the
format rather than the library against itself. Run it from this folder.
"""
import struct


def setfile(part, packs):
    body = b"".join(struct.pack("<HH", kind, len(content)) + content for kind, content in packs)
    header = bytes([1]) + struct.pack("<HH", sum(body) & 0xFFFF, len(body))
    header += bytes([len(packs), 0, part]) + bytes(9)
    assert len(header) == 17
    return header + body


def ram5(adr):
    return 232 if adr == 65 else (adr * 7 + 3) & 0xFF


def eeprom7(adr):
    return (adr * 13 + 5) & 0xFF


def mask7(adr):
    return (0xFF, 0x0F, 0x00, 0x80)[adr % 4]


def conditions(records):
    out = struct.pack("<H", len(records))
    for block, address, bit_mask in records:
        out += bytes([block, address & 0xFF, (address >> 8) & 0xFF, bit_mask])
    return out


platform5 = bytes(ram5(a) for a in list(range(112)) + list(range(256, 384)))

SIZE = 1024
SIZE_CODE_ADDRESS = (SIZE - 1) & 0xFFE9  # where a 1-KB device keeps its size code, 0
values = bytes(0 if a == SIZE_CODE_ADDRESS else eeprom7(a) for a in range(SIZE))
masks = bytes(mask7(a) for a in range(SIZE))
locks = [(0, 0xFFE3, 0x00), (1, 0x1234, 0x0F)]
warnings = [(2, 0x12345, 0x80)]

files = {
    "platform5.set": setfile(232, [(1, platform5)]),
    "platform7_1k.set": setfile(184, [(11, values), (12, masks)]),
    "platform7_locks_warnings.set": setfile(
        184, [(11, values), (12, masks), (13, conditions(locks)), (14, conditions(warnings))]
    ),
}
for name, content in files.items():
    with open(name, "wb") as f:
        f.write(content)
    print(name, len(content))
