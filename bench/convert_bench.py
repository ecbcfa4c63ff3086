#!/usr/bin/env python3
"""Times the conversion of large Orbilink documents against full rewrites by peers.

The inputs are built once from the corpus sources and kept in the scratch folder:
- large-N.pdf: thousands of pages and a few hundred MB (every source, or its first pages, copied
  N times, 100 by default; each copy goes through qpdf as a file of its own, so nothing is
  shared);
- objects-N.pdf: a few hundred thousand small objects (the two sources richest in links copied
  whole N times, 25 by default, written with object streams);
each made an Orbilink document with ../shared/tools/orbl_inject.py (identity and tracking
script, no navigation layer); and
- large-nav-N.pdf: large-N's pages with the whole identity and the navigation layer on page 1
  (variant "full": links, the marked form and the group; incremental update), so that the
  conversion also parses that page, removes the layer and writes its content back;
- objects-nav-N.pdf: objects-N's pages, likewise with the navigation layer on page 1.
--inputs lists NAME or NAME:ROUNDS among large, objects, large-nav and objects-nav; by default
the four of the speed goal: large-nav at about 60, 270 and 540 MB and objects-nav.

Then the conversion and the peers run on each input, as processes, interleaved, --runs times:
- convert: the CONVERT template, split like a shell command, with {src}, {dst} and {build}
  (the build folder) replaced; by default the whole conversion,
  '{build}/app/orbl2pdf --json --yes {src} {dst}' (the engine's resave alone, through the same
  creator with flags 0: --convert '{build}/tools/pdf_resave {src} {dst}');
- mutool: `mutool clean SRC DST`; qpdf: `qpdf SRC DST`; cp: `cp SRC DST`;
- check: `orbl2pdf --check SRC`; qpdf-check: `qpdf --check SRC`.
Printed per input and tool: the median wall time, CPU time (user + system) and peak resident
memory; wall time and memory as ratios to mutool's, CPU time as a ratio to cp's, and for the
check its wall time as a ratio to qpdf --check's (on a busy machine the CPU time is the
steadier figure). The converted file must have the page count of its input.

Usage: convert_bench.py [--scratch DIR] [--build-dir DIR] [--no-build] [--runs N]
                        [--convert TEMPLATE] [--rounds N]
                        [--tools convert,mutool,qpdf,cp,check,qpdf-check]
                        [--inputs NAME[:ROUNDS],...]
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
# The injection needs pikepdf, which Debian installs for its own interpreter.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
DEFAULT_CONVERT = "{build}/app/orbl2pdf --json --yes {src} {dst}"
CHECK = "{build}/app/orbl2pdf --check {src}"
TOOLS = ["convert", "mutool", "qpdf", "cp", "check", "qpdf-check"]
INPUTS = ["large", "objects", "large-nav", "objects-nav"]
# About 60, 270 and 540 MB of large-nav, and a few hundred thousand objects.
DEFAULT_INPUTS = "large-nav:27,large-nav:122,large-nav:244,objects-nav:25"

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


def ensure_inputs(scratch, rounds, chosen):
    os.makedirs(scratch, exist_ok=True)
    # name: (pages merged, rounds, qpdf options, injected variant, navigation page options)
    specs = {
        "large": ("large", LARGE_PARTS, rounds or LARGE_ROUNDS, [], "no-nav", []),
        "objects": ("objects", OBJECTS_PARTS, rounds or OBJECTS_ROUNDS,
                    ["--object-streams=generate"], "no-nav", []),
        "large-nav": ("large-nav", LARGE_PARTS, rounds or LARGE_ROUNDS, [], "full",
                      ["--nav-page", "1"]),
        "objects-nav": ("objects-nav", OBJECTS_PARTS, rounds or OBJECTS_ROUNDS,
                        ["--object-streams=generate"], "full", ["--nav-page", "1"]),
    }
    inputs = []
    for key, own_rounds in chosen:
        name, parts, count, extra, variant, nav = specs[key]
        count = own_rounds or count
        # The round count is part of the name, so another --rounds builds its own files.
        final = os.path.join(scratch, "%s-%d.pdf" % (name, count))
        if not os.path.exists(final):
            print("building %s (once) ..." % final, file=sys.stderr)
            merged = merge(scratch, "%s-%d" % (name, count), parts, count, extra)
            partial = final + ".part"
            run([PYTHON, INJECT, "--variant", variant, "--seed", "1"] + nav +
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
    if tool in ("convert", "check"):
        words = shlex.split(convert if tool == "convert" else CHECK)
        return [w.replace("{src}", src).replace("{dst}", dst).replace("{build}", build_dir)
                for w in words], (0,)
    if tool == "qpdf-check":
        return ["qpdf", "--check", src], (0, 3)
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
            if os.path.exists(dst):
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
    parser.add_argument("--inputs", default=DEFAULT_INPUTS)
    args = parser.parse_args()

    tools = args.tools.split(",")
    if any(tool not in TOOLS for tool in tools):
        parser.error("--tools takes a list of " + ",".join(TOOLS))
    chosen = []
    for item in args.inputs.split(","):
        name, _, count = item.partition(":")
        if name not in INPUTS or (count and not count.isdigit()):
            parser.error("--inputs takes a list of NAME[:ROUNDS], NAME among " + ",".join(INPUTS))
        chosen.append((name, int(count) if count else 0))
    if subprocess.run([PYTHON, "-c", "import pikepdf"], stderr=subprocess.DEVNULL).returncode:
        raise SystemExit("%s has no pikepdf (Debian: python3-pikepdf)" % PYTHON)
    scratch = os.path.abspath(args.scratch)
    if os.path.commonpath([scratch, ROOT]) == ROOT:
        parser.error("the scratch folder must lie outside the checkout")
    build_dir = os.path.abspath(args.build_dir)
    if not args.no_build and ("{build}" in args.convert or "check" in tools):
        build(build_dir)
    inputs = ensure_inputs(scratch, args.rounds, chosen)
    outdir = tempfile.mkdtemp(prefix="out-", dir=scratch)
    try:
        results = [(src, measure(src, tools, args.convert, build_dir, args.runs, outdir))
                   for src in inputs]
    finally:
        shutil.rmtree(outdir, ignore_errors=True)

    print("%-18s %7s %6s %-10s %7s %7s %8s %8s %8s %8s %8s" % (
        "input", "MB", "pages", "tool", "wall s", "cpu s", "peak MB", "wall/mu", "mem/mu",
        "cpu/cp", "wall/qc"))
    for src, table in results:
        size = os.path.getsize(src) / 1e6
        pages = page_count(src)
        mutool, cp, qcheck = table.get("mutool"), table.get("cp"), table.get("qpdf-check")

        def ratio(value, base):
            return "%8.2f" % (value / base) if base and base > 0 else "%8s" % "-"

        for tool in tools:
            wall, peak, cpu = table[tool]
            print("%-18s %7.1f %6d %-10s %7.2f %7.2f %8.1f %s %s %s %s" % (
                os.path.basename(src), size, pages, tool, wall, cpu, peak,
                ratio(wall, mutool and mutool[0]), ratio(peak, mutool and mutool[1]),
                ratio(cpu, cp and cp[2]), ratio(wall, qcheck and qcheck[0])))
    print("median of %d runs; wall/mu, mem/mu: to mutool clean; cpu/cp: to cp; wall/qc: to "
          "qpdf --check; convert = %s" % (args.runs, args.convert))


if __name__ == "__main__":
    sys.exit(main())
