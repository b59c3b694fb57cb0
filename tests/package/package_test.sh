#!/usr/bin/env bash
# Usage: package_test.sh VERSION WORK-DIR POINTER-PROBE
# Makes the packages twice with scripts/package.sh and checks that both times gave the same
# bytes; checks what they hold; installs the .deb into this machine and plays a game with it
# (install_and_play.sh). On Debian 12 the same .deb is installed and played on Debian 13 too,
# in the root of scripts/debian13-root.sh (unless PKTN_DEBIAN13=no). Whatever the test leaves
# in the build folder is its caller's, who may remove it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
version="$1"
work="$2"
probe="${3:-}"
arch="$(dpkg --print-architecture)"
deb="pktn_${version}_${arch}.deb"
zip="PKTN-${version}-windows.zip"

rm -rf "$work"
mkdir -p "$work"
for run in first second; do
  echo "== packages, $run time"
  bash "$root/scripts/package.sh" "$work/$run" >"$work/$run.log" 2>&1 || {
    tail -n 40 "$work/$run.log"
    echo "FAIL scripts/package.sh ($run time) failed"
    exit 1
  }
done
status=0
for file in "$deb" "$zip"; do
  if cmp "$work/first/$file" "$work/second/$file"; then
    echo "PASS $file is the same bytes both times"
  else
    echo "FAIL $file differs between two runs from one commit"
    status=1
  fi
done
python3 "$here/check_package.py" "$version" "$work/first/$deb" "$work/first/$zip" \
  "$root/assets/app.ico" || status=1

bash "$here/install_and_play.sh" "$work/first/$deb" "$probe" "$work/screenshots" || status=1
# The one .deb, made on Debian 12, is also the package of Debian 13: there it installs and plays
# in the root of scripts/debian13-root.sh.
release="$(. /etc/os-release 2>/dev/null && printf '%s' "${VERSION_CODENAME:-}")"
if [[ $release == bookworm && "${PKTN_DEBIAN13:-yes}" != no ]]; then
  echo "== $deb on Debian 13"
  bash "$root/scripts/debian13-root.sh" -- bash -c 'bash "$1" test && shift && bash "$@"' sh \
    "$root/scripts/install-deps.sh" "$here/install_and_play.sh" "$work/first/$deb" "$probe" \
    "$work/debian13-screenshots" || status=1
fi
exit "$status"
