#!/usr/bin/python3
"""Checks that page content written back by the engine looks and reads like the original.

For every PDF file in FOLDER, regen_pages parses the pages, writes their content back from the
page objects and saves the file, which must pass `qpdf --check` (warnings only where the source
has them too). Then, page by page, both files are rendered by pdftoppm at 50 dpi without
anti-aliasing and their text extracted by pdftotext. A page passes when its renderings have
the same size, fewer than 0.2 % of its pixels differ, its text is equal, and its marked content
is equal: the page content's BMC, BDC, MP, DP and EMC operators in order, with their tags and
property lists (inline ones by their keys and values, named ones by the object the page's
Properties resolve them to, or as not resolving), read with pikepdf.

A pixel differs when no pixel at most one step away in the other rendering is within TOLERANCE
levels of 255 in every channel, looked at both ways: a coordinate rounded in its last written
digit moves an edge that lies on a pixel boundary by one pixel, and smooth shades and images
by a few levels; a missing, added, recoloured or misplaced glyph, stroke or fill differs by far
more.

A document passes when the regenerated file opened, saved and checked, and at least 99 % of its
checked pages passed. Every failing page is listed with the reason; the last line counts
documents: "documents: N passed, M failed". Exit status 0 when every document passed, 1
otherwise, 77 when a needed program is missing.

With --strict, pages are rendered as pdftoppm renders by default (anti-aliased) and every pixel
that differs in any channel counts, with no allowance for movement or shade. Glyph origins
that fall exactly on a sub-pixel step then show whether the written positions reproduce the
renderer's own arithmetic bit for bit; a page passes on the same 0.2 % and text rules.

Usage: regen_fidelity.py FOLDER [--sample N] [--every K] [--jobs J] [--tool PATH] [--keep DIR]
                         [--strict]
  --sample N  check only N pages per document, spread evenly from the first to the last
  --every K   check only every K-th file of FOLDER, by sorted name
  --tool      the regen_pages program (default: build/tools/regen_pages of the checkout)
  --keep DIR  keep the regenerated files in DIR (they go to a temporary folder otherwise)
"""
import argparse
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

import pikepdf

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DPI = 50
TOLERANCE = 24
MAX_DIFFERING = 0.002
MIN_PASSING = 0.99
TIMEOUT = 600


def page_count(path):
    done = subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True)
    # qpdf exits 3 when it read the file with warnings.
    if done.returncode not in (0, 3) or not done.stdout.strip():
        return -1
    return int(done.stdout)


def sample_pages(count, sample):
    """1-based pages: all of them, or `sample` spread evenly including the first and last."""
    if not sample or sample >= count:
        return list(range(1, count + 1))
    if sample == 1:
        return [1]
    return sorted({1 + round(i * (count - 1) / (sample - 1)) for i in range(sample)})


def page_list(pages):
    return ",".join(str(p) for p in pages)


def qpdf_check(path):
    done = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    return done.returncode, (done.stdout + done.stderr).strip()


def page_texts(path, pages):
    """Page number → text of that page (None when pdftotext failed)."""
    if pages == list(range(1, len(pages) + 1)):
        # Every page: one run, pages end with a form feed.
        done = subprocess.run(["pdftotext", "-q", path, "-"], capture_output=True)
        parts = done.stdout.split(b"\f") if done.returncode == 0 else []
        if len(parts) >= len(pages):
            return dict(zip(pages, parts))
    texts = {}
    for page in pages:
        done = subprocess.run(["pdftotext", "-q", "-f", str(page), "-l", str(page), path, "-"],
                              capture_output=True)
        texts[page] = done.stdout if done.returncode == 0 else None
    return texts


MC_OPERATORS = "BMC BDC MP DP EMC"


def value_sig(value, depth=0):
    """A direct value in a comparable form: dictionaries by sorted keys."""
    if depth > 8:
        return "..."
    if isinstance(value, pikepdf.Dictionary):
        return tuple(sorted((str(k), value_sig(value.get(k), depth + 1)) for k in value.keys()))
    if isinstance(value, pikepdf.Array):
        return tuple(value_sig(v, depth + 1) for v in value)
    if isinstance(value, pikepdf.Stream):
        return "stream"
    return str(value)


def inherited(obj, key):
    for _ in range(64):
        if not isinstance(obj, pikepdf.Dictionary):
            return None
        if key in obj:
            return obj.get(key)
        obj = obj.get("/Parent")
    return None


def page_marks(path, pages):
    """Page number → the marked-content operators of its content with tags and property lists,
    or None when the content does not parse."""
    marks = {}
    with pikepdf.open(path) as pdf:
        for number in pages:
            page = pdf.pages[number - 1]
            try:
                ops = pikepdf.parse_content_stream(page, MC_OPERATORS)
            except Exception:
                marks[number] = None
                continue
            resources = inherited(page.obj, "/Resources")
            properties = (resources.get("/Properties")
                          if isinstance(resources, pikepdf.Dictionary) else None)
            found = []
            for operands, op in ops:
                op = str(op)
                entry = [op, str(operands[0])] if len(operands) else [op]
                if op in ("BDC", "DP") and len(operands) > 1:
                    listed = operands[1]
                    if isinstance(listed, pikepdf.Name):
                        target = (properties.get(listed)
                                  if isinstance(properties, pikepdf.Dictionary) else None)
                        if not isinstance(target, pikepdf.Dictionary):
                            entry.append(("not resolving", str(listed)))
                        elif target.is_indirect:
                            entry.append(("object", target.objgen))
                        else:
                            entry.append(("listed", value_sig(target)))
                    else:
                        entry.append(value_sig(listed))
                found.append(tuple(entry))
            marks[number] = found
    return marks


def first_mark_difference(want, got):
    i = next((k for k in range(min(len(want), len(got))) if want[k] != got[k]),
             min(len(want), len(got)))
    show = lambda ops: repr(ops[i])[:100] if i < len(ops) else "nothing"
    return "operator %d of %d: %s, not %s" % (i + 1, len(want), show(got), show(want))


def prepare(task):
    """Regenerates one document and checks the file as a whole; answers what the pages need."""
    src, out, sample, tool = task
    name = os.path.basename(src)
    result = {"name": name, "src": src, "out": out, "pages": [], "error": None, "texts": {}}
    count = page_count(src)
    if count <= 0:
        result["error"] = "the source does not open in qpdf"
        return result
    pages = sample_pages(count, sample)
    result["pages"] = pages
    cmd = [tool, src, out] if not sample else [tool, "--pages", page_list(pages), src, out]
    try:
        done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        result["error"] = "regen_pages did not finish in %d s" % TIMEOUT
        return result
    if done.returncode != 0:
        result["error"] = "regen_pages exited with %d %s" % (
            done.returncode, done.stderr.decode(errors="replace")[-400:].strip())
        return result
    if page_count(out) != count:
        result["error"] = "the regenerated file has %d pages, not %d" % (page_count(out), count)
        return result
    code, report = qpdf_check(out)
    if code != 0:
        src_code, _ = qpdf_check(src)
        if code != 3 or src_code not in (2, 3):
            result["error"] = "qpdf --check exited with %d: %s" % (code, report[-400:])
            return result
    before, after = page_texts(src, pages), page_texts(out, pages)
    result["texts"] = {p: (before[p], after[p]) for p in pages}
    try:
        want, got = page_marks(src, pages), page_marks(out, pages)
    except Exception as e:
        result["error"] = "pikepdf could not read the marked content: %s" % e
        return result
    result["marks"] = {p: None if want[p] is None or want[p] == got[p]
                       else first_mark_difference(want[p], got[p] or []) for p in pages}
    return result


def read_ppm(path):
    """(width, height, pixel bytes) of a binary PPM as pdftoppm writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("short PPM: " + path)
    return width, height, pixels


def exactly_differing_pixels(width, height, a, b):
    """(pixels that differ in any channel, largest channel difference at one spot)."""
    count = largest = 0
    for i in range(0, width * height * 3, 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        if d:
            count += 1
            largest = max(largest, d)
    return count, largest


def differing_pixels(width, height, a, b):
    """(differing pixels, largest channel difference at one spot).

    A pixel differs when it is further than TOLERANCE in some channel from every pixel at most
    one step away in the other rendering, looked at both ways. Rasterisers snap glyph origins
    and thin strokes to the pixel grid, and a coordinate that lies on a snapping boundary moves a
    whole glyph or line by one pixel when its last written digit is rounded; anything missing,
    added, recoloured or misplaced by more than a pixel still differs."""
    row = width * 3
    count = largest = 0

    def near(img, x, y, px):
        for ny in range(max(0, y - 1), min(height, y + 2)):
            base = ny * row
            for nx in range(max(0, x - 1), min(width, x + 2)):
                i = base + nx * 3
                if (abs(img[i] - px[0]) <= TOLERANCE and abs(img[i + 1] - px[1]) <= TOLERANCE
                        and abs(img[i + 2] - px[2]) <= TOLERANCE):
                    return True
        return False

    for y in range(height):
        start = y * row
        if a[start:start + row] == b[start:start + row]:
            continue
        for x in range(width):
            i = start + x * 3
            d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
            if d > largest:
                largest = d
            if d > TOLERANCE and not (near(b, x, y, a[i:i + 3]) and near(a, x, y, b[i:i + 3])):
                count += 1
    return count, largest


def render(path, page, prefix, strict):
    # Without anti-aliasing a coordinate rounded in its last digit can move an edge by at most
    # one whole pixel, which the comparison allows for; with it, glyphs drawn at another
    # sub-pixel phase change in shade all over and hide nothing the comparison needs.
    smoothing = [] if strict else ["-aa", "no", "-aaVector", "no"]
    done = subprocess.run(["pdftoppm", "-q"] + smoothing + ["-r", str(DPI),
                           "-f", str(page), "-l", str(page),
                           "-singlefile", path, prefix], capture_output=True, timeout=TIMEOUT)
    if done.returncode != 0 or not os.path.exists(prefix + ".ppm"):
        return None
    try:
        return read_ppm(prefix + ".ppm")
    finally:
        os.remove(prefix + ".ppm")


def first_difference(a, b):
    """A short view of where two extracted texts part."""
    i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    show = lambda t: t[max(0, i - 20):i + 20].decode("utf-8", "replace").encode(
        "unicode_escape").decode()
    return "at byte %d: %r vs %r" % (i, show(a), show(b))


def check_page(task):
    """(reason of failure or None, differing fraction) for one page."""
    name, src, out, page, texts, marks, scratch, strict = task
    prefix = os.path.join(scratch, "%s-%d" % (name, page))
    reasons = []
    before = render(src, page, prefix + "-a", strict)
    after = render(out, page, prefix + "-b", strict)
    fraction = 0.0
    if before is None or after is None:
        reasons.append("pdftoppm failed on the %s" % ("source" if before is None else "output"))
    elif before[:2] != after[:2]:
        reasons.append("rendered size %dx%d, not %dx%d" % (after[0], after[1], before[0],
                                                            before[1]))
    else:
        compare = exactly_differing_pixels if strict else differing_pixels
        count, largest = compare(before[0], before[1], before[2], after[2])
        fraction = count / float(before[0] * before[1])
        if fraction >= MAX_DIFFERING:
            reasons.append("%.3f %% of pixels differ (largest channel difference %d)" %
                           (100 * fraction, largest))
    text_before, text_after = texts
    if text_before is None or text_after is None:
        reasons.append("pdftotext failed")
    elif text_before != text_after:
        reasons.append("text differs " + first_difference(text_before, text_after))
    if marks:
        reasons.append("marked content differs at " + marks)
    return "; ".join(reasons) or None, fraction


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--every", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "tools", "regen_pages"))
    parser.add_argument("--keep")
    parser.add_argument("--strict", action="store_true")
    args = parser.parse_args()
    for program in ("qpdf", "pdftoppm", "pdftotext"):
        if not shutil.which(program):
            print("skipped: %s is missing" % program)
            return 77
    if not os.access(args.tool, os.X_OK):
        parser.error("no regen_pages at " + args.tool)
    sources = sorted(os.path.join(args.folder, f) for f in os.listdir(args.folder)
                     if f.lower().endswith(".pdf"))[::max(1, args.every)]
    if not sources:
        parser.error("no PDF files in " + args.folder)

    scratch = tempfile.mkdtemp(prefix="regen-fidelity-")
    outdir = args.keep or scratch
    os.makedirs(outdir, exist_ok=True)
    try:
        with multiprocessing.Pool(max(1, args.jobs)) as pool:
            docs = pool.map(prepare, [(src, os.path.join(outdir, os.path.basename(src)),
                                       args.sample, args.tool) for src in sources], chunksize=1)
            tasks = [(d["name"], d["src"], d["out"], p, d["texts"][p], d["marks"][p], scratch,
                      args.strict)
                     for d in docs if not d["error"] for p in d["pages"]]
            verdicts = pool.map(check_page, tasks, chunksize=1)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    by_page = {(t[0], t[3]): v for t, v in zip(tasks, verdicts)}
    passed = failed = pages_passed = pages_failed = 0
    for d in docs:
        if d["error"]:
            print("%s: FAIL %s" % (d["name"], d["error"]))
            failed += 1
            continue
        bad = [(p, by_page[(d["name"], p)][0]) for p in d["pages"] if by_page[(d["name"], p)][0]]
        good = len(d["pages"]) - len(bad)
        pages_passed += good
        pages_failed += len(bad)
        for page, reason in bad:
            print("%s page %d: %s" % (d["name"], page, reason))
        ok = good >= MIN_PASSING * len(d["pages"])
        worst = max(by_page[(d["name"], p)][1] for p in d["pages"])
        print("%s: %s %d of %d pages pass (largest differing share %.3f %%)" % (
            d["name"], "ok" if ok else "FAIL", good, len(d["pages"]), 100 * worst))
        if ok:
            passed += 1
        else:
            failed += 1
    rule = ("anti-aliased, any difference" if args.strict
            else "channel tolerance %d" % TOLERANCE)
    print("pages: %d passed, %d failed (%d dpi, %s, under %.1f %% differing)"
          % (pages_passed, pages_failed, DPI, rule, 100 * MAX_DIFFERING))
    print("documents: %d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
