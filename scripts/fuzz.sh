#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers, then runs each for the given number
# of seconds (default 60): ./scripts/fuzz.sh [seconds] [target...]
# New inputs go to build/fuzz/corpus/<target>; the seeds in fuzz/corpus stay as they are. A crash
# leaves its input in build/fuzz/findings and makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(script map ads_settings)
FUZZ_DEPS=1 bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-8}" --target "${targets[@]/#/fuzz_}"

corpus_of() { case "$1" in ads_settings) echo ads ;; *) echo "$1" ;; esac; }
mkdir -p build/fuzz/findings
status=0
for t in "${targets[@]}"; do
  seeds="fuzz/corpus/$(corpus_of "$t")"
  work="build/fuzz/corpus/$t"
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "== fuzz_$t for ${seconds}s"
  # The script target plays whole frames of the game, so a slow input is a finding only past 20 s.
  if ! ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" UBSAN_OPTIONS="print_stacktrace=1" \
      "build/fuzz/fuzz/fuzz_$t" "$work" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$t-" \
      2>&1 | tee "build/fuzz/fuzz_$t.log" | grep -E "^(#[0-9]+[[:space:]]+(INITED|DONE)|==[0-9]+==|SUMMARY|stat::)" ; then
    :
  fi
  if grep -qE "^==[0-9]+==ERROR|SUMMARY: |deadly signal|Test unit written" "build/fuzz/fuzz_$t.log"; then
    echo "fuzz_$t: FOUND A FAILURE, see build/fuzz/fuzz_$t.log and build/fuzz/findings" >&2
    status=1
  fi
done
exit $status
