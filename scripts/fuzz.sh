#!/usr/bin/env bash
# Runs every fuzz target (or those named) for a while, each from its seed corpus.
#
#   scripts/fuzz.sh                 20 seconds per target (what CI runs), as many at a
#                                   time as there are processors
#   scripts/fuzz.sh -t 3600 xls     an hour on the spreadsheet writer
#
# SARVEK_FUZZ_SEED fixes the fuzzer's random seed (CI sets it, so a CI run tries the same
# inputs as the run before it and fails only on a change of the code); unset, every run
# tries new ones.
#
# Uses the libFuzzer build of scripts/test-sanitize.sh (build-sanitize); where clang is
# missing, the targets of build/ with their plain random driver. New inputs the fuzzer finds
# go to <build>/fuzz-work/<target>/ (the seed corpus in fuzz/corpus stays as it is); an input
# that fails is kept as <build>/fuzz-work/crash-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
if [ "${1:-}" = -t ]; then
  seconds=$2
  shift 2
fi

build=build-sanitize
[ -x "$build/fuzz/fuzz_words" ] || build=build
if [ ! -x "$build/fuzz/fuzz_words" ]; then
  echo "No fuzz targets built: run scripts/test-sanitize.sh (or scripts/setup.sh) first." >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
# Leaks are looked for in the suite; here Qt's lazily built caches (fonts, picture plugins)
# would look like leaks of the first input that needs them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
work=$build/fuzz-work
# As many targets at a time as there are processors (SARVEK_FUZZ_JOBS sets another number);
# each keeps its whole time.
parallel=${SARVEK_FUZZ_JOBS:-$(nproc)}
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  mkdir -p "$work/$target"
  rm -f "$work/$target.status"
  echo "== fuzz_$target for ${seconds}s"
  (
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="${SARVEK_FUZZ_SEED:-0}" \
      -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/$target" "fuzz/corpus/$target" > "$work/$target.log" 2>&1 || status=$?
    echo "$status" > "$work/$target.status"
  ) &
done
wait
failed=()
for target in "${targets[@]}"; do
  if [ "$(cat "$work/$target.status" 2>/dev/null)" != 0 ]; then
    echo "== fuzz_$target failed:"
    tail -n 60 "$work/$target.log"
    failed+=("$target")
  else
    echo "== fuzz_$target: $(grep -E "stat::number_of_executed_units|randomdriver: [0-9]+ mutated" "$work/$target.log" | tr -s ' ' | tr '\n' ' ')"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]} (inputs in $work/crash-*)" >&2
  exit 1
fi
