#!/usr/bin/env bash
# The game as installed by `cmake --install`: it runs from another folder on the data beside it or
# on a copy named by STOPLINE_DATA, and without data, or with data anyone could replace, it says
# so and exits 2. Its --help gives every flag the parser knows a line of its own.
set -euo pipefail
: "${STOPLINE:?}" "${WORK:?}" "${E2E_DIR:?}"
rm -rf "$WORK" && mkdir -p "$WORK/elsewhere"
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix="$WORK/prefix"
cmake --install "$(dirname "$STOPLINE")" --prefix "$prefix" >/dev/null
game="$prefix/bin/stopline"
[ -f "$prefix/share/stopline/city.json" ] || fail "no data installed"
cd "$WORK/elsewhere"

"$game" --version | grep -Eq '^stopline [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version: $("$game" --version)"

# 1. The data beside the executable, from a folder that has none.
"$game" --headless --frames 30 --data-dir "$WORK/prefs" >/dev/null || fail "installed game did not run"

# 2. A copy named by STOPLINE_DATA is the one read: a damaged copy is named in the complaint.
cp -r "$prefix/share/stopline" "$WORK/copy"
STOPLINE_DATA="$WORK/copy" "$game" --headless --frames 30 --data-dir "$WORK/prefs" >/dev/null ||
  fail "game did not run on a copy of its data"
echo '{ not json' > "$WORK/copy/ads.json"
set +e
STOPLINE_DATA="$WORK/copy" "$game" --headless --frames 30 --data-dir "$WORK/prefs" >/dev/null 2>"$WORK/err"
rc=$?
set -e
[ "$rc" -ne 0 ] && grep -q "$WORK/copy/ads.json" "$WORK/err" || fail "damaged copy not named (rc $rc): $(cat "$WORK/err")"

# 3. Missing data: a message that says where it looked and what to do, exit 2, for play and --validate.
expect_exit2() {
  local what="$1" pattern="$2"; shift 2
  set +e
  "$@" >/dev/null 2>"$WORK/err"
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$what: exit $rc, not 2"
  grep -q -- "$pattern" "$WORK/err" || fail "$what: unclear message: $(cat "$WORK/err")"
}
expect_exit2 "STOPLINE_DATA names nothing" "STOPLINE_DATA names $WORK/missing, which is not a folder" \
  env STOPLINE_DATA="$WORK/missing" "$game" --headless --frames 30 --data-dir "$WORK/prefs"
expect_exit2 "--validate without data" "STOPLINE_DATA names $WORK/missing" \
  env STOPLINE_DATA="$WORK/missing" "$game" --validate
mv "$prefix/share/stopline" "$prefix/share/stopline.away"
expect_exit2 "installed data removed" "no game data in $prefix/bin/../share/stopline" \
  "$game" --headless --frames 30 --data-dir "$WORK/prefs"
mv "$prefix/share/stopline.away" "$prefix/share/stopline"

# 4. Data in a folder anyone may write to is refused.
cp -r "$prefix/share/stopline" "$WORK/open" && chmod 0777 "$WORK/open"
expect_exit2 "world-writable data" "anyone may write to $WORK/open" \
  env STOPLINE_DATA="$WORK/open" "$game" --headless --frames 30 --data-dir "$WORK/prefs"

# 5. --help: every flag the parser takes starts exactly one line.
help=$("$game" --help)
flags=$(grep -oE 'a == "--[a-z-]+"' "$E2E_DIR/../../app/CommandLine.cpp" | grep -oE -- '--[a-z-]+' | sort -u)
[ -n "$flags" ] || fail "no flags found in the parser"
for f in $flags; do
  n=$(grep -cE -- "^  $f( |\$)" <<<"$help" || true)
  [ "$n" -eq 1 ] || fail "--help has $n lines for $f"
done
echo "installed data: ok"
