#!/usr/bin/env python3
"""Compares what the engine reads from PDF files with what qpdf reads from them.

For every PDF of a corpus folder (sources/ and the cases of manifest.tsv) the engine's
`pdf_inspect` tool and `qpdf --json=2` are run on the same file. Checked:
- the file opens in both, or is refused by both;
- the page count and the object number of every page;
- for files that qpdf opens without warnings: for every object number qpdf lists, the
  object's kind and, for streams, the decoded bytes (or the stored bytes when qpdf
  cannot decode every filter of the stream).

With --robustness the folder is a flat folder of arbitrary (often broken) PDF files instead:
every file must open or be refused without a crash, a hang or a runaway memory use, and the
checks above apply to the files that qpdf opens without warnings.

Usage: peer_diff.py --inspect PATH [--details] [--robustness] [FOLDER]
FOLDER defaults to ../shared/corpus. Ends with a line "N passed, M failed"; exits 1 when a
file fails.
"""
import argparse
import base64
import csv
import hashlib
import json
import os
import resource
import subprocess
import sys

TIMEOUT = 300
ROBUSTNESS_TIMEOUT = 60
# Peak resident memory allowed for one broken file (sanitizer builds included).
MEMORY_LIMIT_KB = 2 * 1024 * 1024

# Parser open codes of the engine.
OPEN_OK = 0
OPEN_PASSWORD = 3


def qpdf_view(path, password):
    cmd = ["qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages",
           "--json-stream-data=inline", "--decode-level=generalized"]
    if password is not None:
        cmd.append("--password=" + password)
    cmd.append(path)
    proc = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT)
    # qpdf exits 0 when clean, 3 when it opened the file with warnings, 2 on errors.
    if proc.returncode not in (0, 3):
        return None, proc.stderr.decode(errors="replace").strip()
    try:
        data = json.loads(proc.stdout)
    except ValueError:
        # qpdf writes invalid JSON for some broken objects; such a file has no usable peer view.
        return None, "qpdf wrote no valid JSON"
    view = {"warnings": proc.returncode == 3, "pages": [], "objects": {}}
    for page in data.get("pages", []):
        ref = page.get("object") or ""
        view["pages"].append(int(ref.split()[0]) if ref[:1].isdigit() else 0)
    for key, entry in data["qpdf"][1].items():
        number = key[4:].split()[0] if key.startswith("obj:") else ""
        if number.isdigit():
            view["objects"][int(number)] = entry
    return view, ""


def qpdf_kind(entry):
    if "stream" in entry:
        return 7
    value = entry.get("value")
    if value is None:
        return 8
    if isinstance(value, bool):
        return 1
    if isinstance(value, (int, float)):
        return 2
    if isinstance(value, list):
        return 5
    if isinstance(value, dict):
        return 6
    if isinstance(value, str):
        if value.startswith("u:") or value.startswith("b:"):
            return 3
        if value.startswith("/"):
            return 4
        if value.endswith(" R"):
            return 9
        # Big integers and reals qpdf cannot represent as JSON numbers come as text.
        return 2
    return None


def engine_view(inspect, path, password, timeout=TIMEOUT):
    cmd = [inspect, "--json"]
    if password is not None:
        cmd.append("--password=" + password)
    cmd.append(path)
    proc = subprocess.run(cmd, capture_output=True, timeout=timeout)
    if proc.returncode not in (0, 1):
        return None, "pdf_inspect exited with %d: %s" % (
            proc.returncode, proc.stderr.decode(errors="replace").strip()[-400:])
    return json.loads(proc.stdout), ""


def compare(inspect, path, password, may_refuse=False):
    """Returns a list of problems (empty when the engine agrees with qpdf). `may_refuse`: the
    manifest expects the conversion to refuse the file, so the engine need not open it."""
    peer, peer_error = qpdf_view(path, password)
    mine, error = engine_view(inspect, path, password)
    if mine is None:
        return [error]
    if peer is None:
        if mine["open"] == OPEN_OK:
            return ["qpdf refuses the file (%s) but the engine opened it" % peer_error[:200]]
        return []
    if mine["open"] != OPEN_OK:
        # A document without pages is not loadable for the engine: nothing to convert.
        if may_refuse or not peer["pages"]:
            return []
        return ["the engine refused the file (open code %d); qpdf opened it" % mine["open"]]
    problems = []
    if mine["pages"] != peer["pages"]:
        problems.append("pages: engine %s, qpdf %s" % (short(mine["pages"]), short(peer["pages"])))
    if peer["warnings"]:
        return problems
    objects = mine["objects"]
    for num, entry in sorted(peer["objects"].items()):
        kind = qpdf_kind(entry)
        got = objects.get(str(num))
        got_kind = got["kind"] if got else 8
        if kind != got_kind:
            problems.append("object %d: kind %s, qpdf %s" % (num, got_kind, kind))
            continue
        if kind != 7:
            continue
        stream = entry["stream"]
        data = base64.b64decode(stream.get("data", ""))
        digest = hashlib.sha256(data).hexdigest()
        decoded = "/Filter" not in stream.get("dict", {})
        mine_digest = got.get("decoded") if decoded else got.get("raw")
        if mine_digest != digest:
            problems.append("object %d: %s stream bytes differ (%d bytes at qpdf)" % (
                num, "decoded" if decoded else "stored", len(data)))
    return problems


def robustness_check(inspect, path):
    """Opens one hostile file; problems are crashes, hangs, memory blow-ups, and peer
    disagreements on files that qpdf reads cleanly."""
    password = password_from_name(os.path.basename(path))
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    try:
        mine, error = engine_view(inspect, path, password, ROBUSTNESS_TIMEOUT)
    except subprocess.TimeoutExpired:
        return ["hangs (no answer within %d s)" % ROBUSTNESS_TIMEOUT]
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if after > max(before, MEMORY_LIMIT_KB):
        return ["peak memory %d MB" % (after // 1024)]
    if mine is None:
        return [error]
    peer, _ = qpdf_view(path, password)
    if peer is None or peer["warnings"]:
        return []
    return compare(inspect, path, password)


def password_from_name(name):
    """The test files carry their passwords in their names: "enc-R3,V2,U=view,O=master.pdf"."""
    stem = name[:-4] if name.endswith(".pdf") else name
    for part in stem.split(","):
        if part.startswith("U="):
            return part[2:]
    return ""


def short(items):
    text = str(items)
    return text if len(text) < 120 else text[:117] + "..."


# Conversion result that covers files the reader refuses ("cannot be opened").
RESULT_CANNOT_OPEN = "4"


def corpus_files(corpus):
    """Every source, and every case of the manifest that names an existing regular file, each
    with a flag telling whether the manifest lets the reader refuse it."""
    files = {}
    sources = os.path.join(corpus, "sources")
    if os.path.isdir(sources):
        for f in sorted(os.listdir(sources)):
            if f.endswith(".pdf"):
                files[os.path.join(sources, f)] = False
    manifest = os.path.join(corpus, "manifest.tsv")
    if os.path.exists(manifest):
        with open(manifest, newline="") as fh:
            for row in csv.DictReader(fh, delimiter="\t"):
                path = os.path.join(corpus, row["case"])
                if os.path.isfile(path) and path not in files:
                    files[path] = row["expected"] == RESULT_CANNOT_OPEN
    return list(files.items())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus", nargs="?", default=os.path.join(here, "..", "..", "shared", "corpus"))
    parser.add_argument("--inspect", required=True, help="path of the pdf_inspect tool")
    parser.add_argument("--password", default="", help="password for encrypted files")
    parser.add_argument("--details", action="store_true", help="print every problem of a file")
    parser.add_argument("--robustness", action="store_true",
                        help="the folder holds arbitrary broken PDF files (no manifest)")
    args = parser.parse_args()

    if args.robustness:
        files = [(os.path.join(args.corpus, f), True) for f in sorted(os.listdir(args.corpus))
                 if f.lower().endswith(".pdf")]
    else:
        files = corpus_files(args.corpus)
    passed = failed = 0
    for path, may_refuse in files:
        try:
            if args.robustness:
                problems = robustness_check(args.inspect, path)
            else:
                problems = compare(args.inspect, path, args.password, may_refuse)
        except subprocess.TimeoutExpired:
            problems = ["timed out"]
        name = os.path.relpath(path, args.corpus)
        if problems:
            failed += 1
            shown = problems if args.details else problems[:3]
            print("FAIL %s: %s%s" % (name, "; ".join(shown),
                                     "" if len(shown) == len(problems) else " (+%d more)" % (len(problems) - len(shown))))
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
