#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and benchmarks with.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache mold pkg-config clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev lua5.4 luajit python3 python3-pil
  # instruction counts of the interpreter benchmarks (valgrind --tool=callgrind)
  valgrind
  # platform layer
  libsdl2-dev libgl-dev libgl1-mesa-dri
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libgif-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libopenal-dev libfluidsynth-dev timgm6mb-soundfont libmpg123-dev libsndfile1-dev libcdio-dev
  libffi-dev libimgui-dev libenet-dev
  # display modes on an X server
  libxrandr-dev libx11-dev
  # the system's dialogs
  libgtk-3-dev
  # rich-text layout
  libpango1.0-dev libcairo2-dev
  # video splashes
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # web-page splashes
  libwebkit2gtk-4.1-dev
  # the desktop's handler that opens documents and web addresses (xdg-open)
  xdg-utils
  # headless desktop checks
  xvfb xauth x11-apps xdotool
  # a window manager for the full-screen check under one
  openbox
  # the renderer comparison (bench/compare_love.sh)
  love
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
