#!/usr/bin/env bash
# Builds the libFuzzer targets (preset native-fuzz) and runs each of them,
# first with inputs of at most 1023 bytes (what a message can be), then with
# inputs of up to 64 KiB.
#   run-all.sh short            about 20 seconds per target and length (./dev test)
#   run-all.sh long [seconds]   the given time per target and length (./dev fuzz)
# The corpora grow in <build>/fuzz-corpus and are kept between runs; crashing
# inputs are written to <build>/fuzz-artifacts. <build> is build/native-fuzz,
# or GW_FUZZ_BUILD when set (the same preset in another directory).
set -euo pipefail
cd "$(dirname "$0")/../.."

mode=${1:-short}
case "$mode" in
  short) seconds=20 ;;
  long) seconds=${2:-600} ;;
  *) echo "usage: $0 short | long [seconds]" >&2; exit 2 ;;
esac

build=${GW_FUZZ_BUILD:-build/native-fuzz}
targets=(fuzz_rtf_to_html fuzz_html_to_rtf fuzz_replace_all fuzz_fill_placeholders fuzz_settings_reader
  fuzz_text_differential)
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset native-fuzz -B "$build" -DGW_DIST="$PWD/$build/dist" >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" -j 8

work=$build/fuzz-work
corpora=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$work" "$corpora" "$artifacts"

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

failed=0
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
  for max_len in 1023 65536; do
    echo "== $target, inputs up to $max_len bytes, ${seconds}s"
    # Long inputs from the start in the second run, not after a slow ramp.
    len_control=100
    [ "$max_len" = 1023 ] || len_control=0
    if ! "$build/bin/$target" "${dict[@]}" -max_len="$max_len" -len_control="$len_control" \
        -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$corpora/$target" "$seeds" \
        >"$work/$target-$max_len.log" 2>&1; then
      echo "FAILED: $target (max_len $max_len); see $work/$target-$max_len.log"
      tail -n 30 "$work/$target-$max_len.log"
      failed=1
    else
      grep -E '^stat::number_of_executed_units' "$work/$target-$max_len.log" || true
    fi
  done
done
if [ "$failed" = 0 ]; then echo "fuzzing: all targets clean"; fi
exit $failed
