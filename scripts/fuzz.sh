#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs them.
# Usage: scripts/fuzz.sh [SECONDS] [NAME-FILTER]   (default 60 seconds each, every target)
# Seed corpora live in fuzz/corpus/<target>/; findings are written to build/fuzz/findings/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"; filter="${2:-}"
bash "$here/scripts/deps.sh" fuzz
bash "$here/scripts/build.sh" fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
mkdir -p "$here/build/fuzz/findings"
status=0
for f in "$here"/build/fuzz/bin/fuzz_*; do
  name="$(basename "$f")"; name="${name#fuzz_}"
  case "$name" in *"$filter"*) ;; *) continue ;; esac
  corpus="$here/build/fuzz/corpus/$name"; mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/$name" ] && seeds=("$here/fuzz/corpus/$name")
  echo "== fuzz_$name for ${seconds}s"
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" "$f" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=1100 \
      -artifact_prefix="$here/build/fuzz/findings/$name-" "$corpus" "${seeds[@]}" 2>&1 | tail -n 3 || status=1
done
exit $status
