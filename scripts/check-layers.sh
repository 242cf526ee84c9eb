#!/usr/bin/env bash
# Fails when a source file includes a header of a higher floor.
# Usage: scripts/check-layers.sh [ROOT]   (ROOT: the repository, by default this one)
#
# Floors, bottom to top: base platform io services image devices assets gui app game.
# A file may include headers of its own floor and the floors below it.
# plugins/ may include base/ to devices/ (and plugins/); tools/, tests/, bench/
# and fuzz/ may include everything. Includes of other folders (system and
# library headers, "support/...") are not checked.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

floors=(base platform io services image devices assets gui app game)
declare -A rank
for i in "${!floors[@]}"; do rank[${floors[$i]}]=$i; done
rank[plugins]=${rank[devices]} # a module sees the floors up to the plug-in contracts

failures=0
while IFS= read -r -d '' file; do
  top="${file%%/*}"
  own=${rank[$top]}
  while IFS=: read -r line included; do
    target="${included%%/*}"
    if [ "$target" = plugins ]; then
      # Only modules and the free folders reach into plugins/.
      [ "$top" = plugins ] && continue
      echo "$file:$line: includes \"$included\": modules are loaded, never included by the engine"
      failures=$((failures + 1))
      continue
    fi
    [ -n "${rank[$target]+x}" ] || continue
    if [ "${rank[$target]}" -gt "$own" ]; then
      echo "$file:$line: includes \"$included\" from the higher floor $target/"
      failures=$((failures + 1))
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"/\1:\2/')
done < <(find "${floors[@]}" plugins -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) \
           -print0 2>/dev/null)

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) from a higher floor." >&2
  echo "If your file needs a header from a higher floor, it is in the wrong folder, or what it needs belongs in base/ or devices/." >&2
  exit 1
fi
echo "check-layers: every include keeps to its floor."
