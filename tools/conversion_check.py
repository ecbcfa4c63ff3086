#!/usr/bin/env python3
"""Conversion acceptance over the shared corpus manifest.

Runs the corpus checker (orbl_check.py) with `orbl2pdf --json --yes` as the converter, on the
cases whose result does not depend on removing the navigation layer: those without a layer
(navigation column "-") and those that must be refused or must still read as connected (any
expected result other than 1). The checker compares each output with its clean source
(result code, qpdf --check, identity gone, encryption kept, pages and text).

Usage: conversion_check.py --orbl2pdf PATH --checker PATH [--jobs N] MANIFEST
Exit status: the checker's (0 when every selected case passes), 77 when the manifest is
absent (skipped).
"""
import argparse
import os
import re
import shlex
import subprocess
import sys

SKIPPED = 77


def selected_cases(manifest):
    with open(manifest, encoding="utf-8") as lines:
        rows = [line.rstrip("\n").split("\t") for line in lines if line.strip()]
    return [row[0] for row in rows[1:] if len(row) >= 5 and (row[4] == "-" or row[3] != "1")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orbl2pdf", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("manifest")
    args = parser.parse_args()
    if not os.path.exists(args.manifest):
        print("manifest %s absent: skipped" % args.manifest)
        return SKIPPED
    cases = selected_cases(args.manifest)
    only = "^(%s)$" % "|".join(re.escape(case) for case in cases)
    convert = "%s --json --yes {src} {dst}" % shlex.quote(args.orbl2pdf)
    # The checker names the interpreter that has its modules (pikepdf) in its first line.
    return subprocess.run([args.checker, args.manifest, "--convert", convert, "--jobs",
                           str(args.jobs), "--only", only]).returncode


if __name__ == "__main__":
    sys.exit(main())
