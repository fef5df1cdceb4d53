#!/usr/bin/env python3
"""tools/include-graph.py on small trees of its own: it passes a tree without circles and fails, naming
the files, on one where files include each other through their headers (a .cpp counting as its .h);
the engine core's known circle passes, but not once another file joins it."""
import pathlib
import subprocess
import sys
import tempfile

check = pathlib.Path(__file__).resolve().parents[2] / "tools" / "include-graph.py"

# Each case: files of a tree under src/, whether the check passes, what its error output names.
cases = [
    ("headers only downwards", {
        "engine/Math.h": "",
        "engine/Body.h": '#include "engine/Math.h"\n',
        "engine/Body.cpp": '#include "engine/Body.h"\n#include "engine/Math.h"\n',
    }, True, []),
    ("a header including back through another", {
        "engine/A.h": '#include "engine/B.h"\n',
        "engine/B.h": '#include "engine/C.h"\n',
        "engine/C.h": '#include "engine/A.h"\n',
    }, False, ["circle of 3 files: engine/A, engine/B, engine/C"]),
    ("a source including a header that includes its own", {
        "engine/World.h": '#include "engine/Body.h"\n',
        "engine/World.cpp": '#include "engine/World.h"\n',
        "engine/Body.h": "",
        "engine/Body.cpp": '#include "engine/Body.h"\n#include "engine/World.h"\n',
    }, False, ["circle of 2 files: engine/Body, engine/World", "engine/Body -> engine/World -> engine/Body"]),
    ("forward declarations alone, while the sources include each other", {
        "engine/World.h": "class Body;\n",
        "engine/World.cpp": '#include "engine/World.h"\n#include "engine/Body.h"\n',
        "engine/Body.h": "class World;\n",
        "engine/Body.cpp": '#include "engine/Body.h"\n#include "engine/World.h"\n',
    }, False, ["circle of 2 files: engine/Body, engine/World"]),
    ("two sources using each other's headers only", {
        "engine/World.h": "class Body;\n",
        "engine/World.cpp": '#include "engine/World.h"\n#include "engine/Body.h"\n',
        "engine/Body.h": "",
        "engine/Body.cpp": '#include "engine/Body.h"\n',
    }, True, []),
    ("a circle inside the engine core, the one known circle", {
        "engine/Engine.h": '#include "engine/Scene.h"\n',
        "engine/Engine.cpp": '#include "engine/Engine.h"\n',
        "engine/Scene.h": "",
        "engine/Scene.cpp": '#include "engine/Scene.h"\n#include "engine/Engine.h"\n',
    }, True, []),
    ("another file joining the engine core's circle", {
        "engine/Engine.h": '#include "engine/Scene.h"\n#include "engine/Clock.h"\n',
        "engine/Scene.h": "",
        "engine/Scene.cpp": '#include "engine/Scene.h"\n#include "engine/Engine.h"\n',
        "engine/Clock.h": "",
        "engine/Clock.cpp": '#include "engine/Clock.h"\n#include "engine/Engine.h"\n',
    }, False, ["circle of 3 files: engine/Clock, engine/Engine, engine/Scene"]),
    ("a circle between folders is still named as one", {
        "core/Fade.h": '#include "engine/Scene.h"\n',
        "engine/Scene.h": "",
        "engine/Scene.cpp": '#include "engine/Scene.h"\n#include "core/Fade.h"\n',
    }, False, ["circle: core, engine", "circle of 2 files: core/Fade, engine/Scene"]),
]

failures = 0
for name, files, passes, named in cases:
    with tempfile.TemporaryDirectory() as folder:
        src = pathlib.Path(folder) / "src"
        for path, text in files.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text)
        run = subprocess.run([sys.executable, str(check), str(src)], capture_output=True, text=True)
    problems = []
    if (run.returncode == 0) != passes:
        problems.append(f"exit status {run.returncode}, expected it to {'pass' if passes else 'fail'}")
    problems += [f"does not say {text!r}" for text in named if text not in run.stderr]
    if passes and run.stderr:
        problems.append("complains on a tree it passes")
    for problem in problems:
        print(f"{name}: {problem}\n{run.stdout}{run.stderr}", file=sys.stderr)
    failures += bool(problems)
    print(f"{'ok' if not problems else 'FAILED'}: {name}")
sys.exit(1 if failures else 0)
