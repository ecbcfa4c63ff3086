#!/usr/bin/env python3
"""Conversion acceptance over the shared corpus manifest.

Runs the corpus checker (orbl_check.py) with `orbl2pdf --json --yes` as the converter on every
case of the manifest. The checker compares each output with its clean source (result code,
qpdf --check, identity gone, encryption kept, navigation layer, pages, renders and text).

Usage: conversion_check.py --orbl2pdf PATH --checker PATH [--jobs N] MANIFEST
Exit status: the checker's (0 when every case passes), 77 when the manifest is
absent (skipped).
"""
import argparse
import os
import shlex
import subprocess
import sys

SKIPPED = 77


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
    return subprocess.run([args.checker, args.manifest, "--convert", convert, "--jobs",
                           str(args.jobs)]).returncode


if __name__ == "__main__":
    sys.exit(main())
