#!/usr/bin/env bash
# Usage: scripts/package.sh [OUT-DIR]   (default: build/packages)
# Makes what a player downloads: pktn_<version>_<arch>.deb, the Debian package of the native
# Linux program that debian/ describes, built by dpkg-buildpackage as a Debian builder builds it;
# and PKTN-<version>-windows.zip, PKTN.exe with a short text for the player. Both are built
# afresh from a copy of the source in a temporary folder, and are the same bytes every time
# they are made from the same source, with git or without: every time stamp is the date of
# debian/changelog's entry (or SOURCE_DATE_EPOCH), the build's folders are named nowhere in the
# programs, and PKTN.exe carries no link time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

out="${1:-$PKTN_BUILD/packages}"
pktn_install_deps package
mkdir -p "$out"
out="$(cd "$out" && pwd)"

version="$(sed -n 's/^project(PKTN VERSION \([^ )]*\).*/\1/p' "$PKTN_ROOT/CMakeLists.txt")"
[[ -n "$version" ]] || pktn_die "CMakeLists.txt names no version in project(PKTN VERSION ...)"
changelog="$PKTN_ROOT/debian/changelog"
deb_version="$(dpkg-parsechangelog -l "$changelog" -S Version)"
[[ "$deb_version" == "$version" ]] ||
  pktn_die "debian/changelog's version is $deb_version, CMakeLists.txt's $version: add an entry"
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$changelog" -S Timestamp)}"
export SOURCE_DATE_EPOCH
work="$(mktemp -d "${TMPDIR:-/tmp}/pktn-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The source as it is, without what building and testing leave in it.
source_copy="$work/pktn-$version"
mkdir -p "$source_copy"
excludes=(--exclude=./.git --exclude=./build --exclude=__pycache__ --exclude='./obj-*'
  --exclude=./debian/pktn --exclude=./debian/.debhelper --exclude=./debian/tmp)
case "$PKTN_BUILD" in "$PKTN_ROOT"/*) excludes+=("--exclude=./${PKTN_BUILD#"$PKTN_ROOT"/}") ;; esac
tar -C "$PKTN_ROOT" "${excludes[@]}" -cf - . | tar -C "$source_copy" -xf -

pktn_log "the Debian package in $source_copy"
(cd "$source_copy" &&
  DEB_BUILD_OPTIONS="parallel=$PKTN_JOBS" dpkg-buildpackage -us -uc -b >"$work/deb.log" 2>&1) ||
  { tail -n 60 "$work/deb.log"; pktn_die "dpkg-buildpackage failed"; }
arch="$(dpkg --print-architecture)"
deb="pktn_${version}_${arch}.deb"
cp "$work/$deb" "$out/$deb"
pktn_log "made $out/$deb"

# The build's own folders are named nowhere in what it makes.
release_flags="-O2 -DNDEBUG -ffile-prefix-map=$source_copy=. -ffile-prefix-map=$work=."
pktn_log "the Windows program in $work/win"
cmake -S "$source_copy" -B "$work/win" -DPKTN_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="$release_flags" -DCMAKE_EXE_LINKER_FLAGS="-s -Wl,--no-insert-timestamp" \
  -DCMAKE_TOOLCHAIN_FILE="$source_copy/cmake/mingw-w64.cmake" -DPKTN_BENCH=OFF \
  >"$work/win-configure.log" || { cat "$work/win-configure.log"; pktn_die "configuring PKTN.exe failed"; }
cmake --build "$work/win" --parallel "$PKTN_JOBS" --target PKTN >"$work/win-build.log" ||
  { tail -n 60 "$work/win-build.log"; pktn_die "building PKTN.exe failed"; }
folder="PKTN-$version"
sed "s/@VERSION@/$version/" "$PKTN_ROOT/packaging/windows-README.txt" >"$work/README.txt"
zip="$out/PKTN-$version-windows.zip"
rm -f "$zip"
python3 "$PKTN_ROOT/packaging/make_zip.py" "$zip" "$SOURCE_DATE_EPOCH" \
  "$folder/PKTN.exe=$work/win/PKTN.exe" "$folder/README.txt=$work/README.txt"
pktn_log "made $zip"
