#!/usr/bin/env python3
"""Runs two builds of the converter on the same inputs and compares what they do, byte
for byte: the files left in the working folder (names and content), standard output,
standard error and the exit status.

The reference is a converter built before a change (run as `notarex /x1 <inputs>`), the
candidate the converter after it, run with each worker count given (`notarex
--workers=N /x1 <inputs>`) and once without the option (one worker per core). The cases:
every file of tests/data alone and all of them in one run; generated files (many
tracks, tempo and meter changes, overlapping notes, running status, every note-name
style, format 0, 1 and 2, SMPTE division); broken files (cut short, bad chunk lengths,
no header, empty, garbage, a folder, a FIFO, a path through a file, a missing file);
two inputs with one output name (also 200 of them, each followed by a refused one), the
same file given twice, an output name taken by a
folder, a working folder that cannot be written, a file size limit that stops the
writing part-way, a limit of the address space; files of 4 and 5 MB, large enough for
helper threads; and a run of many small files mixing all of these. Some runs use the
Japanese messages; some send standard output and error into one pipe, so that the
order of the lines across both shows.

usage: compare-notarex-builds.py --reference OLD/notarex --candidate NEW/notarex
                                 [--workers 1,2,8] [--cores 1,2,8]
--cores runs the candidate, with one worker a core and with --workers=8, under taskset on
the first 1, 2, ... cores this script may use (more than it may use: all of them).
Each converter finds its Japanese catalog beside it (<its folder>/locale), as a build
does: copy the build's locale/ folder along with a saved reference binary.
Exit status 0 when every run matched, 1 otherwise (the differences are printed).
"""

import argparse
import os
import random
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent
DATA_DIR = SOURCE_DIR / "tests" / "data"


# --- MIDI building -------------------------------------------------------------------

def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def chunk(tag, body, declared=None):
    return tag + struct.pack(">I", len(body) if declared is None else declared) + body


def header(fmt, tracks, division):
    return chunk(b"MThd", struct.pack(">HHH", fmt, tracks, division))


def track(events, end=True):
    """events: (delta, bytes) pairs; the end-of-track event is added."""
    body = b"".join(varlen(d) + e for d, e in events)
    if end:
        body += b"\x00\xFF\x2F\x00"
    return chunk(b"MTrk", body)


def random_track(rng, notes, channel, running_status=False, overlap=False, name=None):
    events = []
    if name is not None:
        text = name.encode()
        events.append((0, b"\xFF\x03" + varlen(len(text)) + text))
    pending = []
    tick = 0
    last_status = None
    for _ in range(notes):
        delta = rng.choice([0, 0, 1, 7, 30, 120, 480, 1000])
        key = rng.randrange(0, 128) if not overlap else rng.choice([60, 62, 64])
        status = 0x90 | channel
        data = bytes([key, rng.randrange(1, 128)])
        if running_status and status == last_status:
            events.append((delta, data))
        else:
            events.append((delta, bytes([status]) + data))
        last_status = status
        tick += delta
        pending.append(key)
        if len(pending) > (3 if not overlap else 6) or rng.random() < 0.3:
            off = pending.pop(0 if rng.random() < 0.5 else -1)
            if rng.random() < 0.5:
                off_status, off_data = 0x90 | channel, bytes([off, 0])
            else:
                off_status, off_data = 0x80 | channel, bytes([off, 64])
            if running_status and off_status == last_status:
                events.append((rng.choice([0, 5, 60]), off_data))
            else:
                events.append((rng.choice([0, 5, 60]), bytes([off_status]) + off_data))
            last_status = off_status
    for key in pending:  # some left sounding to the end
        if rng.random() < 0.7:
            events.append((10, bytes([0x80 | channel, key, 0])))
            last_status = 0x80 | channel
    return events


def tempo_event(us):
    return b"\xFF\x51\x03" + struct.pack(">I", us)[1:]


def meter_event(num, power):
    return b"\xFF\x58\x04" + bytes([num, power, 24, 8])


def conductor_track(rng, changes):
    events = []
    for i in range(changes):
        events.append((rng.choice([0, 1, 240, 960, 1920]), tempo_event(rng.randrange(1, 2_000_000))))
        if i % 3 == 0:
            events.append((rng.choice([0, 100, 480]), meter_event(rng.randrange(0, 13), rng.randrange(0, 6))))
    return events


def generated_files(rng):
    files = {}
    files["many-tracks.mid"] = header(1, 120, 480) + b"".join(
        track(random_track(rng, rng.randrange(0, 60), i % 16, name=f"T{i}")) for i in range(120))
    files["tempo-changes.mid"] = header(1, 3, 96) + track(conductor_track(rng, 200)) + b"".join(
        track(random_track(rng, 400, c)) for c in (0, 9))
    files["overlapping.mid"] = header(0, 1, 480) + track(
        conductor_track(rng, 5) + random_track(rng, 2000, 3, overlap=True))
    files["running-status.mid"] = header(1, 2, 384) + b"".join(
        track(random_track(rng, 800, c, running_status=True)) for c in (1, 2))
    files["format2.mid"] = header(2, 3, 120) + b"".join(
        track(conductor_track(rng, 10) + random_track(rng, 300, c)) for c in range(3))
    files["smpte.mid"] = header(1, 2, ((256 - 25) << 8) | 40) + b"".join(
        track(random_track(rng, 300, c)) for c in range(2))
    files["no-notes.mid"] = header(1, 1, 480) + track([(0, b"\xFF\x03\x04name")])
    files["bytes-after-end.mid"] = header(0, 1, 480) + chunk(
        b"MTrk", b"\x00\x90\x3C\x40\x10\x80\x3C\x00\x00\xFF\x2F\x00\x01\x02\x03")
    files["high-data-bytes.mid"] = header(0, 1, 480) + track(
        [(0, b"\x90\x3C\xC0"), (10, b"\x80\x3C\x00")])
    files["japanese-name.mid"] = header(0, 1, 480) + track(
        [(0, b"\xFF\x03\x06" + "曲名".encode("cp932") + b"\x00\x00")] + random_track(rng, 50, 0))
    good = files["running-status.mid"]
    files["cut-short.mid"] = good[: len(good) // 2]
    files["bad-chunk-length.mid"] = header(0, 1, 480) + chunk(b"MTrk", b"\x00\x90\x3C\x40", 9999)
    files["no-header.mid"] = b"RIFX" + bytes(100)
    files["empty.mid"] = b""
    files["garbage.mid"] = bytes(rng.randrange(256) for _ in range(300))
    files["bad-event.mid"] = header(0, 1, 480) + track([(0, b"\x3C\x40")])
    files["missing-end.mid"] = header(0, 1, 480) + track([(0, b"\x90\x3C\x40")], end=False)
    files["zero-tracks.mid"] = header(1, 0, 480)
    files["riff.mid"] = b"RIFF" + struct.pack("<I", 4 + 8 + len(good)) + b"RMID" + b"data" + \
        struct.pack("<I", len(good)) + good
    return files


# --- Runs ----------------------------------------------------------------------------

class Case:
    def __init__(self, name, files, args, cwd_override=None, fifo=None, folders=(),
                 fsize=None, japanese=False, style="/x1", combined=False, memory=None):
        self.name = name
        self.files = files          # relative path -> bytes
        self.args = args            # inputs
        self.cwd_override = cwd_override
        self.fifo = fifo or []
        self.folders = folders
        self.fsize = fsize
        self.japanese = japanese
        self.style = style
        self.combined = combined  # standard output and error into one pipe
        self.memory = memory      # RLIMIT_AS, bytes


def snapshot(folder):
    result = {}
    for root, dirs, names in os.walk(folder):
        for d in dirs:
            result[os.path.relpath(os.path.join(root, d), folder) + "/"] = b""
        for n in names:
            p = os.path.join(root, n)
            rel = os.path.relpath(p, folder)
            if os.path.islink(p) or not os.path.isfile(p):
                result[rel] = b"<special>"
            else:
                result[rel] = Path(p).read_bytes()
    return result


def japanese_locale_path(base):
    """LOCPATH for ja_JP.UTF-8: "" when the system has it, else made with localedef."""
    if "ja_JP.utf8" in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout:
        return ""
    folder = Path(base) / "locales"
    folder.mkdir()
    made = subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", str(folder / "ja_JP.UTF-8")],
                          capture_output=True)
    if made.returncode not in (0, 1) or not (folder / "ja_JP.UTF-8").exists():
        sys.exit("cannot make the locale ja_JP.UTF-8 (package locales)")
    return str(folder)


LOCPATH = ""


def run(binary, extra, case, base):
    work = Path(tempfile.mkdtemp(dir=base))
    for rel, content in case.files.items():
        p = work / rel
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_bytes(content)
    for rel in case.folders:
        (work / rel).mkdir(parents=True, exist_ok=True)
    for rel in case.fifo:
        os.mkfifo(work / rel)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env["LANG"] = "ja_JP.UTF-8" if case.japanese else "C.UTF-8"
    if case.japanese:
        env["LANGUAGE"] = "ja"
        if LOCPATH:
            env["LOCPATH"] = LOCPATH
    cwd = case.cwd_override or work
    args = [a.replace("@WORK@", str(work)) for a in case.args]

    def limits():
        if case.fsize is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.fsize, case.fsize))
        if case.memory is not None:
            resource.setrlimit(resource.RLIMIT_AS, (case.memory, case.memory))

    # "@TASKSET@<cores>" first: the run on those cores only.
    prefix = []
    if extra and extra[0].startswith("@TASKSET@"):
        prefix = ["taskset", "-c", extra[0][len("@TASKSET@"):]]
        extra = extra[1:]
    proc = subprocess.run(prefix + [binary] + extra + [case.style] + args, cwd=cwd, env=env,
                          stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT if case.combined else subprocess.PIPE,
                          preexec_fn=limits, timeout=600)
    proc.stderr = proc.stderr or b""
    out = proc.stdout.replace(str(work).encode(), b"@WORK@")
    err = proc.stderr.replace(str(work).encode(), b"@WORK@")
    files = snapshot(work)
    shutil.rmtree(work)
    return proc.returncode, out, err, files


def big_file(real, size):
    """A format 1 file of about `size` bytes: the tracks of the real files of the most
    common division, each repeated end to end."""
    by_division = {}
    for content in real.values():
        if content[:4] != b"MThd":
            continue
        division = struct.unpack(">H", content[12:14])[0]
        pos = 8 + struct.unpack(">I", content[4:8])[0]
        while pos + 8 <= len(content):
            tag, length = content[pos:pos + 4], struct.unpack(">I", content[pos + 4:pos + 8])[0]
            body = content[pos + 8:pos + 8 + length]
            pos += 8 + length
            # Whole tracks that end with their end-of-track event and start with a status.
            if tag == b"MTrk" and body.endswith(b"\xFF\x2F\x00") and len(body) > 8 and \
                    body[1] & 0x80:
                by_division.setdefault(division, []).append(body[:-4])
    division, bodies = max(by_division.items(), key=lambda item: sum(map(len, item[1])))
    repeat = max(1, -(-size // sum(map(len, bodies))))
    tracks = b"".join(chunk(b"MTrk", body * repeat + b"\x00\xFF\x2F\x00") for body in bodies)
    return header(1, len(bodies), division) + tracks


def cases(rng):
    real = {p.name: p.read_bytes() for p in sorted(DATA_DIR.glob("*.mid"))}
    gen = generated_files(rng)
    result = []
    for name, content in real.items():
        result.append(Case("real " + name, {name: content}, [name]))
    for name, content in gen.items():
        result.append(Case("generated " + name, {name: content}, [name]))
    everything = {**real, **gen}
    result.append(Case("all files, one run", everything, sorted(everything)))
    result.append(Case("all files, /x0", everything, sorted(everything), style="/x0"))
    result.append(Case("all files, /x2, Japanese", everything, sorted(everything),
                       style="/x2", japanese=True))
    result.append(Case("*.mid", everything, ["*.mid"]))
    some = sorted(real)[:3]
    collide = {"a/song.mid": real[some[0]], "b/song.mid": real[some[1]], "c/song.mid": b"",
               "x.mid": real[some[2]], "d/x.mid": gen["cut-short.mid"]}
    result.append(Case("one output name for several inputs", collide,
                       ["a/song.mid", "x.mid", "b/song.mid", "c/song.mid", "d/x.mid", "a/song.mid",
                        "./a/song.mid", "x.mid"]))
    result.append(Case("one output name, Japanese", collide,
                       ["a/song.mid", "b/song.mid", "x.mid", "d/x.mid"], japanese=True))
    result.append(Case("unreadable inputs", {"ok.mid": real[some[0]], "file.mid": real[some[1]],
                                             "last.mid": real[some[2]]},
                       ["ok.mid", "missing.mid", "folder.mid", "fifo.mid", "file.mid/inner.mid",
                        "last.mid", "/nonexistent/dir/x.mid"],
                       folders=["folder.mid"], fifo=["fifo.mid"]))
    result.append(Case("output name taken by a folder", {"a.mid": real[some[0]], "b.mid": real[some[1]]},
                       ["a.mid", "b.mid"], folders=["a.mus"]))
    result.append(Case("working folder cannot be written",
                       {"a.mid": real[some[0]], "b.mid": gen["garbage.mid"], "c.mid": real[some[1]]},
                       ["@WORK@/a.mid", "@WORK@/b.mid", "@WORK@/c.mid"], cwd_override="/proc"))
    result.append(Case("file size limit", {"big.mid": gen["running-status.mid"], "a.mid": real[some[0]],
                                           "many.mid": gen["many-tracks.mid"]},
                       ["a.mid", "big.mid", "many.mid"], fsize=20000))
    for case in list(result[-9:]):
        if case.name.startswith(("all files, one run", "one output name for", "unreadable",
                                 "file size")):
            result.append(Case(case.name + ", one stream", case.files, case.args,
                               case.cwd_override, case.fifo, case.folders, case.fsize,
                               case.japanese, case.style, combined=True))
    result.append(Case("all files, memory limited", everything, sorted(everything),
                       memory=64 << 20))
    many = {}
    pool = list(everything.items())
    for i in range(300):
        name, content = pool[rng.randrange(len(pool))]
        many[f"f{i:03d}-{name}"] = content
    result.append(Case("300 mixed files", many, sorted(many)))
    # Files large enough for helper threads (the converter starts helpers from 3 MB):
    # one alone, and two with small files, so that the workers left over help.
    big = big_file(real, 4_000_000)
    result.append(Case("a 4 MB file", {"big.mid": big}, ["big.mid"]))
    result.append(Case("two 4 MB files among small ones, Japanese",
                       {"big1.mid": big, "big2.mid": big_file(real, 5_000_000), **real},
                       ["big1.mid"] + sorted(real) + ["big2.mid"], style="/x0", japanese=True))
    # Each input followed by a refused one of the same output name, a slow one every
    # tenth, so that workers wait behind it: none may convert a refused input.
    pairs, order = {}, []
    slow = gen["many-tracks.mid"]
    for i in range(200):
        pairs[f"a/s{i:03d}.mid"] = slow if i % 10 == 0 else real[some[0]]
        pairs[f"b/s{i:03d}.mid"] = real[some[1]]
        order += [f"a/s{i:03d}.mid", f"b/s{i:03d}.mid"]
    result.append(Case("200 inputs, each followed by a refused one", pairs, order))
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reference", required=True)
    parser.add_argument("--candidate", required=True)
    parser.add_argument("--workers", default="1,2,8")
    parser.add_argument("--cores", default="1,2,8",
                        help="the candidate with its default workers, and with --workers=8, "
                             "on that many cores (taskset), each count")
    parser.add_argument("--seed", type=int, default=26)
    args = parser.parse_args()
    args.reference = os.path.abspath(args.reference)
    args.candidate = os.path.abspath(args.candidate)
    variants = [[f"--workers={n}"] for n in args.workers.split(",")] + [[]]
    allowed = sorted(os.sched_getaffinity(0))
    for n in (int(c) for c in args.cores.split(",") if c):
        chosen = ",".join(str(c) for c in allowed[:n])
        variants += [["@TASKSET@" + chosen], ["@TASKSET@" + chosen, "--workers=8"]]
    base = tempfile.mkdtemp(prefix="notarex-compare-")
    failures = 0
    runs = 0
    global LOCPATH
    try:
        LOCPATH = japanese_locale_path(base)
        for case in cases(random.Random(args.seed)):
            expected = run(args.reference, [], case, base)
            for extra in variants:
                got = run(args.candidate, extra, case, base)
                runs += 1
                shown = [f"taskset -c {e[len('@TASKSET@'):]}" if e.startswith("@TASKSET@") else e
                         for e in extra]
                label = f"{case.name} [{' '.join(shown) or 'default workers'}]"
                if got != expected:
                    failures += 1
                    print(f"DIFFERENT: {label}")
                    for what, a, b in zip(("exit status", "stdout", "stderr", "files"), expected, got):
                        if a != b:
                            if what == "files":
                                a = {k: len(v) for k, v in a.items()}
                                b = {k: len(v) for k, v in b.items()}
                            print(f"  {what}:\n    reference: {a!r:.2000}\n    candidate: {b!r:.2000}")
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print(f"{runs} runs compared, {failures} different")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
