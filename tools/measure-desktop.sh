#!/usr/bin/env bash
# Measures the desktop game on a virtual display (Xvfb, 1280x720, Mesa's software renderer): the
# time to the first menu frame, the processor time and peak memory of an idle menu, and for every
# quality preset a running level with waves: its processor time, peak memory (VmHWM) and the
# intervals between presented frames (buffer swap to buffer swap), counted once the waves move.
#   tools/measure-desktop.sh [build/bin/icefloe] [seconds of a level, 30 or more] [presets, "0 1 2 3 4"]
# The game holds Mesa's software rasteriser to at most eight threads (LP_NUM_THREADS, unless it is
# set already); the machine's load (uptime) is printed with every level, as other work skews the
# frame times.
set -euo pipefail
game="${1:-build/bin/icefloe}"
seconds="${2:-37}"
presets="${3:-0 1 2 3 4}"
scene="${SCENE:-1}"
if ! command -v xvfb-run >/dev/null || [[ ! -x /usr/bin/time ]]; then
  echo "This needs xvfb-run (package xvfb) and /usr/bin/time (package time)." >&2
  exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The level's waves start when the quality adaption first finds the frame rate high: its first 10 s
# take in the start's freeze (frames of no game time, whose mean is no number and counts as steady),
# so that is after its second, about 21 s in. The frames before the waves move are left out.
after=23

run() {  # scene seconds [more options] -> frame stats and /usr/bin/time lines
  local s="$1" t="$2"
  shift 2
  xvfb-run -a -s '-screen 0 1280x720x24' /usr/bin/time -v "$game" --windowed --size 1280x720 --data-dir "$data" --seed 1 \
    --scene "$s" --quit-after "$t" --frame-stats "$@" 2>&1
}
field() { sed -n "s/.*$2 *//p" <<<"$1" | head -n 1; }

first=$(run 0 0)
menu=$(run 0 10)
echo "start to the first menu frame: $(field "$first" 'first frame:')"
echo "idle menu, 10 s: $(field "$menu" 'Percent of CPU this job got:') of a core," \
     "peak memory $(( $(field "$menu" 'Maximum resident set size (kbytes):') / 1024 )) MiB"
for q in $presets; do
  level=$(run "$scene" "$seconds" --quality "$q" --stats-after "$after")
  echo "level $scene, $(sed -n 's/^renderer: .*quality \([A-Za-z ]*\) (.*/\1/p' <<<"$level"):" \
       "$(field "$level" 'Percent of CPU this job got:') of a core," \
       "peak memory $(( $(field "$level" 'Maximum resident set size (kbytes):') / 1024 )) MiB"
  grep -E '^(frame time|presented)' <<<"$level" | sed 's/^/    /'
  echo "    load average: $(cut -d' ' -f1-3 /proc/loadavg)"
done
