#!/usr/bin/env bash
# Usage: package_sets_test.sh SOURCE-DIR
# Lists the package sets of scripts/install-deps.sh for each Debian release and checks that
# each release gets its own names where they differ, and the names common to both.
set -euo pipefail
install_deps="$1/scripts/install-deps.sh"

failures=0
fail() {
  printf 'FAIL %s\n' "$*"
  failures=$((failures + 1))
}

# Each case: the release, the set, the packages its list must name and those it must not.
cases=(
  'bookworm|native|librust-wayland-protocols-dev libwayland-dev|librust-wayland-protocols-wlr-dev'
  'trixie|native|librust-wayland-protocols-wlr-dev libwayland-dev|librust-wayland-protocols-dev'
  'bookworm|package|librust-wayland-protocols-dev git dpkg-dev|librust-wayland-protocols-wlr-dev'
  'trixie|package|librust-wayland-protocols-wlr-dev git dpkg-dev|librust-wayland-protocols-dev'
  'bookworm|test|qtwayland5 debootstrap kwin-wayland librust-wayland-protocols-dev|qt6-wayland'
  'trixie|test|qt6-wayland debootstrap kwin-wayland librust-wayland-protocols-wlr-dev|qtwayland5'
  'bookworm|native desktop|xvfb icewm|wine debootstrap qtwayland5 qt6-wayland'
  'trixie|native desktop|xvfb icewm|wine debootstrap qtwayland5 qt6-wayland'
)
for case in "${cases[@]}"; do
  IFS='|' read -r release sets named unnamed <<<"$case"
  # shellcheck disable=SC2086  # the sets are words
  listed=" $(bash "$install_deps" --list --release "$release" $sets | tr '\n' ' ') "
  for package in $named; do
    [[ "$listed" == *" $package "* ]] || fail "$release's $sets set does not name $package"
  done
  for package in $unnamed; do
    [[ "$listed" != *" $package "* ]] || fail "$release's $sets set names $package"
  done
done

# A release the table does not know takes the names of the later one, and says so.
said="$(bash "$install_deps" --list --release forky native 2>&1 >/dev/null)"
[[ "$said" == *"taking trixie's package names"* ]] ||
  fail "an unknown release is not said to take trixie's names: '$said'"
[[ "$(bash "$install_deps" --list --release forky native 2>/dev/null)" == \
  "$(bash "$install_deps" --list --release trixie native)" ]] ||
  fail "an unknown release does not take trixie's names"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every release's sets as expected"
