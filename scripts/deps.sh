#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, only
# those that are missing. Sourced by ./run and ./test.
set -euo pipefail

KNOTWORK_PACKAGES=(
  cmake g++ ninja-build pkg-config clang-14 libfuzzer-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libcli11-dev nlohmann-json3-dev libtomlplusplus-dev libstb-dev
  mono-runtime mono-mcs
  libsdl2-dev libgles-dev libegl-dev libopenal-dev
  xvfb xauth xdotool imagemagick
  emscripten chromium
)

knotwork_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

knotwork_install_missing "${KNOTWORK_PACKAGES[@]}"
