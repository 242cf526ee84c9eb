#!/usr/bin/env bash
# Finds a clearing replay for each level with the search bot and writes it to
# content/replays/<n>.rpl: scripts/replays.sh [N...] (all levels when none are
# given). Run it after changing a level or the simulation, when the test
# suite reports that a level's replay no longer clears it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/dev"
if [ ! -d "$build" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANTA_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target levelbot -j2 >/dev/null
mkdir -p "$here/content/replays"
if [ $# -eq 0 ]; then
  set -- $(ls "$here/content/levels" | sed -n 's/^\([0-9]*\)\.txt$/\1/p' | sort -n)
fi
for n in "$@"; do
  "$build/bin/levelbot" "$here/content/levels/$n.txt" "$n" "$here/content/replays/$n.rpl" --minutes 20
done
