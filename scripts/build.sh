#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh NAME [cmake options...]
# The build lands in build/NAME; programs and modules in build/NAME/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
name="$1"; shift
dir="$here/build/$name"
cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
