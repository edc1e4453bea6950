#!/usr/bin/env python3
"""Writes the demo's click sound: a short decaying two-tone blip, 16-bit mono WAV.

Usage: tools/make_demo_sound.py [OUT.wav]  (default assets/Demo/Sound/click.wav)
"""
import math
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.12


def main() -> None:
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/Demo/Sound/click.wav"
    frames = bytearray()
    count = int(RATE * SECONDS)
    for i in range(count):
        t = i / RATE
        tone = 880 if t < SECONDS / 2 else 1320
        envelope = math.exp(-t * 30)
        sample = 0.6 * envelope * math.sin(2 * math.pi * tone * t)
        frames += struct.pack("<h", int(sample * 32767))
    with wave.open(out, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
