#!/usr/bin/env bash
# --fps-report closes a drawing run with one line over the frames drawn; a run that draws
# nothing reports no frames rather than a made-up rate.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
pattern='^fps: frames [0-9]+ median [0-9]+\.[0-9] p10 [0-9]+\.[0-9] min [0-9]+\.[0-9]$'

out=$("$STOPLINE" --headless --scene 1 --frames 5 --data-dir "$WORK/data" --screenshot "$WORK/menu.png" \
  --fps-report --uncapped) || fail "screenshot run: exit $?"
line=$(grep '^fps: ' <<<"$out") || fail "no fps line in: $out"
grep -Eq "$pattern" <<<"$line" || fail "malformed: $line"
grep -q '^fps: frames 1 ' <<<"$line" || fail "a screenshot draws one frame: $line"
awk '{ exit !($5 > 0) }' <<<"$line" || fail "no rate for the drawn frame: $line"

# Without the flag there is no line.
out=$("$STOPLINE" --headless --scene 1 --frames 5 --data-dir "$WORK/data" --screenshot "$WORK/menu2.png")
grep -q '^fps: ' <<<"$out" && fail "fps line without --fps-report"
echo "fps report: ok"
