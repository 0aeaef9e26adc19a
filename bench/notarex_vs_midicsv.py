#!/usr/bin/env python3
"""Throughput and peak memory of the notarex converter against midicsv.

Builds two large MIDI files from the tracks of the real MIDI files committed under
tests/data:
  big.mid        format 1 (about 100 MB by default), each track repeated end to end;
  long-note.mid  format 0, one track (about 77 MB by default) whose first note lasts to
                 its very end: all the committed tracks one after another, repeated,
                 under one note (channel 16, note 0) that ends with the last event. Every
                 other note starts while that one sounds.
For each it runs `notarex /x1 <file>` (writing the .mus into a scratch folder) and
`midicsv <file>` (writing to /dev/null) several times each, and prints the median
throughput of each, their ratio and notarex's peak resident memory.

notarex must write its output into its working folder (and flushes it to disk before
renaming it), while midicsv writes to /dev/null. So that the figures compare the two
programs rather than the disk, the scratch folder is in /dev/shm (memory) when that has
room; --workdir puts it elsewhere, e.g. on disk to see the cost of the disk.

Goals: notarex at least 2.1 times midicsv's throughput on big.mid, and a peak memory
of at most 1.5 times the input size plus 20 MB on both files. With --check the exit
status is 1 when a goal is missed.

usage: notarex_vs_midicsv.py --notarex BUILD/notarex [--midicsv /usr/bin/midicsv]
                              [--size-mb 100] [--long-note-mb 77] [--runs 5]
                              [--workdir DIR] [--check]
"""

import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent
DATA_DIR = SOURCE_DIR / "tests" / "data"


def read_varlen(data, pos):
    value = 0
    for _ in range(4):
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos
    raise ValueError("delta time longer than 4 bytes")


def track_body_without_end(body):
    """The events of a track up to (not including) its end-of-track event, or None
    when the track starts with running status or holds no note."""
    pos = 0
    status = 0
    has_note = False
    first = True
    while pos < len(body):
        start = pos
        _, pos = read_varlen(body, pos)
        byte = body[pos]
        if byte & 0x80:
            status = byte
            pos += 1
        elif first:
            return None
        first = False
        if status == 0xFF:
            kind = body[pos]
            length, pos = read_varlen(body, pos + 1)
            pos += length
            if kind == 0x2F:
                return body[:start] if has_note else None
        elif status in (0xF0, 0xF7):
            length, pos = read_varlen(body, pos)
            pos += length
        else:
            has_note |= (status & 0xF0) == 0x90
            pos += 1 if (status & 0xF0) in (0xC0, 0xD0) else 2
    return body if has_note else None


def committed_tracks():
    """(division, [track bodies]) of the committed files, grouped by division."""
    by_division = {}
    for path in sorted(DATA_DIR.glob("*.mid")):
        data = path.read_bytes()
        if data[:4] != b"MThd":
            continue
        header_length = struct.unpack(">I", data[4:8])[0]
        division = struct.unpack(">H", data[12:14])[0]
        pos = 8 + header_length
        while pos + 8 <= len(data):
            tag = data[pos:pos + 4]
            length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
            body = data[pos + 8:pos + 8 + length]
            pos += 8 + length
            if tag == b"MTrk":
                events = track_body_without_end(body)
                if events:
                    by_division.setdefault(division, []).append(events)
    return max(by_division.items(), key=lambda item: sum(len(b) for b in item[1]))


def build_big_file(path, size_bytes):
    division, bodies = committed_tracks()
    total = sum(len(b) for b in bodies)
    repeat = max(1, -(-size_bytes // total))
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(bodies), division))
        for body in bodies:
            chunk_length = len(body) * repeat + 4
            out.write(b"MTrk" + struct.pack(">I", chunk_length))
            for _ in range(repeat):
                out.write(body)
            out.write(b"\x00\xFF\x2F\x00")
    return len(bodies), repeat


def build_long_note_file(path, size_bytes):
    division, bodies = committed_tracks()
    all_tracks = b"".join(bodies)
    repeat = max(1, -(-size_bytes // len(all_tracks)))
    long_on = b"\x00\x9F\x00\x40"   # channel 16, note 0, at tick 0
    long_off = b"\x00\x8F\x00\x00"  # its end, with the last event
    end = b"\x00\xFF\x2F\x00"
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, division))
        out.write(b"MTrk" + struct.pack(">I", len(long_on) + len(all_tracks) * repeat
                                        + len(long_off) + len(end)))
        out.write(long_on)
        for _ in range(repeat):
            out.write(all_tracks)
        out.write(long_off + end)
    return 1, repeat


def scratch_parent(requested, size_bytes):
    if requested:
        return requested
    shm = "/dev/shm"
    try:
        stat = os.statvfs(shm)
    except OSError:
        return None
    # The input, the output (about 8 times the input) and some room to spare.
    return shm if stat.f_bavail * stat.f_frsize > 12 * size_bytes else None


def run_once(argv, cwd, stdout):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {proc.returncode}: {err}")
    return elapsed, usage.ru_maxrss * 1024  # ru_maxrss is in KiB on Linux


def measure(label, path, args, notarex, work):
    """Runs both programs on `path`; prints and returns (ratio, peak, limit)."""
    size = path.stat().st_size
    ours, theirs, peak = [], [], 0
    for _ in range(args.runs):
        # Alternate the two so that both see the same machine load.
        elapsed, rss = run_once([notarex, "/x1", str(path)], work, subprocess.DEVNULL)
        ours.append(elapsed)
        peak = max(peak, rss)
        with open(os.devnull, "wb") as null:
            elapsed, _ = run_once([args.midicsv, str(path)], work, null)
        theirs.append(elapsed)
    output = (work / (path.stem + ".mus")).stat().st_size

    ours_rate = size / statistics.median(ours) / 1e6
    theirs_rate = size / statistics.median(theirs) / 1e6
    ratio = ours_rate / theirs_rate
    limit = 1.5 * size + 20 * 1024 * 1024
    print(f"[{label}] notarex: median {statistics.median(ours):.2f} s, {ours_rate:.1f} MB/s "
          f"(output {output / 1e6:.1f} MB)")
    print(f"[{label}] midicsv: median {statistics.median(theirs):.2f} s, "
          f"{theirs_rate:.1f} MB/s (to /dev/null)")
    print(f"[{label}] throughput ratio notarex/midicsv (median): {ratio:.2f}")
    print(f"[{label}] notarex peak memory: {peak / 1e6:.1f} MB = {peak / size:.2f} x input "
          f"(goal <= 1.5 x input + 20 MB = {limit / 1e6:.1f} MB)")
    (work / (path.stem + ".mus")).unlink()
    return ratio, peak, limit


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--notarex", required=True)
    parser.add_argument("--midicsv", default="/usr/bin/midicsv")
    parser.add_argument("--size-mb", type=float, default=100)
    parser.add_argument("--long-note-mb", type=float, default=77)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workdir")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    notarex = os.path.abspath(args.notarex)
    if not os.access(args.midicsv, os.X_OK):
        sys.exit(f"{args.midicsv} not found (Debian package midicsv)")
    size_wanted = int(args.size_mb * 1_000_000)
    long_wanted = int(args.long_note_mb * 1_000_000)
    work = Path(tempfile.mkdtemp(prefix="notarex-bench-",
                                 dir=scratch_parent(args.workdir, size_wanted + long_wanted)))
    try:
        print(f"working folder: {work}")
        met = True
        for label, builder, wanted, ratio_goal in (
                ("big", build_big_file, size_wanted, 2.1),
                ("long-note", build_long_note_file, long_wanted, None)):
            path = work / f"{label}.mid"
            tracks, repeat = builder(path, wanted)
            print(f"[{label}] input: {path.stat().st_size / 1e6:.1f} MB, {tracks} tracks, "
                  f"the committed tracks {repeat} times")
            ratio, peak, limit = measure(label, path, args, notarex, work)
            if ratio_goal is not None and ratio < ratio_goal:
                print(f"[{label}] throughput goal (>= {ratio_goal}) NOT met")
                met = False
            if peak > limit:
                print(f"[{label}] memory goal NOT met")
                met = False
            path.unlink()
        print("goals met" if met else "goals NOT met")
        return 1 if args.check and not met else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
