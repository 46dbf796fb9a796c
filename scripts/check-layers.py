#!/usr/bin/env python3
"""Reads the includes of runner/ and platform/ and checks the layer order.

A unit is a .cpp with its .h (runner/model/Room_Main.cpp and .h are one node). Every
runner unit has a layer (the table runner/layers.txt, docs/ARCHITECTURE.md); a unit may include units
of its own layer and of the layers below it, never above. platform/ includes nothing of
runner/, and only platform/ includes the backends' headers (SDL, GL, OpenAL, ...).
  check-layers.py            check the rules, print the knots; exit 1 on a breach
  check-layers.py --graph    also print every unit's dependencies
  check-layers.py --root DIR check the tree at DIR instead of this checkout
  check-layers.py --max-knot N  allow knots of at most N units (default MAX_KNOT)
A knot larger than MAX_KNOT is a breach too: the figure is the biggest knot of today's
tree, and it only goes down (lower it when a knot is untied, never raise it).
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if "--root" in sys.argv:  # another tree (the check's own test fixtures)
    ROOT = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])
MAX_KNOT = 3
if "--max-knot" in sys.argv:
    MAX_KNOT = int(sys.argv[sys.argv.index("--max-knot") + 1])
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)

# Headers that belong to the platform's backends: only platform/ may include them.
BACKEND = re.compile(r'^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|AL/|enet/|gtk/|gdk/|glib|pango|cairo|'
                     r'webkit|imgui|backends/imgui|fluidsynth|mpg123|ffi\.h|sndfile|cdio/|'
                     r'libav|ft2build|freetype|fontconfig|png\.h|jpeglib|gif_lib)')

# The layers from the bottom, from the table the build reads too (runner/layers.txt of
# the tree checked, or of this checkout when that tree has none): [(name, folders, units)].
def read_layers():
    layers = []
    table = os.path.join(ROOT, "runner", "layers.txt")
    if not os.path.exists(table):
        table = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "runner", "layers.txt")
    with open(table, encoding="utf-8") as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            name, members = fields[0], fields[1:]
            layers.append((name, [m for m in members if m.endswith("/")],
                           {m for m in members if not m.endswith("/")}))
    return layers

LAYERS = read_layers()

def layer_of(unit):
    """The index of the unit's layer: a unit named in the table wins over its folder, a
    deeper folder over the folder above it."""
    for index, (_, _, named) in enumerate(LAYERS):
        if unit in named:
            return index
    best, best_len = None, -1
    for index, (_, folders, _) in enumerate(LAYERS):
        for folder in folders:
            if unit.startswith(folder) and len(folder) > best_len:
                best, best_len = index, len(folder)
    return best

def top_of(unit):
    return unit.split("/", 1)[0]

def units():
    """Maps each unit (path without extension) to the files that make it."""
    found = defaultdict(list)
    for top in ("runner", "platform"):
        for base, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.relpath(os.path.join(base, name), ROOT)
                    found[os.path.splitext(path)[0]].append(path)
    return found

def main():
    graph_wanted = "--graph" in sys.argv
    found = units()
    deps = defaultdict(set)
    problems = []
    for unit, files in sorted(found.items()):
        for path in files:
            with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in QUOTED.findall(text):
                # Names are taken from the top of the tree, or else beside the file.
                target = os.path.splitext(inc)[0]
                if target not in found:
                    target = os.path.normpath(os.path.join(os.path.dirname(path), target))
                if target in found and target != unit:
                    deps[unit].add(target)
                elif top_of(unit) == "platform" and inc.startswith("runner/"):
                    problems.append(f"{path}: the platform includes the runner's {inc}")
            if unit.startswith("runner/"):
                for inc in ANGLED.findall(text):
                    if BACKEND.match(inc):
                        problems.append(f"{path}: includes the backend header <{inc}>")
    for unit in sorted(found):
        mine = layer_of(unit)
        if mine is None:
            problems.append(f"{unit}: has no layer")
            continue
        for target in sorted(deps[unit]):
            theirs = layer_of(target)
            if theirs is not None and theirs > mine:
                problems.append(f"{unit} ({LAYERS[mine][0]}) includes {target} ({LAYERS[theirs][0]}), "
                                "a layer above it")
    nodes = sorted(u for u in found if u.startswith("runner/"))
    comps = strongly_connected(nodes, deps)
    comps.sort(key=len, reverse=True)
    print(f"runner units: {len(nodes)}; biggest knot: {len(comps[0]) if comps else 0} units")
    for comp in comps:
        if len(comp) > 1:
            print(f"  knot of {len(comp)}: " + " ".join(sorted(os.path.basename(u) for u in comp)))
        if len(comp) > MAX_KNOT:
            problems.append(f"a knot of {len(comp)} units, more than the {MAX_KNOT} allowed: "
                            + " ".join(sorted(os.path.basename(u) for u in comp)))
    if graph_wanted:
        for unit in nodes:
            print(unit, "->", " ".join(sorted(deps[unit])))
    for p in problems:
        print("error:", p)
    return 1 if problems else 0

def strongly_connected(nodes, deps):
    """Tarjan's algorithm over the runner units, iteratively."""
    index, low, on_stack, stack, comps = {}, {}, set(), [], []
    counter = [0]
    inside = set(nodes)
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(d for d in deps[start] if d in inside)))]
        index[start] = low[start] = counter[0]; counter[0] += 1
        stack.append(start); on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]; counter[0] += 1
                    stack.append(child); on_stack.add(child)
                    work.append((child, iter(sorted(d for d in deps[child] if d in inside))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    top = stack.pop(); on_stack.discard(top); comp.append(top)
                    if top == node:
                        break
                comps.append(comp)
    return comps

if __name__ == "__main__":
    sys.exit(main())
