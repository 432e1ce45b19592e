#!/usr/bin/env bash
# The day level with the bus left standing for three minutes, no input: traffic queues behind it,
# gives way and goes round, and none of it pushes the bus. No traffic runs a red light, and the
# mix of all the traffic about the bus never clips.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
# Level 1 with sound on, as a first run would set it up.
printf 'set pref levelno 1\nset pref unlocklevelno 1\nset pref sounds 0\n' > "$WORK/prefs.slscript"
"$STOPLINE" --headless --script "$WORK/prefs.slscript" --data-dir "$WORK/data" > /dev/null
cat > "$WORK/stand.slscript" <<'SCRIPT'
until active GameControler.ObjectiveDialoge == True within 20
click @GameControler.objectiveok
until active GameControler.controldialoge == True within 5
click @GameControler.ButtonControl
wait 2
log clear
print position player
wait 180
print position player
expect logged~ "traffic crossed a stop line on red" == 0
print audio rms
print audio clipped
expect audio clipped < 0.001
SCRIPT
# The traffic is drawn at random: a fixed seed plays the same three minutes on every run.
"$STOPLINE" --headless --scene 5 --seed 1 --script "$WORK/stand.slscript" --data-dir "$WORK/data" | tee "$WORK/out"
grep '^position player' "$WORK/out" | awk '
  NR == 1 { x = $4; z = $6 }
  NR == 2 { d = sqrt(($4 - x) ^ 2 + ($6 - z) ^ 2)
            printf "the bus moved %.3f m in three minutes\n", d
            if (d >= 0.3) { print "FAIL: traffic moved the standing bus"; exit 1 } }'
