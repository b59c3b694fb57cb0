#!/usr/bin/env bash
# Usage: scripts/package.sh [OUT-DIR]   (default: build/packages)
# Makes what a player downloads: pktn_<version>_<arch>.deb, the native Linux program with its
# desktop entry, icons and README, depending on the libraries it links and the fonts it needs;
# and PKTN-<version>-windows.zip, PKTN.exe with a short text for the player. Both are built
# afresh in a temporary folder and are the same bytes every time they are made from the same
# commit: every time stamp is the commit's (SOURCE_DATE_EPOCH), the build's folders are named
# nowhere in the programs, and PKTN.exe carries no link time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out="${1:-$PKTN_BUILD/packages}"
pktn_install_deps package
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git -C "$PKTN_ROOT" log -1 --format=%ct 2>/dev/null)" ||
    pktn_die "no SOURCE_DATE_EPOCH and no git history to take it from"
fi
export SOURCE_DATE_EPOCH
work="$(mktemp -d "${TMPDIR:-/tmp}/pktn-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The build's own folders are named nowhere in what it makes.
prefix_maps="-ffile-prefix-map=$PKTN_ROOT=. -ffile-prefix-map=$work=."
release_flags="-O2 -DNDEBUG $prefix_maps"

pktn_log "the Linux program in $work/x11"
pktn_configure "$work/x11" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$release_flags" \
  -DPKTN_BACKEND=linux -DPKTN_TESTS=OFF -DPKTN_BENCH=OFF >"$work/x11-configure.log" ||
  { cat "$work/x11-configure.log"; pktn_die "configuring the Linux program failed"; }
pktn_build "$work/x11"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/x11/CMakeCache.txt")"
[[ -n "$version" ]] || pktn_die "the build names no version"

# Kibibytes as dpkg counts them: each file rounded up, one for each folder; whatever the disk.
installed_size() {
  find "$1" -path "$1/DEBIAN" -prune -o \( -type f -printf '%s\n' \) -o -printf '1024\n' |
    awk '{ total += int(($1 + 1023) / 1024) } END { print total }'
}

root="$work/deb/root"
DESTDIR="$root" cmake --install "$work/x11" --prefix /usr --strip >/dev/null
# The shared libraries' packages, as dpkg-shlibdeps finds them from a package's folder.
mkdir -p "$work/deb/debian"
touch "$work/deb/debian/control"
shlibs="$(cd "$work/deb" && dpkg-shlibdeps -O -e"root/usr/bin/PKTN" 2>/dev/null)"
shlibs="${shlibs#shlibs:Depends=}"
[[ -n "$shlibs" ]] || pktn_die "dpkg-shlibdeps found no libraries for PKTN"
rm -r "$work/deb/debian"
arch="$(dpkg --print-architecture)"
mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" \
  -e "s/@INSTALLED_SIZE@/$(installed_size "$root")/" \
  -e "s/@DEPENDS@/$shlibs, fonts-ipafont, fonts-liberation2/" \
  "$PKTN_ROOT/packaging/deb-control.in" >"$root/DEBIAN/control"
# Modes and times as every build gives them, whatever the umask and the clock said.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/PKTN"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
deb="$out/pktn_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
pktn_log "made $deb"

pktn_log "the Windows program in $work/win"
pktn_configure "$work/win" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$release_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-s -Wl,--no-insert-timestamp" \
  -DCMAKE_TOOLCHAIN_FILE="$PKTN_ROOT/cmake/mingw-w64.cmake" -DPKTN_BENCH=OFF \
  >"$work/win-configure.log" || { cat "$work/win-configure.log"; pktn_die "configuring PKTN.exe failed"; }
cmake --build "$work/win" --parallel "$PKTN_JOBS" --target PKTN
folder="PKTN-$version"
sed "s/@VERSION@/$version/" "$PKTN_ROOT/packaging/windows-README.txt" >"$work/README.txt"
zip="$out/PKTN-$version-windows.zip"
rm -f "$zip"
python3 "$PKTN_ROOT/packaging/make_zip.py" "$zip" "$SOURCE_DATE_EPOCH" \
  "$folder/PKTN.exe=$work/win/PKTN.exe" "$folder/README.txt=$work/README.txt"
pktn_log "made $zip"
