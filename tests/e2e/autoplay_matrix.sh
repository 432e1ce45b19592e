#!/usr/bin/env bash
# Every level, day and night, on five seeds, played by the computer from the boot scene.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
jobs=()
for level in $(seq 1 15); do
  for mode in day night; do
    for seed in 1 2 3 4 5; do jobs+=("$level $mode $seed"); done
  done
done
# Draws that once left the bus askew in the Park bay, a corner off its markers, until time ran out.
jobs+=("1 day 49" "1 day 63" "1 day 102")
run_one() {
  read -r level mode seed <<< "$1"
  dir="$WORK/$level-$mode-$seed"
  mkdir -p "$dir"
  printf 'set pref unlocklevelno 15\n' > "$dir/unlock.slscript"
  "$STOPLINE" --headless --script "$dir/unlock.slscript" --data-dir "$dir/data" > /dev/null
  if "$STOPLINE" --headless --autoplay --level "$level" --mode "$mode" --seed "$seed" --data-dir "$dir/data" \
      > "$dir/out" 2>&1; then
    echo "ok   level $level $mode seed $seed"
  else
    echo "FAIL level $level $mode seed $seed: $(tail -n 1 "$dir/out")"
    return 1
  fi
}
export -f run_one
export STOPLINE WORK
printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} | tee "$WORK/summary" || true
failed=$(grep -c '^FAIL' "$WORK/summary" || true)
echo "$(grep -c '^ok' "$WORK/summary") passed, $failed failed"
[ "$failed" = 0 ]
