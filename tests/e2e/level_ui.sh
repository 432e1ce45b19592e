#!/usr/bin/env bash
# Level 1 as a new player meets it, from boot with the ads as they come (ui/boot_to_level.slscript):
# every driving control, the speedometer and the objective text stand clear of the banner and the
# medium rectangle; the route guide names a stop and its distance falls while the bus drives at
# it; under the pause dialog the minimap takes no touch and time stands still. Then the computer
# plays level 1 to the end: after the first stop the guide names the other one.
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

out="$WORK/level.out"
"$STOPLINE" --headless --script "$E2E_DIR/ui/boot_to_level.slscript" --data-dir "$WORK/d1" --seed 3 > "$out" \
  2> "$WORK/level.err" || fail "boot to level 1: $(cat "$WORK/level.err")"

value() { grep -F "$1 = " "$out" | sed -n "${2:-1}p" | sed 's/^.* = //'; }
banner=$(value "ads rect banner")
mrec=$(value "ads rect mrec")
[ "$banner" != none ] && [ -n "$banner" ] || fail "no banner on the level: '$banner'"
[ "$mrec" != none ] && [ -n "$mrec" ] || fail "no medium rectangle beside the objective: '$mrec'"

# x y w h of two rectangles: overlap of more than half a pixel either way.
overlaps() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
  exit !(p[1] < q[1] + q[3] - 0.5 && q[1] < p[1] + p[3] - 0.5 && p[2] < q[2] + q[4] - 0.5 && q[2] < p[2] + p[4] - 0.5) }'; }

checked=0
while IFS= read -r line; do
  target=${line#rect }
  target=${target%% = *}
  r=${line##* = }
  overlaps "$r" "$banner" && fail "$target ($r) lies under the banner ($banner)"
  case $target in
    */ObjectiveDialog/*) overlaps "$r" "$mrec" && fail "$target ($r) lies under the medium rectangle ($mrec)" ;;
  esac
  checked=$((checked + 1))
done < <(grep '^rect ' "$out")
[ "$checked" -ge 20 ] || fail "only $checked rectangles were printed"

before=$(value "field RouteGuide.distance" 1)
after=$(value "field RouteGuide.distance" 2)
awk -v a="$before" -v b="$after" 'BEGIN { exit !(b < a - 5) }' ||
  fail "the distance to the stop did not fall while driving at it: $before m, then $after m"
[ "$(value "text TimeerScript.time" 1)" = "$(value "text TimeerScript.time" 2)" ] ||
  fail "the level timer ran under the pause dialog"

# The whole level by the computer player: the guide's next stop is the one it heads for after
# boarding, and not the first one.
ap="$WORK/autoplay.out"
"$STOPLINE" --headless --autoplay --level 1 --mode day --seed 1 --data-dir "$WORK/d2" > "$ap" 2>&1 ||
  fail "autoplay of level 1: $(tail -5 "$ap")"
first=$(grep -m1 'route guide: next stop' "$ap" | sed 's/.*route guide: next stop \([^,]*\),.*/\1/')
second_line=$(grep -A100 'boarding done' "$ap" | grep -m1 'heading for the stop') ||
  fail "no second stop after boarding: $(cat "$ap")"
heading=$(sed 's/.*heading for the stop \([^;]*\);.*/\1/' <<<"$second_line")
guide=$(sed 's/.*route guide: next stop \([^,]*\),.*/\1/' <<<"$second_line")
[ "$guide" = "$heading" ] || fail "after boarding the guide names $guide, the bus heads for $heading"
[ "$guide" != "$first" ] || fail "after boarding the guide still names the first stop $first"
grep -q 'result: level complete' "$ap" || fail "level 1 was not completed: $(tail -3 "$ap")"
echo "level ui: ok ($checked rectangles clear of the ads; $before m to $after m; next stop $first, then $guide)"
