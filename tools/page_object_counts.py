#!/usr/bin/python3
"""Compares the page objects the engine's content parser makes with an independent count.

For every PDF of a folder, the engine's `page_objects` tool prints one line per page:
    FILE PAGE text T path P image I shading S form F
counting the objects of the page and, recursively, of every form object's content. The same
counts are made here from pikepdf's content-stream tokens with a small interpreter of our own
that follows the rules the engine's parser is meant to follow (which operators make which
object, when a path has too few points, when the parse stops, how forms recurse). Every page
whose counts differ is listed with both counts.

Usage: page_object_counts.py --tool PATH FOLDER
Ends with "N passed, M failed" (pages); exits 1 when a page differs.
"""
import argparse
import os
import subprocess
import sys

import pikepdf

# Forms nested deeper than this draw nothing.
MAX_LEVEL = 40
KINDS = ("text", "path", "image", "shading", "form")
PAINT = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*"}
TEXT_SHOW = {"Tj", "'", '"'}
# Operand counts that end the whole parse when they do not match.
EXACT_OPERANDS = {"m": 2, "l": 2, "rg": 3, "RG": 3, "k": 4, "K": 4}


class Stop(Exception):
    pass


def lookup(resources, page_resources, cat, key):
    if resources is not None and cat in resources:
        d = resources[cat]
    elif page_resources is not None and cat in page_resources:
        d = page_resources[cat]
    else:
        return None
    try:
        return d.get(key)
    except (AttributeError, ValueError):
        return None


def shading_loads(obj):
    try:
        return int(obj.get("/ShadingType", 0)) in range(1, 8)
    except (TypeError, ValueError):
        return False


class Counter:
    def __init__(self):
        self.counts = dict.fromkeys(KINDS, 0)

    def run(self, instructions, resources, page_resources, level, state):
        if level > MAX_LEVEL:
            return
        points = 0
        has_move_last = False
        for operands, op in instructions:
            op = str(op)
            if op in EXACT_OPERANDS and len(operands) != EXACT_OPERANDS[op]:
                raise Stop()
            if op == "q":
                state["stack"].append((state["font"], state["mode"]))
            elif op == "Q":
                if state["stack"]:
                    state["font"], state["mode"] = state["stack"].pop()
            elif op == "m":
                if not has_move_last:
                    points += 1
                has_move_last = True
            elif op in ("l", "c", "v", "y"):
                if points:
                    points += 1 if op == "l" else 3
                    has_move_last = False
            elif op == "re":
                points += 5
                has_move_last = False
            elif op == "h":
                pass
            elif op in PAINT or op == "n":
                n = points - (1 if has_move_last and points >= 2 else 0)
                if op != "n" and n >= 2:
                    self.counts["path"] += 1
                points = 0
                has_move_last = False
            elif op == "Tf":
                state["font"] = True
            elif op == "Tr":
                mode = int(float(operands[0])) if operands else 0
                if 0 <= mode <= 7:
                    state["mode"] = mode
            elif op in TEXT_SHOW:
                s = operands[-1] if operands else b""
                if state["font"] and isinstance(s, pikepdf.String) and len(bytes(s)) > 0:
                    self.text_object(state)
            elif op == "TJ":
                arr = operands[0] if operands else None
                if state["font"] and isinstance(arr, pikepdf.Array):
                    if any(isinstance(x, pikepdf.String) and len(bytes(x)) > 0 for x in arr):
                        self.text_object(state)
            elif op == "INLINE IMAGE":
                self.counts["image"] += 1
            elif op == "sh":
                sh = lookup(resources, page_resources, "/Shading", str(operands[0])) if operands else None
                if sh is not None and shading_loads(sh):
                    self.counts["shading"] += 1
            elif op == "Do" and operands:
                xobj = lookup(resources, page_resources, "/XObject", str(operands[0]))
                if not isinstance(xobj, pikepdf.Stream):
                    continue
                subtype = str(xobj.get("/Subtype", ""))
                if subtype == "/Image":
                    self.counts["image"] += 1
                elif subtype == "/Form":
                    self.counts["form"] += 1
                    form_res = xobj.get("/Resources")
                    if not isinstance(form_res, pikepdf.Dictionary):
                        form_res = resources
                    try:
                        inner = pikepdf.parse_content_stream(xobj)
                    except pikepdf.PdfError:
                        continue
                    try:
                        self.run(inner, form_res, page_resources, level + 1,
                                 {"font": state["font"], "mode": state["mode"], "stack": []})
                    except Stop:
                        pass  # a stop ends the form's own parse only

    def text_object(self, state):
        # Mode 7 text only clips (Type 3 fonts aside, which the count does not tell apart).
        if state["mode"] != 7:
            self.counts["text"] += 1


def inherited(page, key):
    node = page
    for _ in range(1000):
        if key in node:
            return node[key]
        parent = node.get("/Parent")
        if parent is None or parent.objgen == node.objgen:
            return None
        node = parent
    return None


def independent_counts(path):
    pages = []
    with pikepdf.open(path) as pdf:
        for page in pdf.pages:
            counter = Counter()
            res = inherited(page.obj, "/Resources")
            if not isinstance(res, pikepdf.Dictionary):
                res = None
            try:
                instructions = pikepdf.parse_content_stream(page)
                counter.run(instructions, res, res, 0, {"font": False, "mode": 0, "stack": []})
            except Stop:
                pass
            except pikepdf.PdfError:
                pass
            pages.append(tuple(counter.counts[k] for k in KINDS))
    return pages


def engine_counts(tool, path):
    proc = subprocess.run([tool, path], capture_output=True, timeout=600)
    if proc.returncode != 0:
        return None, proc.stderr.decode(errors="replace").strip()
    pages = []
    for line in proc.stdout.decode().splitlines():
        # "FILE PAGE text T path P image I shading S form F"
        parts = line.split()[-10:]
        if len(parts) == 10 and parts[0::2] == list(KINDS):
            pages.append(tuple(int(x) for x in parts[1::2]))
    return pages, ""


def fmt(counts):
    return " ".join(f"{k}={v}" for k, v in zip(KINDS, counts))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("folder")
    args = ap.parse_args()
    passed = failed = 0
    for name in sorted(os.listdir(args.folder)):
        if not name.lower().endswith(".pdf"):
            continue
        path = os.path.join(args.folder, name)
        ours, err = engine_counts(args.tool, path)
        theirs = independent_counts(path)
        if ours is None:
            print(f"{name}: engine failed: {err}")
            failed += len(theirs) or 1
            continue
        if len(ours) != len(theirs):
            print(f"{name}: page count {len(ours)} vs {len(theirs)}")
            failed += max(len(ours), len(theirs))
            continue
        for index, (a, b) in enumerate(zip(ours, theirs)):
            if a == b:
                passed += 1
            else:
                failed += 1
                print(f"{name} page {index + 1}: engine {fmt(a)}; independent {fmt(b)}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
