#!/usr/bin/env bash
# What a frame and a run cost, counted in instructions under callgrind (steady to a few in ten
# thousand on any machine), with wall-clock figures beside them from paired runs.
#
#   bench/instructions.sh [--runs N] [--baseline DIR] [--check] [BUILD]
#
# BUILD (default build/default) and DIR are build folders: stopline, share/ and bench/render_bench
# in them. The cases:
#   day4 day1 night4 night1  the level as a player sees it (render_bench's BM_DayLevelFrame and
#                            BM_NightLevelFrame at presets 4 and 1): 30 frames counted, per frame
#   autoplay                 a headless level 1 by day, played by the computer on seed 1, per run
#   start                    a scripted headless start until the main menu shows, per run
# With --baseline each case is counted in both builds, and the wall-clock runs alternate between
# them (paired runs: a busy machine slows both alike). --runs N (default 10, 0: none) is how many
# wall-clock runs of each build; render cases there draw WALL_FRAMES frames (default 120), pinned
# to CORES (default 0,1) with as many rasteriser threads. The wall figures are medians with the
# tenth and ninetieth percentiles: ms per frame for render cases, ms per run for the others.
# --check fails when a counted figure is over its budget (the table's last column).
# Callgrind's files are kept in $WORK (default a temporary folder) for callgrind_annotate.
set -euo pipefail

runs=10
baseline=
check=0
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "instructions.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:-build/default}
frames=30
wall_frames=${WALL_FRAMES:-120}
cores=${CORES:-0,1}
threads=$(( $(tr ',' '\n' <<<"$cores" | wc -l) ))
jobs=${JOBS:-6}

command -v valgrind > /dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 2; }
for b in "$build" ${baseline:+"$baseline"}; do
  for f in stopline bench/render_bench; do
    [ -x "$b/$f" ] || { echo "instructions.sh: no $b/$f" >&2; exit 2; }
  done
done
if [ -n "${WORK:-}" ]; then
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi
build=$(cd "$build" && pwd)
[ -n "$baseline" ] && baseline=$(cd "$baseline" && pwd)

cases=(day4 day1 night4 night1 autoplay start)
# Budgets in instructions: per frame for render cases, per run for the others ("-": none).
declare -A budget=([day4]=18000000 [day1]=12000000 [night4]=day4 [night1]=- [autoplay]=3500000000 [start]=-)

filter() {
  case $1 in
    day4) echo '^BM_DayLevelFrame/4/' ;;
    day1) echo '^BM_DayLevelFrame/1/' ;;
    night4) echo '^BM_NightLevelFrame/4/' ;;
    night1) echo '^BM_NightLevelFrame/1/' ;;
  esac
}
is_render() { [ -n "$(filter "$1")" ]; }

# A fresh data folder with every level open, as the autoplay matrix starts from.
data_for() {
  local dir=$1
  rm -rf "$dir" && mkdir -p "$dir"
  printf 'set pref unlocklevelno 15\n' > "$dir.unlock"
  "$2/stopline" --headless --script "$dir.unlock" --data-dir "$dir" > /dev/null
}
printf 'until scene == 1 within 20\n' > "$WORK/start.slscript"

# One case under callgrind: prints its instruction count (per frame for the render cases).
count() {
  local name=$1 bin=$2 tag=$3
  local out="$WORK/$tag-$name.callgrind" log="$WORK/$tag-$name.log"
  case $name in
    autoplay)
      data_for "$WORK/$tag-data-autoplay" "$bin"
      valgrind --tool=callgrind --callgrind-out-file="$out" "$bin/stopline" --headless --autoplay --level 1 \
        --mode day --seed 1 --data-dir "$WORK/$tag-data-autoplay" > "$log" 2>&1 ;;
    start)
      rm -rf "$WORK/$tag-data-start"
      valgrind --tool=callgrind --callgrind-out-file="$out" "$bin/stopline" --headless --seed 1 \
        --script "$WORK/start.slscript" --data-dir "$WORK/$tag-data-start" > "$log" 2>&1 ;;
    *)
      STOPLINE_BENCH_FRAMES=$frames LP_NUM_THREADS=2 valgrind --tool=callgrind --collect-atstart=no \
        --callgrind-out-file="$out" "$bin/bench/render_bench" --benchmark_filter="$(filter "$name")" > "$log" 2>&1 ;;
  esac || { echo "instructions.sh: $name ($tag) failed, see $log" >&2; tail -n 5 "$log" >&2; return 1; }
  local total
  total=$(awk '/^summary:/ { print $2 }' "$out")
  [ -n "$total" ] && [ "$total" -gt 0 ] || { echo "instructions.sh: $name ($tag) counted nothing" >&2; return 1; }
  if is_render "$name"; then
    grep -q 'iterations:' "$log" || { echo "instructions.sh: $name ($tag) did not run, see $log" >&2; return 1; }
    total=$((total / frames))
  fi
  echo "$total" > "$WORK/$tag-$name.ir"
}
export -f count data_for filter is_render
export WORK frames

tasks=()
for c in "${cases[@]}"; do
  tasks+=("$c $build now")
  [ -n "$baseline" ] && tasks+=("$c $baseline base")
done
echo "counting ${#tasks[@]} cases under callgrind ($jobs at a time) ..." >&2
printf '%s\n' "${tasks[@]}" | xargs -P "$jobs" -L 1 bash -c 'count "$@"' _ || { echo "instructions.sh: a count failed" >&2; exit 1; }

# Wall clock: one run of every case, in ms per frame or per run, appended to $WORK/TAG-CASE.wall.
now_ms() { date +%s%N | awk '{ printf "%.3f", $1 / 1e6 }'; }
wall_once() {
  local bin=$1 tag=$2 t0 t1 json
  json="$WORK/$tag-render.json"
  STOPLINE_BENCH_FRAMES=$wall_frames taskset -c "$cores" env LP_NUM_THREADS="$threads" "$bin/bench/render_bench" \
    --benchmark_filter='^BM_(Day|Night)LevelFrame/(1|4)/' --benchmark_format=json > "$json" 2> /dev/null ||
    { echo "instructions.sh: render_bench ($tag) failed" >&2; return 1; }
  for c in day4 day1 night4 night1; do
    local name
    case $c in day*) name=BM_DayLevelFrame ;; *) name=BM_NightLevelFrame ;; esac
    jq -r --arg n "$name/${c: -1}/" '.benchmarks[] | select(.name | startswith($n)) | 1000 / .fps' "$json" \
      >> "$WORK/$tag-$c.wall"
  done
  data_for "$WORK/$tag-wall-data" "$bin"
  t0=$(now_ms)
  taskset -c "${cores%%,*}" "$bin/stopline" --headless --autoplay --level 1 --mode day --seed 1 \
    --data-dir "$WORK/$tag-wall-data" > /dev/null
  t1=$(now_ms)
  echo "$t1 - $t0" | bc >> "$WORK/$tag-autoplay.wall"
  rm -rf "$WORK/$tag-wall-start"
  t0=$(now_ms)
  taskset -c "${cores%%,*}" "$bin/stopline" --headless --seed 1 --script "$WORK/start.slscript" \
    --data-dir "$WORK/$tag-wall-start" > /dev/null
  t1=$(now_ms)
  echo "$t1 - $t0" | bc >> "$WORK/$tag-start.wall"
}
if [ "$runs" -gt 0 ]; then
  echo "$runs wall-clock runs${baseline:+ of each build, alternating} ..." >&2
  for i in $(seq 1 "$runs"); do
    wall_once "$build" now
    [ -n "$baseline" ] && wall_once "$baseline" base
  done
fi

# Median (p10-p90) of a .wall file.
wall_of() {
  local f="$WORK/$1-$2.wall"
  [ -s "$f" ] || { echo "-"; return; }
  sort -g "$f" | awk '{ v[NR] = $1 } END {
    lo = v[int(0.1 * (NR - 1)) + 1]; hi = v[NR - int(0.1 * (NR - 1))]
    mid = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f (%.2f-%.2f)", mid, lo, hi }'
}
ir_of() { cat "$WORK/$1-$2.ir"; }
human() { awk -v n="$1" 'BEGIN { if (n >= 1e9) printf "%.3f G", n / 1e9; else printf "%.2f M", n / 1e6 }'; }

over=0
{
  if [ -n "$baseline" ]; then
    printf '%-8s %-9s %14s %14s %8s %22s %22s %10s\n' case per instr baseline change 'wall ms' 'baseline ms' budget
  else
    printf '%-8s %-9s %14s %22s %10s\n' case per instr 'wall ms' budget
  fi
  for c in "${cases[@]}"; do
    per=run
    is_render "$c" && per=frame
    ir=$(ir_of now "$c")
    b=${budget[$c]}
    [ -n "${budget[$b]:-}" ] && b=$(ir_of now "$b")
    shown=-
    if [ "$b" != - ]; then
      shown=$(human "$b")
      if [ "$ir" -gt "$b" ]; then over=1; shown="$shown OVER"; fi
    fi
    if [ -n "$baseline" ]; then
      base=$(ir_of base "$c")
      change=$(awk -v a="$ir" -v b="$base" 'BEGIN { printf "%+.1f%%", (a - b) * 100 / b }')
      printf '%-8s %-9s %14s %14s %8s %22s %22s %10s\n' "$c" "$per" "$(human "$ir")" "$(human "$base")" "$change" \
        "$(wall_of now "$c")" "$(wall_of base "$c")" "$shown"
    else
      printf '%-8s %-9s %14s %22s %10s\n' "$c" "$per" "$(human "$ir")" "$(wall_of now "$c")" "$shown"
    fi
  done
} | tee "$WORK/table"
echo "instructions: $frames frames per render case; wall: $runs runs, $wall_frames frames, cores $cores" >&2
if [ "$check" = 1 ] && [ "$over" = 1 ]; then
  echo "instructions.sh: over budget" >&2
  exit 1
fi
exit 0
