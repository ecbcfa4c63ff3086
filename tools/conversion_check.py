#!/usr/bin/env python3
"""Conversion acceptance over the shared corpus manifest.

Runs the corpus checker (orbl_check.py) with `orbl2pdf --json --yes` as the converter on every
case of the manifest. The checker compares each output with its clean source (result code,
qpdf --check, identity gone, encryption kept, navigation layer, pages, renders and text).

Cases listed in KNOWN_FAILURES are open faults, named here with their reason; they are left
out of the run and printed, so that any other failure fails the test.

Usage: conversion_check.py --orbl2pdf PATH --checker PATH [--jobs N] MANIFEST
Exit status: the checker's (0 when every case passes), 77 when the manifest is
absent (skipped).
"""
import argparse
import os
import re
import shlex
import subprocess
import sys

SKIPPED = 77

# Case file -> why it fails; each is left out of the run and printed with its reason.
KNOWN_FAILURES = {}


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
    convert = "%s --json --yes {src} {dst}" % shlex.quote(args.orbl2pdf)
    # The checker names the interpreter that has its modules (pikepdf) in its first line.
    command = [args.checker, args.manifest, "--convert", convert, "--jobs", str(args.jobs)]
    if KNOWN_FAILURES:
        listed = subprocess.run(command + ["--list"], capture_output=True, text=True, check=True)
        names = [line.split("\t")[0] for line in listed.stdout.splitlines() if line]
        for name, reason in KNOWN_FAILURES.items():
            print("known failure, not run: %s: %s" % (name, reason))
        kept = [n for n in names if n not in KNOWN_FAILURES]
        command += ["--only", "^(%s)$" % "|".join(re.escape(n) for n in kept)]
    return subprocess.run(command).returncode


if __name__ == "__main__":
    sys.exit(main())
