#!/usr/bin/env python3
"""Times the conversion of two large Orbilink documents against full rewrites by peers.

Two inputs are built once from the corpus sources and kept in the scratch folder:
- large-N.pdf: thousands of pages and a few hundred MB (every source, or its first pages, copied
  N times, 100 by default; each copy goes through qpdf as a file of its own, so nothing is
  shared);
- objects-N.pdf: a few hundred thousand small objects (the two sources richest in links copied
  whole N times, 25 by default, written with object streams);
each made an Orbilink document with ../shared/tools/orbl_inject.py (identity and tracking
script, no navigation layer); and
- large-nav-N.pdf: large-N's pages with the whole identity and the navigation layer on page 1
  (variant "full": links, the marked form and the group; incremental update), so that the
  conversion also parses that page, removes the layer and writes its content back.
--inputs picks among large, objects and large-nav (the first two by default).

Then the conversion and the peers run on each input, as processes, interleaved, --runs times:
- convert: the CONVERT template, split like a shell command, with {src}, {dst} and {build}
  (the build folder) replaced; by default the engine's pdf_resave, which writes through the
  same creator with flags 0; the whole conversion is
  --convert '{build}/app/orbl2pdf --json --yes {src} {dst}';
- mutool: `mutool clean SRC DST`; qpdf: `qpdf SRC DST`; cp: `cp SRC DST`.
Printed per input and tool: the median wall time, CPU time (user + system) and peak resident
memory, and wall time and memory as ratios to mutool's (on a busy machine the CPU time is the
steadier figure). The converted file must have the page count of its input.

Usage: convert_bench.py [--scratch DIR] [--build-dir DIR] [--no-build] [--runs N]
                        [--convert TEMPLATE] [--tools convert,mutool,qpdf,cp] [--rounds N]
                        [--inputs large,objects,large-nav]
Needs qpdf, mupdf-tools, GNU time (/usr/bin/time) and a Python with pikepdf for the injection
(Debian: python3-pikepdf under the system python3).
"""
import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHARED = os.path.normpath(os.path.join(ROOT, "..", "shared"))
SOURCES = os.path.join(SHARED, "corpus", "sources")
INJECT = os.path.join(SHARED, "tools", "orbl_inject.py")
DEFAULT_CONVERT = "{build}/tools/pdf_resave {src} {dst}"
TOOLS = ["convert", "mutool", "qpdf", "cp"]
INPUTS = ["large", "objects", "large-nav"]

# large.pdf: per round, each source with the pages taken from it ("" = all). Font-heavy sources
# come whole, long text sources contribute their first pages only (their fonts still come along).
LARGE_PARTS = [
    ("chromium-faq.pdf", ""), ("cups-testpage.pdf", ""), ("lo-form.pdf", ""),
    ("lily-theory.pdf", ""), ("rsvg-logo.pdf", ""), ("pixel.pdf", ""),
    ("man-find.pdf", "1-5"), ("txfonts.pdf", "1-10"), ("langnames.pdf", ""),
    ("microtype.pdf", "1-6"), ("debref-ja.pdf", "1-6"), ("reportlab-guide.pdf", "1-6"),
    ("gnuplot.pdf", "1-6"),
]
LARGE_ROUNDS = 100
# objects.pdf: whole copies of the link-rich sources, about 18,000 objects a pair.
OBJECTS_PARTS = [("debref-ja.pdf", ""), ("gnuplot.pdf", "")]
OBJECTS_ROUNDS = 25


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, **kwargs)


def build(build_dir):
    run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DORBL_TESTS=OFF", "-DORBL_BENCH=ON"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build_dir, "--target", "pdf_resave", "orbl2pdf", "-j2"],
        stdout=subprocess.DEVNULL)


def merge(scratch, name, parts, rounds, extra):
    """qpdf --empty --pages over `rounds` copies of `parts`, each copy under its own name."""
    links = os.path.join(scratch, "parts-" + name)
    os.makedirs(links, exist_ok=True)
    pages = []
    for r in range(rounds):
        for source, selection in parts:
            link = os.path.join(links, "%03d-%s" % (r, source))
            if not os.path.lexists(link):
                os.symlink(os.path.join(SOURCES, source), link)
            pages.append(link)
            if selection:
                pages.append(selection)
    merged = os.path.join(scratch, name + "-plain.pdf")
    # qpdf exits 3 when a source gave warnings; the merged file is still written.
    done = subprocess.run(["qpdf", "--empty", "--keep-files-open=n"] + extra + ["--pages"] +
                          pages + ["--", merged], stdout=subprocess.DEVNULL)
    if done.returncode not in (0, 3):
        raise SystemExit("qpdf could not merge %s" % name)
    return merged


def ensure_inputs(scratch, rounds, names):
    os.makedirs(scratch, exist_ok=True)
    # name: (pages merged, rounds, qpdf options, injected variant, navigation page options)
    specs = {
        "large": ("large", LARGE_PARTS, rounds or LARGE_ROUNDS, [], "no-nav", []),
        "objects": ("objects", OBJECTS_PARTS, rounds or OBJECTS_ROUNDS,
                    ["--object-streams=generate"], "no-nav", []),
        "large-nav": ("large-nav", LARGE_PARTS, rounds or LARGE_ROUNDS, [], "full",
                      ["--nav-page", "1"]),
    }
    inputs = []
    for key in names:
        name, parts, count, extra, variant, nav = specs[key]
        # The round count is part of the name, so another --rounds builds its own files.
        final = os.path.join(scratch, "%s-%d.pdf" % (name, count))
        if not os.path.exists(final):
            print("building %s (once) ..." % final, file=sys.stderr)
            merged = merge(scratch, "%s-%d" % (name, count), parts, count, extra)
            partial = final + ".part"
            run([sys.executable, INJECT, "--variant", variant, "--seed", "1"] + nav +
                [merged, partial], stdout=subprocess.DEVNULL)
            os.replace(partial, final)
            os.remove(merged)
        inputs.append(final)
    return inputs


def page_count(path):
    done = subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True)
    return int(done.stdout) if done.returncode in (0, 3) and done.stdout.strip() else -1


def timed(cmd, ok_codes=(0,)):
    """(wall seconds, peak resident MB, CPU seconds) of one run of `cmd` under GNU time."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        done = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%e %M %U %S"] + cmd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode not in ok_codes:
            raise SystemExit("%s exited with %d: %s" % (" ".join(cmd), done.returncode,
                                                         done.stderr.decode()[-400:]))
        # The last line: GNU time puts a note about the exit status before it.
        wall, peak_kb, user, system = report.read().split("\n")[-2].split()
    return float(wall), int(peak_kb) / 1024.0, float(user) + float(system)


def commands(tool, convert, build_dir, src, dst):
    if tool == "convert":
        words = shlex.split(convert)
        return [w.replace("{src}", src).replace("{dst}", dst).replace("{build}", build_dir)
                for w in words], (0,)
    if tool == "mutool":
        return ["mutool", "clean", src, dst], (0,)
    if tool == "qpdf":
        # qpdf exits 3 when it wrote the file with warnings.
        return ["qpdf", src, dst], (0, 3)
    return ["cp", src, dst], (0,)


def measure(src, tools, convert, build_dir, runs, outdir):
    samples = {tool: [] for tool in tools}
    dst = os.path.join(outdir, "out.pdf")
    for _ in range(runs):
        for tool in tools:
            cmd, ok_codes = commands(tool, convert, build_dir, src, dst)
            samples[tool].append(timed(cmd, ok_codes))
            if tool == "convert":
                pages, expected = page_count(dst), page_count(src)
                if pages != expected:
                    raise SystemExit("conversion of %s has %d pages, not %d" %
                                     (src, pages, expected))
            os.remove(dst)
    return {tool: tuple(statistics.median(s[i] for s in runs_of) for i in range(3))
            for tool, runs_of in samples.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scratch", default=os.path.join(tempfile.gettempdir(),
                                                          "orbl-convert-bench"))
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--convert", default=DEFAULT_CONVERT)
    parser.add_argument("--tools", default=",".join(TOOLS))
    parser.add_argument("--rounds", type=int, default=0,
                        help="copies of the sources per input (smaller inputs for a quick look)")
    parser.add_argument("--inputs", default="large,objects")
    args = parser.parse_args()

    tools = args.tools.split(",")
    if any(tool not in TOOLS for tool in tools):
        parser.error("--tools takes a list of " + ",".join(TOOLS))
    names = args.inputs.split(",")
    if any(name not in INPUTS for name in names):
        parser.error("--inputs takes a list of " + ",".join(INPUTS))
    try:
        import pikepdf  # noqa: F401  (orbl_inject.py needs it, under this interpreter)
    except ImportError:
        raise SystemExit("this Python has no pikepdf; run the script with one that has it")
    scratch = os.path.abspath(args.scratch)
    if os.path.commonpath([scratch, ROOT]) == ROOT:
        parser.error("the scratch folder must lie outside the checkout")
    build_dir = os.path.abspath(args.build_dir)
    if not args.no_build and "{build}" in args.convert:
        build(build_dir)
    inputs = ensure_inputs(scratch, args.rounds, names)
    outdir = tempfile.mkdtemp(prefix="out-", dir=scratch)
    try:
        results = [(src, measure(src, tools, args.convert, build_dir, args.runs, outdir))
                   for src in inputs]
    finally:
        shutil.rmtree(outdir, ignore_errors=True)

    print("%-18s %7s %6s %-7s %7s %7s %8s %8s %8s" % ("input", "MB", "pages", "tool", "wall s",
                                                     "cpu s", "peak MB", "wall/mu", "mem/mu"))
    for src, table in results:
        size = os.path.getsize(src) / 1e6
        pages = page_count(src)
        base = table.get("mutool")
        for tool in tools:
            wall, peak, cpu = table[tool]
            ratios = ("%8.2f %8.2f" % (wall / base[0], peak / base[1]) if base and base[0] > 0
                      else "%8s %8s" % ("-", "-"))
            print("%-18s %7.1f %6d %-7s %7.2f %7.2f %8.1f %s" % (
                os.path.basename(src), size, pages, tool, wall, cpu, peak, ratios))
    print("median of %d runs; ratios to mutool clean; convert = %s" % (args.runs, args.convert))


if __name__ == "__main__":
    sys.exit(main())
