#!/usr/bin/env bash
# The script runner's exit statuses and messages for scripts that fail or cannot run.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {  # name, script text, expected status, expected stderr fragment
  printf '%b' "$2" > "$WORK/$1.slscript"
  set +e
  "$STOPLINE" --headless --script "$WORK/$1.slscript" --data-dir "$WORK/data-$1" > "$WORK/$1.out" 2> "$WORK/$1.err"
  rc=$?
  set -e
  [ "$rc" = "$3" ] || fail "$1: exit $rc, wanted $3 ($(cat "$WORK/$1.err"))"
  grep -qF -- "$4" "$WORK/$1.err" || fail "$1: stderr lacks '$4': $(cat "$WORK/$1.err")"
}

check unknown_command 'frames 1\njump 3\n' 2 "unknown_command.slscript:2: unknown command 'jump'"
check unknown_target 'expect active /NoSuchThing == True\n' 2 ":1: cannot find /NoSuchThing"
check unknown_class 'expect field NoSuchClass.x == 1\n' 2 ":1: no class named NoSuchClass"
check malformed 'expect scene 0\n' 2 ":1: usage: EXPR OP VALUE"
check unterminated 'print logged "abc\n' 2 ":1: unterminated quoted value"
check failed_expect '# comment\n\nexpect scene == 3\nframes 1\n' 1 ":3: expected scene == 3, actual: 0"
check until_timeout 'until scene == 4 within 0.5\n' 1 "until scene == 4 did not hold within 0.5 s; actual: 0"
check frames_huge 'frames 3000000000\n' 2 ":1: frame count must be a whole number from 0 to below 10000000"
check wait_inf 'frames 1\nwait inf\n' 2 ":2: seconds must be a finite number, not 'inf'"
check within_inf 'until scene == 5 within inf\n' 2 ":1: within seconds must be a finite number"
check escape 'fly\033]0;owned\007\n' 2 "unknown command 'fly\\x1b]0;owned\\x07'"
if grep -q $'\033' "$WORK/escape.err"; then fail "a raw escape byte reached the terminal"; fi
# Nor through what a script prints, the expression or its value.
printf 'print logged "a\033]0;owned\007b"\n' > "$WORK/print_escape.slscript"
"$STOPLINE" --headless --script "$WORK/print_escape.slscript" --data-dir "$WORK/data-print" > "$WORK/print_escape.out"
grep -qxF 'logged "a\x1b]0;owned\x07b" = 0' "$WORK/print_escape.out" || fail "print: $(cat -v "$WORK/print_escape.out")"
if grep -q $'\033' "$WORK/print_escape.out"; then fail "print passed a raw escape byte to the terminal"; fi

# A directory or a missing file is no script.
for what in "$WORK" "$WORK/none.slscript"; do
  set +e; "$STOPLINE" --headless --script "$what" > /dev/null 2> "$WORK/dir.err"; rc=$?; set -e
  [ "$rc" = 2 ] || fail "--script $what: exit $rc"
  grep -qE "cannot read script .*: (it is a directory|no such file)" "$WORK/dir.err" || fail "--script $what: $(cat "$WORK/dir.err")"
done

# A bad flag prints usage and exits 2.
set +e; "$STOPLINE" --frobnicate 2> "$WORK/flag.err"; rc=$?; set -e
[ "$rc" = 2 ] || fail "bad flag exit $rc"
grep -qi "usage: stopline" "$WORK/flag.err" || fail "bad flag prints no usage"
echo "script errors: ok"
