#!/usr/bin/env bash
# Installs what is missing, builds everything (PKTN.exe, build/x11/PKTN, the native build
# under the sanitizers, the fuzz build when clang is there) and runs every test: the native
# tests, the fuzz targets and the end-to-end tests of PKTN.exe under Wine and of
# build/x11/PKTN. Exits non-zero on any failure; the output ends with ctest's summary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

pktn_install_deps
pktn_build_win
pktn_build_x11
pktn_build_native "$PKTN_BUILD/win/PKTN.exe" "$PKTN_BUILD/x11/PKTN"
fuzz=no
if pktn_fuzz_available; then
  pktn_build_fuzz
  fuzz=yes
fi

# One booted prefix for the whole run; every end-to-end test works on a copy of it.
prefix="$PKTN_BUILD/wineprefix-test"
pktn_log "booting the Wine prefix of this run in $prefix"
rm -rf "$prefix"
trap 'pktn_wine_stop "$prefix"' EXIT
booted_at=$SECONDS
pktn_prefix_setup "$prefix"
pktn_log "prefix booted in $((SECONDS - booted_at)) s"
(
  pktn_wine_env "$prefix"
  unset DISPLAY
  wineserver -p </dev/null >/dev/null 2>&1
)
export PKTN_E2E_WINEPREFIX="$prefix"

status=0
if [[ $fuzz == yes ]]; then
  ctest --test-dir "$PKTN_BUILD/fuzz" --output-on-failure -j "$PKTN_JOBS" || status=1
fi
# The main run comes last, so that its summary closes the output.
ctest --test-dir "$PKTN_BUILD/native" --output-on-failure -j "$PKTN_JOBS" || status=1
exit "$status"
