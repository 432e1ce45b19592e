#!/usr/bin/env bash
# Level 1 by day played by the computer on many seeds, from the boot scene: how many it completes.
# Not part of the test suite (it takes a few minutes); run it after a change to driving or
# traffic. Usage: bench/autoplay_seeds.sh [STOPLINE] [FIRST] [LAST] [LEVEL] [MODE]
set -euo pipefail
STOPLINE=${1:-build/default/stopline}
first=${2:-1}
last=${3:-60}
level=${4:-1}
mode=${5:-day}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_one() {
  seed=$1
  dir="$WORK/$seed"
  mkdir -p "$dir"
  printf 'set pref unlocklevelno 15\n' > "$dir/unlock.slscript"
  "$STOPLINE" --headless --script "$dir/unlock.slscript" --data-dir "$dir/data" > /dev/null
  if "$STOPLINE" --headless --autoplay --level "$LEVEL" --mode "$MODE" --seed "$seed" --data-dir "$dir/data" \
      > "$dir/out" 2>&1; then
    echo "ok   seed $seed"
  else
    echo "FAIL seed $seed: $(tail -n 1 "$dir/out")"
  fi
}
export -f run_one
export STOPLINE WORK="$work" LEVEL="$level" MODE="$mode"
seq "$first" "$last" | xargs -P "${JOBS:-6}" -I{} bash -c 'run_one "$@"' _ {} | sort -k3 -n | tee "$work/summary"
echo "level $level $mode: $(grep -c '^ok' "$work/summary") of $((last - first + 1)) seeds completed"
