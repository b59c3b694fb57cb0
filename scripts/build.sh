#!/usr/bin/env bash
# Usage: scripts/build.sh [win|native|fuzz]...   (default: all three)
# Builds into build/: win (PKTN.exe, cross-built), native (headless, tests, sanitizers;
# with the end-to-end tests when build/win/PKTN.exe exists), fuzz (clang, when there).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[[ $# -gt 0 ]] || set -- win native fuzz
for what in "$@"; do
  case "$what" in
    win) pktn_build_win ;;
    native)
      exe=""
      [[ -f "$PKTN_BUILD/win/PKTN.exe" ]] && exe="$PKTN_BUILD/win/PKTN.exe"
      pktn_build_native "$exe"
      ;;
    fuzz)
      if pktn_fuzz_available; then
        pktn_build_fuzz
      else
        pktn_log "no fuzz build (it needs clang and tests/fuzz)"
      fi
      ;;
    *) pktn_die "unknown build '$what' (win, native or fuzz)" ;;
  esac
done
