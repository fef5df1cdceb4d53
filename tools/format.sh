#!/usr/bin/env bash
# The code's one layout (.clang-format, with Debian 12's clang-format 14):
#   tools/format.sh          rewrites every C and C++ file that git tracks in it
#   tools/format.sh --check  changes nothing; fails and names the files that drift from it
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
# The list is taken whole first: a failing git (no repository, no git) stops here.
if ! listed=$(git ls-files '*.c' '*.cpp' '*.h'); then
  echo "format: git cannot list the code's files here" >&2
  exit 1
fi
mapfile -t files <<<"$listed"
if [[ -z "$listed" ]]; then
  echo "format: git lists no C or C++ files here" >&2
  exit 1
fi
if [[ "${1:-}" == "--check" ]]; then
  drift=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || drift+=("$f")
  done
  if [[ ${#drift[@]} -gt 0 ]]; then
    echo "These files drift from the code's layout (make format mends them):" >&2
    printf '  %s\n' "${drift[@]}" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files as laid out"
else
  clang-format -i "${files[@]}"
fi
