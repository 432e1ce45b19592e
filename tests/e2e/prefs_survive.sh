#!/usr/bin/env bash
# Saved preferences outlive the process: across runs, across a SIGKILL right after a write, a
# garbage file is set aside while play goes on, a second copy never writes over the first, and a
# file another program holds locked at the start is shown and keeps what is earned meanwhile.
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

# 5. Another program holds the file's exclusive lock when the game starts: the game shows the
#    saved progress, and once the lock goes the file has it plus what was earned meanwhile.
if command -v sqlite3 > /dev/null; then
  data="$WORK/e"
  printf 'set pref cash 4242\nset pref unlocklevelno 5\n' > "$WORK/seed.slscript"
  "$STOPLINE" --headless --script "$WORK/seed.slscript" --data-dir "$data"
  mkfifo "$WORK/lock.in" "$WORK/lock.out"
  sqlite3 "$data/prefs.sqlite" < "$WORK/lock.in" > "$WORK/lock.out" &
  locker=$!
  exec 7> "$WORK/lock.in" 8< "$WORK/lock.out"
  printf 'PRAGMA journal_mode=DELETE;\nPRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 1;\n' >&7
  read -r _ <&8 && read -r _ <&8 && read -r held <&8
  [ "$held" = 1 ] || fail "the other program did not take the lock"
  printf 'expect pref cash == 4242\nexpect pref unlocklevelno == 5\nset pref cash 5742\nprint pref cash\nwait 100000\n' \
    > "$WORK/locked.slscript"
  start_copy locked "$data" "$WORK/locked.slscript"
  [ "$line" = "pref cash = 5742" ] || { kill "$pid"; fail "under the lock: '$line'"; }
  printf 'ROLLBACK;\n.quit\n' >&7
  exec 7>&- 8<&-
  wait "$locker"
  # The game tries again about once a second.
  for ((i = 0; i < 300; i++)); do
    [ "$(sqlite3 "$data/prefs.sqlite" "SELECT ival FROM prefs WHERE key = 'cash'" 2> /dev/null)" = 5742 ] && break
    sleep 0.1
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  printf 'expect pref cash == 5742\nexpect pref unlocklevelno == 5\n' > "$WORK/unlocked.slscript"
  "$STOPLINE" --headless --script "$WORK/unlocked.slscript" --data-dir "$data" || fail "progress lost after the lock went"
fi
echo "prefs survive: ok"
