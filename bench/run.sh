#!/usr/bin/env bash
# Runs every benchmark program of the bench build (quote files of 10 and 100 MB included) and
# prints one table of ours against the references; the table is also written as JSON to
# build-bench/ratios.json. The generated quote files go to a private folder under $TMPDIR,
# removed at the end of the run.
set -euo pipefail
build=${1:-build-bench}
export PELM_BENCH_100MB=${PELM_BENCH_100MB:-1}
export QT_QPA_PLATFORM=offscreen
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
outputs=()
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "bench: running $name"
  "$program" --benchmark_out="$build/$name.json" --benchmark_out_format=json \
    --benchmark_format=console >"$build/$name.log" 2>&1 || { cat "$build/$name.log"; exit 1; }
  outputs+=("$build/$name.json")
done
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo
"$build/bench/ratio_table" "$build/ratios.json" "${outputs[@]}"
