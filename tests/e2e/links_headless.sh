#!/usr/bin/env bash
# More games, Rate us and Privacy policy in a headless run: each link is written on the debug log,
# where the script reads it, and no program is started for it. PATH names an empty folder, so an
# opener that tried to start one would fail and say so on the log ("open link failed").
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK/no-programs"
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$WORK/links.slscript" <<'SCRIPT'
set pref sounds 0
set pref music 1
network online
until ads shown ~ appopen within 15
ads close
until scene == 1 within 20
frames 2
log clear
click @MainMenuScipt.MoreApps
click @MainMenuScipt.feedBack
key tap F2
expect logged~ "open link: " == 3
expect logged "open link: https://stopline.example.com/privacy-policy.html" == 1
expect logged~ "open link: market://" == 2
expect logged~ "open link failed" == 0
expect logged~ "open link refused" == 0
expect scene == 1
SCRIPT

PATH="$WORK/no-programs" "$STOPLINE" --headless --seed 1 --script "$WORK/links.slscript" --data-dir "$WORK/d" \
  > "$WORK/out" 2> "$WORK/err" || fail "links in a headless run: $(cat "$WORK/err")"
echo "headless links: ok (recorded, none opened)"
