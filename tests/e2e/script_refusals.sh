#!/usr/bin/env bash
# What a script may not do to the game: set a field into a state the game cannot work with (an
# index past its list, a flag whose step has not come), or pass a time scale no frame can keep up
# with. Each is refused with exit 2 and a message that names the field and what it takes, or
# played soundly; never a signal.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
failures=0

# name | scene | exit status | stderr fragment ("" for none) | script (\n between lines)
cases=(
  "shop_bus_past_the_list|2|2|'99999' does not fit vehicleSelection.vehiclecount, which takes an integer: the index of a bus in the shop|frames 3\nset field vehicleSelection.vehiclecount 99999\ncall vehicleSelection.NextVehicle"
  "shop_bus_minus_1|2|2|'-1' does not fit vehicleSelection.vehiclecount|frames 3\nset field vehicleSelection.vehiclecount -1\ncall vehicleSelection.PrevVehicle"
  "shop_last_bus|2|0||frames 3\nset field vehicleSelection.vehiclecount 3\nexpect field vehicleSelection.vehiclecount == 3\ncall vehicleSelection.NextVehicle\nexpect field vehicleSelection.vehiclecount == 0"
  "level_bus_past_the_list|5|2|'99999' does not fit VehicleManager.vehiclenum|frames 3\nset field VehicleManager.vehiclenum 99999\ncall VehicleManager.NextVehicle"
  "radio_minus_1|5|2|'-1' does not fit SoundManager.count, which takes an integer: 0 or more|frames 3\nset field SoundManager.count -1\ncall SoundManager.RadioSounds"
  "radio_past_the_last|5|0||frames 3\nset field SoundManager.count 99999\ncall SoundManager.RadioSounds\nexpect field SoundManager.count == 0"
  "bay_held_before_a_bay|5|2|'True' does not fit BusWorking.parkingcomplete, which takes a boolean: True only once the bus has counted a stop's bay markers|frames 3\nset field BusWorking.parkingcomplete True\nframes 30"
  "typewriter_minus_1|5|2|'-2147483648' does not fit TextTyping.count, which takes an integer: 0 or more|set field TextTyping.count -2147483648\nuntil active GameControler.ObjectiveDialoge == True within 20\nframes 120"
  "typewriter_past_the_end|5|0||set field TextTyping.count 99999\nuntil active GameControler.ObjectiveDialoge == True within 20\nframes 120"
  "look_ahead_1e30|5|0||frames 3\nset field checkSignalForPlayer.distance 1e30\nset field checkSignalForPlayer.distance1 3e38\nframes 120"
  "look_ahead_inf|5|2|'inf' does not fit checkSignalForPlayer.distance, which takes a number|frames 3\nset field checkSignalForPlayer.distance inf"
  "speed_up_100000|5|0||frames 3\ncall GameControler.SpeedUpReleased 100000\nexpect timescale == 100\nexpect logged~ \"time scale 100000 is more than the game runs at\" == 1\nframes 60\ncall GameControler.SpeedUpReleased 1\nexpect timescale == 1"
  "speed_up_2_to_the_31|5|0||frames 3\ncall GameControler.SpeedUpPassenger 2147483648\nexpect timescale == 100\nframes 60"
  "speed_up_nan|5|2|GameControler.SpeedUpReleased does not take 'nan'|frames 3\ncall GameControler.SpeedUpReleased nan"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name scene want message body <<< "$entry"
  script="$WORK/$name.slscript"
  printf 'set pref levelno 1\nset pref unlocklevelno 1\n%b\n' "$body" > "$script"
  set +e
  "$STOPLINE" --headless --scene "$scene" --seed 3 --script "$script" --data-dir "$WORK/data-$name" \
    > "$WORK/$name.out" 2> "$WORK/$name.err"
  rc=$?
  set -e
  if [ "$rc" != "$want" ]; then
    echo "FAIL: $name: exit $rc, wanted $want: $(tail -c 400 "$WORK/$name.err")" >&2
    failures=$((failures + 1))
  elif [ -n "$message" ] && ! grep -qF -- "$message" "$WORK/$name.err"; then
    echo "FAIL: $name: stderr lacks '$message': $(cat "$WORK/$name.err")" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "script refusals: ${#cases[@]} cases ok"
