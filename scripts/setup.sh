#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those
# missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev fonts-liberation
  lua5.1 liblua5.1-0-dev libfast-float-dev time libxml2-utils zlib1g-dev
  # Two SVG renderers that the preview's picture is drawn with in the tests:
  # librsvg's, and ImageMagick's own (its MSVG coder is in the -extra library).
  librsvg2-bin imagemagick libmagickcore-6.q16-6-extra
)
if [[ "${QUARVEL_SETUP_FUZZ:-}" == 1 ]]; then packages+=(clang libclang-rt-14-dev); fi
if [[ "${QUARVEL_SETUP_SCREENSHOTS:-}" == 1 ]]; then packages+=(xvfb xauth); fi
# The Windows build: cross compiler, GoogleTest sources to build with it,
# Wine and a virtual display to run it, zip to pack it and unzip to check it.
if [[ "${QUARVEL_SETUP_WINDOWS:-}" == 1 ]]; then
  packages+=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 googletest wine wine64 fonts-wine xvfb xauth zip unzip)
fi
# The web page: the compiler to WebAssembly and a browser to test it in.
# Node.js and npm come from Debian only where none is on PATH yet: a Node.js
# from elsewhere conflicts with Debian's npm package.
if [[ "${QUARVEL_SETUP_WEB:-}" == 1 ]]; then
  packages+=(emscripten chromium)
  if ! command -v node >/dev/null; then packages+=(nodejs); fi
  if ! command -v npm >/dev/null; then packages+=(npm); fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
