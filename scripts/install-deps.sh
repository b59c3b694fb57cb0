#!/usr/bin/env bash
# Usage: scripts/install-deps.sh [--list | --dry-run] [--release CODENAME] [SET]...
#
# Installs, with apt-get, the Debian packages of the sets named, and only those that are
# missing; uses sudo when not run as root. With no set it installs all of them. The packages
# are those of this machine's Debian release (VERSION_CODENAME of /etc/os-release: bookworm,
# Debian 12, or trixie, Debian 13), or of the release --release names.
#   native    build and run build/x11/PKTN
#   windows   cross-build PKTN.exe and run it under Wine
#   desktop   the private virtual desktop with its taskbar and screenshot, for playing with
#             no display
#   package   scripts/package.sh: the .deb (dpkg-buildpackage of debian/) and the Windows zip
#   test, all everything: both programs and every test
# --list prints the packages of the sets, one a line; --dry-run prints those of them that are
# missing, which it would install; neither installs anything.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# The sets a package belongs to, a colon, the packages, and what they are for. The test set
# takes every line. The packages of a line marked "lean" come without what they recommend: the
# desktops' recommendations triple what they take. A line that names a release (bookworm,
# trixie) is for that release only: where a package's name differs between them.
table='
native windows:  cmake ninja-build g++                          # building either program
native:          pkg-config libx11-dev libxext-dev libxft-dev   # build/x11/PKTN (Xft for the bench baseline)
native:          libxrandr-dev                                  #   its monitors
native:          libfontconfig-dev libfreetype-dev              #   its text
native:          libwayland-dev wayland-protocols               # its Wayland desktop
native:          libxkbcommon-dev                               #   its keys
native bookworm: librust-wayland-protocols-dev                  #   the XML of the wlr layer-shell
native trixie:   librust-wayland-protocols-wlr-dev              #   protocol (it moved in Debian 13)
native windows:  fonts-ipafont                                  # Japanese glyphs of both programs
native:          fonts-liberation2                              # the Latin faces of build/x11/PKTN
windows:         g++-mingw-w64-x86-64                           # cross compiler for PKTN.exe
windows:         wine wine64 fonts-wine                         # runs PKTN.exe; Marlett for its frames
desktop:         python3 xvfb icewm x11-utils x11-xserver-utils # a virtual desktop with a taskbar
desktop:         imagemagick                                    # screenshots
test:            clang                                          # the fuzz build
test:            libgtest-dev googletest libbenchmark-dev       # native tests and benchmarks
test:            xdotool python3-xlib                           # end-to-end input; shapes read back
test:            sway waybar grim wtype                         # a Wayland desktop with a panel; keys
test:            xwayland                                       #   and its X display
test:            util-linux                                     # prlimit: limits on open files
test:            debootstrap                                    # the Debian 13 root of the tests
# scripts/package.sh builds both programs afresh, for the .deb and the Windows zip.
package:         cmake ninja-build g++ pkg-config libx11-dev libxext-dev libxft-dev
package:         libxrandr-dev libfontconfig-dev libfreetype-dev g++-mingw-w64-x86-64
package:         libwayland-dev wayland-protocols libxkbcommon-dev
package bookworm: librust-wayland-protocols-dev
package trixie:  librust-wayland-protocols-wlr-dev
package:         dpkg-dev python3                               # dependencies of the .deb; the zip
package:         build-essential debhelper                      # dpkg-buildpackage of debian/
package:         git                                            # the date of a release, from its commit
test:            desktop-file-utils                             # checks the desktop entry of the .deb
test:            lintian appstream man-db                       #   the package, its metainfo and manual
test:            git                                            # the bench names its commit
test:            openbox                                        # other desktops for the end-to-end
test lean:       dbus-daemon dbus-bin xfwm4 xfce4-panel         #   tests of build/x11/PKTN: window
test lean:       kwin-x11 plasma-workspace plasma-desktop       #   managers and their panels
test lean:       xterm                                          # a fullscreen window over the game
test lean:       kwin-wayland python3-dbus                      # Plasma on Wayland, its
test lean bookworm: qtwayland5                                  #   the Wayland platform of Qt (5,
test lean trixie: qt6-wayland                                   #   Qt 6 for Plasma 6),
test lean:       plasma-wayland-protocols                       #   screenshots and fake input
test lean trixie: labwc wlr-randr wlrctl                        # labwc, the mode of its output, its windows
test lean trixie: gnome-shell                                   # GNOME 48, its X11 program through Xwayland
'

releases=" bookworm trixie "
release="$(. /etc/os-release 2>/dev/null && printf '%s' "${VERSION_CODENAME:-}")"
mode=install
while [[ $# -gt 0 ]]; do
  case "$1" in
    --list) mode=list && shift ;;
    --dry-run) mode=dry-run && shift ;;
    --release)
      [[ $# -ge 2 ]] || { echo "error: --release needs a release's code name" >&2 && exit 1; }
      release="$2" && shift 2
      ;;
    *) break ;;
  esac
done
if [[ "$releases" != *" $release "* ]]; then
  # A later release is likelier to have Debian 13's names than Debian 12's.
  echo "warning: Debian release '${release:-unknown}' is neither of${releases% }; taking trixie's package names" >&2
  release=trixie
fi
[[ $# -gt 0 ]] || set -- all
for set in "$@"; do
  case "$set" in
    native | windows | desktop | package | test | all) ;;
    *)
      echo "error: unknown set '$set' (native, windows, desktop, package, test or all)" >&2
      exit 1
      ;;
  esac
done

packages=()
lean=()
while IFS= read -r line; do
  line="${line%%#*}"
  [[ "$line" == *:* ]] || continue
  sets=" ${line%%:*} test all "
  for other in $releases; do
    [[ $other == "$release" || "$sets" != *" $other "* ]] || continue 2
  done
  for set in "$@"; do
    if [[ "$sets" == *" $set "* ]]; then
      for package in ${line#*:}; do
        [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
        [[ "$sets" != *" lean "* ]] || lean+=("$package")
      done
      break
    fi
  done
done <<<"$table"

if [[ $mode == list ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == installed ]] || missing+=("$package")
done
if [[ $mode == dry-run ]]; then
  [[ ${#missing[@]} -eq 0 ]] || printf '%s\n' "${missing[@]}"
  exit 0
fi
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

sudo=()
if [[ "$(id -u)" -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "error: installing ${missing[*]} needs root, and sudo is not there" >&2
    exit 1
  }
  sudo=(sudo)
fi
echo "== installing ${missing[*]}"
# Another apt-get on the machine (an upgrade, a second install) holds the lock for a while.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock_wait[@]}" update -q
full=() bare=()
for package in "${missing[@]}"; do
  if [[ " ${lean[*]} " == *" $package "* ]]; then bare+=("$package"); else full+=("$package"); fi
done
install=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}" install -y -q)
[[ ${#full[@]} -eq 0 ]] || "${install[@]}" "${full[@]}"
[[ ${#bare[@]} -eq 0 ]] || "${install[@]}" --no-install-recommends "${bare[@]}"
