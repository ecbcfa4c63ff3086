#!/usr/bin/env python3
"""Round trip through the writer: every PDF of a folder that the engine opens is saved again
with `pdf_resave`, and the saved file must read back equal in qpdf.

Checked for each file the engine opens:
- the save succeeds, and qpdf opens the saved file (with errors only where it reports errors
  for the source too);
- the saved file has the pages of the source (same object numbers), as qpdf reads them, or
  as the engine reads them where qpdf refuses the source;
- where qpdf reads the source without warnings: every object of the source that its trailer
  reaches (but cross-reference and object streams, which the writer replaces) has the same
  kind in the saved file, and every stream the same decoded bytes (stored bytes where qpdf
  cannot decode); objects that nothing reaches are not written.

Usage: resave_roundtrip.py --inspect PATH --resave PATH [--flags N] [--details] FOLDER
Ends with a line "N passed, M failed"; exits 1 when a file fails.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import peer_diff

TIMEOUT = 120


# qpdf writes its JSON without escaping name bytes that are not UTF-8 (a name read from a
# malformed "#" escape, as in bad21.pdf); such a saved file is checked by `qpdf --check` only.
QPDF_BAD_JSON = "qpdf wrote no valid JSON"


def qpdf_checks(path, password):
    cmd = ["qpdf", "--check", "--password=" + password, path]
    return subprocess.run(cmd, capture_output=True, timeout=TIMEOUT).returncode in (0, 3)


def stream_type(entry):
    return entry.get("stream", {}).get("dict", {}).get("/Type")


def roundtrip(args, path, workdir):
    password = peer_diff.password_from_name(os.path.basename(path))
    mine, error = peer_diff.engine_view(args.inspect, path, password, TIMEOUT)
    if mine is None:
        return [error]
    if mine["open"] != peer_diff.OPEN_OK:
        return []
    out = os.path.join(workdir, "out.pdf")
    cmd = [args.resave, "--flags", str(args.flags), "--password", password, path, out]
    proc = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT)
    if proc.returncode != 0:
        return ["pdf_resave exited with %d" % proc.returncode]
    saved, saved_error = peer_diff.qpdf_view(out, password)
    source, _ = peer_diff.qpdf_view(path, password)
    if saved is None:
        if source is None or (saved_error == QPDF_BAD_JSON and qpdf_checks(out, password)):
            return []
        return ["qpdf refuses the saved file: %s" % saved_error[:200]]
    problems = []
    # qpdf repairs some page trees as it reads them (direct or repeated pages); compare with
    # its own reading of the source where it has one.
    # Where qpdf repairs the source's page tree, it numbers the objects it makes after the
    # last one, which differs between the files; only the page count is compared then.
    expected = source["pages"] if source is not None else mine["pages"]
    if source is not None and source["warnings"]:
        if len(saved["pages"]) != len(expected):
            problems.append("pages: saved %d, source %d" % (len(saved["pages"]), len(expected)))
    elif saved["pages"] != expected:
        problems.append("pages: saved %s, source %s" % (
            peer_diff.short(saved["pages"]), peer_diff.short(expected)))
    if source is None or source["warnings"]:
        return problems
    structure, _ = peer_diff.qpdf_view(path, password, structure=True)
    kept = peer_diff.reachable(structure) if structure else set(source["objects"])
    for num, entry in sorted(source["objects"].items()):
        if stream_type(entry) in ("/XRef", "/ObjStm"):
            continue
        if num not in kept:
            got = saved["objects"].get(num)
            if got and peer_diff.qpdf_kind(got) != 8 and \
                    stream_type(got) not in ("/XRef", "/ObjStm"):
                problems.append("object %d: nothing reaches it, yet it is written" % num)
            continue
        got = saved["objects"].get(num)
        kind = peer_diff.qpdf_kind(entry)
        # A number that the source only names in a dangling reference may be taken by a stream
        # the writer adds (object streams, the cross-reference stream).
        if kind == 8 and got and stream_type(got) in ("/XRef", "/ObjStm"):
            continue
        got_kind = peer_diff.qpdf_kind(got) if got else 8
        if kind != got_kind:
            problems.append("object %d: kind %s, source %s" % (num, got_kind, kind))
            continue
        if kind == 7 and entry["stream"].get("data") != got["stream"].get("data"):
            problems.append("object %d: stream bytes differ" % num)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--inspect", required=True, help="path of the pdf_inspect tool")
    parser.add_argument("--resave", required=True, help="path of the pdf_resave tool")
    parser.add_argument("--flags", type=int, default=0, help="write flags of the save")
    parser.add_argument("--details", action="store_true", help="print every problem of a file")
    args = parser.parse_args()
    names = sorted(n for n in os.listdir(args.folder) if n.lower().endswith(".pdf"))
    with tempfile.TemporaryDirectory() as workdir:
        return peer_diff.report(
            [(name, lambda n=name: roundtrip(args, os.path.join(args.folder, n), workdir))
             for name in names], args.details)


if __name__ == "__main__":
    sys.exit(main())
