#!/usr/bin/env python3
"""Compares the engine's opening speed with `qpdf --check` on the same files.

Builds bench/open_bench in Release, then for every file measures
- engine: open the file and load everything (pages, every object, every stream's stored and
  decoded data), in process, the median of the benchmark's repetitions;
- qpdf: `qpdf --check FILE` as a process, the median of --runs runs after one warm-up run.
qpdf's figures include its process start, printed below the table as `qpdf --version`.

Usage: open_bench.py [--build-dir DIR] [--runs N] [--no-build] [FILE...]
Without files, the largest files of ../shared/corpus are measured.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "..", "shared", "corpus")
DEFAULT_FILES = [
    "sources/debref-ja.pdf",
    "sources/gnuplot.pdf",
    "cases/gnuplot--objstm.pdf",
    "cases/debref-ja--enc-rc4-128.pdf",
    "sources/microtype.pdf",
    "sources/reportlab-guide.pdf",
    "sources/txfonts.pdf",
]


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DORBL_BENCH=ON", "-DORBL_TESTS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "open_bench", "-j2"],
                   check=True, stdout=subprocess.DEVNULL)


def engine_medians(binary, files, runs):
    proc = subprocess.run([binary, "--benchmark_format=json",
                           "--benchmark_repetitions=%d" % runs,
                           "--benchmark_report_aggregates_only=true"] + files,
                          check=True, capture_output=True, text=True)
    medians = {}
    for entry in json.loads(proc.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            assert entry["time_unit"] == "ms"
            medians[entry["run_name"].split("/")[0]] = entry["real_time"]
    return medians


def process_median_ms(cmd, runs, ok_codes=(0,)):
    times = []
    for i in range(runs + 1):
        start = time.perf_counter()
        proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = (time.perf_counter() - start) * 1000.0
        if proc.returncode not in ok_codes:
            raise SystemExit("%s exited with %d" % (" ".join(cmd), proc.returncode))
        if i:  # the first run only warms the caches
            times.append(elapsed)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()

    files = [os.path.abspath(f) for f in args.files] or \
        [os.path.normpath(os.path.join(CORPUS, f)) for f in DEFAULT_FILES]
    if not args.no_build:
        build(args.build_dir)
    engine = engine_medians(os.path.join(args.build_dir, "bench", "open_bench"), files, args.runs)

    width = max(len(os.path.basename(f)) for f in files)
    print("%-*s %10s %10s %10s %8s" % (width, "file", "KiB", "engine ms", "qpdf ms", "ratio"))
    for f in files:
        name = os.path.basename(f)
        # qpdf exits 3 when it checked the file with warnings.
        qpdf = process_median_ms(["qpdf", "--check", f], args.runs, ok_codes=(0, 3))
        mine = engine[name]
        print("%-*s %10d %10.1f %10.1f %8.2f" % (width, name, os.path.getsize(f) // 1024, mine,
                                                 qpdf, mine / qpdf))
    startup = process_median_ms(["qpdf", "--version"], args.runs)
    print("ratio = engine / qpdf; qpdf includes its process start (qpdf --version: %.1f ms)"
          % startup)


if __name__ == "__main__":
    sys.exit(main())
