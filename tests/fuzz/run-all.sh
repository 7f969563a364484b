#!/usr/bin/env bash
# Builds the libFuzzer targets (preset native-fuzz) and runs them, all
# targets side by side at the lowest priority. Each target runs as several
# worker processes on one shared corpus: one in four of them (the second, the
# sixth, ...) with inputs of up to 64 KiB, the others with inputs of at most
# 1023 bytes (what a message can be).
#   run-all.sh short                    20 seconds, 2 workers per target (./dev test)
#   run-all.sh long [seconds] [--runs N] [--workers W]
#                                       until the time is up (600 s when neither
#                                       is given) or N executions per target are
#                                       done, W workers per target (default 2)
# A count of executions is shared out among the short-input workers, which
# are many times faster; the long-input workers run beside them and stop
# when they are done, their executions counted as well.
#   run-all.sh merge                    minimises every corpus into
#                                       tests/fuzz/corpus/<target>, inputs of
#                                       up to 16 KiB only (the repository keeps
#                                       a small corpus; the seeds hold the big
#                                       hostile inputs)
# Each target's executions are summed over its workers; the long mode tells
# whether 10^7 were reached. The corpora grow in <build>/fuzz-corpus and are
# kept between runs; crashing inputs are written to <build>/fuzz-artifacts.
# <build> is build/native-fuzz, or GW_FUZZ_BUILD when set (the same preset in
# another directory).
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() {
  echo "usage: $0 short | long [seconds] [--runs N] [--workers W] | merge" >&2
  exit 2
}

mode=${1:-short}
[ $# -gt 0 ] && shift
seconds=0 runs=0 workers=2
case "$mode" in
  short) seconds=20 ;;
  long)
    while [ $# -gt 0 ]; do
      case "$1" in
        --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
        --workers) [ $# -ge 2 ] || usage; workers=$2; shift 2 ;;
        *) seconds=$1; shift ;;
      esac
    done
    for n in "$seconds" "$runs" "$workers"; do [[ "$n" =~ ^[0-9]+$ ]] || usage; done
    [ "$workers" -ge 1 ] || usage
    if [ "$seconds" = 0 ] && [ "$runs" = 0 ]; then seconds=600; fi ;;
  merge) ;;
  *) usage ;;
esac
goal=10000000

build=${GW_FUZZ_BUILD:-build/native-fuzz}
targets=(fuzz_rtf_to_html fuzz_html_to_rtf fuzz_replace_all fuzz_fill_placeholders fuzz_settings_reader
  fuzz_text_differential)
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset native-fuzz -B "$build" -DGW_DIST="$PWD/$build/dist" >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" -j 6

work=$build/fuzz-work
corpora=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$work" "$corpora" "$artifacts"
# A small quarantine of freed memory is plenty for inputs this size, and
# keeps many workers side by side within the machine's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}

if [ "$mode" = merge ]; then
  # The kept corpus and the grown one are merged into a fresh directory, which
  # then replaces the kept one: only inputs that add coverage stay, the
  # smallest of those that reach the same code.
  for target in "${targets[@]}"; do
    kept=tests/fuzz/corpus/$target
    fresh=$work/merged-$target
    candidates=$work/merge-candidates-$target
    rm -rf "$fresh" "$candidates"
    mkdir -p "$fresh" "$candidates" "$kept" "$corpora/$target"
    # Inputs are named for their content: one name, one input.
    find "$kept" "$corpora/$target" -type f -size -16385c -exec cp -f -t "$candidates" {} + 2>/dev/null || true
    nice -n 19 "$build/bin/$target" -merge=1 -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
      "$fresh" "$candidates" >"$work/$target-merge.log" 2>&1 ||
      { echo "FAILED: merging $target; see $work/$target-merge.log"; exit 1; }
    rm -rf "$kept" "$candidates"
    mv "$fresh" "$kept"
    echo "$target: $(find "$kept" -type f | wc -l) inputs, $(du -sh --apparent-size "$kept" | cut -f1)"
  done
  exit 0
fi

# Dictionaries shipped by Debian's afl++-doc.
dicts=/usr/share/doc/afl++-doc/afl/dictionaries
zcat "$dicts/rtf.dict.gz" >"$work/rtf.dict"

# Seeds: the edge cases of tests/fuzz/seeds and the RTF corpus next to the
# repository; the converters' inputs get both mode bytes in front.
seed_dir() { # target -> directory of seeds
  local dir=$work/seeds-$1
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$1" in
    fuzz_rtf_to_html)
      for f in tests/fuzz/seeds/rtf/* tests/fuzz/seeds/hostile/* ../shared/corpus/rtf/*.rtf; do
        [ -f "$f" ] || continue
        for b in 0 1; do { printf "\\$b"; cat "$f"; } >"$dir/$b-$(basename "$f")"; done
      done ;;
    fuzz_html_to_rtf)
      for f in tests/fuzz/seeds/html/*; do
        for b in 0 1; do { printf "\\$b"; cat "$f"; } >"$dir/$b-$(basename "$f")"; done
      done ;;
    fuzz_text_differential)
      for f in tests/fuzz/seeds/rtf/* tests/fuzz/seeds/html/* tests/fuzz/seeds/hostile/*; do
        for b in 0 1; do { printf "\\$b"; cat "$f"; } >"$dir/$b-$(basename "$f")"; done
      done ;;
    fuzz_replace_all) cp tests/fuzz/seeds/replace/* "$dir/" ;;
    fuzz_fill_placeholders) cp tests/fuzz/seeds/placeholders/* "$dir/" ;;
    fuzz_settings_reader) cp tests/fuzz/seeds/settings/* "$dir/" ;;
  esac
  echo "$dir"
}

# Every worker of every target at once; a worker's log is
# <work>/<target>-<worker>.log.
pids=()
logs=()
stopped=() # 1 for the workers this script interrupts
long_worker() { (($1 % 4 == 1)); }
short_workers=$((workers - (workers + 2) / 4))
started=$(date +%s)
for target in "${targets[@]}"; do
  dict=()
  case "$target" in
    fuzz_rtf_to_html | fuzz_text_differential) dict=(-dict="$work/rtf.dict") ;;
    fuzz_html_to_rtf) dict=(-dict="$dicts/html_tags.dict") ;;
  esac
  seeds=$(seed_dir "$target")
  mkdir -p "$corpora/$target"
  # The minimised corpus kept in the repository starts every run.
  if [ -d "tests/fuzz/corpus/$target" ]; then cp -n tests/fuzz/corpus/"$target"/* "$corpora/$target/" 2>/dev/null || true; fi
  target_short=() target_long=()
  s=0 # short-input workers so far
  for ((w = 0; w < workers; ++w)); do
    worker_runs=-1
    # Long inputs from the start on the 64 KiB workers, not after a slow ramp.
    if long_worker "$w"; then
      max_len=65536 len_control=0
    else
      max_len=1023 len_control=100
      if [ "$runs" != 0 ]; then worker_runs=$((runs / short_workers + (s < runs % short_workers ? 1 : 0))); fi
      s=$((s + 1))
    fi
    log=$work/$target-$w.log
    nice -n 19 "$build/bin/$target" "${dict[@]}" -max_len="$max_len" -len_control="$len_control" \
      -max_total_time="$seconds" -runs="$worker_runs" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpora/$target" "$seeds" >"$log" 2>&1 &
    pids+=($!)
    logs+=("$log")
    if long_worker "$w"; then target_long+=($!); else target_short+=($!); fi
    if [ "$runs" != 0 ] && long_worker "$w"; then stopped+=(1); else stopped+=(0); fi
  done
  if [ "$runs" != 0 ] && [ ${#target_long[@]} -gt 0 ]; then
    ( # stops the long-input workers once the short-input ones are done
      for p in "${target_short[@]}"; do while kill -0 "$p" 2>/dev/null; do sleep 2; done; done
      kill -INT "${target_long[@]}" 2>/dev/null || true
    ) &
  fi
done

declare -A failed_target
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  # 72: libFuzzer's exit after an interruption, clean for a stopped worker.
  if [ "$status" != 0 ] && ! { [ "${stopped[$i]}" = 1 ] && [ "$status" = 72 ]; }; then
    log=${logs[$i]}
    target=$(basename "$log" .log)
    target=${target%-*}
    echo "FAILED: $target; see $log"
    tail -n 30 "$log"
    failed_target[$target]=1
  fi
done

echo "== executions per target ($workers workers each, $(($(date +%s) - started)) s)"
failed=0
for target in "${targets[@]}"; do
  total=0
  for ((w = 0; w < workers; ++w)); do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target-$w.log" | tail -n 1)
    total=$((total + ${n:-0}))
  done
  line="$target: $total executions"
  if [ "$mode" = long ]; then
    if [ "$total" -ge "$goal" ]; then line+=", 10^7 reached"; else line+=", 10^7 NOT reached"; fi
  fi
  if [ -n "${failed_target[$target]:-}" ]; then
    line+=", FAILED"
    failed=1
  fi
  echo "$line"
done
if [ "$failed" = 0 ]; then echo "fuzzing: all targets clean"; fi
exit $failed
