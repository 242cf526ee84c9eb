#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Corvanta need.
# Usage: scripts/deps.sh [build|test|fuzz]... (default: build)
# apt-get update runs only when something is missing.
set -euo pipefail

build_pkgs=(cmake ninja-build g++ pkg-config ccache libsdl2-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
            libfreetype-dev librsvg2-dev librsvg2-bin fonts-dejavu-core fonts-comfortaa
            libfluidsynth-dev libvorbis-dev timgm6mb-soundfont libepoxy-dev libsdl2-mixer-dev)
# Mesa's software OpenGL (llvmpipe) and EGL let the GL renderer's tests run without a display.
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev libstb-dev imagemagick libpugixml-dev xvfb xauth xdotool sox
           fonts-dejavu-core libgl1-mesa-dri libegl1 libegl-mesa0 libopengl0 libgl1)
fuzz_pkgs=(clang libclang-rt-14-dev)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(build)
wanted=("${build_pkgs[@]}")
for g in "${groups[@]}"; do
  case "$g" in
    build) ;;
    test) wanted+=("${test_pkgs[@]}") ;;
    fuzz) wanted+=("${test_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group '$g' (build, test or fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "deps.sh: these packages are missing and we are not root: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
