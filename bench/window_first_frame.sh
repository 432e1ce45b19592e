#!/usr/bin/env bash
# How long a player waits for the window's first frame: from starting `stopline` to the first
# frame shown in its window, over RUNS fresh starts (default 10), as median, fastest and slowest.
# The game writes the moment on its log ("window: first frame shown at N ms unix time").
#
#   bench/window_first_frame.sh [BUILD]        (BUILD: default build/default)
#
# Needs a display: DISPLAY as given, or else a private Xvfb (1280x720x24) on DISPLAY_NUMBER
# (default 177) for the run.
set -euo pipefail
build=${1:-build/default}
runs=${RUNS:-10}
game="$build/stopline"
[ -x "$game" ] || { echo "window_first_frame.sh: no game at $game" >&2; exit 2; }
work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb > /dev/null || { echo "window_first_frame.sh: no DISPLAY and no Xvfb" >&2; exit 2; }
  export DISPLAY=":${DISPLAY_NUMBER:-177}"
  Xvfb "$DISPLAY" -screen 0 1280x720x24 > /dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
fi
times=()
for i in $(seq "$runs"); do
  data="$work/data$i"
  start=$(date +%s%3N)
  "$game" --frames 10 --data-dir "$data" > /dev/null 2>&1 || { echo "window_first_frame.sh: run $i failed" >&2; exit 1; }
  shown=$(awk '/window: first frame shown at/ { for (i = 1; i < NF; i++) if ($i == "at") { print $(i + 1); exit } }' \
    "$data/stopline.log")
  [ -n "$shown" ] || { echo "window_first_frame.sh: run $i logged no first frame" >&2; exit 1; }
  times+=($((shown - start)))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "window first frame: median %d ms, fastest %d, slowest %d (%d runs)\n", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
