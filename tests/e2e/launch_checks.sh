#!/usr/bin/env bash
# What a launch says when it cannot play, and what differs from one launch to the next.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The data files are missing (no folder, or a folder without them): a message naming where the
# game looked, exit 2 (not an abort).
mkdir -p "$WORK/empty-dir"
for dir in no-such-dir empty-dir; do
  set +e; STOPLINE_DATA="$WORK/$dir" "$STOPLINE" --validate > "$WORK/v.out" 2> "$WORK/v.err"; rc=$?; set -e
  [ "$rc" = 2 ] || fail "--validate without data files ($dir): exit $rc"
  grep -q "$dir" "$WORK/v.err" || fail "--validate names no folder or file ($dir): $(cat "$WORK/v.err")"
done

# No display and no --headless: say so and how to play headless, exit 2, at once.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$STOPLINE" --data-dir "$WORK/d" > "$WORK/nd.out" 2> "$WORK/nd.err"
rc=$?; set -e
[ "$rc" = 2 ] || fail "no display: exit $rc"
grep -q "no display" "$WORK/nd.err" || fail "no display: $(cat "$WORK/nd.err")"
grep -q -- "--headless --autoplay" "$WORK/nd.err" || fail "no display: no way to play headless named"

# A data folder that cannot hold the saved game: exit 2 with the reason on stderr, before anything
# is played (autoplay would report a level complete that no save keeps). Root ignores mode bits,
# so there a folder nobody may write in is one of /proc or /sys.
touch "$WORK/a-file"
mkdir -p "$WORK/locked" && chmod 0555 "$WORK/locked"
dirs=(
  "a file|$WORK/a-file|it is a file, not a folder"
  "a folder under a file|$WORK/a-file/below|it cannot be made: Not a directory"
  "a folder nobody may write in|/proc|nothing can be written in it"
  "an empty name||--data-dir needs a folder, not an empty name"
)
[ "$(id -u)" = 0 ] || dirs+=("a read-only folder|$WORK/locked|nothing can be written in it: Permission denied")
for entry in "${dirs[@]}"; do
  IFS='|' read -r what dir message <<< "$entry"
  set +e; "$STOPLINE" --headless --autoplay --seed 1 --data-dir "$dir" > "$WORK/dd.out" 2> "$WORK/dd.err"; rc=$?; set -e
  [ "$rc" = 2 ] || fail "--data-dir as $what: exit $rc"
  grep -qF -- "$message" "$WORK/dd.err" || fail "--data-dir as $what: stderr lacks '$message': $(cat "$WORK/dd.err")"
  [ ! -s "$WORK/dd.out" ] || fail "--data-dir as $what played on: $(head -3 "$WORK/dd.out")"
done
# One that is not there yet is made, however deep, and holds the save.
"$STOPLINE" --headless --frames 2 --data-dir "$WORK/new/and/deeper" > /dev/null
[ -f "$WORK/new/and/deeper/prefs.sqlite" ] || fail "a new nested --data-dir holds no save"

# Every error goes to stderr: a screenshot that cannot be written says so there, not on stdout.
set +e
"$STOPLINE" --headless --scene 1 --frames 2 --data-dir "$WORK/d" --screenshot "$WORK/no-such-dir/shot.png" \
  > "$WORK/shot.out" 2> "$WORK/shot.err"
rc=$?; set -e
[ "$rc" = 1 ] || fail "unwritable screenshot: exit $rc"
grep -q "^stopline: screenshot: " "$WORK/shot.err" || fail "unwritable screenshot: stderr: $(cat "$WORK/shot.err")"
if grep -q "screenshot" "$WORK/shot.out"; then fail "a screenshot error went to stdout: $(cat "$WORK/shot.out")"; fi

# A damaged city.json is named with what is wrong in it, and its text cannot drive the terminal.
cp -r "$(dirname "$STOPLINE")/share/stopline" "$WORK/city" && chmod 0755 "$WORK/city"
sed -i '/"roads"/,$ s/"NW"/"N\\u001b[2JW"/' "$WORK/city/city.json"
for run in "--validate" "--headless --scene 5 --frames 2 --data-dir $WORK/d"; do
  set +e; STOPLINE_DATA="$WORK/city" "$STOPLINE" $run > /dev/null 2> "$WORK/city.err"; rc=$?; set -e
  [ "$rc" = 2 ] || fail "city.json with an escape ($run): exit $rc"
  grep -qF "names no node 'N\x1b[2JW'" "$WORK/city.err" || fail "city.json with an escape ($run): $(cat "$WORK/city.err")"
  if grep -q $'\033' "$WORK/city.err"; then fail "a raw escape byte from city.json reached the terminal"; fi
done

# The stops are drawn anew on every launch; --seed repeats a draw.
printf 'set pref levelno 1\nframes 2\nprint field LevelManager.rand\n' > "$WORK/draw.slscript"
draw() { "$STOPLINE" --headless --scene 5 --script "$WORK/draw.slscript" --data-dir "$WORK/d$1" "${@:2}"; }
seen=$(for i in 1 2 3 4 5 6 7 8; do draw "$i"; done | sort -u | wc -l)
[ "$seen" -ge 2 ] || fail "eight launches drew the same first stop"
[ "$(draw s1 --seed 1)" = "$(draw s2 --seed 1)" ] || fail "--seed 1 drew different stops"
echo "launch checks: ok"
