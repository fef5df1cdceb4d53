#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for SECONDS each, JOBS at a time, starting from the seed
# corpus kept in the repository (fuzz/corpus/<name>). New inputs the fuzzer finds go to
# <build>/corpus/<name>; an input that breaks a target is kept as <build>/artifacts/<name>-crash-...
# and the run fails, naming it.
#   tools/run-fuzz.sh BUILD_DIR SECONDS JOBS
set -euo pipefail
build="$1"
seconds="${2:-60}"
jobs="${3:-2}"
seeds="$(cd "$(dirname "$0")/.." && pwd)/fuzz/corpus"
mkdir -p "$build/artifacts"

run_one() {
  local name="$1" build="$2" seconds="$3" seeds="$4"
  mkdir -p "$build/corpus/$name"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 \
      "$build/corpus/$name" "$seeds/$name" > "$build/fuzz_$name.log" 2>&1; then
    echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_$name.log" | grep -o '[0-9]*$') inputs in ${seconds} s, no fault"
  else
    echo "fuzz $name: FAILED (see $build/fuzz_$name.log)"
    tail -40 "$build/fuzz_$name.log"
    return 1
  fi
}
export -f run_one

names=()
for target in "$build"/fuzz/fuzz_*; do names+=("$(basename "$target" | sed 's/^fuzz_//')"); done
[[ ${#names[@]} -gt 0 ]] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds" "$seeds"
