#!/usr/bin/python3
"""Compares where the content parser puts characters with the word boxes of pdftotext -bbox.

For the first pages of every PDF of a folder, the engine's `text_glyphs` tool prints each
character shown with a simple font on an upright baseline: the start and end of its width and
its baseline, in the coordinates pdftotext uses. Only pages where every character qualifies
are compared. A word of pdftotext is matched with the characters whose baseline lies inside
the word's height and whose start lies inside the word. The first of them must start at the
word's left edge, and one of them must end at its right edge, within the tolerance: the word's
origin and advance. (Which characters the extractor joins into a word varies: it leaves out
spaces even when they are kerned back into the word, splits off the raised A of a TeX logo
but joins stacked music glyphs; any character may therefore end the word.) Every word that
differs, or that no character matches, is listed.

Usage: text_box_check.py --tool PATH [--pages N] [--tolerance PT] FOLDER
Ends with "N pages, W words, M differ"; exits 1 when a word differs.
"""
import argparse
import html
import os
import re
import subprocess
import sys

PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">'
                  r'(.*?)</word>')


def extractor_words(path, pages):
    """Per page number: the words as (xMin, yMin, xMax, yMax, text)."""
    done = subprocess.run(["pdftotext", "-bbox", "-l", str(pages), path, "-"],
                          capture_output=True, text=True)
    result = {}
    number = 0
    for line in done.stdout.splitlines():
        if PAGE.search(line):
            number += 1
            result[number] = []
        match = WORD.search(line)
        if match:
            box = tuple(float(v) for v in match.groups()[:4])
            result[number].append(box + (html.unescape(match.group(5)),))
    return result


def engine_glyphs(tool, path):
    """Per page number: (glyphs as (x0, x1, y), characters skipped)."""
    done = subprocess.run([tool, path], capture_output=True, text=True, check=True)
    result = {}
    glyphs = []
    for line in done.stdout.splitlines():
        words = line.split()
        if words[0] == "glyph":
            glyphs.append(tuple(float(v) for v in words[2:5]))
        elif words[0] == "page":
            result[int(words[2])] = (glyphs, int(words[5]))
            glyphs = []
    return result


def compare_word(word, glyphs, tolerance):
    """None when the word agrees, else the reason."""
    x_min, y_min, x_max, y_max, _ = word
    # The next word's start may touch this word's end, so a start must lie clearly inside
    # (a word of zero width still holds the character at its origin).
    last_start = max(x_max - tolerance, x_min + tolerance)
    inside = [g for g in glyphs if y_min <= g[2] <= y_max and
              x_min - tolerance <= g[0] < last_start]
    if not inside:
        return "no character"
    first = min(g[0] for g in inside)
    if abs(first - x_min) > tolerance:
        return "origin %.2f, extractor %.2f" % (first, x_min)
    end = min((g[1] for g in inside), key=lambda e: abs(e - x_max))
    if abs(end - x_max) > tolerance:
        return "advance %.2f, extractor %.2f" % (end - first, x_max - x_min)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--pages", type=int, default=3, help="pages compared per file, from the first")
    parser.add_argument("--tolerance", type=float, default=0.5)
    parser.add_argument("folder")
    args = parser.parse_args()

    pages = words = differ = 0
    for name in sorted(os.listdir(args.folder)):
        if not name.endswith(".pdf"):
            continue
        path = os.path.join(args.folder, name)
        engine = engine_glyphs(args.tool, path)
        extractor = extractor_words(path, args.pages)
        for number in range(1, args.pages + 1):
            if number not in engine or number not in extractor:
                continue
            glyphs, skipped = engine[number]
            if skipped or not glyphs:
                continue
            pages += 1
            for word in extractor[number]:
                words += 1
                reason = compare_word(word, glyphs, args.tolerance)
                if reason:
                    differ += 1
                    print("%s %d %r at %.2f,%.2f: %s" % (name, number, word[4], word[0], word[1],
                                                          reason))
    print("%d pages, %d words, %d differ" % (pages, words, differ))
    return 1 if differ or not pages else 0


if __name__ == "__main__":
    sys.exit(main())
