#!/usr/bin/env python3
"""The folders of src/ and which include which: prints every arrow (with how many includes make it)
and fails, naming them, where folders include each other in a circle, where a header private to the
engine (engine/*Internals.h) is included from outside it, or where an arrow between the backends goes
the wrong way (see `forbidden`). Takes another source folder to look at as its argument."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder(path: pathlib.Path) -> str:
    parts = path.relative_to(root).parts
    # The backends and programs are folders of their own each (backend/desktop, app/sim, ...).
    return "/".join(parts[:2]) if parts[0] in ("backend", "app") and len(parts) > 2 else parts[0]


folders = {folder(p) for p in root.rglob("*") if p.suffix in (".h", ".cpp", ".c")}
arrows: dict[tuple[str, str], int] = {}
private_uses = []
for source in root.rglob("*"):
    if source.suffix not in (".h", ".cpp", ".c"):
        continue
    here = folder(source)
    for name in include.findall(source.read_text(errors="replace")):
        target = root / name
        if not target.exists():
            continue
        there = folder(target)
        if name.startswith("engine/") and name.endswith("Internals.h") and here != "engine":
            private_uses.append(f"{source.relative_to(root)} includes {name}")
        if there != here:
            arrows[(here, there)] = arrows.get((here, there), 0) + 1

for (a, b), n in sorted(arrows.items()):
    print(f"{a} -> {b}  ({n})")

# The drawing both builds share (backend/gl) is used by the platforms' folders and never uses them; the
# desktop and the page never reach into each other, nor does either program into the other's platform.
forbidden = {
    ("backend/gl", "backend/desktop"),
    ("backend/gl", "backend/web"),
    ("backend/desktop", "backend/web"),
    ("backend/web", "backend/desktop"),
    ("app/desktop", "backend/web"),
    ("app/web", "backend/desktop"),
}
wrong_way = [f"{a} -> {b}" for (a, b) in sorted(arrows) if (a, b) in forbidden]

# Circles: the strongly connected parts of more than one folder (Tarjan).
graph = {f: sorted(b for (a, b) in arrows if a == f) for f in folders}
index, low, stack, on, circles = {}, {}, [], set(), []


def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on.add(v)
    for w in graph[v]:
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        part = []
        while True:
            w = stack.pop()
            on.discard(w)
            part.append(w)
            if w == v:
                break
        if len(part) > 1:
            circles.append(sorted(part))


for f in sorted(folders):
    if f not in index:
        visit(f)
for use in private_uses:
    print("private to the engine: " + use, file=sys.stderr)
for arrow in wrong_way:
    print("the wrong way between the backends: " + arrow, file=sys.stderr)
if circles:
    for part in circles:
        inside = [f"{a} -> {b}" for (a, b) in sorted(arrows) if a in part and b in part]
        print("circle: " + ", ".join(part) + " (" + "; ".join(inside) + ")", file=sys.stderr)
if circles or private_uses or wrong_way:
    sys.exit(1)
print(f"no circle between the {len(folders)} folders of src/")
