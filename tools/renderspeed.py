#!/usr/bin/env python3
"""Seconds of CPU each renderer spends per minute of stereo 48 kHz audio.

    tools/renderspeed.py [--minutes M] [--rounds N] BUILD...

Each BUILD is a build folder (build/release, or another checkout's) whose
QuellixRender and VST files are run. The script writes M minutes (default 3)
of seeded white noise, 16-bit stereo at 48 kHz, then renders it through each
effect's VST file with each build's renderer, N rounds (default 5), the
builds interleaved and their order alternating from round to round, and
prints the median CPU time (user and system, of the renderer process) per
minute of audio for each effect and build.
"""
import argparse
import os
import random
import resource
import statistics
import struct
import subprocess
import sys
import tempfile

RATE = 48000
EFFECTS = ["ThinnerVst", "HushVst", "DimmerVst", "StripperVst", "CleanerVst", "GleamVst"]


def write_noise(path, minutes, seed=20261217):
    """Uniform 16-bit noise at about -18 dBFS: random low bytes, high bytes scaled by 1/8."""
    frames = int(minutes * 60 * RATE)
    data_bytes = frames * 4
    generator = random.Random(seed)
    # Signed high byte divided by 8 (arithmetic shift), as a byte.
    shift = bytes(((b - 256 if b > 127 else b) >> 3) & 0xFF for b in range(256))
    with open(path, "wb") as file:
        file.write(b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE")
        file.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16))
        file.write(b"data" + struct.pack("<I", data_bytes))
        chunk = 1 << 20
        for start in range(0, data_bytes, chunk):
            block = bytearray(generator.randbytes(min(chunk, data_bytes - start)))
            block[1::2] = bytes(block[1::2]).translate(shift)
            file.write(block)


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--minutes", type=float, default=3.0)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("builds", nargs="+")
    options = parser.parse_args()

    renderers = [os.path.join(build, "tools/vsthost/QuellixRender") for build in options.builds]
    plugins = {(build, effect): os.path.join(build, "dist", effect + ".vst/Contents/MacOS", effect + ".so")
               for build in options.builds for effect in EFFECTS}
    for path in renderers + list(plugins.values()):
        if not os.path.exists(path):
            sys.exit("renderspeed: no " + path)

    times = {key: [] for key in plugins}
    with tempfile.TemporaryDirectory(prefix="renderspeed-") as folder:
        source = os.path.join(folder, "in.wav")
        output = os.path.join(folder, "out.wav")
        write_noise(source, options.minutes)
        for round_number in range(options.rounds):
            order = list(zip(options.builds, renderers))
            if round_number % 2 == 1:
                order.reverse()
            for effect in EFFECTS:
                for build, renderer in order:
                    seconds = cpu_seconds([renderer, plugins[(build, effect)], source, output])
                    times[(build, effect)].append(seconds / options.minutes)

    print("CPU seconds per minute of stereo 48 kHz audio, median of %d rounds over a %.1f min file:" %
          (options.rounds, options.minutes))
    for number, build in enumerate(options.builds, 1):
        print("  build %d: %s" % (number, build))
    print("%-12s" % "effect" + "".join("  build %d" % number for number in range(1, len(options.builds) + 1)))
    for effect in EFFECTS:
        print("%-12s" % effect + "".join("  %7.3f" % statistics.median(times[(build, effect)])
                                         for build in options.builds))

if __name__ == "__main__":
    main()
