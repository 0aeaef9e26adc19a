#!/usr/bin/env python3
"""Cuts the test MIDI files down to fuzzing seeds of a few KB.

Each track keeps its first events, as many as fit its share of the budget, and ends
with an end-of-track event; the chunk lengths are rewritten, so every seed is a whole,
valid file that still holds the source's header, its tempo and meta events and the
start of each track's notes. Small seeds keep the fuzzer fast: it spends its time on
varied inputs instead of long ones. Each seed starts with the byte that chooses the
note-name style of fuzz/fuzz_midi_reader.cpp (0, 1, 2 in turn), then the file.

    python3 fuzz/cut_seeds.py tests/data fuzz/corpus/fuzz_midi_reader [--budget 3000]
"""

import argparse
import os
import struct


def event_end(body, pos, status):
    """The end of the event at `pos` and the running status after it."""
    def varint(p):
        value = 0
        for _ in range(4):
            b = body[p]
            p += 1
            value = (value << 7) | (b & 0x7F)
            if b < 0x80:
                return value, p
        raise ValueError("delta time longer than 4 bytes")

    _, pos = varint(pos)
    first = body[pos]
    if first == 0xFF:
        length, p = varint(pos + 2)
        return p + length, status
    if first in (0xF0, 0xF7):
        length, p = varint(pos + 1)
        return p + length, status
    if first >= 0x80:
        status = first
        pos += 1
    if status is None:
        raise ValueError("data byte without running status")
    return pos + (1 if status & 0xF0 in (0xC0, 0xD0) else 2), status


def cut_track(body, budget):
    out, pos, status = bytearray(), 0, None
    while pos < len(body):
        end, status = event_end(body, pos, status)
        if end > len(body):
            break
        event = body[pos:end]
        if event.endswith(b"\xff\x2f\x00") or len(out) + len(event) > budget:
            break
        out += event
        pos = end
    return bytes(out) + b"\x00\xff\x2f\x00"


def cut_file(data, budget):
    if data[:4] != b"MThd":
        raise ValueError("not a bare Standard MIDI File")
    header_length = struct.unpack(">I", data[4:8])[0]
    tracks = struct.unpack(">H", data[10:12])[0]
    out = bytearray(data[: 8 + header_length])
    pos, share = 8 + header_length, max(64, budget // max(1, tracks))
    while pos + 8 <= len(data):
        tag, length = data[pos : pos + 4], struct.unpack(">I", data[pos + 4 : pos + 8])[0]
        body = data[pos + 8 : pos + 8 + length]
        if tag == b"MTrk":
            body = cut_track(body, share)
        out += tag + struct.pack(">I", len(body)) + body
        pos += 8 + length
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--budget", type=int, default=3000, help="bytes of events per file")
    args = parser.parse_args()
    names = [name for name in sorted(os.listdir(args.source)) if name.endswith(".mid")]
    for index, name in enumerate(names):
        with open(os.path.join(args.source, name), "rb") as f:
            cut = bytes([index % 3]) + cut_file(f.read(), args.budget)
        with open(os.path.join(args.target, name), "wb") as f:
            f.write(cut)
        print(f"{name}: {len(cut)} bytes")


if __name__ == "__main__":
    main()
