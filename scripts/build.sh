#!/usr/bin/env bash
# Usage: scripts/build.sh [win|x11|native|fuzz]...   (default: all four)
# Builds into build/: win (PKTN.exe, cross-built), x11 (build/x11/PKTN, the native Linux
# program), native (headless, tests, sanitizers; with the end-to-end tests of each program
# that exists), fuzz (clang, when there).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[[ $# -gt 0 ]] || set -- win x11 native fuzz
for what in "$@"; do
  case "$what" in
    win) pktn_build_win ;;
    x11) pktn_build_x11 ;;
    native)
      exe="" x11=""
      [[ -f "$PKTN_BUILD/win/PKTN.exe" ]] && exe="$PKTN_BUILD/win/PKTN.exe"
      [[ -f "$PKTN_BUILD/x11/PKTN" ]] && x11="$PKTN_BUILD/x11/PKTN"
      pktn_build_native "$exe" "$x11"
      ;;
    fuzz)
      if pktn_fuzz_available; then
        pktn_build_fuzz
      else
        pktn_log "no fuzz build (it needs clang and tests/fuzz)"
      fi
      ;;
    *) pktn_die "unknown build '$what' (win, x11, native or fuzz)" ;;
  esac
done
