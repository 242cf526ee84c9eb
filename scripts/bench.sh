#!/usr/bin/env bash
# Builds the Release configuration with benchmarks and runs every benchmark program
# (or those whose names contain the first argument). Ratios are printed by each program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" test
bash "$here/scripts/build.sh" bench -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=ON -DCORVANTA_TESTS=OFF
for b in "$here"/build/bench/bin/bench_*; do
  case "$(basename "$b")" in *"${1:-}"*) echo "== $(basename "$b")"; "$b" --benchmark_counters_tabular=true ;; esac
done
