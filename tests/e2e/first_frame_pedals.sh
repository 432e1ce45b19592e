#!/usr/bin/env bash
# Pedals held while a level loads, and again right after a restart, must never crash the level
# (level/first_frame_pedals.slscript).
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
"$STOPLINE" --headless --scene 5 --seed 1 --script "$E2E_DIR/level/first_frame_pedals.slscript" --data-dir "$WORK/d" ||
  { echo "FAIL: pedals in the first frame of a level: exit $?" >&2; exit 1; }
echo "first-frame pedals: ok"
