#!/usr/bin/env bash
# Starts the desktop game, or says how to run it headless where there is no display.
set -euo pipefail
game="$1"; shift || true
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  echo "There is no display here, so the game's window cannot open." >&2
  echo "Run the game headless instead:  build/bin/icefloe-sim --scene 1 --seconds 20" >&2
  echo "or draw it on a virtual display: xvfb-run -a -s '-screen 0 1280x720x24' $game --quit-after 10 --screenshot shot.png" >&2
  exit 1
fi
if [[ ! -x "$game" ]]; then
  echo "The desktop game was not built ($game is missing)." >&2
  exit 1
fi
exec "$game" "$@"
