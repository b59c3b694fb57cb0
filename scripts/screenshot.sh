#!/usr/bin/env bash
# Usage: bash scripts/screenshot.sh [OUT.png]   (default: docs/screenshot.png)
# The README's picture of the game, made again from the real program: build/x11/PKTN on a private
# virtual desktop (Xvfb, IceWM and its taskbar at the bottom), photographed in a game as the bird
# stands on the boards (scripts/game-picture.py), and cut to the strip above the taskbar where
# the game stands.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out="${1:-$PKTN_ROOT/docs/screenshot.png}"
pktn_install_deps native desktop
# The end-to-end tests' input and screen reading.
pktn_install_deps test
pktn_build_x11
shot="$(mktemp -d "${TMPDIR:-/tmp}/pktn-screenshot.XXXXXX")"
trap 'rm -rf "$shot"' EXIT
python3 "$PKTN_ROOT/scripts/game-picture.py" "$PKTN_BUILD/x11/PKTN" "$shot/desktop.png" >/dev/null
# The bottom of the screen, the width of it: the taskbar and what stands on it. No time stamps
# in the file, so the same screen gives the same bytes.
convert "$shot/desktop.png" -gravity south -crop "x${PKTN_SCREENSHOT_HEIGHT:-200}+0+0" +repage \
  -strip -define png:exclude-chunks=date,time "$out"
pktn_log "made $out"
