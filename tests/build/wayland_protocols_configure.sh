#!/usr/bin/env bash
# Usage: wayland_protocols_configure.sh SOURCE-DIR WORK-DIR
# Configures the Wayland protocols in one build folder, again and again, as a user does who
# installs what the message asked for: each case changes the registry of Rust crates where the
# wlr XML is looked for, configures the same folder again and checks the outcome.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work/registry"
registry="$work/registry"
build="$work/build"

failures=0
fail() {
  printf 'FAIL %s\n' "$*"
  failures=$((failures + 1))
}

# crate NAME: a crate of the registry with the wlr XML, as Debian's packages lay it out.
crate() {
  mkdir -p "$registry/$1/wlr-protocols/unstable"
  touch "$registry/$1/wlr-protocols/unstable/wlr-layer-shell-unstable-v1.xml" \
    "$registry/$1/wlr-protocols/unstable/wlr-virtual-pointer-unstable-v1.xml"
}
# bare NAME: a crate without it (Debian 13's librust-wayland-protocols-dev).
bare() { mkdir -p "$registry/$1/src"; }
# forget: the cache holds the empty folder that a failed configure of old left there.
forget() { sed -i 's#^PKTN_WLR_PROTOCOLS_DIR:.*#PKTN_WLR_PROTOCOLS_DIR:PATH=#' "$build/CMakeCache.txt"; }
fresh() { rm -rf "$build"; }
removed() { rm -r "${registry:?}/$1"; }

# Each case: what is done to the registry (or the build folder) before configuring the same
# folder again, whether the configure must succeed, and a text its output must hold.
wlr=wlr-protocols/unstable
both='Debian 13: librust-wayland-protocols-wlr-dev; Debian 12: librust-wayland-protocols-dev'
cases=(
  "true|fails|$both"
  "bare wayland-protocols-0.32.6|fails|$both"
  "crate wayland-protocols-wlr-0.3.6|succeeds|wayland-protocols-wlr-0.3.6/$wlr"
  "crate wayland-protocols-wlr-0.3.10|succeeds|wayland-protocols-wlr-0.3.6/$wlr"
  "fresh|succeeds|wayland-protocols-wlr-0.3.10/$wlr"
  "removed wayland-protocols-wlr-0.3.10|succeeds|wayland-protocols-wlr-0.3.6/$wlr"
  "forget|succeeds|wayland-protocols-wlr-0.3.6/$wlr"
  "removed wayland-protocols-wlr-0.3.6|fails|$both"
  "crate wayland-protocols-0.31.0|succeeds|wayland-protocols-0.31.0/$wlr"
)
step=0
for case in "${cases[@]}"; do
  IFS='|' read -r change outcome text <<<"$case"
  step=$((step + 1))
  $change
  log="$work/configure-$step.log"
  if cmake -S "$source_dir/tests/build/wayland_protocols" -B "$build" \
    -DPKTN_SOURCE_DIR="$source_dir" -DPKTN_CARGO_REGISTRY="$registry" >"$log" 2>&1; then
    result=succeeds
  else
    result=fails
  fi
  if [[ $result != "$outcome" ]]; then
    fail "after '$change' the configure $result (it must be that it $outcome):"
    cat "$log"
  elif ! grep -qF -- "$text" "$log"; then
    fail "after '$change' the configure's output does not say '$text':"
    cat "$log"
  fi
done

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed; logs in $work"
  exit 1
fi
rm -rf "$work"
echo "every configure as expected"
