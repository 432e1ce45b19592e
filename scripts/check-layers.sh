#!/usr/bin/env bash
# The layering the build relies on: the runtime (src/platform) knows no game, and no game code
# draws. Fails, naming file and line, on:
#   - an include from src/platform into a game folder;
#   - a game file that includes the renderer (src/platform/render is linked by the desktop app only);
#   - a registered game class named anywhere in src/platform (code, strings or comments): game
#     knowledge such as the keyboard map is content handed to the runtime;
#   - a reach from one game folder into another that is not in the list below (content/ and app/
#     may use every game folder; docs/architecture.md says why each reach is there);
#   - a component field registered by hand (`c.field(...)`) instead of declared with SL_FIELD, so
#     that a field cannot be declared and left off its registration (the ad service's settings come
#     from their own list, and its few object references are the exception);
#   - a folder of sources under src/ that cmake/SourceFolders.cmake (the one list of folders both
#     builds read) does not list, so that the builds would leave it out;
#   - given a build folder (scripts/check-layers.sh build/default): a game symbol in one of the
#     runtime's test programs (tests/platform/*), which link the runtime only.
set -euo pipefail
build=""
if [ $# -gt 0 ]; then
  build=$(cd "$1" && pwd) || { echo "check-layers: no build folder $1" >&2; exit 2; }
fi
cd "$(dirname "$0")/.."
status=0
report() { echo "check-layers: $1" >&2; status=1; }
# The folders by layer, as the builds read them.
folders() { sed -nE "s/^set\($1 (.*)\)$/\1/p" cmake/SourceFolders.cmake; }
read -r -a platform_dirs <<<"$(folders SL_PLATFORM_DIRS)"
read -r -a render_dirs <<<"$(folders SL_RENDER_DIRS)"
read -r -a game_dirs <<<"$(folders SL_GAME_DIRS)"
if [ ${#platform_dirs[@]} -eq 0 ] || [ ${#render_dirs[@]} -eq 0 ] || [ ${#game_dirs[@]} -eq 0 ]; then
  echo "check-layers: cannot read the source folders from cmake/SourceFolders.cmake" >&2
  exit 2
fi
game_names=$(IFS='|'; echo "${game_dirs[*]#src/}")
listed=" ${platform_dirs[*]} ${render_dirs[*]} ${game_dirs[*]} "
while IFS= read -r dir; do
  case "$listed" in *" $dir "*) ;; *) report "source folder $dir is in no list of cmake/SourceFolders.cmake" ;; esac
done < <(find src -name '*.cpp' -printf '%h\n' | sed -E 's#^(src/platform/[^/]+|src/[^/]+).*#\1#' | sort -u)

while IFS= read -r hit; do report "runtime includes game code: $hit"; done < <(
  grep -rnE "#include\\s+\"($game_names)/" src/platform || true)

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

while IFS= read -r hit; do report "field registered by hand, declare it with SL_FIELD instead: $hit"; done < <(
  grep -rnE '\bc\.field\(' src --include='*.cpp' --include='*.h' | grep -v '^src/ads/' || true)

# Shared by every game folder: the preference keys, the scene indices and process-wide values, the
# cash rule, the sound manager and the ad service object every screen talks to.
shared="level/PrefKeys.h level/SceneIndex.h level/Constants.h level/Cash.h driving/SoundManager.h ads/AdsManager.h"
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
  done < <(grep -rnE "#include\\s+\"($game_names)/" "src/$from" || true)
done

# The runtime's test programs hold no game code: nothing the game archive defines (its own functions
# and data; inline code it shares with the runtime is weak and does not count) and no symbol that
# names a game class (template code instantiated for one).
if [ -n "$build" ]; then
  game_lib="$build/libsl_game.a"
  mapfile -t programs < <(find "$build/tests" -maxdepth 1 -type f -name 'test_platform_*' -perm -u+x | sort)
  if [ ! -f "$game_lib" ]; then
    report "no game archive at $game_lib (is $build a built tree?)"
  elif [ ${#programs[@]} -eq 0 ]; then
    report "no runtime test programs under $build/tests (is $build a built tree?)"
  else
    game_syms=$(mktemp)
    trap 'rm -f "$game_syms"' EXIT
    nm --defined-only -g --format=posix "$game_lib" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDBR]$/ {print $1}' |
      sort -u >"$game_syms"
    [ -s "$game_syms" ] || report "read no symbols from $game_lib"
    for p in "${programs[@]}"; do
      name=${p##*/}
      while IFS= read -r sym; do report "$name holds game code: $sym"; done < <(
        nm --defined-only --format=posix "$p" | awk '{print $1}' | sort -u | comm -12 - "$game_syms" |
          c++filt | head -n 5)
      if [ ${#classes[@]} -gt 0 ]; then
        while IFS= read -r sym; do report "$name holds a symbol of a game class: $sym"; done < <(
          nm -C "$p" | grep -E "(^|[^A-Za-z0-9_:])(sl::)?($(IFS='|'; echo "${classes[*]}"))\b" | head -n 5 || true)
      fi
    done
  fi
fi

[ $status -eq 0 ] && echo "check-layers: ok"
exit $status
