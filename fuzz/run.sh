#!/usr/bin/env bash
# Runs the fuzz targets of the sanitizer build (build-asan/fuzz/, the asan and fuzz presets).
#   fuzz/run.sh replay          every seed and regression case of fuzz/corpus once
#   fuzz/run.sh run SECONDS     each target for SECONDS from its corpus, one after another
# A target that crashes leaves its input in build-asan/fuzz/crashes/; copy it into
# fuzz/corpus/<target>/ once the fault is fixed, so that every later replay tries it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-replay}
seconds=${2:-${FUZZ_SECONDS:-60}}
targets=${FUZZ_TARGETS:-"settings quotefile merge document text metafile clipboard bus"}
bin=build-asan/fuzz
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/.ci/lsan.supp:print_suppressions=0}
mkdir -p build-asan/fuzz/crashes
failed=()
for t in $targets; do
  seeds=fuzz/corpus/$t
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: $bin/fuzz_$t is not built" >&2; exit 2; }
  log=build-asan/fuzz/fuzz_$t.log
  if [ "$mode" = replay ]; then
    if "$bin/fuzz_$t" -runs=0 -artifact_prefix="build-asan/fuzz/crashes/$t-" "$seeds" >"$log" 2>&1; then
      echo "fuzz: $t replayed $(find "$seeds" -type f | wc -l) inputs"
    else
      echo "fuzz: $t FAILED on its corpus (see $log)"; tail -40 "$log"; failed+=("$t")
    fi
  else
    # New inputs go to a working corpus beside the build, never into the repo's seeds.
    work=build-asan/fuzz/corpus/$t
    mkdir -p "$work"
    if "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="build-asan/fuzz/crashes/$t-" "$work" "$seeds" >"$log" 2>&1; then
      echo "fuzz: $t $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions in ${seconds}s, $(find "$work" -type f | wc -l) inputs in its corpus"
    else
      echo "fuzz: $t FAILED (see $log)"; tail -60 "$log"; failed+=("$t")
    fi
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
