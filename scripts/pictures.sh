#!/usr/bin/env bash
# Remakes the README's pictures in docs/ with the program itself: the main
# menu after a few frames, and level 10 in play from its shipped replay on
# the shipped level (never a copy the player saved with the editor).
# Usage: bash scripts/pictures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$top/build/release}/bin"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/corvanta" --frames 30 --shot "$work/menu.tga"
"$bin/corvanta" --replay "$top/content/replays/10.rpl" --data "$bin" --steps 500 --shot "$work/level.tga" >/dev/null
for name in menu level; do
    convert -auto-orient "$work/$name.tga" -strip "PNG24:$top/docs/$name.png"
done
echo "pictures: docs/menu.png docs/level.png"
