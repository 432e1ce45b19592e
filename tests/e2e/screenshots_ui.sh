#!/usr/bin/env bash
# Screenshots of the interface as a player sees it: the front end walked from boot with the ads as
# they come (the main menu over its city, the shop's showroom, the level map and the mode choice),
# by day and by night as the clock says; level 1 reached from boot with the banner and the medium
# rectangle on screen, the full map with the route, each of the six camera views while driving, one
# by night, and the level complete dialog by day and by night. Each must be a picture, not a blank;
# the camera views must differ from one another, and each front-end screen by night from the same by
# day. The PNGs stay in $WORK, in the build folder.
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

floor=0.002
field() { awk -v k="$2" '{for (i = 1; i < NF; i++) if ($i == k) { print $(i + 1); exit }}' <<<"$1"; }

# name, script, then the run's arguments.
shot() {
  local name=$1 script=$2; shift 2
  local out
  # A fixed seed: the stops and the traffic in the picture are the same on every run.
  out=$("$STOPLINE" --headless --seed 1 --script "$script" "$@" --data-dir "$WORK/data-$name" --screenshot "$WORK/$name.png" \
    2> "$WORK/$name.err") || fail "$name: exit $? ($(cat "$WORK/$name.err"))"
  line=$(grep '^screenshot ' <<<"$out") || fail "$name: no screenshot line in: $out"
  [ -s "$WORK/$name.png" ] || fail "$name: no PNG written"
  awk -v v="$(field "$line" variance)" -v f="$floor" 'BEGIN { exit !(v > f) }' || fail "$name looks blank: $line"
  echo "$name: $line"
}

# 0. The front end from boot, with the ads as they come: a headless run's clock stands at midday,
# and twelve hours on it is midnight. Each screen is reached the way a player reaches it.
front() {
  local clock=$1 upto=$2
  [ -n "$clock" ] && echo "clock +$clock"
  cat <<'SCRIPT'
set pref sounds 0
set pref unlocklevelno 4
set pref levelno 3
until ads shown ~ appopen within 15
ads close
until scene == 1 within 30
frames 60
SCRIPT
  [ "$upto" = menu ] && return
  printf 'click @MainMenuScipt.PlayClicked\nuntil scene == 2 within 2\nwait 2\nads close\nframes 40\n'
  [ "$upto" = shop ] && return
  printf 'click @vehicleSelection.Play\nuntil scene == 3 within 2\nwait 2\nads close\nframes 10\n'
  [ "$upto" = levels ] && return
  printf 'click @LevelSelectionScript.LevelSelect(3)\nuntil scene == 4 within 2\nwait 2\nads close\nframes 10\n'
}
for screen in menu shop levels mode; do
  for time in day night; do
    front "$([ $time = night ] && echo 43200)" "$screen" > "$WORK/front_${screen}_$time.slscript"
    shot "${screen}_$time" "$WORK/front_${screen}_$time.slscript"
    [ "$(field "$line" ads)" -ge 1 ] || fail "${screen}_$time: the banner is not drawn: $line"
    declare "lum_${screen}_$time=$(field "$line" luminance)"
    # The menu and the shop stand in the city: a 3D view behind the interface.
    case $screen in menu | shop) [ "$(field "$line" camera)" = 1 ] || fail "${screen}_$time has no 3D view: $line" ;; esac
  done
  cmp -s "$WORK/${screen}_day.png" "$WORK/${screen}_night.png" && fail "$screen: day and night are alike"
  lum_day=lum_${screen}_day lum_night=lum_${screen}_night
  awk -v d="${!lum_day}" -v n="${!lum_night}" 'BEGIN { exit !(d > n + 0.05) }' ||
    fail "$screen: night (luminance ${!lum_night}) is not darker than day (${!lum_day})"
done

# 1. From boot, with the ads as they come: the objective dialog beside the medium rectangle.
shot level_ads "$E2E_DIR/ui/objective.slscript"
[ "$(field "$line" ads)" -ge 2 ] || fail "level_ads: the banner and the medium rectangle are not both drawn: $line"

# A level-1 start with the steering buttons chosen, then what the case adds.
drive() {
  cat <<SCRIPT
set pref sounds 0
set pref levelno 1
set pref unlocklevelno 1
frames 30
click @GameControler.objectiveok
click @GameControler.ButtonControl
$1
SCRIPT
}

# 2. The full map, with the route, the stop and the bus.
drive "press @GameControler.RaceButtonPressed
wait 2
click @MapManager.zoom
frames 2
expect timescale == 0" > "$WORK/map.slscript"
shot full_map "$WORK/map.slscript" --scene 5

# 3. Every camera view while driving: the camera button pressed 0 to 5 times.
sums=""
for v in 0 1 2 3 4 5; do
  presses=""
  for ((i = 0; i < v; i++)); do presses+="click @CameraController.CamBtnClick"$'\n'; done
  drive "${presses}press @GameControler.RaceButtonPressed
wait 3" > "$WORK/view$v.slscript"
  shot "view$v" "$WORK/view$v.slscript" --scene 5
  sums+="$(field "$line" luminance) $(field "$line" rgb)"$'\n'
done
[ "$(sort -u <<<"$sums" | grep -c .)" -eq 6 ] || fail "two camera views gave the same picture: $sums"

# 4. By night, the readout and the beacon over the street lights.
drive "press @GameControler.RaceButtonPressed
wait 3" > "$WORK/night.slscript"
shot night "$WORK/night.slscript" --scene 6
# 5. The level complete dialog with its breakdown, by day and by night: after the first stop's
# passengers have boarded, the level is completed and the interstitial closed.
drive "$(cat "$E2E_DIR/level/pull_into_first_bay.slscript")
click @GameControler.BusDoor
wait 20
ads close
call GameCompleteScript.LevelComplete
wait 3
ads close
frames 10
expect active GameCompleteScript.LevelCompDialog == True
expect text GameCompleteScript.LevelCompDialog:0:5:1 == 1
expect text GameCompleteScript.LevelCompDialog:0:7:1 == +1500" > "$WORK/result.slscript"
shot result_day "$WORK/result.slscript" --scene 5 --seed 7
shot result_night "$WORK/result.slscript" --scene 6 --seed 7
echo "screenshots of the interface: ok"
