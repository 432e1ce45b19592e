#!/usr/bin/env bash
# The debug log reaches a file in the data folder, and stderr with --verbose: the seed line and the
# store's "cannot be saved" warning are there to be read after the run. A log file that cannot be
# written is said once on stderr and the run plays on, saving as ever; scripts still read the log.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
seed_line='random seed 5 (--seed 5 repeats this run)'
printf 'expect logged "%s" == 1\nset pref cash 5\nframes 2\n' "$seed_line" > "$WORK/write.slscript"
printf 'expect pref cash == 5\n' > "$WORK/read.slscript"

# 1. A headless run with --data-dir writes its log there; stderr stays quiet without --verbose.
data="$WORK/a"
"$STOPLINE" --headless --seed 5 --script "$WORK/write.slscript" --data-dir "$data" > "$WORK/a.out" 2> "$WORK/a.err" ||
  fail "plain run: $(cat "$WORK/a.err")"
grep -qxF "$seed_line" "$data/stopline.log" || fail "no seed line in $data/stopline.log: $(head -5 "$data/stopline.log")"
[ ! -s "$WORK/a.err" ] || fail "a run without --verbose wrote on stderr: $(cat "$WORK/a.err")"

# 2. --verbose: the same lines on stderr, the file as well.
"$STOPLINE" --headless --seed 5 --verbose --script "$WORK/write.slscript" --data-dir "$data" > /dev/null \
  2> "$WORK/v.err" || fail "--verbose run: $(cat "$WORK/v.err")"
grep -qxF "$seed_line" "$WORK/v.err" || fail "--verbose printed no seed line: $(head -5 "$WORK/v.err")"
[ "$(grep -cxF "$seed_line" "$data/stopline.log")" -eq 2 ] || fail "the second run was not appended to the log file"

# 3. A store that cannot be saved says so in the log file.
data="$WORK/b"; mkdir -p "$data/prefs.sqlite"
"$STOPLINE" --headless --seed 5 --script "$WORK/write.slscript" --data-dir "$data" > /dev/null 2> "$WORK/b.err" ||
  fail "unsaved store: $(cat "$WORK/b.err")"
grep -q "cannot be saved" "$data/stopline.log" || fail "the save warning is not in the log file: $(cat "$data/stopline.log")"

# 4. A log file that cannot be written: once on stderr, and the run plays and saves as ever.
data="$WORK/c"; mkdir -p "$data/stopline.log"
"$STOPLINE" --headless --seed 5 --script "$WORK/write.slscript" --data-dir "$data" > /dev/null 2> "$WORK/c.err" ||
  fail "unwritable log file: $(cat "$WORK/c.err")"
[ "$(grep -c "debug log cannot be written to $data/stopline.log" "$WORK/c.err")" -eq 1 ] ||
  fail "the unwritable log file was not said once on stderr: $(cat "$WORK/c.err")"
"$STOPLINE" --headless --script "$WORK/read.slscript" --data-dir "$data" 2> /dev/null ||
  fail "the run without a log file did not save"
echo "debug log file: ok"
