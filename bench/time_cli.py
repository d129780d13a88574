#!/usr/bin/env python3
"""Generates a map whose resource file has N lines (default 1,000,000), then
times quarvel-convert on it against cp of the same files and reports the
converter's peak memory.

Usage: bench/time_cli.py [--lines N] [--runs R] [BUILD_DIR]
"""
import argparse
import os
import random
import resource
import shutil
import subprocess
import tempfile
import time


def make_map(folder, lines):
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
    with open(os.path.join(folder, "res.missphere"), "w", newline="\r\n") as f:
        for i in range(lines):
            kind = "DustCloud" if i % 10 == 9 else "Asteroid"
            x, y, z = (rng.randint(-2000000, 2000000) / 10 for _ in range(3))
            f.write(f"Resources    {kind},{x},{y},{z},Cylinder,AsteroidDust.dist,15,"
                    "8000.0,46850.0,-30.6,-102.8,0,?\n")


def best_time(command, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("build_dir", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    converter = os.path.join(args.build_dir, "bin", "quarvel-convert")

    with tempfile.TemporaryDirectory() as folder:
        map_dir = os.path.join(folder, "map")
        os.mkdir(map_dir)
        make_map(map_dir, args.lines)
        size = sum(os.path.getsize(os.path.join(map_dir, n)) for n in os.listdir(map_dir))
        out = os.path.join(folder, "out.level")
        copy = os.path.join(folder, "copy")

        convert_s = best_time([converter, os.path.join(map_dir, "big.level"), out], args.runs)
        cp_s = best_time(["cp", "-r", map_dir, copy], args.runs)
        peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        shutil.rmtree(copy, ignore_errors=True)

    print(f"map: {args.lines} resource lines, {size / 1e6:.1f} MB")
    print(f"quarvel-convert: {convert_s:.3f} s (best of {args.runs})")
    print(f"cp:              {cp_s:.3f} s (best of {args.runs})")
    print(f"ratio:           {convert_s / cp_s:.1f} x")
    print(f"peak memory of the largest child: {peak_kb / 1024:.1f} MB")


if __name__ == "__main__":
    main()
