#!/usr/bin/env bash
# The layering the build relies on: the runtime (src/platform) knows no game, and no game code
# draws. Fails, naming file and line, on:
#   - an include from src/platform into a game folder;
#   - a game file that includes the renderer (src/platform/render is linked by the desktop app only);
#   - a registered game class named anywhere in src/platform (code, strings or comments): game
#     knowledge such as the keyboard map is content handed to the runtime;
#   - a reach from one game folder into another that is not in the list below (content/ and app/
#     may use every game folder; docs/architecture.md says why each reach is there).
set -euo pipefail
cd "$(dirname "$0")/.."
game_dirs=(src/level src/driving src/traffic src/frontend src/ads src/content)
status=0
report() { echo "check-layers: $1" >&2; status=1; }

while IFS= read -r hit; do report "runtime includes game code: $hit"; done < <(
  grep -rnE '#include\s+"(level|driving|traffic|frontend|ads|content)/' src/platform || true)

while IFS= read -r hit; do report "game code includes the renderer: $hit"; done < <(
  grep -rnE '#include\s+"platform/render/' "${game_dirs[@]}" || true)

mapfile -t classes < <(grep -rhoE 'SL_REGISTER_CLASS\([A-Za-z_0-9]+\)' "${game_dirs[@]}" |
  sed -E 's/SL_REGISTER_CLASS\(([A-Za-z_0-9]+)\)/\1/' | sort -u)
if [ ${#classes[@]} -eq 0 ]; then
  report "found no registered game classes (has the registration macro changed?)"
else
  pattern="\\b($(IFS='|'; echo "${classes[*]}"))\\b"
  while IFS= read -r hit; do report "runtime names a game class: $hit"; done < <(
    grep -rnE "$pattern" src/platform || true)
fi

# Shared by every game folder: the preference keys and process-wide values, the cash rule, the
# sound manager and the ad service object every screen talks to.
shared="level/PrefKeys.h level/Constants.h level/Cash.h driving/SoundManager.h ads/AdsManager.h"
declare -A allowed=(
  # The stop and bay logic hands the controls back, switches cameras and stops the bus.
  [level]="driving/GameControler.h driving/CameraController.h driving/VehicleInputAdapter.h"
  # The level controller pauses and resumes the level timer.
  [driving]="level/TimeerScript.h"
  # The traffic spawner follows the bus the player drives.
  [traffic]="level/VehicleManager.h"
  [frontend]=""
  [ads]=""
)
for from in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}; no=${rest%%:*}
    inc=$(sed -E 's/.*#include\s+"([^"]+)".*/\1/' <<<"$rest")
    [ "${inc%%/*}" = "$from" ] && continue
    case " $shared ${allowed[$from]} " in *" $inc "*) continue ;; esac
    report "game folder $from reaches $inc, which is not one of its allowed reaches: $file:$no"
  done < <(grep -rnE '#include\s+"(level|driving|traffic|frontend|ads|content)/' "src/$from" || true)
done

[ $status -eq 0 ] && echo "check-layers: ok"
exit $status
