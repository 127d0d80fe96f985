#!/usr/bin/env python3
"""Cold start of corvelle to its first shown window, against a bare Qt window started the same way.

Each round starts the program on a private Xvfb display and polls until its window is mapped and
visible, then ends it; the programs alternate so drift of the machine's speed hits all alike. With RUNS
the whole measurement is repeated and each run printed, so the spread between runs shows; with
--baseline OTHER_BUILD that build's corvelle takes part in every round too (for before/after figures).
Usage: cold_start.py BUILD_DIR [ROUNDS [RUNS]] [--baseline OTHER_BUILD]
"""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "e2e"))
import e2e_run  # noqa: E402
import xwindow  # noqa: E402


def time_to_window(command, title, cwd, env, attempts=3):
    """Seconds from the start of command until a visible window with title exists. A start whose window
    never shows (seen now and then when the previous one was killed a moment before) is tried again."""
    for _ in range(attempts):
        start = time.monotonic()
        proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            while time.monotonic() - start < 10:
                if xwindow.find_windows(title):
                    return time.monotonic() - start
                time.sleep(0.005)
        finally:
            proc.kill()
            proc.wait()
        time.sleep(0.2)
    raise RuntimeError(f"{command[0]} showed no window in {attempts} tries")


def measure(programs, rounds, work, env):
    """Median seconds to a shown window per program, and the median of corvelle's per-round ratio to the
    bare window, over rounds (after one warm-up round)."""
    times = {name: [] for name, _, _ in programs}
    for round_number in range(rounds + 1):
        for name, command, title in programs:
            seconds = time_to_window(command, title, work, env)
            if round_number:  # the first round warms the file cache
                times[name].append(seconds)
    medians = {name: statistics.median(values) for name, values in times.items()}
    ratios = {name: statistics.median([p / b for p, b in zip(values, times["bare Qt window"])])
              for name, values in times.items() if name != "bare Qt window"}
    return medians, ratios


def main():
    args = sys.argv[1:]
    baseline = None
    if "--baseline" in args:
        at = args.index("--baseline")
        baseline = pathlib.Path(args[at + 1]).resolve()
        del args[at:at + 2]
    build = pathlib.Path(args[0]).resolve()
    rounds = int(args[1]) if len(args) > 1 else 10
    runs = int(args[2]) if len(args) > 2 else 1
    programs = [("corvelle", [str(build / "corvelle")], "^Corvelle 3.0"),
                ("bare Qt window", [str(build / "bench" / "bench_bare_window")], "^Bare window$")]
    if baseline:
        programs.append(("baseline corvelle", [str(baseline / "corvelle")], "^Corvelle 3.0"))
    display, xvfb = e2e_run.start_display()
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    os.environ["DISPLAY"] = display
    work = tempfile.mkdtemp(prefix="corvelle-cold-")
    all_ratios = []
    try:
        for run in range(runs):
            medians, ratios = measure(programs, rounds, work, env)
            all_ratios.append(ratios["corvelle"])
            shown = ", ".join(f"{name} {seconds * 1000:.0f} ms" for name, seconds in medians.items())
            ratio_text = ", ".join(f"{name} {ratio:.2f}" for name, ratio in ratios.items())
            print(f"cold start run {run + 1}: {shown}; ratio to the bare window: {ratio_text} "
                  f"(median of {rounds})", flush=True)
    finally:
        xvfb.kill()
    if runs > 1:
        print(f"corvelle's ratio over {runs} runs: {min(all_ratios):.2f}-{max(all_ratios):.2f}")


if __name__ == "__main__":
    main()
