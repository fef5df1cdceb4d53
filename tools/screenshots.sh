#!/usr/bin/env bash
# `make screenshots`: pictures of the main menu, the level selection and each level in play, at
# 1280x720 on Mesa's software renderer (a virtual display of its own), into docs/screenshots/. They are
# the frames the desktop screen tests check: the menu and the level selection as a player first meets
# them, and every level a few seconds into play with nobody steering (the tests' fixed seed), the
# walrus and his item in view.
#   tools/screenshots.sh [build folder, build] [where to, docs/screenshots]
set -euo pipefail
build="${1:-build}"
out="${2:-docs/screenshots}"
tests="$build/bin/desktop_tests"
[[ -x "$tests" ]] || { echo "No $tests: build first (make screenshots does)." >&2; exit 1; }
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
ICEFLOE_SCREENSHOTS="$shots" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 "$tests" --gtest_brief=1 \
  --gtest_filter='WindowSizes/ScreensTest.*/1280x720:Levels/LevelViewTest.*'
mkdir -p "$out"
cp "$shots/1280x720-main-menu.png" "$out/menu.png"
cp "$shots/1280x720-level-select-1.png" "$out/level-select.png"
for level in 1 2 3 4 5; do
  cp "$shots/1280x720-level-$level.png" "$out/level-$level.png"
done
echo "The pictures are in $out/:"
ls -l "$out"
