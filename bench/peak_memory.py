#!/usr/bin/env python3
"""Memory of quarvel-convert on inputs made to exhaust it: a resource file
that is one 2 GB line of NUL bytes (sparse, so it takes no disk space), a
200 MB description line, and /dev/zero as the level file. Each runs with its
address space limited to 64 MB, so a converter that read the line into
memory would fail for want of it; each must instead be refused with "line
too long" or "not a regular file". (The peak resident size that the system
reports for a child includes the memory of the process that forked it, so
the limit is the measure here.)

Usage: bench/peak_memory.py [BUILD_DIR]
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

LEVEL = ("MissionSphere    -1,?,ResourceSphere,0,0,0,30000,0,res.missphere,?\r\n"
         "MissionSphere    0,R1,Mothership,1000,0,0,30000,0,m.missphere,0\r\n"
         "smUniverseSizeY    250000\r\n")


LIMIT_MB = 64


def limit_memory():
    limit = LIMIT_MB * 1024 ** 2
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def run(converter, level, out):
    """Exit status, last line of standard error and seconds."""
    start = time.perf_counter()
    child = subprocess.run([converter, level, out], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, preexec_fn=limit_memory, check=False)
    elapsed = time.perf_counter() - start
    err = child.stderr.decode(errors="replace").strip().splitlines()
    return child.returncode, err[-1] if err else "", elapsed


def make_map(folder, level_text, resources_size=None, description_mb=0):
    os.makedirs(folder)
    with open(os.path.join(folder, "map.level"), "w", newline="") as f:
        if description_mb:
            # Written in pieces, so that this script stays small: a child
            # starts with the memory of the process that forked it.
            f.write("; Info: ")
            for _ in range(description_mb):
                f.write("x" * 1024 ** 2)
            f.write("\r\n")
        f.write(level_text)
    with open(os.path.join(folder, "m.missphere"), "w", newline="") as f:
        f.write("Ships,0,0,0,0,R1,Mothership,1\r\n")
    with open(os.path.join(folder, "res.missphere"), "wb") as f:
        if resources_size:
            f.truncate(resources_size)  # a hole: NUL bytes that use no disk
    return os.path.join(folder, "map.level")


def main():
    build_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "build")
    converter = os.path.join(build_dir, "bin", "quarvel-convert")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.level")
        cases = [
            ("plain map", make_map(os.path.join(folder, "plain"), LEVEL)),
            ("2 GB line of NUL bytes", make_map(os.path.join(folder, "sparse"), LEVEL,
                                                2 * 1024 ** 3)),
            ("200 MB description", make_map(os.path.join(folder, "description"), LEVEL,
                                            description_mb=200)),
            ("/dev/zero as the level file", "/dev/zero"),
        ]
        print(f"address space limited to {LIMIT_MB} MB")
        print(f"{'input':30} {'exit':>4} {'seconds':>8}  message")
        for name, level in cases:
            status, message, seconds = run(converter, level, out)
            message = message.replace(folder + os.sep, "")
            print(f"{name:30} {status:4} {seconds:8.3f}  {message}")


if __name__ == "__main__":
    main()
