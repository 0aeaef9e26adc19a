#!/usr/bin/env python3
"""Throughput and peak memory of the notarex converter against midicsv.

Builds a large format-1 MIDI file (about 100 MB by default) from the tracks of the
real MIDI files committed under tests/data, each track repeated end to end, then
runs `notarex /x1 big.mid` (writing big.mus into a scratch folder) and
`midicsv big.mid` (writing to /dev/null) several times each, and prints the median
throughput of each, their ratio and notarex's peak resident memory.

notarex must write its output into its working folder (and flushes it to disk before
renaming it), while midicsv writes to /dev/null. So that the figures compare the two
programs rather than the disk, the scratch folder is in /dev/shm (memory) when that has
room; --workdir puts it elsewhere, e.g. on disk to see the cost of the disk.

Goals: notarex at least 2 times midicsv's throughput, and a peak memory of at most
1.5 times the input size plus 20 MB. With --check the exit status is 1 when a goal
is missed.

usage: notarex_vs_midicsv.py --notarex BUILD/notarex [--midicsv /usr/bin/midicsv]
                              [--size-mb 100] [--runs 5] [--workdir DIR] [--check]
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--notarex", required=True)
    parser.add_argument("--midicsv", default="/usr/bin/midicsv")
    parser.add_argument("--size-mb", type=float, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workdir")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    notarex = os.path.abspath(args.notarex)
    if not os.access(args.midicsv, os.X_OK):
        sys.exit(f"{args.midicsv} not found (Debian package midicsv)")
    size_wanted = int(args.size_mb * 1_000_000)
    work = Path(tempfile.mkdtemp(prefix="notarex-bench-",
                                 dir=scratch_parent(args.workdir, size_wanted)))
    try:
        big = work / "big.mid"
        tracks, repeat = build_big_file(big, size_wanted)
        size = big.stat().st_size
        print(f"input: {size / 1e6:.1f} MB, {tracks} tracks, each committed track {repeat} times")
        print(f"working folder: {work}")

        ours, theirs, peak = [], [], 0
        for _ in range(args.runs):
            # Alternate the two so that both see the same machine load.
            elapsed, rss = run_once([notarex, "/x1", str(big)], work, subprocess.DEVNULL)
            ours.append(elapsed)
            peak = max(peak, rss)
            with open(os.devnull, "wb") as null:
                elapsed, _ = run_once([args.midicsv, str(big)], work, null)
            theirs.append(elapsed)
        output = (work / "big.mus").stat().st_size

        ours_rate = size / statistics.median(ours) / 1e6
        theirs_rate = size / statistics.median(theirs) / 1e6
        ratio = ours_rate / theirs_rate
        limit = 1.5 * size + 20 * 1024 * 1024
        print(f"notarex: median {statistics.median(ours):.2f} s, {ours_rate:.1f} MB/s "
              f"(output {output / 1e6:.1f} MB)")
        print(f"midicsv: median {statistics.median(theirs):.2f} s, {theirs_rate:.1f} MB/s "
              f"(to /dev/null)")
        print(f"throughput ratio notarex/midicsv (median): {ratio:.2f} (goal >= 2)")
        print(f"notarex peak memory: {peak / 1e6:.1f} MB = {peak / size:.2f} x input "
              f"(goal <= 1.5 x input + 20 MB = {limit / 1e6:.1f} MB)")
        met = ratio >= 2 and peak <= limit
        print("goals met" if met else "goals NOT met")
        return 1 if args.check and not met else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
