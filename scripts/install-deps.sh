#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, playing and testing PKTN
# need, and only those that are missing. Uses sudo when not run as root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build g++ clang libgtest-dev googletest libbenchmark-dev python3
  g++-mingw-w64-x86-64                                # cross compiler for PKTN.exe
  wine wine64                                         # runs PKTN.exe
  xvfb icewm x11-utils x11-xserver-utils xdotool      # a virtual desktop with a taskbar
  imagemagick                                         # screenshots
  fonts-ipafont                                       # Japanese glyphs for Wine and build/x11/PKTN
  pkg-config libx11-dev libxext-dev libxft-dev libfontconfig-dev  # build/x11/PKTN
  fonts-liberation2                                   # the Latin faces of build/x11/PKTN
  python3-xlib                                        # shapes read back in the end-to-end tests
)

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == installed ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

sudo=()
if [[ "$(id -u)" -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "error: installing ${missing[*]} needs root, and sudo is not there" >&2
    exit 1
  }
  sudo=(sudo)
fi
echo "== installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
