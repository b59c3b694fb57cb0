#!/usr/bin/env bash
# Usage: bash scripts/play.sh [--windows]
#
# Installs what is missing, builds the game and starts it: the native build/x11/PKTN, or with
# --windows PKTN.exe under Wine in a prefix of the project's own. On your display when DISPLAY
# is set (the command returns when the game ends: right-click the bubble and choose 終了),
# otherwise on a private virtual desktop with a taskbar, where it saves a screenshot, says
# where, and stops again. Only that case installs the virtual desktop's packages.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case "${1:-}" in
  "") windows=no ;;
  --windows) windows=yes ;;
  *) pktn_die "unknown option '$1' (usage: bash scripts/play.sh [--windows])" ;;
esac
sets=()
[[ $windows == yes ]] && sets+=(windows) || sets+=(native)
[[ -n "${DISPLAY:-}" ]] || sets+=(desktop)
pktn_install_deps "${sets[@]}"

if [[ $windows == no ]]; then
  pktn_build_x11
  program="$PKTN_BUILD/x11/PKTN"
  run=("$program")
  virtual=(--exe "$program")
else
  pktn_build_win
  program="$PKTN_BUILD/win/PKTN.exe"
  prefix="${PKTN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/pktn/wineprefix}"
  pktn_log "Wine prefix $prefix"
  pktn_prefix_setup "$prefix"
  pktn_wine_env "$prefix"
  run=(wine "$program")
  virtual=(--exe "$program" --prefix "$prefix")
fi

if [[ -n "${DISPLAY:-}" ]]; then
  pktn_log "${program##*/} runs on display $DISPLAY; to end it, right-click the bubble and choose 終了"
  exec "${run[@]}"
fi
pktn_log "no DISPLAY: playing on a private virtual desktop"
python3 "$PKTN_ROOT/scripts/play-virtual.py" "${virtual[@]}" --shot "$PKTN_BUILD/screenshots/play.png"
pktn_log "the game and the virtual desktop are stopped again"
