#!/usr/bin/env python3
"""Times quarvel-convert --fill at 1 and 8 threads (--jobs) and reports the
objects it placed per second: on a generated map of 20,000 volumes of every
layout (about a million objects), with its peak memory; then --into over a
folder of maps, with the objects the same maps hold without --fill, the
largest script and the failures by reason.

By default the folder is a copy of the sample of fan-made maps beside the
repository (../shared/realmaps/corpus), made in a temporary folder under
--tmp, in which each map folder gets a .dist file of known weights for
every name that its volumes use and it lacks (the sample has none); the
benchmark says so and stops when the sample is absent. --maps DIR times
DIR as it is, its own .dist files and all.

Usage: bench/time_fill.py [--maps DIR] [--jobs 1,8] [--runs R] [--tmp DIR] [BUILD_DIR]
"""
import argparse
import collections
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

KNOWN_DIST = ("Asteroid0 1\r\nAsteroid1 2\r\nAsteroid2 3\r\nAsteroid3 4\r\nAsteroid4 5\r\n"
              "DustCloud0 1\r\nDustCloud1 1\r\nDustCloud2 1\r\nDustCloud3 2\r\n"
              "GasCloud0 1\r\nGasCloud1 1\r\n")


def dist_names(sphere_file):
    """The distribution names of a sphere file's resource lines, roughly as
    the game reads them: the sixth word of a Resources line."""
    with open(sphere_file, "rb") as f:
        text = f.read().decode("latin-1")
    for line in re.split(r"\r\n|\n|\r", text):
        if not line or line[0] in "[]":
            continue
        line = line.split(";")[0].split("//")[0]
        words = line.replace(",", " ").replace("?", "0").split()
        if len(words) > 6 and words[0] == "Resources" and words[6] != "0":
            yield words[6]


def give_known_dists(root):
    """A .dist of known weights in each folder, and the folders above it up
    to `root`, for every name its sphere files use that it lacks in any
    letter case."""
    wanted = collections.defaultdict(set)
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.lower().endswith(".missphere"):
                continue
            for dist in dist_names(os.path.join(folder, name)):
                if "/" in dist or "\\" in dist:
                    continue
                at = folder
                while True:
                    wanted[at].add(dist)
                    if os.path.samefile(at, root):
                        break
                    at = os.path.dirname(at)
    for folder, names in wanted.items():
        present = {name.lower() for name in os.listdir(folder)}
        for name in names:
            if name.lower() not in present:
                with open(os.path.join(folder, name), "w", newline="") as f:
                    f.write(KNOWN_DIST)
                present.add(name.lower())


def make_filled_map(folder):
    """A two-player map of 20,000 volumes of every layout, 1 to 99 objects
    each; the objects it places."""
    rng = random.Random(1)
    with open(os.path.join(folder, "filled.level"), "w", newline="\r\n") as f:
        f.write("; Info: Benchmark\n"
                "MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\n"
                "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0\n"
                "MissionSphere    1,R1,Mothership,-1000,0,0,30000,0,m.missphere,0\n"
                "smUniverseSizeX    250000\nsmUniverseSizeY    250000\n"
                "smUniverseSizeZ    250000\n")
    with open(os.path.join(folder, "m.missphere"), "w", newline="\r\n") as f:
        f.write("Ships     ,-64319.0,0.0,0.0,0.0,R1,Mothership,1,NULL_FORMATION|?|?,0,?\n")
    with open(os.path.join(folder, "AsteroidDust.dist"), "w", newline="\r\n") as f:
        f.write("Asteroid0 3\nAsteroid1 2\nAsteroid2 2\nAsteroid3 1\nAsteroid4 1\n")
    with open(os.path.join(folder, "DustCloud.dist"), "w", newline="\r\n") as f:
        f.write("DustCloud0 3\nDustCloud1 2\nDustCloud2 2\nDustCloud3 1\n")
    shapes = ["Sphere,{},{},5000.0,0,0,0,0,?", "Sphere,{},{},5000.0,0,0,0,2,?",
              "Cylinder,{},{},8000.0,46850.0,-30.6,-102.8,0,?",
              "Rectangle,{},{},8000.0,20000.0,3000.0,40.0,0,?"]
    objects = 0
    with open(os.path.join(folder, "res.missphere"), "w", newline="\r\n") as f:
        for i in range(20000):
            cloud = i % 10 == 9
            n = rng.randint(1, 99)
            objects += n
            x, y, z = (rng.randint(-2000000, 2000000) / 10 for _ in range(3))
            shape = shapes[i % 4].format("DustCloud.dist" if cloud else "AsteroidDust.dist", n)
            f.write(f"Resources    {'DustCloud' if cloud else 'Asteroid'},{x},{y},{z},{shape}\n")
    return objects


def timed_with_memory(command):
    """Seconds and peak resident memory (KiB) of one run, as GNU time gives it."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, check=True,
                       stdout=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        return elapsed, int(report.read().split()[-1])


def run(converter, args):
    start = time.perf_counter()
    done = subprocess.run([converter] + args, capture_output=True, text=True,
                          errors="replace")
    return time.perf_counter() - start, done


def summary_counts(stdout):
    """Objects placed, and resource lines (asteroids and dust clouds), over
    the maps that converted."""
    placed = lines = 0
    for line in stdout.splitlines():
        found = re.search(r"(\d+) Asteroids found, (\d+) Dust clouds found", line)
        if found:
            lines += int(found.group(1)) + int(found.group(2))
        found = re.search(r"(\d+) objects placed", line)
        if found:
            placed += int(found.group(1))
    return placed, lines


def failures(stderr):
    reasons = collections.Counter()
    for line in stderr.splitlines():
        found = re.match(r"quarvel-convert: .*?:(\d+:)? (.*)$", line)
        if not found or " maps converted" in line or ": warning: " in line:
            continue
        reason = re.sub(r'"[^"]*"', '"…"', found.group(2))
        reason = re.sub(r"(not found|leaves the map's folder): .*", r"\1", reason)
        reason = re.sub(r"^\S+\.dist gives", "X.dist gives", reason, flags=re.I)
        reasons[reason] += 1
    return reasons


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--maps")
    parser.add_argument("--jobs", default="1,8")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--tmp", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("build_dir", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    converter = os.path.join(args.build_dir, "bin", "quarvel-convert")
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared",
                          "realmaps", "corpus")
    jobs = [int(j) for j in args.jobs.split(",")]
    with tempfile.TemporaryDirectory(dir=args.tmp) as work:
        generated = os.path.join(work, "generated")
        os.mkdir(generated)
        objects = make_filled_map(generated)
        for j in jobs:
            seconds, kib = min(timed_with_memory(
                [converter, "--fill", "--jobs", str(j), os.path.join(generated, "filled.level"),
                 os.path.join(work, "generated.level")]) for _ in range(args.runs))
            print(f"generated map, --fill --jobs {j}: {objects:,} objects in {seconds:.2f} s, "
                  f"{objects / seconds / 1e6:.2f} million objects per second, "
                  f"{kib / 1024:.1f} MiB at most")
        if args.maps:
            maps = args.maps
        else:
            if not os.path.isdir(sample):
                print(f"skipped: no map sample at {sample}")
                return
            maps = os.path.join(work, "corpus")
            shutil.copytree(sample, maps)
            give_known_dists(maps)
        plain_s, plain = run(converter, ["--into", os.path.join(work, "plain"), maps])
        _, plain_lines = summary_counts(plain.stdout)
        print(f"maps: {maps}")
        print(f"without --fill: {plain_lines:,} objects, {plain_s:.2f} s")
        for j in jobs:
            best = None
            for _ in range(args.runs):
                out = os.path.join(work, f"filled-{j}")
                shutil.rmtree(out, ignore_errors=True)
                seconds, done = run(converter, ["--fill", "--jobs", str(j), "--into", out, maps])
                if best is None or seconds < best[0]:
                    best = (seconds, done)
            seconds, done = best
            placed, _ = summary_counts(done.stdout)
            print(f"--fill --jobs {j}: {placed:,} objects in {seconds:.2f} s, "
                  f"{placed / seconds / 1e6:.2f} million objects per second")
        largest = max((os.path.join(folder, name) for folder, _, files in os.walk(out)
                       for name in files if name.endswith(".level")), key=os.path.getsize)
        with open(largest, "rb") as f:
            objects = sum(1 for line in f if line.startswith((b"  addAsteroid(", b"  addPebble(",
                                                             b"  addDustCloud(")))
        print(f"largest script: {os.path.relpath(largest, out)}, "
              f"{os.path.getsize(largest) / 1e6:.1f} MB, {objects:,} object lines")
        print(done.stderr.splitlines()[-1] if done.stderr else "")
        for reason, count in failures(done.stderr).most_common():
            print(f"  {count:5d}  {reason}")


if __name__ == "__main__":
    sys.exit(main())
