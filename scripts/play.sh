#!/usr/bin/env bash
# Installs what is missing, builds PKTN.exe and starts it under Wine in a prefix of the
# project's own: on your display when DISPLAY is set (the command returns when the game
# ends: right-click the bubble and choose 終了), otherwise on a private virtual desktop
# with a taskbar, where it saves a screenshot, says where, and stops again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

pktn_install_deps
pktn_build_win
exe="$PKTN_BUILD/win/PKTN.exe"
prefix="${PKTN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/pktn/wineprefix}"
pktn_log "Wine prefix $prefix"
pktn_prefix_setup "$prefix"

if [[ -n "${DISPLAY:-}" ]]; then
  pktn_log "PKTN runs on display $DISPLAY; to end it, right-click the bubble and choose 終了"
  pktn_wine_env "$prefix"
  exec wine "$exe"
fi
pktn_log "no DISPLAY: playing on a private virtual desktop"
python3 "$PKTN_ROOT/scripts/play-virtual.py" --exe "$exe" --prefix "$prefix" \
  --shot "$PKTN_BUILD/screenshots/play.png"
pktn_log "the game and the virtual desktop are stopped again"
