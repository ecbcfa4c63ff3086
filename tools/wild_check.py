#!/usr/bin/env python3
"""Conversion acceptance over a sample of the shared real-world files.

Every K-th PDF file (by sorted name) of each folder of SHARED/wild is made into checker cases
with SHARED/tools/make_cases.sh (variants `full` and `stale-revision-xrefstm` by default: the
whole identity and navigation layer, and an older identity left in superseded and
unreachable objects), and the corpus checker runs `orbl2pdf --json --yes` over them. The
whole folder is checked by hand with --every 1.

Usage: wild_check.py --orbl2pdf PATH --shared DIR [--every K] [--jobs N] [--variants A,B]
Exit status: the checker's (0 when every case passes), 77 when the folder is absent (skipped).
"""
import argparse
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
        convert = "%s --json --yes {src} {dst}" % args.orbl2pdf
        command = ["/usr/bin/python3", os.path.join(args.shared, "tools", "orbl_check.py"),
                   os.path.join(cases, "manifest.tsv"), "--convert", convert,
                   "--jobs", str(args.jobs)]
        return subprocess.run(command).returncode


if __name__ == "__main__":
    sys.exit(main())
