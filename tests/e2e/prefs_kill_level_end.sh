#!/usr/bin/env bash
# A level-1 autoplay killed at each of its fdatasync calls and at each of its pwrite calls, the
# way a crash stops it: every time, the next start finds either the progress from before the
# level or the whole result of it (cash, unlocked level, next level, rate-us counter), never a
# paid level that is still locked. A run that is not killed has the whole result.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}" "${KILL_AT_CALL:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
# A sanitized build must not object to a library loaded before its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

printf 'set pref cash 100\nset pref rateuscounter 0\n' > "$WORK/seed.slscript"
printf 'print pref cash\nprint pref unlocklevelno\nprint pref levelno\nprint pref rateuscounter\n' \
  > "$WORK/read.slscript"
new=$'pref cash = 1600\npref unlocklevelno = 2\npref levelno = 2\npref rateuscounter = 1'

# The saved state after a run on a fresh copy of the seeded folder, killed at $1 (or not: "").
run() {
  local data="$WORK/data-${1:-none}"
  data=${data//:/-}
  rm -rf "$data"
  "$STOPLINE" --headless --script "$WORK/seed.slscript" --data-dir "$data" > /dev/null
  set +e
  SL_KILL_AT="$1" SL_KILL_COUNTS="$WORK/counts" LD_PRELOAD="$KILL_AT_CALL" \
    "$STOPLINE" --headless --autoplay --level 1 --mode day --seed 1 --data-dir "$data" > "$WORK/run.out" 2>&1
  rc=$?
  set -e
  state=$("$STOPLINE" --headless --script "$WORK/read.slscript" --data-dir "$data" 2> "$WORK/read.err") ||
    fail "after a kill at $1 the store does not read: $(cat "$WORK/read.err")"
}

run ""
[ "$rc" = 0 ] || fail "the autoplay without a kill failed ($rc): $(tail -3 "$WORK/run.out")"
[ "$state" = "$new" ] || fail "the level's result was not saved: $state"
read -r _ syncs _ writes < "$WORK/counts"
[ "$syncs" -gt 0 ] && [ "$writes" -gt 0 ] || fail "no calls counted ($syncs syncs, $writes writes)"

old=0 whole=0
for kind in fdatasync pwrite; do
  total=$syncs
  [ "$kind" = pwrite ] && total=$writes
  for ((n = 1; n <= total; n++)); do
    run "$kind:$n"
    [ "$rc" = 137 ] || fail "$kind $n of $total did not kill the run (exit $rc)"
    if [ "$state" = "$new" ]; then
      whole=$((whole + 1))
    elif grep -qx 'pref cash = 100' <<<"$state" && ! grep -qx 'pref unlocklevelno = 2' <<<"$state" &&
      ! grep -qx 'pref levelno = 2' <<<"$state" && ! grep -qx 'pref rateuscounter = 1' <<<"$state"; then
      old=$((old + 1))
    else
      fail "killed at $kind $n of $total, the store holds part of the level's result: $(tr '\n' ' ' <<<"$state")"
    fi
  done
done
[ "$old" -gt 0 ] && [ "$whole" -gt 0 ] || fail "the kills never fell on both sides of the level's end ($old before, $whole after)"
echo "prefs kill at level end: ok ($syncs fdatasync and $writes pwrite points: $old before the end, $whole after)"
