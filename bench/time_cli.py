#!/usr/bin/env python3
"""Times quarvel-convert against cp of the resource file, at 1, 2, 4 and 8
threads, on a generated map of 1,000,000 resource lines and one of
10,000,000, and reports each run's peak memory (the child's own maximum
resident set, from wait4).

The maps are made in a temporary folder under --tmp (default /dev/shm,
so that the disk does not decide the times) and removed afterwards.

Usage: bench/time_cli.py [--lines N,M] [--jobs 1,2,4,8] [--runs R] [--tmp DIR] [BUILD_DIR]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def make_map(folder, lines):
    """A map whose resource file has `lines` lines (the first million made,
    the rest repeated from them)."""
    with open(os.path.join(folder, "big.level"), "w", newline="\r\n") as f:
        f.write("; Info: Benchmark\n"
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\n"
                "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0\n"
                "MissionSphere    1,R1,Mothership,-1000,0,0,30000,0,m.missphere,0\n"
                "smZoomMax    300000\nsmZoomMin    30000\n"
                "smUniverseSizeX    250000\nsmUniverseSizeY    250000\n"
                "smUniverseSizeZ    250000\n")
    with open(os.path.join(folder, "m.missphere"), "w", newline="\r\n") as f:
        f.write("Ships     ,-64319.0,0.0,0.0,0.0,R1,Mothership,1,NULL_FORMATION|?|?,0,?\n")
    rng = random.Random(1)
    unique = min(lines, 1_000_000)
    parts = []
    for i in range(unique):
        kind = "DustCloud" if i % 10 == 9 else "Asteroid"
        x, y, z = (rng.randint(-2000000, 2000000) / 10 for _ in range(3))
        parts.append(f"Resources    {kind},{x},{y},{z},Cylinder,AsteroidDust.dist,15,"
                     "8000.0,46850.0,-30.6,-102.8,0,?\r\n")
    block = "".join(parts).encode()
    with open(os.path.join(folder, "res.missphere"), "wb") as f:
        left = lines
        while left > 0:
            take = min(left, unique)
            f.write(block if take == unique else "".join(parts[:take]).encode())
            left -= take


GNU_TIME = "/usr/bin/time"


def run_once(command):
    """Seconds and peak resident memory (KiB) of one run of `command`.

    The peak is the child's own, as GNU time reports it: a child forked
    from this script would start with the script's memory and report that
    instead. GNU time's own start adds about 2 ms to every time, cp's too."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run([GNU_TIME, "-f", "%M", "-o", report.name] + command, check=True,
                       stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        return elapsed, int(report.read().split()[-1])


def best(command, runs):
    times, peaks = zip(*(run_once(command) for _ in range(runs)))
    return min(times), max(peaks)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--make":
        make_map(sys.argv[2], int(sys.argv[3]))
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", default="1000000,10000000")
    parser.add_argument("--jobs", default="1,2,4,8")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--tmp", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("build_dir", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        raise SystemExit(f"{GNU_TIME} is missing (Debian package time)")
    converter = os.path.join(args.build_dir, "bin", "quarvel-convert")
    jobs = [int(j) for j in args.jobs.split(",")]

    print("| map | `cp` | " + " | ".join(f"{j} thread{'s' if j > 1 else ''}" for j in jobs) +
          " | peak memory |")
    print("|---|---|" + "---|" * len(jobs) + "---|")
    for lines in (int(n) for n in args.lines.split(",")):
        with tempfile.TemporaryDirectory(dir=args.tmp) as folder:
            map_dir = os.path.join(folder, "map")
            os.mkdir(map_dir)
            # In a process of its own, so that this one stays small.
            subprocess.run([sys.executable, __file__, "--make", map_dir, str(lines)], check=True)
            resources = os.path.join(map_dir, "res.missphere")
            size = os.path.getsize(resources)
            out = os.path.join(folder, "out.level")
            copy = os.path.join(folder, "copy")
            cp_s, _ = best(["cp", resources, copy], args.runs)
            cells = []
            peak = 0
            for j in jobs:
                seconds, kib = best([converter, "--jobs", str(j),
                                     os.path.join(map_dir, "big.level"), out], args.runs)
                peak = max(peak, kib)
                cells.append(f"{seconds:.3f} s ({seconds / cp_s:.1f}x)")
            print(f"| {lines:,} lines, {size / 1e6:.0f} MB | {cp_s:.3f} s | " + " | ".join(cells) +
                  f" | {peak / 1024:.1f} MiB |", flush=True)
            shutil.rmtree(copy, ignore_errors=True)


if __name__ == "__main__":
    main()
