#!/usr/bin/env bash
# Installs what building, running and testing the instrument needs on Debian 12,
# or only the packages named on the command line (scripts/build-windows.sh
# names its own). Idempotent: packages already present are left alone.
set -euo pipefail

packages=("$@")
((${#packages[@]})) || packages=(
    build-essential cmake pkg-config ccache clang-format
    juce-modules-source
    libasound2-dev libjack-jackd2-dev
    libflac-dev libvorbis-dev libogg-dev
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev libgl-dev
    libgtest-dev
    python3 xvfb xauth xdotool imagemagick fonts-dejavu-core jackd2 x11-utils util-linux coreutils gdb
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
