#!/usr/bin/env python3
"""Conversion acceptance over a sample of the shared real-world files.

Every K-th PDF file (by sorted name) of each folder of SHARED/wild is made into checker cases
with SHARED/tools/make_cases.sh (variants `full` and `stale-revision-xrefstm` by default: the
whole identity and navigation layer, and an older identity left in superseded and
unreachable objects), and the corpus checker runs `orbl2pdf --json --yes` over them. The
whole folder is checked by hand with --every 1.

With --guard-tool (the layer_guard program), the navigation layer is also removed from every
`full` case by that tool, and a line counts the pages on which the guard kept the source
content with the layer cut out instead of the regenerated content, by reason:
"guard: fired on N of M pages (P %): REASON xN, ...".

Usage: wild_check.py --orbl2pdf PATH --shared DIR [--every K] [--jobs N] [--variants A,B]
                     [--guard-tool PATH]
Exit status: the checker's (0 when every case passes), 77 when the folder is absent (skipped).
"""
import argparse
import collections
import csv
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orbl2pdf", required=True)
    parser.add_argument("--shared", required=True)
    parser.add_argument("--every", type=int, default=30)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--variants", default="full,stale-revision-xrefstm")
    parser.add_argument("--guard-tool")
    args = parser.parse_args()
    wild = os.path.join(args.shared, "wild")
    if not os.path.isdir(wild):
        print("%s absent: skipped" % wild)
        return SKIPPED
    with tempfile.TemporaryDirectory() as scratch:
        picked = os.path.join(scratch, "picked")
        os.mkdir(picked)
        count = 0
        for folder in sorted(os.listdir(wild)):
            path = os.path.join(wild, folder)
            if not os.path.isdir(path):
                continue
            names = sorted(n for n in os.listdir(path) if n.lower().endswith(".pdf"))
            for name in names[::args.every]:
                shutil.copy(os.path.join(path, name), os.path.join(picked, folder + "_" + name))
                count += 1
        print("%d files picked from %s" % (count, wild), flush=True)
        cases = os.path.join(scratch, "cases")
        subprocess.run([os.path.join(args.shared, "tools", "make_cases.sh"), picked, cases] +
                       args.variants.split(","), check=True)
        if args.guard_tool:
            report_guard(args.guard_tool, cases)
        convert = "%s --json --yes {src} {dst}" % args.orbl2pdf
        command = ["/usr/bin/python3", os.path.join(args.shared, "tools", "orbl_check.py"),
                   os.path.join(cases, "manifest.tsv"), "--convert", convert,
                   "--jobs", str(args.jobs)]
        return subprocess.run(command).returncode


def report_guard(tool, cases):
    with open(os.path.join(cases, "manifest.tsv"), newline="") as manifest:
        rows = [r for r in csv.DictReader(manifest, delimiter="\t") if r["variant"] == "full"]
    paths = [os.path.join(cases, r["case"]) for r in rows]
    pages = 0
    fired = collections.Counter()
    for start in range(0, len(paths), 100):
        done = subprocess.run([tool] + paths[start:start + 100], capture_output=True, text=True)
        for line in done.stdout.splitlines():
            fields = line.split("\t")
            if len(fields) < 4 or fields[2] == "-":
                continue
            pages += 1
            if fields[2] != "kept":
                fired[fields[2]] += 1
    total = sum(fired.values())
    share = 100.0 * total / pages if pages else 0.0
    reasons = ", ".join("%s x%d" % item for item in sorted(fired.items()))
    print("guard: fired on %d of %d pages (%.2f %%)%s" %
          (total, pages, share, ": " + reasons if reasons else ""), flush=True)


if __name__ == "__main__":
    sys.exit(main())
