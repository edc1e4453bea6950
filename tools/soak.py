#!/usr/bin/env python3
"""Soak run: the autopilot plays the game headless under the sanitizer build, run
after run, while random taps land on every screen (menus, pause, dialogs, the photo
scenes' camera change), for a given time and several seeds. It reports crashes,
sanitizer findings (address, undefined behaviour, leaks at exit), soft-locks and
frames that took over a second.

Each run starts from the boot scene with a data folder of its own that the seed's
runs share (so bests, faces and settings carry over), an image as the camera, and is
recorded (--record); a run with findings is kept with its record, input, log and the
data folder as it was before the run, so it can be replayed with --replay.

A soft-lock is a minute of play (3,600 frames, input given all along) in which the
game state checksum (see --record) never changes: no scene change, no score change,
nothing moving. A slow frame is one whose step took the game's main thread over a
second of work (reported by the game's --report-slow-frames, which shows the
wall-clock time beside it; play itself never reads a clock). Processor time rather
than wall-clock time, so that a busy machine's waits are not counted as the game's.

    cmake --preset ci-sanitize && cmake --build build/ci-sanitize --target mugshot
    tools/soak.py --minutes 60 --seeds 1,2,3,4

Exit status: 0 when nothing was found, 1 otherwise.
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN_W, SCREEN_H = 720, 1280
SOFT_LOCK_CHECKS = 60  # checksums are taken every 60 frames: a minute of play
SLOW_FRAME_MS = 1000
TAP_FINGER = 1  # the autopilot steers with finger 0
FINDINGS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer",
            "mugshot: slow frame")


def random_input(rng, frames):
    """Taps and short drags all over the screen, now and then the pause key or a
    trip to the background and back."""
    lines = []
    frame = rng.randint(5, 30)
    while frame < frames - 40:
        x, y = rng.uniform(0, SCREEN_W), rng.uniform(0, SCREEN_H)
        kind = rng.random()
        if kind < 0.8:
            lines.append(f"{frame} {TAP_FINGER} {x:.1f} {y:.1f} down")
            lines.append(f"{frame + rng.randint(1, 6)} {TAP_FINGER} {x:.1f} {y:.1f} up")
        elif kind < 0.95:
            length = rng.randint(3, 12)
            lines.append(f"{frame} {TAP_FINGER} {x:.1f} {y:.1f} drag {rng.uniform(0, SCREEN_W):.1f} "
                         f"{rng.uniform(0, SCREEN_H):.1f} {length}")
            frame += length
        elif kind < 0.98:
            lines.append(f"{frame} key escape down")
            lines.append(f"{frame + 2} key escape up")
        else:
            away = rng.randint(2, 90)
            lines.append(f"{frame} background")
            lines.append(f"{frame + away} foreground")
            frame += away
        # Often enough that a minute of taps finds even a small button, seldom enough
        # that the autopilot gets to play.
        frame += rng.randint(20, 60)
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


def write_camera_image(path, width=480, height=640):
    """A plain PNG (a soft gradient with a face-sized disc) to stand in as the camera."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            inside = (x - width / 2) ** 2 + (y - height / 2) ** 2 < (width / 3) ** 2
            row += bytes((230, 190, 150) if inside else (x * 255 // width, y * 255 // height, 120))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/ci-sanitize/app/mugshot")
    parser.add_argument("--minutes", type=float, default=2.0, help="wall-clock time to keep starting runs")
    parser.add_argument("--seeds", default="1,2")
    parser.add_argument("--frames", type=int, default=7200, help="frames per run (default two minutes of play)")
    parser.add_argument("--keep", default="soak-findings", help="folder for the records and logs of findings")
    parser.add_argument("--assets", help="the asset folder (default: the one built in); give a copy for a long soak "
                                         "while the tree changes")
    args = parser.parse_args()
    seeds = [int(s) for s in args.seeds.split(",") if s]
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"soak: no program at {args.binary} (build the ci-sanitize preset first)")

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    scratch = tempfile.mkdtemp(prefix="mugshot-soak-")
    camera = os.path.join(scratch, "camera.png")
    write_camera_image(camera)
    deadline = time.monotonic() + args.minutes * 60
    runs = found = 0
    frames_played = 0
    slowest = 0.0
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
                           "--autoplay", "--input", input_file, "--record", record, "--data-dir", data,
                           "--camera", camera, "--report-slow-frames", str(SLOW_FRAME_MS)]
                if args.assets:
                    command += ["--assets", args.assets]
                if os.path.isdir(data):
                    shutil.copytree(data, before)
                started = time.monotonic()
                result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace")
                seconds = time.monotonic() - started
                slowest = max(slowest, seconds / max(1, args.frames))
                runs += 1
                frames_played += args.frames
                problems = []
                if result.returncode != 0:
                    problems.append(f"exit status {result.returncode}")
                # Frame 0 is start-up (the boot scene and fonts load), which the start-up
                # bench measures; every later frame is play and counts.
                problems += [line.strip() for line in result.stderr.splitlines()
                             if any(k in line for k in FINDINGS) and not line.startswith("mugshot: slow frame 0:")]
                if os.path.exists(record):
                    with open(record) as f:
                        locked = soft_lock(f.read())
                    if locked is not None:
                        problems.append(f"soft-lock: nothing changed for a minute from frame {locked}")
                print(f"{name}: {args.frames} frames in {seconds:.1f} s" + (": " + "; ".join(problems[:5]) if problems else ": clean"),
                      flush=True)
                if problems:
                    found += 1
                    os.makedirs(args.keep, exist_ok=True)
                    for path in (input_file, record):
                        if os.path.exists(path):
                            shutil.copy(path, args.keep)
                    shutil.copy(camera, args.keep)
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
