#!/usr/bin/env bash
# Usage: package_test.sh VERSION WORK-DIR POINTER-PROBE
# Makes the packages twice with scripts/package.sh and checks that both times gave the same
# bytes; checks what they hold; installs the .deb with apt into this machine (as root, or
# through sudo) and plays a game with the installed command /usr/games/pktn as an unprivileged
# user (pktn-player, made when missing) with a fresh home of its own, on an X display and on a
# Wayland desktop. Only apt and the games as other users go through sudo; whatever the test
# leaves in the build folder is its caller's, who may remove it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
version="$1"
work="$2"
probe="${3:-}"
arch="$(dpkg --print-architecture)"
deb="pktn_${version}_${arch}.deb"
zip="PKTN-${version}-windows.zip"
player=pktn-player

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

sudo=()
[[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
echo "== installing $deb with apt"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
  --reinstall "$work/first/$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log"
  echo "FAIL apt-get could not install $deb"
  exit 1
}
command=/usr/games/pktn
[[ -x "$command" ]] || { echo "FAIL the package installed no $command"; exit 1; }
id -u "$player" >/dev/null 2>&1 ||
  "${sudo[@]}" useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$player"
home="$(mktemp -d "${TMPDIR:-/tmp}/pktn-player-home.XXXXXX")"
shots="$work/screenshots"
mkdir -p "$shots"
# The games run as root (to become their players) write screenshots, which go back to the caller.
give_back() { "${sudo[@]}" chown -R "$(id -u):$(id -g)" "$shots"; }
trap 'give_back; "${sudo[@]}" rm -rf "$home"' EXIT
"${sudo[@]}" chown "$player:" "$home"
echo "== a game with the installed program, as $player"
"${sudo[@]}" python3 -B "$here/installed_game.py" --exe "$command" --installed --user "$player" \
  --home "$home" --shots "$shots" || status=1
# The same program on a Wayland desktop plays there, as the desktop's own unprivileged user.
wayland_home="$(mktemp -d "${TMPDIR:-/tmp}/pktn-wayland-player-home.XXXXXX")"
trap 'give_back; "${sudo[@]}" rm -rf "$home" "$wayland_home"' EXIT
echo "== a game with the installed program on Wayland"
if [[ -x "$probe" ]]; then
  "${sudo[@]}" python3 -B "$here/installed_game.py" --exe "$command" --installed --user pktn-e2e \
    --home "$wayland_home" --wayland --probe "$probe" --shots "$shots" || status=1
else
  echo "FAIL no pointer probe at '$probe' for the Wayland desktop: build the native program"
  status=1
fi
exit "$status"
