#!/usr/bin/env python3
"""Times parsing every page of the largest corpus sources against `mutool trace`.

For each of the --files largest PDFs of ../shared/corpus/sources, run as processes, interleaved,
--runs times:
- page_objects: the engine's tools/page_objects, which opens the file and parses the content of
  every page (forms included) into page objects;
- mutool: `mutool trace FILE`, which opens the file and interprets every page into a trace of
  device calls (output thrown away).
Printed per file and tool: the median wall time, CPU time (user + system) and peak resident
memory, pages per second from the wall time, and the wall time as a ratio to mutool's. The
engine's own figure (pages per second of parsing alone, without opening the file and without
process start) comes from one more run of page_objects.

Usage: page_bench.py [--build-dir DIR] [--no-build] [--runs N] [--files N]
Needs mupdf-tools and GNU time (/usr/bin/time).
"""
import argparse
import os
import statistics
import subprocess
import sys

from convert_bench import ROOT, SOURCES, run, timed


def build(build_dir):
    run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DORBL_TESTS=OFF", "-DORBL_BENCH=ON"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build_dir, "--target", "page_objects", "-j2"],
        stdout=subprocess.DEVNULL)


def largest_sources(count):
    paths = [os.path.join(SOURCES, name) for name in os.listdir(SOURCES) if name.endswith(".pdf")]
    return sorted(paths, key=os.path.getsize, reverse=True)[:count]


def parse_rate(tool, path):
    """(pages, pages per second) as page_objects reports them for parsing alone."""
    done = subprocess.run([tool, path], capture_output=True, text=True, check=True)
    words = done.stdout.splitlines()[-1].split()
    return int(words[1]), float(words[5])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--files", type=int, default=4)
    args = parser.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    if not args.no_build:
        build(build_dir)
    tool = os.path.join(build_dir, "tools", "page_objects")
    commands = {"page_objects": lambda src: [tool, src],
                "mutool": lambda src: ["mutool", "trace", src]}

    print("%-20s %6s %-12s %7s %7s %8s %8s %8s" % ("file", "pages", "tool", "wall s", "cpu s",
                                                   "peak MB", "pages/s", "wall/mu"))
    for src in largest_sources(args.files):
        samples = {name: [] for name in commands}
        for _ in range(args.runs):
            for name, command in commands.items():
                samples[name].append(timed(command(src)))
        medians = {name: tuple(statistics.median(s[i] for s in runs) for i in range(3))
                   for name, runs in samples.items()}
        pages, rate = parse_rate(tool, src)
        base_wall = medians["mutool"][0]
        for name in commands:
            wall, peak, cpu = medians[name]
            print("%-20s %6d %-12s %7.2f %7.2f %8.1f %8.1f %8.2f" % (
                os.path.basename(src), pages, name, wall, cpu, peak,
                pages / wall if wall > 0 else 0, wall / base_wall if base_wall > 0 else 0))
        print("%-20s %6d %-12s parsing alone: %.1f pages/s" % (os.path.basename(src), pages,
                                                                "page_objects", rate))
    print("median of %d runs, interleaved; ratio to mutool trace" % args.runs)


if __name__ == "__main__":
    sys.exit(main())
