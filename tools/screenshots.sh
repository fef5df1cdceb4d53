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
# A check that fails names its fault; the pictures taken are kept all the same, and the run fails.
status=0
ICEFLOE_SCREENSHOTS="$shots" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 "$tests" --gtest_brief=1 \
  --gtest_filter='WindowSizes/ScreensTest.*/1280x720:Levels/LevelViewTest.*:InViewTest.*' || status=$?
mkdir -p "$out"
keep() {  # the test's name for a picture, the name it is kept under
  if [[ -f "$shots/1280x720-$1.png" ]]; then
    cp "$shots/1280x720-$1.png" "$out/$2.png"
  else
    echo "No picture of $1 was taken." >&2
    status=1
  fi
}
keep menu menu
keep level-select-1 level-select
for level in 1 2 3 4 5; do keep "level-$level" "level-$level"; done
echo "The pictures are in $out/:"
ls -l "$out"
[[ $status -eq 0 ]] || echo "Some checks failed (above): look at those pictures before keeping them." >&2
exit $status
