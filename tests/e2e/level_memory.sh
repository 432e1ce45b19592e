#!/usr/bin/env bash
# Two hours of game time in one day level, the player's bus standing with traffic and signals
# running around it: resident memory may not grow by 4 MB or more between the tenth minute and
# the end. The countdown is set to three hours so that the level lasts.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$WORK/two_hours.slscript" <<'SCRIPT'
set pref levelno 1
set pref sounds 1
set pref music 1
ads fill off
frames 2
click @GameControler.objectiveok
frames 2
click @GameControler.ButtonControl
set field TimeerScript.min 180
frames 2
expect static Constants.starttime == True
# Ten minutes in: everything the level sets up has been allocated.
frames 36000
print rss
frames 396000
print rss
expect scene == 5
expect static Constants.LevelOver == False
expect field TimeerScript.min >= 50
SCRIPT
"$STOPLINE" --headless --seed 1 --scene 5 --script "$WORK/two_hours.slscript" --data-dir "$WORK/d" > "$WORK/out" \
  || fail "the level did not last two hours: $(tail -n 3 "$WORK/out")"
early=$(sed -n 's/^rss = //p' "$WORK/out" | head -n 1)
late=$(sed -n 's/^rss = //p' "$WORK/out" | tail -n 1)
[ -n "$early" ] && [ -n "$late" ] || fail "no rss printed: $(cat "$WORK/out")"
growth=$((late - early))
echo "resident memory: ${early} kB after 10 min, ${late} kB after 2 h (+${growth} kB)"
[ "$growth" -lt 4096 ] || fail "resident memory grew by ${growth} kB over 110 minutes of play"
