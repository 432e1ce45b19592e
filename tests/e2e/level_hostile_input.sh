#!/usr/bin/env bash
# The day level under saved data and script calls that no player path produces: a stored bus
# index that names no bus, operations called with no button bound or before their component's
# first frame, more stops than the scene holds, an empty camera view list, a four-way rotation on
# a three-way junction. Each must end in a clean exit (0, or 2 for a call the runner refuses),
# never a signal, and the cases that state an outcome must show it.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
failures=0

# name | exit statuses allowed | script (\n between lines); every script plays level 1.
cases=(
  "vehicle_4|0|set pref vehicle 4\nframes 30\nexpect field VehicleManager.vehiclenum == 0\nexpect active player == True\nexpect pref vehicle == 4"
  "vehicle_9|0|set pref vehicle 9\nframes 30\nexpect field VehicleManager.vehiclenum == 0\nexpect pref vehicle == 9"
  "vehicle_minus_1|0|set pref vehicle -1\nframes 30\nexpect field VehicleManager.vehiclenum == 0\nexpect static VehicleManager.vNo == 0\nexpect pref vehicle == -1"
  "vehicle_int_max|0|set pref vehicle 2147483647\nframes 30\nexpect field VehicleManager.vehiclenum == 0\nexpect pref vehicle == 2147483647"
  "set_default_cam_unbound|0 2|frames 3\ncall CameraController.SetDefaultCam\nframes 3\ncall CameraController.CamBtnClick\nframes 3"
  "rotate_cam_unbound|0 2|frames 3\ncall CameraController.RotateCam\nframes 3"
  "set_default_controls_unbound|0 2|frames 3\ncall GameControler.setDefaultControls\nframes 3\ncall GameControler.BreakButtonPressed\nframes 3"
  "sit_before_start|0 2|call PassengerController.SitNow\nframes 3"
  "update_rect_before_start|0 2|call SteeringWheel.UpdateRect\nframes 3"
  "brake_before_start|0 2|call GameControler.BreakButtonPressed\nframes 3"
  "back_to_controls_before_start|0 2|call BusWorking.BackToControls\nframes 3"
  "cam_button_before_start|0 2|call CameraController.CamBtnClick\nframes 3"
  "more_stops_than_the_scene|0|frames 3\ncall LevelManager.SetParking 16\nframes 3\nexpect static LevelManager.TotalsParking < 16"
  "empty_view_list|0 2|frames 3\ncall SmoothFollow1.CamBtn\nframes 3"
  "four_way_minus_1_on_three_heads|0|set field ChowkSignalManager.signalChowkType -1\nframes 2\nexpect active #ChowkSignalManager:0:2 == True\nwait 40"
  "four_way_4_on_three_heads|0|set field ChowkSignalManager.signalChowkType 4\nframes 2\nexpect active #ChowkSignalManager:0:2 == True\nwait 40"
  "four_way_from_the_next_rotation|0|frames 3\nset field ChowkSignalManager.signalChowkType 4\nwait 60"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name allowed body <<< "$entry"
  script="$WORK/$name.slscript"
  printf 'set pref levelno 1\n%b\n' "$body" > "$script"
  set +e
  "$STOPLINE" --headless --scene 5 --seed 3 --script "$script" --data-dir "$WORK/data-$name" \
    > "$WORK/$name.out" 2> "$WORK/$name.err"
  rc=$?
  set -e
  if [[ " $allowed " != *" $rc "* ]]; then
    echo "FAIL: $name: exit $rc, wanted one of $allowed: $(tail -c 400 "$WORK/$name.err")" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || exit 1
echo "level hostile input: ${#cases[@]} cases ok"
