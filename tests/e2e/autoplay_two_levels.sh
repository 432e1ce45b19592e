#!/usr/bin/env bash
# The computer plays level 1 by day and then level 2 by night on one data dir, as a new player
# would: each completed level pays 1500 and unlocks the next one.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
data="$WORK/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$STOPLINE" --headless --autoplay --level 1 --mode day --seed 1 --data-dir "$data" || fail "level 1 by day"
printf 'expect pref cash == 1500\nexpect pref unlocklevelno == 2\nexpect pref levelno == 2\n' > "$WORK/after1.slscript"
"$STOPLINE" --headless --script "$WORK/after1.slscript" --data-dir "$data" || fail "saved state after level 1"

"$STOPLINE" --headless --autoplay --level 2 --mode night --seed 2 --data-dir "$data" || fail "level 2 by night"
printf 'expect pref cash == 3000\nexpect pref unlocklevelno == 3\n' > "$WORK/after2.slscript"
"$STOPLINE" --headless --script "$WORK/after2.slscript" --data-dir "$data" || fail "saved state after level 2"

# A level that is still locked is refused.
set +e
"$STOPLINE" --headless --autoplay --level 9 --data-dir "$data" > "$WORK/locked.out" 2> "$WORK/locked.err"
rc=$?
set -e
[ "$rc" = 1 ] || fail "locked level exit $rc"
grep -q "level 9 is still locked" "$WORK/locked.err" || fail "no clear message for a locked level: $(cat "$WORK/locked.err")"
echo "autoplay two levels: ok"
