#!/usr/bin/env bash
# The flat test scene driven from its on-screen pedals (flat/pedals.slscript), and the start-up
# answer for a build index no scene is registered at.
set -euo pipefail
: "${STOPLINE:?}" "${E2E_DIR:?}" "${WORK:?}"
rm -rf "$WORK" && mkdir -p "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$STOPLINE" --headless --seed 1 --scene 100 --script "$E2E_DIR/flat/pedals.slscript" --data-dir "$WORK/d" \
  | tee "$WORK/pedals.out" || fail "pedals on the flat scene"
[ "$(grep -c '^speed = ' "$WORK/pedals.out")" = 7 ] || fail "not every speed was printed"

set +e
"$STOPLINE" --headless --scene 999 --frames 1 --data-dir "$WORK/d" > "$WORK/none.out" 2> "$WORK/none.err"
rc=$?
set -e
[ "$rc" = 2 ] || fail "unregistered scene exit $rc"
grep -qF "no scene with build index 999" "$WORK/none.err" || fail "unregistered scene: $(cat "$WORK/none.err")"
echo "pedals on the flat scene: ok"
