#!/usr/bin/env bash
# What a launch says when it cannot play, and what differs from one launch to the next.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The data files are missing: a message naming the file, exit 2 (not an abort).
set +e; STOPLINE_CONTENT_DIR="$WORK/no-such-dir" "$STOPLINE" --validate > "$WORK/v.out" 2> "$WORK/v.err"; rc=$?; set -e
[ "$rc" = 2 ] || fail "--validate without data files: exit $rc"
grep -q "no-such-dir/.*cannot" "$WORK/v.err" || fail "--validate names no file: $(cat "$WORK/v.err")"

# No display and no --headless: say so and how to play headless, exit 2, at once.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$STOPLINE" --data-dir "$WORK/d" > "$WORK/nd.out" 2> "$WORK/nd.err"
rc=$?; set -e
[ "$rc" = 2 ] || fail "no display: exit $rc"
grep -q "no display" "$WORK/nd.err" || fail "no display: $(cat "$WORK/nd.err")"
grep -q -- "--headless --autoplay" "$WORK/nd.err" || fail "no display: no way to play headless named"

# The stops are drawn anew on every launch; --seed repeats a draw.
printf 'set pref levelno 1\nframes 2\nprint field LevelManager.rand\n' > "$WORK/draw.slscript"
draw() { "$STOPLINE" --headless --scene 5 --script "$WORK/draw.slscript" --data-dir "$WORK/d$1" "${@:2}"; }
seen=$(for i in 1 2 3 4 5 6 7 8; do draw "$i"; done | sort -u | wc -l)
[ "$seen" -ge 2 ] || fail "eight launches drew the same first stop"
[ "$(draw s1 --seed 1)" = "$(draw s2 --seed 1)" ] || fail "--seed 1 drew different stops"
echo "launch checks: ok"
