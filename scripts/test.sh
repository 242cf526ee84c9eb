#!/usr/bin/env bash
# Installs what is missing, checks that every include keeps to its floor
# (scripts/check-layers.sh), then builds and runs the whole test suite twice:
# once in Release, once in Debug with AddressSanitizer and UndefinedBehaviorSanitizer.
# Exits non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" test
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
jobs="$(nproc)"

echo "== Layers"
bash "$here/scripts/check-layers.sh"

echo "== Release"
bash "$here/scripts/build.sh" test-release -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=ON
ctest --test-dir "$here/build/test-release" --output-on-failure -j "$jobs"

echo "== Debug with AddressSanitizer and UndefinedBehaviorSanitizer"
bash "$here/scripts/build.sh" test-asan -DCMAKE_BUILD_TYPE=Debug -DCORVANTA_SANITIZE=ON -DCORVANTA_BENCH=OFF
ctest --test-dir "$here/build/test-asan" --output-on-failure -j "$jobs"
