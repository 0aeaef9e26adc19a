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
renaming it), while midicsv writes to /dev/null. Each notarex run writes a new file, as
the floor does: the last run's output is removed first, outside the timing. So that the figures compare the two
programs rather than the disk, the scratch folder is in /dev/shm (memory) when that has
room; --workdir puts it elsewhere, e.g. on disk to see the cost of the disk.

Goals: notarex at least 4 times midicsv's throughput on big.mid and within 3 times the
physical floor (reading the input and writing as many bytes as notarex writes, measured
here), and a peak memory of at most the input size plus 32 MB on both files. With
--check the exit status is 1 when a goal is missed.

--folders adds runs on folders of many files, on disk (the working folder's file
system unless --workdir says otherwise), each converted by one `notarex /x1 *.mid`
(with one worker a core, and with --workers=1) against midicsv started once per file:
  real      the committed files of tests/data, or the .mid files of --real-folder
            (goal: notarex at least 6 times midicsv), e.g. those of Debian's packages
            freedink-data, openttd-openmsx, planetblupi-music-midi and csound-doc
            (`apt-get download`, `dpkg-deb -x`, then one folder of their *.mid);
  N files   for each N of --counts (default 100,1000,10000), files made from the
            committed tracks with varied content and sizes (a random choice of tracks,
            each repeated once or twice; about 1 KB to 150 KB): the time per file and per
            MB (which must stay flat as N grows), the peak memory (goal: at most 32 MB
            plus the largest input once a worker, whatever N) and the ratio to the
            physical floor. midicsv runs for N <= --midicsv-max-count only.
--huge-mb 500 adds one file of that size (as big.mid): time per MB, peak memory
(goal: input + 32 MB) and the ratio to the physical floor.
--cores 1,2,4,8 (or auto: doubling up to all the cores this process may use) converts one
file of --cores-mb (60) under taskset on that many cores, interleaved, beside the floor
of the same run, with the context switches of each row and the flushing calls (strace)
of the first and last: goals at most 1.5 x the larger of (1-core time / n) and the floor,
and no row slower than the one before by more than 5 %.
--slow-media converts about --slow-files (1000) real files (the committed ones copied
under new names) on disk on --slow-cores (2) cores, on the real disk and on a model of
slow media (bench/slow_flush_preload.cpp, preloaded: every call that waits for the
device takes 10 ms, one at a time), against midicsv once per file (goal: at least 3 x).
--helper-sizes times files from 16 KB to 8 MB with and without helper threads, on
--helper-cores (8) cores: where helpers start to pay.

usage: notarex_vs_midicsv.py --notarex BUILD/notarex [--midicsv /usr/bin/midicsv]
                              [--size-mb 100] [--long-note-mb 77] [--runs 5]
                              [--workdir DIR] [--check] [--folders]
                              [--counts 100,1000,10000] [--midicsv-max-count 1000]
                              [--real-folder DIR]
                              [--huge-mb 500] [--skip-big] [--without-workers-option]
                              [--cores auto] [--cores-mb 60] [--slow-media]
                              [--slow-cores 2] [--helper-sizes]
"""

import argparse
import os
import random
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


def run_measured(argv, cwd, stdout, env=None):
    """(seconds, peak resident bytes, context switches) of one run. The peak is taken by
    GNU time where present: the rusage of a child of this Python process counts the
    Python process's memory from before the exec (about 19 MB), which would hide a small
    peak. The context switches (voluntary and not) are those of the run's processes."""
    timer = Path("/usr/bin/time")
    report = None
    if timer.exists():
        handle, report = tempfile.mkstemp(prefix="notarex-bench-time-")
        os.close(handle)
        argv = [str(timer), "-f", "%M", "-o", report] + argv
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {proc.returncode}: {err}")
    peak = usage.ru_maxrss * 1024  # ru_maxrss is in KiB on Linux
    if report:
        peak = int(Path(report).read_text().split()[-1]) * 1024
        os.unlink(report)
    return elapsed, peak, usage.ru_nvcsw + usage.ru_nivcsw


def run_once(argv, cwd, stdout, env=None):
    """(seconds, peak resident bytes) of one run (run_measured)."""
    elapsed, peak, _ = run_measured(argv, cwd, stdout, env)
    return elapsed, peak


FLUSHING_CALLS = ("fsync", "fdatasync", "syncfs", "sync_file_range", "msync")


def flushing_calls(argv, cwd, env=None):
    """{call: count} of the calls that flush or start write-back in one run, taken by
    `strace -c -f` (an untimed run of its own); None without strace."""
    strace = shutil.which("strace")
    if strace is None:
        return None
    handle, summary = tempfile.mkstemp(prefix="notarex-bench-strace-")
    os.close(handle)
    try:
        subprocess.run([strace, "-f", "-c", "-o", summary, "-e", "trace=" + ",".join(FLUSHING_CALLS)]
                       + argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=env, check=False)
        counts = {}
        for line in Path(summary).read_text().splitlines():
            fields = line.split()
            if fields and fields[-1] in FLUSHING_CALLS:
                # "% time, seconds, usecs/call, calls, [errors,] syscall"
                counts[fields[-1]] = int(fields[3])
        return counts
    finally:
        os.unlink(summary)


def describe_calls(counts):
    if counts is None:
        return "flushing calls: not counted (no strace)"
    total = sum(counts.values())
    return f"flushing calls: {total} (" + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())) + ")"


def pinned(cores, argv):
    """`argv` run on the first `cores` cores of this process's affinity, by taskset."""
    chosen = sorted(os.sched_getaffinity(0))[:cores]
    return ["taskset", "-c", ",".join(str(c) for c in chosen)] + argv


def measure(label, path, args, notarex, work):
    """Runs both programs on `path`; prints and returns (ratio, peak, limit)."""
    size = path.stat().st_size
    ours, theirs, peak = [], [], 0
    mus = work / (path.stem + ".mus")
    for _ in range(args.runs):
        # Each run writes a new file, as the floor does: replacing the last run's output
        # would add the freeing of its pages, which is no part of converting.
        mus.unlink(missing_ok=True)
        # Alternate the two so that both see the same machine load.
        elapsed, rss = run_once([notarex, "/x1", str(path)], work, subprocess.DEVNULL)
        ours.append(elapsed)
        peak = max(peak, rss)
        with open(os.devnull, "wb") as null:
            elapsed, _ = run_once([args.midicsv, str(path)], work, null)
        theirs.append(elapsed)
    output = mus.stat().st_size

    ours_rate = size / statistics.median(ours) / 1e6
    theirs_rate = size / statistics.median(theirs) / 1e6
    ratio = ours_rate / theirs_rate
    limit = size + 32 * 1024 * 1024
    print(f"[{label}] notarex: median {statistics.median(ours):.2f} s, {ours_rate:.1f} MB/s "
          f"(output {output / 1e6:.1f} MB)")
    print(f"[{label}] midicsv: median {statistics.median(theirs):.2f} s, "
          f"{theirs_rate:.1f} MB/s (to /dev/null)")
    print(f"[{label}] throughput ratio notarex/midicsv (median): {ratio:.2f}")
    print(f"[{label}] notarex peak memory: {peak / 1e6:.1f} MB = {peak / size:.2f} x input "
          f"(goal <= input + 32 MB = {limit / 1e6:.1f} MB)")
    (work / (path.stem + ".mus")).unlink()
    return ratio, peak, limit, statistics.median(ours), output


def physical_floor(inputs, output_sizes, work):
    """Seconds to read every input and write (and flush to disk, as notarex does) one
    file of each output size: what no converter can beat on this machine."""
    block = b"x" * (1 << 20)
    floor_dir = work / "floor"
    floor_dir.mkdir(exist_ok=True)
    start = time.perf_counter()
    for i, (path, size) in enumerate(zip(inputs, output_sizes)):
        with open(path, "rb", buffering=0) as f:
            while f.read(1 << 20):
                pass
        fd = os.open(floor_dir / f"{i}.out", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        left = size
        while left > 0:
            left -= os.write(fd, block[:min(left, len(block))])
        os.fsync(fd)
        os.close(fd)
    elapsed = time.perf_counter() - start
    shutil.rmtree(floor_dir)
    return elapsed


def run_notarex_folder(notarex, folder, extra):
    """(seconds, peak bytes, output bytes) of `notarex [extra] /x1 *.mid` in `folder`."""
    for old in folder.glob("*.mus"):
        old.unlink()
    elapsed, peak = run_once([notarex] + extra + ["/x1", "*.mid"], folder, subprocess.DEVNULL)
    written = sum(p.stat().st_size for p in folder.glob("*.mus"))
    return elapsed, peak, written


def run_midicsv_each(midicsv, inputs):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        for path in inputs:
            subprocess.run([midicsv, str(path)], stdout=null, stderr=subprocess.DEVNULL,
                           check=False)
    return time.perf_counter() - start


def make_varied_folder(folder, count, rng):
    division, bodies = committed_tracks()
    folder.mkdir()
    for i in range(count):
        chosen = rng.sample(bodies, rng.randint(1, min(4, len(bodies))))
        tracks = []
        for body in chosen:
            events = body * rng.randint(1, 2)
            tracks.append(b"MTrk" + struct.pack(">I", len(events) + 4) + events
                          + b"\x00\xFF\x2F\x00")
        data = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division) + b"".join(tracks)
        (folder / f"{i:05d}.mid").write_bytes(data)


def measure_folder(label, folder, args, notarex, with_midicsv):
    """Prints the figures of one folder; returns (ratio or None, peak, largest input)."""
    inputs = sorted(folder.glob("*.mid"))
    total = sum(p.stat().st_size for p in inputs)
    largest = max(p.stat().st_size for p in inputs)
    runs = {}
    variants = [("one worker a core", [])]
    if not args.without_workers_option:
        variants.append(("--workers=1", ["--workers=1"]))
    for name, extra in variants:
        times, peak, written = [], 0, 0
        for _ in range(args.runs):
            elapsed, rss, written = run_notarex_folder(notarex, folder, extra)
            times.append(elapsed)
            peak = max(peak, rss)
        runs[name] = (statistics.median(times), peak, written)
    elapsed, peak, written = runs["one worker a core"]
    sizes = [(folder / (p.stem + ".mus")).stat().st_size for p in inputs]
    floor = statistics.median(physical_floor(inputs, sizes, folder)
                              for _ in range(3 if len(inputs) < 1000 else 1))
    print(f"[{label}] {len(inputs)} files, {total / 1e6:.1f} MB in, {written / 1e6:.1f} MB out")
    for name, (t, rss, _) in runs.items():
        print(f"[{label}] notarex ({name}): median {t:.3f} s = {t / len(inputs) * 1e3:.3f} ms "
              f"a file, {t / (total / 1e6) * 1e3:.1f} ms a MB; peak memory {rss / 1e6:.1f} MB")
    print(f"[{label}] physical floor (read the inputs, write and flush as many bytes): "
          f"{floor:.3f} s; notarex / floor = {elapsed / floor:.2f}")
    if "--workers=1" in runs:
        print(f"[{label}] workers over one worker: "
              f"{runs['--workers=1'][0] / elapsed:.2f} x faster")
    ratio = None
    if with_midicsv:
        theirs = statistics.median(run_midicsv_each(args.midicsv, inputs)
                                   for _ in range(max(1, args.runs // 2)))
        ratio = theirs / elapsed
        print(f"[{label}] midicsv once per file: {theirs:.3f} s; ratio notarex/midicsv "
              f"(speed): {ratio:.2f}")
    for old in folder.glob("*.mus"):
        old.unlink()
    return ratio, peak, largest


def ensure_cache():
    """The source tree's .cache folder (on disk, never committed)."""
    cache = SOURCE_DIR / ".cache"
    cache.mkdir(exist_ok=True)
    return str(cache)


def run_folders(args, notarex, work):
    met = True
    base = Path(tempfile.mkdtemp(prefix="notarex-folders-", dir=args.workdir or ensure_cache()))
    try:
        real = base / "real"
        real.mkdir()
        source = Path(args.real_folder) if args.real_folder else DATA_DIR
        for path in sorted(source.glob("*.mid")):
            shutil.copy(path, real / path.name)
        ratio, peak, largest = measure_folder("real", real, args, notarex, True)
        if ratio < 6:
            print("[real] speed goal (>= 6 x midicsv once per file) NOT met")
            met = False
        rng = random.Random(26)
        # One worker a core the converter may run on, as it counts them (its affinity).
        workers = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (
            os.cpu_count() or 1)
        peaks = []
        for count in (int(c) for c in args.counts.split(",")):
            folder = base / f"n{count}"
            make_varied_folder(folder, count, rng)
            _, peak, largest = measure_folder(f"{count} files", folder, args, notarex,
                                              count <= args.midicsv_max_count)
            limit = 32e6 + workers * largest
            print(f"[{count} files] memory goal (<= 32 MB + {workers} x largest input = "
                  f"{limit / 1e6:.1f} MB): {'met' if peak <= limit else 'NOT met'}")
            met = met and peak <= limit
            peaks.append((count, peak))
            shutil.rmtree(folder)
        print("peak memory by number of files: "
              + ", ".join(f"{c}: {p / 1e6:.1f} MB" for c, p in peaks))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    return met


def run_huge(args, notarex, work):
    path = work / "huge.mid"
    tracks, repeat = build_big_file(path, int(args.huge_mb * 1e6))
    size = path.stat().st_size
    elapsed, peak = run_once([notarex, "/x1", str(path)], work, subprocess.DEVNULL)
    output = (work / "huge.mus").stat().st_size
    (work / "huge.mus").unlink()
    floor = physical_floor([path], [output], work)
    limit = size + 32 * 1024 * 1024
    print(f"[huge] input {size / 1e6:.1f} MB, {tracks} tracks, output {output / 1e6:.1f} MB")
    print(f"[huge] notarex: {elapsed:.2f} s, {elapsed / (size / 1e6) * 1e3:.1f} ms a MB; "
          f"floor {floor:.2f} s; notarex / floor = {elapsed / floor:.2f}")
    print(f"[huge] peak memory {peak / 1e6:.1f} MB (goal <= input + 32 MB = "
          f"{limit / 1e6:.1f} MB): {'met' if peak <= limit else 'NOT met'}")
    path.unlink()
    return peak <= limit


def core_counts(text):
    """The core counts of --cores: "auto" doubles from 1 up to all the cores of this
    process's affinity, which ends the list."""
    available = len(os.sched_getaffinity(0))
    if text != "auto":
        return [min(int(c), available) for c in text.split(",")]
    counts, n = [], 1
    while n < available:
        counts.append(n)
        n *= 2
    return counts + [available]


def run_cores(args, notarex, work):
    """One big file on 1, 2, 4, ... cores (taskset), interleaved, against the floor
    measured in the same run. Goals: each row at most 1.5 x the larger of (the 1-core
    time / n) and the floor, and none slower than the row before it by more than 5 %."""
    path = work / "cores.mid"
    build_big_file(path, int(args.cores_mb * 1e6))
    size = path.stat().st_size
    mus = work / "cores.mus"
    counts = core_counts(args.cores)
    times = {n: [] for n in counts}
    switches = {n: [] for n in counts}
    floors = []
    for _ in range(args.runs):
        for n in counts:
            mus.unlink(missing_ok=True)
            elapsed, _, csw = run_measured(pinned(n, [notarex, "/x1", str(path)]), work,
                                           subprocess.DEVNULL)
            times[n].append(elapsed)
            switches[n].append(csw)
        output = mus.stat().st_size
        floors.append(physical_floor([path], [output], work))
    floor = statistics.median(floors)
    one = statistics.median(times[counts[0]]) * counts[0]
    print(f"[cores] one file of {size / 1e6:.1f} MB, output {output / 1e6:.1f} MB; floor "
          f"(read it, write and flush as many bytes) {floor:.3f} s; medians of {args.runs}")
    met = True
    previous = None
    for n in counts:
        t = statistics.median(times[n])
        goal = 1.5 * max(one / n, floor)
        calls = flushing_calls(pinned(n, [notarex, "/x1", str(path)]), work) if n == counts[-1] \
            or n == counts[0] else None
        mus.unlink(missing_ok=True)
        row_met = t <= goal and (previous is None or t <= previous * 1.05)
        met = met and row_met
        extra = f"; {describe_calls(calls)}" if calls is not None else ""
        print(f"[cores] {n:3d} cores: {t:.3f} s = {t / floor:.2f} x floor, goal <= {goal:.3f} s"
              f"{'' if previous is None else f', {t / previous:.2f} x the row before'}; "
              f"context switches {int(statistics.median(switches[n]))}{extra}"
              f"{'' if row_met else '  NOT met'}")
        previous = t
    path.unlink()
    return met


def slow_flush_library(args, notarex):
    if args.slow_flush_lib:
        return os.path.abspath(args.slow_flush_lib)
    # A build's converter is <build>/notarex, the library <build>/bench/.
    return str(Path(notarex).parent / "bench" / "slow_flush_preload.so")


def run_slow_media(args, notarex):
    """A folder of about 1,000 real files (the committed ones, copied under new names) on
    disk, converted by one run on --slow-cores cores, with and without the slow-media
    model (bench/slow_flush_preload.cpp: every call that waits for the device 10 ms, one
    at a time), against midicsv once per file (which flushes nothing). Goal: on the
    model, at least 3 x midicsv."""
    library = slow_flush_library(args, notarex)
    if not os.path.exists(library):
        sys.exit(f"{library} not found (built with the benchmarks: target slow_flush_preload)")
    base = Path(tempfile.mkdtemp(prefix="notarex-slow-", dir=args.workdir or ensure_cache()))
    try:
        folder = base / "real"
        folder.mkdir()
        sources = sorted(DATA_DIR.glob("*.mid"))
        copies = max(1, -(-args.slow_files // len(sources)))
        for i in range(copies):
            for path in sources:
                shutil.copy(path, folder / f"c{i:03d}-{path.name}")
        inputs = sorted(folder.glob("*.mid"))
        slow = dict(os.environ, LD_PRELOAD=library)
        argv = pinned(args.slow_cores, [notarex, "/x1", "*.mid"])
        print(f"[slow media] {len(inputs)} files ({copies} copies of {len(sources)}), "
              f"{sum(p.stat().st_size for p in inputs) / 1e6:.1f} MB, on {args.slow_cores} cores")
        rows = {}
        for name, env in (("real disk", None), ("slow-media model", slow)):
            times = []
            for _ in range(args.runs):
                for old in folder.glob("*.mus"):
                    old.unlink()
                times.append(run_measured(argv, folder, subprocess.DEVNULL, env)[0])
            rows[name] = statistics.median(times)
            calls = flushing_calls(argv, folder, env)
            print(f"[slow media] notarex, {name}: median {rows[name]:.3f} s; "
                  f"{describe_calls(calls)}")
        theirs = statistics.median(run_midicsv_each(args.midicsv, inputs)
                                   for _ in range(max(1, args.runs // 2)))
        ratio = theirs / rows["slow-media model"]
        print(f"[slow media] midicsv once per file: {theirs:.3f} s; notarex on the model is "
              f"{ratio:.2f} x as fast (goal >= 3): {'met' if ratio >= 3 else 'NOT met'}")
        return ratio >= 3
    finally:
        shutil.rmtree(base, ignore_errors=True)


def run_helper_sizes(args, notarex, work):
    """Where a file's helper threads pay: files from 16 KB to 8 MB converted with
    --workers=1 (no helper) and with one worker a core of --helper-cores (the helpers),
    interleaved, medians. A converter that keeps small files to one thread shows the
    same time for both below the size where it starts helpers."""
    print(f"[helpers] on {args.helper_cores} cores, medians of {max(args.runs, 5)}")
    for kb in (16, 256, 512, 1024, 2048, 3072, 4096, 8192):
        path = work / f"h{kb}.mid"
        build_big_file(path, kb * 1000)
        rows = {"--workers=1": [], "default workers": []}
        for _ in range(max(args.runs, 5)):
            for name, extra in (("--workers=1", ["--workers=1"]), ("default workers", [])):
                (work / f"h{kb}.mus").unlink(missing_ok=True)
                argv = pinned(args.helper_cores, [notarex] + extra + ["/x1", str(path)])
                rows[name].append(run_measured(argv, work, subprocess.DEVNULL)[0])
        one = statistics.median(rows["--workers=1"])
        many = statistics.median(rows["default workers"])
        print(f"[helpers] {path.stat().st_size / 1e3:8.0f} KB: alone {one * 1e3:7.2f} ms, "
              f"with helpers {many * 1e3:7.2f} ms ({one / many:.2f} x)")
        path.unlink()
        (work / f"h{kb}.mus").unlink(missing_ok=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--notarex", required=True)
    parser.add_argument("--midicsv", default="/usr/bin/midicsv")
    parser.add_argument("--size-mb", type=float, default=100)
    parser.add_argument("--long-note-mb", type=float, default=77)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workdir")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--folders", action="store_true")
    parser.add_argument("--counts", default="100,1000,10000")
    parser.add_argument("--real-folder", help="real MIDI files (default: tests/data)")
    parser.add_argument("--midicsv-max-count", type=int, default=1000)
    parser.add_argument("--huge-mb", type=float, default=0)
    parser.add_argument("--skip-big", action="store_true")
    parser.add_argument("--cores", help="core counts for one big file, e.g. 1,2,4,8 or auto")
    parser.add_argument("--cores-mb", type=float, default=60)
    parser.add_argument("--slow-media", action="store_true")
    parser.add_argument("--slow-flush-lib", help="default: <notarex's folder>/bench/...")
    parser.add_argument("--slow-cores", type=int, default=2)
    parser.add_argument("--slow-files", type=int, default=1000)
    parser.add_argument("--helper-sizes", action="store_true")
    parser.add_argument("--helper-cores", type=int, default=8)
    parser.add_argument("--without-workers-option", action="store_true",
                        help="for a converter built before --workers: no --workers=1 runs")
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
                () if args.skip_big else
                (("big", build_big_file, size_wanted, 4.0),
                 ("long-note", build_long_note_file, long_wanted, None))):
            path = work / f"{label}.mid"
            tracks, repeat = builder(path, wanted)
            print(f"[{label}] input: {path.stat().st_size / 1e6:.1f} MB, {tracks} tracks, "
                  f"the committed tracks {repeat} times")
            ratio, peak, limit, ours, output = measure(label, path, args, notarex, work)
            if ratio_goal is not None and ratio < ratio_goal:
                print(f"[{label}] throughput goal (>= {ratio_goal}) NOT met")
                met = False
            if ratio_goal is not None:
                floor = statistics.median(physical_floor([path], [output], work)
                                          for _ in range(3))
                print(f"[{label}] physical floor (read the input, write and flush as many "
                      f"bytes): {floor:.2f} s; notarex / floor = {ours / floor:.2f} (goal <= 3)")
                if ours / floor > 3:
                    print(f"[{label}] floor goal NOT met")
                    met = False
            if peak > limit:
                print(f"[{label}] memory goal NOT met")
                met = False
            path.unlink()
        if args.cores:
            met = run_cores(args, notarex, work) and met
        if args.slow_media:
            met = run_slow_media(args, notarex) and met
        if args.helper_sizes:
            run_helper_sizes(args, notarex, work)
        if args.folders:
            met = run_folders(args, notarex, work) and met
        if args.huge_mb:
            met = run_huge(args, notarex, work) and met
        print("goals met" if met else "goals NOT met")
        return 1 if args.check and not met else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
