#!/usr/bin/env python3
"""Detection acceptance over the shared corpus manifest.

Runs `orbl2pdf --json` on every case: a case expected to answer 3 (not an Orbilink document)
must answer 3, and no other case may. Runs `orbl2pdf --check --json` on every case: a case the
conversion refuses before looking at the identity reports that result; every other case
reports whether it is an Orbilink document and the places of its identity, as the variant
list of the corpus describes them, and the first page that shows the navigation layer (the
first page of the manifest's navigation column that the conversion treats: N or lN, not kN).

Usage: detection_check.py --orbl2pdf PATH MANIFEST
Exit status: 0 when every case agrees, 1 otherwise, 77 when the manifest is absent (skipped).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

SKIPPED = 77

# Places of the identity by variant, as the corpus builds them; other Orbilink variants carry
# it in the catalog, the XMP packet and a tracking script.
PLACES = {
    "catalog-only": ["catalog"],
    "xmp-only": ["xmp"],
    "xmp-other-prefix": ["xmp"],
    "enc-rc4-40": ["encrypt", "catalog", "xmp", "script"],
    "enc-rc4-128": ["encrypt", "catalog", "xmp", "script"],
    "enc-aes128": ["encrypt", "catalog", "xmp", "script"],
    "enc-aes256": ["encrypt", "catalog", "xmp", "script"],
    "enc-aes128-clearmeta": ["encrypt", "catalog", "xmp", "script"],
    "enc-dict-only": ["encrypt"],
    "js-other": ["catalog", "xmp"],
    # Not Orbilink documents: what is left of an identity, if anything.
    "enc-catalog-only": ["catalog"],
    "plain": [],
    "catalog-lower-type": [],
    "catalog-empty-uri": [],
    "xmp-wrong-ns": [],
}
DEFAULT_PLACES = ["catalog", "xmp", "script"]
# Results given before the identity is examined.
REFUSALS = {4, 5, 7}


def navigation_page(nav):
    """The first treated page of the manifest's navigation column, or None."""
    for page in nav.split(","):
        if page.isdigit():
            return int(page)
        if page.startswith("l") and page[1:].isdigit():
            return int(page[1:])
    return None


def run_json(command):
    done = subprocess.run(command, capture_output=True, timeout=300)
    lines = done.stdout.decode("utf-8").splitlines()
    if len(lines) != 1:
        raise ValueError("expected one line, got %r (stderr %r)" % (lines, done.stderr[-300:]))
    return json.loads(lines[0]), done.returncode


def check_case(orbl2pdf, case, variant, expected, nav, scratch):
    problems = []
    target = os.path.join(scratch, "out.pdf")
    result, status = run_json([orbl2pdf, "--json", "--no", case, target])
    if os.path.exists(target):
        os.remove(target)
    code = result.get("code")
    if status != (0 if code == 1 else 1):
        problems.append("convert: exit %d with code %s" % (status, code))
    if expected == 3 and code != 3:
        problems.append("convert: expected 3, got %s" % code)
    if expected != 3 and code == 3:
        problems.append("convert: answered 3 for a case expected to give %d" % expected)

    report, status = run_json([orbl2pdf, "--check", "--json", case])
    if report.get("file") != case:
        problems.append("check: file %r" % report.get("file"))
    if expected in REFUSALS:
        if report.get("code") != expected:
            problems.append("check: expected refusal %d, got %r" % (expected, report))
        if status != 1:
            problems.append("check: exit %d for a refused file" % status)
        return problems
    places = list(PLACES.get(variant, DEFAULT_PLACES))
    page = navigation_page(nav)
    if page is not None:
        places.append("navigation")
    if report.get("navigationPage") != page:
        problems.append("check: navigationPage %r, expected %r" %
                        (report.get("navigationPage"), page))
    orbilink = expected != 3
    if report.get("orbilink") is not orbilink:
        problems.append("check: orbilink %r, expected %r" % (report.get("orbilink"), orbilink))
    if report.get("places") != places:
        problems.append("check: places %r, expected %r" % (report.get("places"), places))
    if orbilink and not report.get("docId"):
        problems.append("check: no docId")
    if not orbilink and "docId" in report:
        problems.append("check: docId for a document without identity")
    if status != 0:
        problems.append("check: exit %d for a file that was read" % status)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--orbl2pdf", required=True)
    parser.add_argument("manifest")
    args = parser.parse_args()
    if not os.path.exists(args.manifest):
        print("manifest %s absent: skipped" % args.manifest)
        return SKIPPED
    base = os.path.dirname(os.path.abspath(args.manifest))
    with open(args.manifest, encoding="utf-8") as manifest:
        rows = [line.rstrip("\n").split("\t") for line in manifest][1:]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for row in rows:
            case, variant, expected, nav = row[0], row[2], int(row[3]), row[4]
            try:
                problems = check_case(args.orbl2pdf, os.path.join(base, case), variant,
                                      expected, nav, scratch)
            except (ValueError, subprocess.TimeoutExpired) as error:
                problems = [str(error)]
            if problems:
                failed += 1
                print("FAIL %s (%s): %s" % (case, variant, "; ".join(problems)))
    print("%d cases, %d agree, %d disagree" % (len(rows), len(rows) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
