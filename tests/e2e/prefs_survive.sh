#!/usr/bin/env bash
# Saved preferences outlive the process: across runs, across a SIGKILL right after a write, and a
# garbage file is set aside while play goes on.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a copy playing SCRIPT on DATA in the background and waits for the line it prints first;
# sets pid and line.
start_copy() {  # name, data dir, script file
  local fifo="$WORK/$1.fifo"
  mkfifo "$fifo"
  "$STOPLINE" --headless --script "$3" --data-dir "$2" > "$fifo" &
  pid=$!
  read -r line < "$fifo"
}

# 1. A value written by one run is read by the next with the same data dir.
data="$WORK/a"
printf 'set pref cash 1500\nset pref tiltsens 1.25\n' > "$WORK/write.slscript"
printf 'expect pref cash == 1500\nexpect pref tiltsens == 1.25\nexpect pref levelno == absent\n' > "$WORK/read.slscript"
"$STOPLINE" --headless --script "$WORK/write.slscript" --data-dir "$data"
"$STOPLINE" --headless --script "$WORK/read.slscript" --data-dir "$data" || fail "values did not survive the run"

# 2. Killed with SIGKILL right after the write: nothing written is lost.
data="$WORK/b"
printf 'set pref cash 777\nprint pref cash\nwait 100000\n' > "$WORK/kill.slscript"
start_copy kill "$data" "$WORK/kill.slscript"
[ "$line" = "pref cash = 777" ] || fail "unexpected output '$line'"
kill -9 "$pid"; wait "$pid" 2>/dev/null || true
printf 'expect pref cash == 777\n' > "$WORK/after-kill.slscript"
"$STOPLINE" --headless --script "$WORK/after-kill.slscript" --data-dir "$data" || fail "write lost after SIGKILL"

# 3. A garbage file: one log line, the file set aside, play goes on with a fresh store.
data="$WORK/c"; mkdir -p "$data"
head -c 4096 /dev/urandom > "$data/prefs.sqlite"
printf 'expect logged~ "was damaged" == 1\nexpect pref cash == absent\nset pref cash 5\nexpect pref cash == 5\nframes 2\n' > "$WORK/garbage.slscript"
"$STOPLINE" --headless --script "$WORK/garbage.slscript" --data-dir "$data" || fail "garbage file not handled"
ls "$data"/prefs.sqlite.damaged-* >/dev/null 2>&1 || fail "damaged file was not kept aside"
# 4. Two copies on one data folder: the second shows the first one's progress read-only and
#    never writes its stale values over it.
data="$WORK/d"
printf 'set pref cash 900\nprint pref cash\nwait 100000\n' > "$WORK/first.slscript"
start_copy first "$data" "$WORK/first.slscript"
[ "$line" = "pref cash = 900" ] || fail "unexpected output '$line'"
printf 'expect logged~ "in use by another copy of the game" == 1\nexpect pref cash == 900\nset pref cash 5\nframes 120\n' \
  > "$WORK/second.slscript"
"$STOPLINE" --headless --script "$WORK/second.slscript" --data-dir "$data" || { kill "$pid"; fail "second copy"; }
kill "$pid"; wait "$pid" 2>/dev/null || true
printf 'expect pref cash == 900\n' > "$WORK/third.slscript"
"$STOPLINE" --headless --script "$WORK/third.slscript" --data-dir "$data" || fail "the second copy wrote over the first"
echo "prefs survive: ok"
