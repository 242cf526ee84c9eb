#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and starts the game.
# Arguments are passed on to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh" build
bash "$here/scripts/build.sh" release -DCMAKE_BUILD_TYPE=Release -DCORVANTA_TESTS=OFF -DCORVANTA_BENCH=OFF
exec "$here/build/release/bin/corvanta" "$@"
