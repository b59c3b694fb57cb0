#!/usr/bin/env bash
# Usage: install_and_play.sh DEB POINTER-PROBE SHOTS-DIR
# Installs DEB with apt into this machine (as root, or through sudo) and plays a game with the
# installed command /usr/games/pktn as an unprivileged user (pktn-player, made when missing)
# with a fresh home of its own, on an X display and on a Wayland desktop. Only apt and the
# games as other users go through sudo; the screenshots are the caller's.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
deb_file="$1"
probe="${2:-}"
shots="$3"
deb="$(basename "$deb_file")"
player=pktn-player
status=0

sudo=()
[[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
mkdir -p "$shots"
echo "== installing $deb with apt"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
  --reinstall "$deb_file" >"$shots/apt.log" 2>&1 || {
  cat "$shots/apt.log"
  echo "FAIL apt-get could not install $deb"
  exit 1
}
command=/usr/games/pktn
[[ -x "$command" ]] || { echo "FAIL the package installed no $command"; exit 1; }
id -u "$player" >/dev/null 2>&1 ||
  "${sudo[@]}" useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$player"
home="$(mktemp -d "${TMPDIR:-/tmp}/pktn-player-home.XXXXXX")"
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
