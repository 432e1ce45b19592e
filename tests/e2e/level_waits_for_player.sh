#!/usr/bin/env bash
# A level waits for a player who has gone (level/waits_for_player.slscript): away with the
# accelerator held, the clock and the bus stand still, and the pause dialog is there on return,
# under the app-open ad after a long absence.
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$STOPLINE" --headless --scene 5 --seed 1 --script "$E2E_DIR/level/waits_for_player.slscript" --data-dir "$WORK/d" \
  > "$WORK/out" || fail "the level did not wait for the player: exit $?"
mapfile -t times < <(grep '^text TimeerScript.time = ' "$WORK/out")
mapfile -t places < <(grep '^position player = ' "$WORK/out")
[ ${#times[@]} -eq 4 ] && [ ${#places[@]} -eq 2 ] || fail "unexpected output: $(cat "$WORK/out")"
[ "${times[0]}" = "${times[1]}" ] || fail "the level clock ran while the player was away: ${times[0]} then ${times[1]}"
[ "${times[2]}" = "${times[3]}" ] || fail "the level clock ran behind the app-open ad: ${times[2]} then ${times[3]}"
[ "${places[0]}" = "${places[1]}" ] || fail "the bus moved while the player was away: ${places[0]} then ${places[1]}"
echo "level waits for the player: ok"
