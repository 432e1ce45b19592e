#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window when there is a display, otherwise a
# headless demo in which the computer plays level 1 and prints what happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >/dev/null
bin=build/default/stopline
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "No display found: playing a headless demo."
exec "$bin" --headless --autoplay --data-dir "$(mktemp -d)" "$@"
