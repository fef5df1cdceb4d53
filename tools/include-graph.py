#!/usr/bin/env python3
"""The folders of src/ and which include which: prints every arrow (with how many includes make it)
and fails, naming them, where folders include each other in a circle, where a header private to the
engine (engine/*Internals.h) is included from outside it, where an arrow between the backends goes the
wrong way (see `forbidden`), or where files include each other in a circle (a .cpp counts as its .h:
Scene.cpp including Engine.h while Engine.h includes Scene.h is a circle).

    include-graph.py [SOURCE_FOLDER]   (src/ of this checkout unless given)"""
import pathlib
import re
import sys

root = (pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src").resolve()
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder(path: pathlib.Path) -> str:
    parts = path.relative_to(root).parts
    # The backends and programs are folders of their own each (backend/desktop, app/sim, ...).
    return "/".join(parts[:2]) if parts[0] in ("backend", "app") and len(parts) > 2 else parts[0]


folders = {folder(p) for p in root.rglob("*") if p.suffix in (".h", ".cpp", ".c")}
arrows: dict[tuple[str, str], int] = {}
private_uses = []
includes: dict[pathlib.Path, list[str]] = {}
for source in root.rglob("*"):
    if source.suffix not in (".h", ".cpp", ".c"):
        continue
    here = folder(source)
    includes[source] = []
    for name in include.findall(source.read_text(errors="replace")):
        target = root / name
        if not target.exists():
            continue
        includes[source].append(name)
        there = folder(target)
        if name.startswith("engine/") and name.endswith("Internals.h") and here != "engine":
            private_uses.append(f"{source.relative_to(root)} includes {name}")
        if there != here:
            arrows[(here, there)] = arrows.get((here, there), 0) + 1

for (a, b), n in sorted(arrows.items()):
    print(f"{a} -> {b}  ({n})")



def strongly_connected(graph: dict[str, list[str]]) -> list[list[str]]:
    """The parts of more than one node that reach each other (Tarjan), each sorted."""
    index, low, stack, on, parts = {}, {}, [], set(), []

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
                parts.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return parts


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

circles = strongly_connected({f: sorted(b for (a, b) in arrows if a == f) for f in folders})


# Files: a file and its pair (Name.h, Name.cpp) are one node, named by the path without its suffix.
def unit(path: pathlib.Path) -> str:
    return str(path.relative_to(root).with_suffix(""))


file_arrows: dict[str, set[str]] = {}
for source, names in includes.items():
    here = unit(source)
    file_arrows.setdefault(here, set())
    for name in names:
        there = unit(root / name)
        if there != here:
            file_arrows[here].add(there)
            file_arrows.setdefault(there, set())

# Circles kept on purpose, each with why: a circle whose files are all among one of these is excused
# (fewer of them is fine); one with any other file fails like any circle.
known_file_circles: list[tuple[frozenset[str], str]] = [(
    frozenset(f"engine/{name}" for name in (
        "Animation", "Audio", "Component", "Configuration", "Engine", "EngineInternals", "GameObject", "Input",
        "Rendering", "Replay", "Resources", "Scene", "Sequence", "Settings", "Transform", "UI")),
    "the engine core: the static faces of its types (Input, Time, Scenes, sequences, Invoke, the current"
    " settings) are answered by the one running Engine, which owns and drives those same types; parting"
    " them takes a state of its own per face, set by the engine, instead of the engine as their one owner",
)]


def one_circle(part: list[str]) -> list[str]:
    """One path round the part, from its first file back to it, for the message."""
    inside = set(part)
    start = part[0]
    came_from = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(file_arrows[v]):
            if w == start:
                path = [v]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if w in inside and w not in came_from:
                came_from[w] = v
                queue.append(w)
    return part


file_circles, kept = [], 0
for part in strongly_connected({f: sorted(t) for f, t in file_arrows.items()}):
    reason = next((why for files, why in known_file_circles if set(part) <= files), None)
    if reason:
        print(f"known circle of {len(part)} files, kept: {', '.join(part)} ({reason})")
        kept += 1
    else:
        file_circles.append(part)
for use in private_uses:
    print("private to the engine: " + use, file=sys.stderr)
for arrow in wrong_way:
    print("the wrong way between the backends: " + arrow, file=sys.stderr)
if circles:
    for part in circles:
        inside = [f"{a} -> {b}" for (a, b) in sorted(arrows) if a in part and b in part]
        print("circle: " + ", ".join(part) + " (" + "; ".join(inside) + ")", file=sys.stderr)
for part in file_circles:
    print(f"circle of {len(part)} files: {', '.join(part)} (for one: {' -> '.join(one_circle(part))})",
          file=sys.stderr)
if circles or private_uses or wrong_way or file_circles:
    sys.exit(1)
beyond = f" beyond the {kept} known" if kept else ""
print(f"no circle between the {len(folders)} folders of src/, nor between its {len(file_arrows)} files{beyond}")
