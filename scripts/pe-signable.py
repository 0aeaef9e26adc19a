#!/usr/bin/env python3
"""Makes Windows programs (PE files) ready for an Authenticode signature whose removal
gives the same bytes back: the file is padded with zero bytes to a multiple of 8 (the
signature is appended at such a boundary) and its PE header checksum is set (signing
writes it, removing the signature writes it again). A file already so is left alone.
  scripts/pe-signable.py <file.exe>...
"""
import struct
import sys


def checksum_offset(data):
    """The offset of the CheckSum field of the PE optional header."""
    if data[:2] != b"MZ":
        raise ValueError("not an MZ executable")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    # The COFF header is 20 bytes; CheckSum is at 64 in both optional header kinds.
    return pe + 4 + 20 + 64


def pe_checksum(data, offset):
    """The PE image checksum: the 16-bit one's-complement sum of the file (the checksum
    field counted as zero), plus the file's length."""
    padded = data + (b"\0" if len(data) % 2 else b"")
    total = 0
    words = struct.unpack_from("<%dH" % (len(padded) // 2), padded)
    for index, word in enumerate(words):
        if index * 2 in (offset, offset + 2):
            continue
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def make_signable(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = checksum_offset(data)
    data += b"\0" * (-len(data) % 8)
    data = data[:offset] + struct.pack("<I", pe_checksum(data, offset)) + data[offset + 4:]
    with open(path, "r+b") as f:
        f.write(data)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in argv[1:]:
        try:
            make_signable(path)
        except (OSError, ValueError, struct.error) as error:
            print("pe-signable: %s: %s" % (path, error), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
