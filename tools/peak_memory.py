#!/usr/bin/env python3
"""Peak memory of a long autopilot run: plays the game headless with --autoplay (run
after run, menus included) for a number of game minutes and samples the process's
resident memory from /proc while it runs. Reports the peak (VmHWM), the resident size
after each tenth of the run, and the growth after the first minute of play (a flat
line means no growth per stage or per run).

A screen's art is loaded when it is first shown and kept, so the first result screen
raises the line once, however late the first game over comes (a good autopilot run
can last most of ten minutes). With two runs or more, the growth is therefore taken
from the resident sizes the autoplay report gives at each run's start and end: from
the start of the second run, when every screen of a run has been shown once, to the
highest of them later. With a single run it is taken from the samples, from the end
of the first minute to the highest sample after it.

Headless frames are fixed (1/60 s of game time), so a tenth of the frames is about a
tenth of the wall-clock run; the samples are placed by wall-clock time.

    cmake --preset release && cmake --build build/release --target mugshot
    tools/peak_memory.py --minutes 10

Exit status: 0 when the peak is under --limit-mb and the growth after the first minute
under --growth-mb, 1 otherwise.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/release/app/mugshot")
    parser.add_argument("--minutes", type=float, default=10.0, help="game minutes to play")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit-mb", type=float, default=200.0)
    parser.add_argument("--growth-mb", type=float, default=10.0)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"peak_memory: no program at {args.binary}")
    frames = int(args.minutes * 3600)
    with tempfile.TemporaryDirectory(prefix="mugshot-memory-") as scratch:
        command = [args.binary, "--headless", "--frames", str(frames), "--seed", str(args.seed), "--autoplay",
                   "--autoplay-report", os.path.join(scratch, "runs.jsonl"), "--data-dir", os.path.join(scratch, "data")]
        started = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        samples = []  # (seconds since start, rss kB)
        peak = 0
        while process.poll() is None:
            rss = status_kb(process.pid, "VmRSS")
            hwm = status_kb(process.pid, "VmHWM")
            if rss is not None:
                samples.append((time.monotonic() - started, rss))
            if hwm is not None:
                peak = max(peak, hwm)
            time.sleep(0.02)
        wall = time.monotonic() - started
        with open(os.path.join(scratch, "runs.jsonl")) as f:
            reports = [json.loads(line) for line in f if line.strip()]
        runs = len(reports)
    if process.returncode != 0 or not samples:
        sys.exit(f"peak_memory: the run failed (exit status {process.returncode})")

    def rss_at(fraction):
        wanted = fraction * wall
        return min(samples, key=lambda s: abs(s[0] - wanted))[1]

    later_sizes = [r[key] for r in reports[1:] for key in ("startResidentKB", "endResidentKB") if r.get(key)]
    if runs > 1 and reports[1].get("startResidentKB"):
        base_name = "the start of the second run"
        after_first = reports[1]["startResidentKB"]
        late = max(later_sizes)
    else:
        base_name = "the first minute"
        first_minute = min(1.0, 1.0 / args.minutes) if args.minutes > 0 else 1.0
        after_first = rss_at(first_minute)
        late = max((rss for t, rss in samples if t >= first_minute * wall), default=after_first)
    growth = (late - after_first) / 1024
    print(f"peak_memory: {args.minutes:g} game minutes ({frames} frames, {runs} runs) in {wall:.1f} s")
    print("  resident MB by tenth of the run: " + " ".join(f"{rss_at(i / 10) / 1024:.1f}" for i in range(1, 11)))
    print(f"  peak {peak / 1024:.1f} MB (limit {args.limit_mb:g}); after {base_name} {after_first / 1024:.1f} MB, "
          f"highest later {late / 1024:.1f} MB (growth {growth:+.1f} MB, limit {args.growth_mb:g})")
    return 0 if peak / 1024 < args.limit_mb and growth < args.growth_mb else 1


if __name__ == "__main__":
    sys.exit(main())
