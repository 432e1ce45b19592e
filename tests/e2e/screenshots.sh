#!/usr/bin/env bash
# Real screenshots, rendered offscreen as a player would see them: the main menu, the bus shop
# with each of its buses, and level 1 while driving: a street by day and by night from the chase
# view, the first stop with its bay by the kerb, passengers boarding there by day and by night,
# and a junction with lights and crossing traffic ahead, by day and by night (the bus's headlights
# on the road before it); each bus's inside at the first stop and the driver's seat view, by day
# and by night. Each must be a picture rather than a blank (luminance variance above a floor), the
# shop's buses must differ,
# and night must differ from day. The PNGs stay in $WORK, in the build folder. A scene whose
# content is not built yet is skipped with a message.
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; }

# A picture with nothing on it has no variance; the plainest real screen here has well over this.
floor=0.002

# Value after a word on the stopline's screenshot line ("... interface 15 ...").
field() { awk -v k="$2" '{for (i = 1; i < NF; i++) if ($i == k) { print $(i + 1); exit }}' <<<"$1"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# name, then the run's arguments; leaves the screenshot line in $line.
shot() {
  local name=$1; shift
  local out
  out=$("$STOPLINE" --headless --seed 1 "$@" --data-dir "$WORK/data-$name" --screenshot "$WORK/$name.png" 2> "$WORK/$name.err") ||
    fail "$name: exit $? ($(cat "$WORK/$name.err"))"
  line=$(grep '^screenshot ' <<<"$out") || fail "$name: no screenshot line in: $out"
  [ -s "$WORK/$name.png" ] || fail "$name: no PNG written"
  echo "$line"
}

not_blank() {
  local v
  v=$(field "$line" variance)
  above "$v" "$floor" || fail "$1 looks blank: luminance variance $v (floor $floor)"
}

# One script played by day and by night (build indices 5 and 6): NAME_day and NAME_night, each a
# picture. With "differ", the two must not be the same picture.
day_and_night() {
  local name=$1 script=$2 differ=${3:-}
  shot "${name}_day" --scene 5 --seed 7 --script "$script"
  not_blank "${name}_day"
  shot "${name}_night" --scene 6 --seed 7 --script "$script"
  not_blank "${name}_night"
  if [ -n "$differ" ] && cmp -s "$WORK/${name}_day.png" "$WORK/${name}_night.png"; then
    fail "$name looks the same by day and by night"
  fi
}

# 1. Main menu: an interface screen.
shot main_menu --scene 1 --frames 30
if [ "$(field "$line" interface)" = 0 ]; then skip "main_menu (scene 1) has no interface yet"; else not_blank main_menu; fi

# 2. The bus shop, paged to each bus in turn.
for n in 0 1 2 3; do
  { echo "frames 5"; for _ in $(seq 1 "$n"); do echo "click @vehicleSelection.NextVehicle"; done; echo "frames 30"; } \
    > "$WORK/shop$n.slscript"
  shot "bus_shop_$n" --scene 2 --script "$WORK/shop$n.slscript"
  not_blank "bus_shop_$n"
  [ "$(field "$line" camera)" = 1 ] || fail "bus_shop_$n was drawn without a camera"
done
for a in 0 1 2; do
  for b in $(seq $((a + 1)) 3); do
    cmp -s "$WORK/bus_shop_$a.png" "$WORK/bus_shop_$b.png" && fail "the shop shows buses $a and $b alike"
  done
done

# 2. Level 1 by day and by night, at the same spot: the bus has driven for a few seconds from the
# start on the same seed. Only once the level scenes hold a city and a camera.
shot level_probe --scene 5 --frames 2
if [ "$(field "$line" meshes)" = 0 ] || [ "$(field "$line" camera)" = 0 ]; then
  skip "the day level (scene 5) has no city or no camera yet"
  echo "screenshots: ok"
  exit 0
fi
cat > "$WORK/drive.slscript" <<'SCRIPT'
set pref levelno 1
set pref unlocklevelno 1
set pref vehicle 0
frames 30
click @GameControler.objectiveok
frames 2
click @GameControler.ButtonControl
frames 2
press @GameControler.RaceButtonPressed
wait 4
print speed
expect speed > 1
SCRIPT
for s in "5 level_day" "6 level_night"; do
  set -- $s
  shot "$2" --scene "$1" --seed 7 --script "$WORK/drive.slscript"
  not_blank "$2"
  [ "$(field "$line" camera)" = 1 ] || fail "$2 was drawn without a camera"
  declare "lum_$2=$(field "$line" luminance)"
done
cmp -s "$WORK/level_day.png" "$WORK/level_night.png" && fail "day and night screenshots are identical"
# Night is darker than day by a clear margin, not by a few pixels.
above "$lum_level_day" "$(awk -v n="$lum_level_night" 'BEGIN { print n + 0.08 }')" ||
  fail "night (luminance $lum_level_night) is not clearly darker than day ($lum_level_day)"

# 3. By day: the first stop, reached and parked in (pulled over from the lane to the kerb-side
# bay), seen in the door view; then, boarded and on again, the junction with lights beyond it.
{
  printf 'set pref levelno 1\nset pref unlocklevelno 1\nset pref vehicle 1\nframes 30\n'
  printf 'click @GameControler.objectiveok\nframes 2\nclick @GameControler.ButtonControl\nframes 2\n'
  cat "$E2E_DIR/level/pull_into_first_bay.slscript"
  printf 'expect active @GameControler.BusDoor == True\n'
} > "$WORK/stop.slscript"
shot bus_stop --scene 5 --seed 7 --script "$WORK/stop.slscript"
not_blank bus_stop
# Straight on from the bay, as it comes up to the junction: 4 seconds bring it to the crossing.
{ cat "$WORK/stop.slscript"; printf 'click @GameControler.BusDoor\nwait 20\nads close\npress @GameControler.RaceButtonPressed\nwait 4\nads close\nexpect speed > 1\n'; } \
  > "$WORK/junction.slscript"
shot junction --scene 5 --seed 7 --script "$WORK/junction.slscript"
not_blank junction
for name in bus_stop junction; do
  cmp -s "$WORK/level_day.png" "$WORK/$name.png" && fail "$name shows the same picture as the street"
done

# 4. Boarding, close up in the door view, by day and by night: the doors are open and the picked
# passengers are on their way in, in mid-stride.
{ cat "$WORK/stop.slscript"; printf 'click @GameControler.BusDoor\nwait 1.5\n'; } > "$WORK/boarding.slscript"
day_and_night boarding "$WORK/boarding.slscript" differ
cmp -s "$WORK/bus_stop.png" "$WORK/boarding_day.png" && fail "boarding shows the same picture as the stop before the doors opened"

# 5. By night, the same junction as the bus comes up to it: its signal lamps glow, the traffic
# crossing it and the bus's headlights light the road, and parked cars stand along the kerbs.
shot junction_night --scene 6 --seed 7 --script "$WORK/junction.slscript"
not_blank junction_night
cmp -s "$WORK/junction.png" "$WORK/junction_night.png" && fail "the junction by day and by night are identical"

# 6. Each bus's inside, by day and by night: parked at the first stop with the doors open and the
# passengers in their seats, seen from the door view through the windows and the open door (the
# scripted pull into the bay is steered for the city buses' and the coach's lock; the tourer, with
# less of it, is seen in the door view on the road instead); then the driver's seat view with its
# dashboard, wheel and mirrors, on the road.
for v in 0 1 2 3; do
  if [ "$v" -lt 3 ]; then
    { sed "s/^set pref vehicle 1$/set pref vehicle $v/" "$WORK/stop.slscript"; printf 'click @GameControler.BusDoor\nwait 9\n'; } \
      > "$WORK/inside$v.slscript"
  else
    sed -e "s/^set pref vehicle 0$/set pref vehicle $v/" \
      -e '/^wait 4$/i click @CameraController.CamBtnClick\nclick @CameraController.CamBtnClick\nclick @CameraController.CamBtnClick\nclick @CameraController.CamBtnClick\nclick @CameraController.CamBtnClick' \
      "$WORK/drive.slscript" > "$WORK/inside$v.slscript"
  fi
  day_and_night "inside_$v" "$WORK/inside$v.slscript" differ
done
for a in 0 1 2; do
  for b in $(seq $((a + 1)) 3); do
    cmp -s "$WORK/inside_${a}_day.png" "$WORK/inside_${b}_day.png" && fail "buses $a and $b look alike inside"
  done
done
{ sed '/^wait 4$/i click @CameraController.CamBtnClick' "$WORK/drive.slscript"; } > "$WORK/cockpit.slscript"
day_and_night cockpit "$WORK/cockpit.slscript"
cmp -s "$WORK/level_day.png" "$WORK/cockpit_day.png" && fail "the driver's seat view shows the chase view's picture"
ls "$WORK"/*.png
echo "screenshots: ok"
