#!/usr/bin/env bash
# Usage: scripts/test.sh [--labels REGEX]
#
# Installs what is missing, builds everything (PKTN.exe, build/x11/PKTN, the native build
# under the sanitizers, the fuzz build when clang is there) and runs every test: the native
# tests, the fuzz targets and the end-to-end tests of PKTN.exe under Wine and of
# build/x11/PKTN. Exits non-zero on any failure; the output ends with ctest's summary.
#
# On Debian 12 the Debian 13 part comes first: in the root of scripts/debian13-root.sh, the
# same install and builds (in $PKTN_BUILD/debian13) and the tests labelled native or debian13.
# PKTN_DEBIAN13=no leaves it out. On Debian 13 itself everything runs here, as on Debian 12.
# --labels runs only the tests with a label that REGEX matches, and no fuzz build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

labels=""
if [[ "${1:-}" == --labels ]]; then
  [[ $# -ge 2 ]] || pktn_die "--labels needs a regular expression"
  labels="$2"
  shift 2
fi
[[ $# -eq 0 ]] || pktn_die "unknown argument '$1' (usage: scripts/test.sh [--labels REGEX])"
release="$(. /etc/os-release 2>/dev/null && printf '%s' "${VERSION_CODENAME:-}")"

pktn_install_deps test
# What scripts/play.sh installs for the native game must stay free of Wine, the cross compiler
# and the test tools.
if bash "$PKTN_ROOT/scripts/install-deps.sh" --list native desktop |
  grep -Ex 'wine.*|fonts-wine|.*mingw.*|clang.*|googletest|libgtest-dev|libbenchmark-dev'; then
  pktn_die "the native set of scripts/install-deps.sh names the packages above"
fi

# The Debian 13 part: its summary first, so that this run's closes the output.
debian13=none
if [[ $release == bookworm && -z "$labels" && "${PKTN_DEBIAN13:-yes}" != no ]]; then
  pktn_log "Debian 13 part, in the root of scripts/debian13-root.sh"
  started=$SECONDS
  debian13=passed
  # Made here, as whoever runs this, so that the root's run makes nothing of the checkout's own.
  mkdir -p "$PKTN_BUILD/debian13"
  PKTN_BUILD="$PKTN_BUILD/debian13" bash "$PKTN_ROOT/scripts/debian13-root.sh" -- \
    bash "$PKTN_ROOT/scripts/test.sh" --labels 'native|debian13' || debian13=failed
  # What the root's run made is root's; it goes back to whoever runs this.
  [[ "$(id -u)" -eq 0 ]] || sudo chown -R "$(id -u):$(id -g)" "$PKTN_BUILD/debian13"
  pktn_log "Debian 13 part $debian13 in $((SECONDS - started)) s"
  pktn_log "Debian 12 part"
fi

pktn_build_win
pktn_build_x11
pktn_build_native "$PKTN_BUILD/win/PKTN.exe" "$PKTN_BUILD/x11/PKTN"
fuzz=no
if [[ -z "$labels" ]] && pktn_fuzz_available; then
  pktn_build_fuzz
  fuzz=yes
fi

selected=()
[[ -z "$labels" ]] || selected=(-L "$labels")
# One booted prefix for the whole run, when a test of PKTN.exe runs; every end-to-end test works
# on a copy of it.
if ctest --test-dir "$PKTN_BUILD/native" -N "${selected[@]}" -L e2e-wine |
  grep -Eq '^Total Tests: [1-9]'; then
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
fi

status=0
if [[ $fuzz == yes ]]; then
  ctest --test-dir "$PKTN_BUILD/fuzz" --output-on-failure -j "$PKTN_JOBS" || status=1
fi
if [[ $debian13 == failed ]]; then
  pktn_log "the Debian 13 part failed (above): this run fails whatever the tests below show"
  status=1
fi
# The main run comes last, so that its summary closes the output.
ctest --test-dir "$PKTN_BUILD/native" --output-on-failure -j "$PKTN_JOBS" "${selected[@]}" || status=1
exit "$status"
