#!/usr/bin/env python3
"""Soak run: plays the game headless with random taps on every screen, run after run,
for a given time and several seeds, and reports crashes, sanitizer findings (address,
undefined behaviour, leaks at exit) and soft-locks.

Each run starts from the boot scene with a data folder of its own that the seed's
runs share (so bests and settings carry over), is recorded (--record), and is kept
with its log when something is found, so it can be replayed with --replay.

A soft-lock is a minute of play (3,600 frames) with input given in which the game
state checksum (see --record) never changes: no scene change, no movement, no text.

    cmake --preset ci-sanitize && cmake --build build/ci-sanitize --target mugshot
    tools/soak.py --minutes 60 --seeds 1,2,3,4

Exit status: 0 when nothing was found, 1 otherwise.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 720, 1280
SOFT_LOCK_CHECKS = 60  # checksums are taken every 60 frames: a minute of play
FINDINGS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer")


def random_input(rng, frames):
    """Taps, drags and now and then the pause key, all over the screen."""
    lines = []
    frame = rng.randint(5, 30)
    while frame < frames - 40:
        x, y = rng.uniform(0, SCREEN_W), rng.uniform(0, SCREEN_H)
        kind = rng.random()
        if kind < 0.75:
            lines.append(f"{frame} 0 {x:.1f} {y:.1f} down")
            lines.append(f"{frame + rng.randint(1, 6)} 0 {x:.1f} {y:.1f} up")
        elif kind < 0.97:
            length = rng.randint(3, 12)
            lines.append(f"{frame} 0 {x:.1f} {y:.1f} drag {rng.uniform(0, SCREEN_W):.1f} {rng.uniform(0, SCREEN_H):.1f} {length}")
            frame += length
        else:
            lines.append(f"{frame} key escape down")
            lines.append(f"{frame + 2} key escape up")
        # Often enough that a minute of taps finds even a small button (about 400 taps).
        frame += rng.randint(3, 15)
    return "\n".join(lines) + "\n"


def soft_lock(record_text):
    """The frame from which the checksum stood still for a minute, or None."""
    checks = [line.split() for line in record_text.splitlines() if line.startswith("check ")]
    start = 0
    for i in range(1, len(checks)):
        if checks[i][2] != checks[start][2]:
            start = i
        elif i - start >= SOFT_LOCK_CHECKS:
            return checks[start][1]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/ci-sanitize/app/mugshot")
    parser.add_argument("--minutes", type=float, default=2.0)
    parser.add_argument("--seeds", default="1,2")
    parser.add_argument("--frames", type=int, default=7200, help="frames per run (default two minutes of play)")
    parser.add_argument("--keep", default="soak-findings", help="folder for the records and logs of findings")
    args = parser.parse_args()
    seeds = [int(s) for s in args.seeds.split(",") if s]
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"soak: no program at {args.binary} (build the ci-sanitize preset first)")

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    scratch = tempfile.mkdtemp(prefix="mugshot-soak-")
    deadline = time.monotonic() + args.minutes * 60
    runs = found = 0
    frames_played = 0
    try:
        round_number = 0
        while time.monotonic() < deadline:
            for seed in seeds:
                if time.monotonic() >= deadline:
                    break
                rng = random.Random(seed * 1_000_003 + round_number)
                name = f"seed{seed}-run{round_number}"
                input_file = os.path.join(scratch, name + ".input")
                record = os.path.join(scratch, name + ".replay")
                with open(input_file, "w") as f:
                    f.write(random_input(rng, args.frames))
                data = os.path.join(scratch, f"data{seed}")
                before = os.path.join(scratch, name + ".data")
                command = [args.binary, "--headless", "--frames", str(args.frames), "--seed", str(seed * 7919 + round_number),
                           "--input", input_file, "--record", record, "--data-dir", data]
                if os.path.isdir(data):
                    shutil.copytree(data, before)
                started = time.monotonic()
                result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace")
                seconds = time.monotonic() - started
                runs += 1
                frames_played += args.frames
                problems = []
                if result.returncode != 0:
                    problems.append(f"exit status {result.returncode}")
                problems += [f"sanitizer: {line.strip()}" for line in result.stderr.splitlines() if any(k in line for k in FINDINGS)]
                if os.path.exists(record):
                    with open(record) as f:
                        locked = soft_lock(f.read())
                    if locked is not None:
                        problems.append(f"soft-lock: nothing changed for a minute from frame {locked}")
                print(f"{name}: {args.frames} frames in {seconds:.1f} s" + (": " + "; ".join(problems) if problems else ": clean"),
                      flush=True)
                if problems:
                    found += 1
                    os.makedirs(args.keep, exist_ok=True)
                    for path in (input_file, record):
                        if os.path.exists(path):
                            shutil.copy(path, args.keep)
                    if os.path.isdir(before):
                        shutil.copytree(before, os.path.join(args.keep, name + ".data"), dirs_exist_ok=True)
                    with open(os.path.join(args.keep, name + ".log"), "w") as f:
                        f.write(" ".join(command) + "\n\n" + result.stderr)
                shutil.rmtree(before, ignore_errors=True)
            round_number += 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"soak: {runs} runs, {frames_played} frames ({frames_played / 3600:.1f} minutes of play), "
          f"{found} with findings" + (f" (kept in {args.keep}/)" if found else ""))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
