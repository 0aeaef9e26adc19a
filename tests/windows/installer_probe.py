#!/usr/bin/env python3
"""Reads what the Windows installer leaves in a Wine prefix, for installer_check.sh.

  installer_probe.py lnk <file.lnk>
      prints the shortcut's target path, arguments and icon location, one a line, as
      "target=...", "arguments=...", "icon=..." (shell link format, [MS-SHLLINK]).
  installer_probe.py reg <user.reg or system.reg> <key>
      prints the key's values as "name=value" (strings decoded, dwords in decimal);
      exit status 3 when the key is not there.
"""

import re
import struct
import sys

LINK_HEADER_SIZE = 0x4C
HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
IS_UNICODE = 0x80
# The StringData fields, in the order they are stored.
STRING_FIELDS = [(0x04, "name"), (0x08, "relative"), (0x10, "workdir"),
                 (0x20, "arguments"), (0x40, "icon")]


def c_string(data, offset, wide):
    if wide:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    end = data.index(b"\0", offset)
    return data[offset:end].decode("cp932")


def read_link(data):
    if len(data) < LINK_HEADER_SIZE or struct.unpack_from("<I", data, 0)[0] != LINK_HEADER_SIZE:
        raise ValueError("not a shell link (header size)")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    position = LINK_HEADER_SIZE
    if flags & HAS_ID_LIST:
        position += 2 + struct.unpack_from("<H", data, position)[0]
    fields = {}
    if flags & HAS_LINK_INFO:
        info = data[position:]
        size, header_size, info_flags = struct.unpack_from("<III", info, 0)
        if info_flags & 0x01:  # VolumeIDAndLocalBasePath
            if header_size >= 0x24:
                base = c_string(info, struct.unpack_from("<I", info, 0x1C)[0], True)
                suffix = c_string(info, struct.unpack_from("<I", info, 0x20)[0], True)
            else:
                base = c_string(info, struct.unpack_from("<I", info, 0x10)[0], False)
                suffix = c_string(info, struct.unpack_from("<I", info, 0x18)[0], False)
            fields["target"] = base + suffix
        position += size
    wide = bool(flags & IS_UNICODE)
    for bit, name in STRING_FIELDS:
        if flags & bit:
            count = struct.unpack_from("<H", data, position)[0]
            position += 2
            length = count * 2 if wide else count
            raw = data[position:position + length]
            # Wine counts the terminating NUL in; Windows does not.
            fields[name] = raw.decode("utf-16-le" if wide else "cp932").rstrip("\0")
            position += length
    if "target" not in fields:
        raise ValueError("the shortcut names no local path (no LinkInfo)")
    return fields


def decode_reg_string(text):
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        if ch != "\\":
            out.append(ch)
            i += 1
            continue
        nxt = text[i + 1]
        if nxt == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        else:
            out.append({"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(nxt, nxt))
            i += 2
    return "".join(out)


def read_key(path, key):
    wanted = "[" + key.replace("\\", "\\\\") + "]"
    values = None
    with open(path, encoding="ascii", errors="replace") as stream:
        for line in stream:
            line = line.rstrip("\n")
            if line.startswith("["):
                if values is not None:
                    break
                if line.split(" ")[0].lower() == wanted.lower():
                    values = {}
                continue
            if values is None:
                continue
            match = re.match(r'^"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if not match:
                continue
            name, value = decode_reg_string(match.group(1)), match.group(2)
            if value.startswith('"'):
                values[name] = decode_reg_string(value[1:-1])
            elif value.startswith("dword:"):
                values[name] = str(int(value[6:], 16))
            else:
                values[name] = value
    return values


def main(argv):
    if len(argv) == 3 and argv[1] == "lnk":
        with open(argv[2], "rb") as stream:
            fields = read_link(stream.read())
        for name in ("target", "arguments", "icon"):
            print(f"{name}={fields.get(name, '')}")
        return 0
    if len(argv) == 4 and argv[1] == "reg":
        values = read_key(argv[2], argv[3])
        if values is None:
            return 3
        for name, value in sorted(values.items()):
            print(f"{name}={value}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
