#!/usr/bin/env python3
"""Start-up cost of the batch run.

Runs the front-end's batch run on 100 MIDI files (a recording program stands in for the
converter) against a bare Qt Widgets program that only starts and quits, both on the
same platform plugin, many times each. The two alternate run by run, so that each batch
run starts right after another Qt program has run, as on a desktop; a stall that only
such a start suffers shows in the slowest quartile even where the median hides it.
Prints, for each, the median and the mean of the slowest quarter of the runs, and their
ratios (goal: 1.15 or below for both: a batch run shows nothing, so it should cost little
more than Qt's own start); then the same figures for batch runs started back to back,
where such a stall would not show. The machine's load average is printed with them:
figures taken while other programs compete for the processor are noisy.

    python3 bench/batch_run_startup.py --build build-rel [--runs 30]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def timed(argv, env, cwd):
    start = time.perf_counter()
    subprocess.run(argv, env=env, cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def slowest_quartile(times):
    """Mean of the slowest quarter of `times` (at least one run)."""
    ordered = sorted(times)
    count = max(1, len(ordered) // 4)
    return statistics.mean(ordered[-count:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder")
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--files", type=int, default=100)
    parser.add_argument("--runner", help="front-end to measure (default: the build's), "
                        "e.g. an earlier build for comparison")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    recorder = os.path.join(build, "tests", "record_args")
    bare = os.path.join(build, "bench", "bare_qt_startup")
    front_end = os.path.abspath(args.runner or os.path.join(build, "notarex-runner"))
    for program in (front_end, recorder, bare):
        if not os.access(program, os.X_OK):
            raise SystemExit(f"missing {program}: build the project with tests first")

    with tempfile.TemporaryDirectory(prefix="notarex-bench-") as folder:
        runner = os.path.join(folder, "notarex-runner")
        shutil.copy2(front_end, runner)
        with open(os.path.join(folder, "notarex-runner.ini"), "wb") as ini:
            ini.write(b"[Setting]\r\nnotarexPath=" + recorder.encode() + b"\r\n\r\n")
        music = os.path.join(folder, "music")
        os.mkdir(music)
        files = []
        for i in range(args.files):
            path = os.path.join(music, f"song {i:03}.mid")
            open(path, "wb").close()
            files.append(path)

        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env["RECORD_ARGS_OUT"] = os.path.join(folder, "record")

        batch, baseline, back_to_back = [], [], []
        for _ in range(args.runs):  # interleaved, so both see the same machine load
            baseline.append(timed([bare], env, folder))
            batch.append(timed([runner] + files, env, folder))
        # The same batch run started only right after itself, for comparison: a stall
        # that another program's start provokes is missing here.
        for _ in range(args.runs):
            back_to_back.append(timed([runner] + files, env, folder))
        # The front-end ends as soon as the converter has started: let the last recording
        # finish before its folder goes.
        time.sleep(0.5)

    b, q = statistics.median(batch), statistics.median(baseline)
    bs, qs = slowest_quartile(batch), slowest_quartile(baseline)
    print(f"batch run on {args.files} files: median {b * 1000:.1f} ms, "
          f"slowest quartile {bs * 1000:.1f} ms, slowest {max(batch) * 1000:.1f} ms")
    print(f"bare Qt Widgets start and quit: median {q * 1000:.1f} ms, "
          f"slowest quartile {qs * 1000:.1f} ms, slowest {max(baseline) * 1000:.1f} ms")
    print(f"batch run back to back: median {statistics.median(back_to_back) * 1000:.1f} ms, "
          f"slowest quartile {slowest_quartile(back_to_back) * 1000:.1f} ms")
    print(f"median ratio {b / q:.2f}, slowest-quartile ratio {bs / qs:.2f} (goal <= 1.15)")
    print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}, "
          f"{os.cpu_count()} processors")


if __name__ == "__main__":
    main()
