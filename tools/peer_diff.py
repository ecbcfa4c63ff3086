#!/usr/bin/env python3
"""Compares what the engine reads from PDF files with what qpdf reads from them.

For every PDF of a corpus folder (sources/ and the cases of manifest.tsv) the engine's
`pdf_inspect` tool and `qpdf --json=2` are run on the same file. Checked:
- the file opens in both, or is refused by both;
- the page count and the object number of every page;
- for files that qpdf opens without warnings: for every object number qpdf lists, the
  object's kind and, for streams, the decoded bytes (or the stored bytes when qpdf
  cannot decode every filter of the stream); where the engine decodes differently on purpose,
  exactly that difference is accepted (see accepted_decoding_difference).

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
import re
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


def qpdf_view(path, password, structure=False):
    """qpdf's reading of a file: its pages, objects and trailer, stream data decoded inline;
    with `structure`, stream dictionaries as stored and no data."""
    cmd = ["qpdf", "--json=2", "--json-key=qpdf", "--json-key=pages"]
    if structure:
        cmd += ["--json-stream-data=none", "--decode-level=none"]
    else:
        cmd += ["--json-stream-data=inline", "--decode-level=generalized"]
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
    view = {"warnings": proc.returncode == 3, "pages": [], "objects": {},
            "trailer": data["qpdf"][1].get("trailer", {})}
    for page in data.get("pages", []):
        ref = page.get("object") or ""
        view["pages"].append(int(ref.split()[0]) if ref[:1].isdigit() else 0)
    for key, entry in data["qpdf"][1].items():
        number = key[4:].split()[0] if key.startswith("obj:") else ""
        if number.isdigit():
            view["objects"][int(number)] = entry
    return view, ""


def references(value):
    """The object numbers that the references inside a qpdf JSON value name."""
    found = []
    pending = [value]
    while pending:
        item = pending.pop()
        if isinstance(item, dict):
            pending.extend(item.values())
        elif isinstance(item, list):
            pending.extend(item)
        elif isinstance(item, str) and item.endswith(" R"):
            parts = item.split()
            if len(parts) == 3 and parts[0].isdigit():
                found.append(int(parts[0]))
    return found


def reachable(view):
    """The numbers of the objects that a qpdf view's trailer reaches through references (a
    structure view, whose stream dictionaries keep their `Length` and `Filter`)."""
    seen = set()
    pending = references(view["trailer"])
    while pending:
        num = pending.pop()
        if num in seen or num not in view["objects"]:
            continue
        seen.add(num)
        pending.extend(references(view["objects"][num]))
    return seen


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
        if mine_digest != digest and not (
                decoded and accepted_decoding_difference(path, password, num, data, got)):
            problems.append("object %d: %s stream bytes differ (%d bytes at qpdf)" % (
                num, "decoded" if decoded else "stored", len(data)))
    return problems


# Where the engine decodes a stream differently from qpdf on purpose. Each rule names one
# deliberate behaviour of the engine and checks that the engine did exactly that; every other
# difference stays a failure.

# Largest Colors x BitsPerComponent x Columns product the engine's Flate and LZW decoders take.
PREDICTOR_PRODUCT_LIMIT = 0x7FFFFFF9


def accepted_decoding_difference(path, password, num, peer_data, mine):
    """True when the engine's decoded bytes of stream `num` differ from qpdf's `peer_data` only
    in one of the deliberate ways below. `mine` is the engine's entry for the object."""
    filters, peer_raw = stored_filters(path, password, num)
    if filters is None:
        return False
    return (short_png_row(filters, peer_data, mine) or
            predictor_params_refused(filters, peer_raw, mine) or
            crypt_filter_left_encrypted(path, password, num, filters, mine))


def short_png_row(filters, peer_data, mine):
    """A PNG predictor whose data end inside a row: the engine decodes the short last row as far
    as it goes, qpdf completes it to a whole row (png-filters-1-column.pdf)."""
    if not filters:
        return False
    name, parms = filters[-1]
    if name not in ("/FlateDecode", "/Fl", "/LZWDecode", "/LZW") or not isinstance(parms, dict):
        return False
    if predictor_value(parms, "/Predictor", 0) < 10:
        return False
    bits = (predictor_value(parms, "/Colors", 1) * predictor_value(parms, "/BitsPerComponent", 8) *
            predictor_value(parms, "/Columns", 1))
    row = (bits + 7) // 8
    size = mine.get("decoded_size")
    if row <= 0 or size is None or size % row == 0:
        return False
    return (len(peer_data) == (size // row + 1) * row and
            hashlib.sha256(peer_data[:size]).hexdigest() == mine.get("decoded"))


def predictor_params_refused(filters, peer_raw, mine):
    """Flate or LZW parameters whose Colors x BitsPerComponent x Columns product is negative or
    too large: the engine's decoder refuses them and the reader keeps the stored bytes (as qpdf
    reads them undecoded), whatever qpdf makes of the overflowing product (issue-1688b.pdf)."""
    for name, parms in filters:
        if name not in ("/FlateDecode", "/Fl", "/LZWDecode", "/LZW") or not isinstance(parms, dict):
            continue
        values = [predictor_value(parms, key, default) for key, default in
                  (("/Colors", 1), ("/BitsPerComponent", 8), ("/Columns", 1))]
        if min(values) < 0 or values[0] * values[1] * values[2] >= PREDICTOR_PRODUCT_LIMIT:
            raw = hashlib.sha256(peer_raw).hexdigest()
            return mine.get("decoded") == raw and mine.get("raw") == raw
    return False


def crypt_filter_left_encrypted(path, password, num, filters, mine):
    """A stream whose `Filter` names a non-Identity crypt filter (an encrypted attachment): the
    engine does not decode `Crypt` filters, so the stream's stored bytes stay as the file holds
    them and the conversion carries them through still encrypted; qpdf decrypts them
    (enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf). Checked: the engine's stored bytes
    are the file's bytes of that stream."""
    named = [parms.get("/Name", "/Identity") if isinstance(parms, dict) else "/Identity"
             for name, parms in filters if name == "/Crypt"]
    if not any(n != "/Identity" for n in named):
        return False
    stored = file_stream_bytes(path, password, num, mine.get("raw_size"))
    return stored is not None and hashlib.sha256(stored).hexdigest() == mine.get("raw")


def predictor_value(parms, key, default):
    value = parms.get(key, default)
    return value if isinstance(value, int) else default


def stored_filters(path, password, num):
    """The stream's filters as stored, a list of (name, parameters dictionary or None), and its
    undecoded bytes as qpdf reads them; (None, None) when qpdf cannot tell the filters directly
    (indirect values, no stream)."""
    cmd = ["qpdf", "--json=2", "--json-key=qpdf", "--json-object=%d" % num, "--decode-level=none",
           "--json-stream-data=inline"]
    if password is not None:
        cmd.append("--password=" + password)
    cmd.append(path)
    proc = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT)
    try:
        entry = json.loads(proc.stdout)["qpdf"][1]["obj:%d 0 R" % num]
        stream_dict = entry["stream"]["dict"]
        raw = base64.b64decode(entry["stream"].get("data", ""))
    except (ValueError, KeyError, IndexError, TypeError):
        return None, None
    names = stream_dict.get("/Filter")
    parms = stream_dict.get("/DecodeParms")
    if isinstance(names, str):
        names, parms = [names], [parms]
    elif not isinstance(names, list):
        return None, None
    if not isinstance(parms, list):
        parms = [None] * len(names)
    if any(not isinstance(n, str) or not n.startswith("/") for n in names):
        return None, None
    parms = (parms + [None] * len(names))[:len(names)]
    if any(p is not None and not isinstance(p, dict) for p in parms):
        return None, None
    return list(zip(names, parms)), raw


def file_stream_bytes(path, password, num, size):
    """The `size` bytes that follow the `stream` keyword of object `num` in the file, found
    through qpdf's cross-reference entry, or None."""
    if not isinstance(size, int):
        return None
    cmd = ["qpdf", "--show-xref"]
    if password is not None:
        cmd.append("--password=" + password)
    cmd.append(path)
    proc = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT)
    prefix = "%d/" % num
    offset = None
    for line in proc.stdout.decode(errors="replace").splitlines():
        if line.startswith(prefix) and "uncompressed; offset = " in line:
            offset = int(line.rsplit("=", 1)[1])
    if offset is None:
        return None
    with open(path, "rb") as fh:
        data = fh.read()
    match = re.compile(rb">>\s*stream(\r\n|\n)").search(data, offset)
    if not match:
        return None
    return data[match.end():match.end() + size]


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


def report(checks, details):
    """Runs every (name, check) pair, where a check answers a list of problems, and prints one
    line per name and the totals; answers the exit status (1 when any check found problems)."""
    passed = failed = 0
    for name, check in checks:
        try:
            problems = check()
        except subprocess.TimeoutExpired:
            problems = ["timed out"]
        if problems:
            failed += 1
            shown = problems if details else problems[:3]
            more = len(problems) - len(shown)
            print("FAIL %s: %s%s" % (name, "; ".join(shown), " (+%d more)" % more if more else ""))
        else:
            passed += 1
            print("ok   %s" % name)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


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

    def check(path, may_refuse):
        if args.robustness:
            return robustness_check(args.inspect, path)
        return compare(args.inspect, path, args.password, may_refuse)

    return report([(os.path.relpath(path, args.corpus), lambda p=path, r=may_refuse: check(p, r))
                   for path, may_refuse in files], args.details)


if __name__ == "__main__":
    sys.exit(main())
