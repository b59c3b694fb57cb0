# Shared pieces of the set-up, build, play and test scripts. Source it; it runs nothing.
#
# PKTN_BUILD (default: build/ in the repository) is where the build trees and the
# Wine prefix of a test run go.

PKTN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PKTN_BUILD="${PKTN_BUILD:-$PKTN_ROOT/build}"
PKTN_JOBS="${PKTN_JOBS:-$(nproc)}"

# Wine's own fonts, as the Debian package fonts-wine installs them.
PKTN_WINE_FONTS="${PKTN_WINE_FONTS:-/usr/share/wine/fonts}"

pktn_log() { printf '== %s\n' "$*"; }
pktn_die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# The settings every Wine run of PKTN.exe uses; the prefix is given separately.
pktn_wine_env() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  # The two device drivers would otherwise keep a background process busy.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys,wineusb.sys=d"
}

# pktn_wine_major: the major version of this machine's Wine (8 on Debian 12, 10 on Debian 13).
pktn_wine_major() {
  local version
  version="$(wine --version 2>/dev/null || true)"
  version="${version#wine-}"
  printf '%s\n' "${version%%.*}"
}

# Registry settings of the project's prefixes, as a UTF-16 .reg file on stdout (the
# Japanese face names survive any locale that way).
pktn_prefix_registry() {
  local drawn_here=""
  # Drawing windows on its own side (ClientSideGraphics, its default), Wine 10 shows a run of a
  # window region that is one to three pixels wide one to three pixels to the right of it (the
  # landing board's last column goes); with the X server's shape of the region, as in Wine 8,
  # every run is where it is.
  [[ "$(pktn_wine_major)" -lt 10 ]] || drawn_here='"ClientSideGraphics"="N"'
  printf '\xff\xfe'
  iconv -f UTF-8 -t UTF-16LE <<EOF
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"
$drawn_here

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Tahoma"="IPAPGothic"
"MS Shell Dlg"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"MS Sans Serif"="IPAPGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ Ｐ明朝"="IPAPMincho"

EOF
}

# pktn_prefix_setup PREFIX: boots PREFIX unless it is booted already, applies the
# registry settings, and stops its server so that everything is on disk (a booted
# prefix may then be copied). Runs in a subshell: the caller's environment is kept.
pktn_prefix_setup() (
  local prefix="$1" reg
  mkdir -p "$prefix"
  prefix="$(cd "$prefix" && pwd)"
  pktn_wine_env "$prefix"
  unset DISPLAY
  reg="$prefix/pktn-settings.reg"
  pktn_prefix_registry >"$reg"
  # Wine's background processes must not hold our caller's terminal or pipes open.
  wineserver -p </dev/null >/dev/null 2>&1
  if [[ ! -f "$prefix/system.reg" ]]; then
    wineboot -i </dev/null >/dev/null 2>&1
  fi
  wine regedit /S "Z:${reg//\//\\}" </dev/null >/dev/null 2>&1
  # Wine draws the marks of the caption buttons (the close box's cross) with its Marlett font.
  # This Wine does not look into its own font folder, so the prefix would have no Marlett and
  # the close box would show the letter "r": the font goes where the prefix's fonts are.
  [[ -f "$PKTN_WINE_FONTS/marlett.ttf" ]] || pktn_die "no $PKTN_WINE_FONTS/marlett.ttf (fonts-wine)"
  cp "$PKTN_WINE_FONTS/marlett.ttf" "$prefix/drive_c/windows/Fonts/marlett.ttf"
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  grep -q '^"Managed"="N"' "$prefix/user.reg" 2>/dev/null ||
    pktn_die "the Wine prefix $prefix did not take its settings"
)

# pktn_wine_stop PREFIX: ends every Wine process of PREFIX and its server.
pktn_wine_stop() (
  pktn_wine_env "$1"
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
)

# pktn_install_deps [SET]...: installs the missing packages of the sets (default: all of them;
# scripts/install-deps.sh names the sets).
pktn_install_deps() {
  bash "$PKTN_ROOT/scripts/install-deps.sh" "$@"
}

# pktn_configure DIR CMAKE-ARGS...: configures a build tree of the repository, with warnings
# as errors.
pktn_configure() {
  local dir="$1"
  shift
  local generator=()
  if [[ ! -f "$dir/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$PKTN_ROOT" -B "$dir" "${generator[@]}" -DPKTN_WERROR=ON "$@"
}

pktn_build() {
  cmake --build "$1" --parallel "$PKTN_JOBS"
}

# The Windows build: $PKTN_BUILD/win/PKTN.exe and the end-to-end helpers beside it. Further
# arguments go to CMake (the bench's build adds -DPKTN_TICK_TRACE=ON).
pktn_build_win() {
  pktn_log "Windows build in $PKTN_BUILD/win"
  # -O2, not CMake's -O3: GCC 12 gives false -Wrestrict warnings inside std::string at -O3.
  pktn_configure "$PKTN_BUILD/win" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PKTN_ROOT/cmake/mingw-w64.cmake" "$@"
  pktn_build "$PKTN_BUILD/win"
  [[ -f "$PKTN_BUILD/win/PKTN.exe" ]] || pktn_die "the Windows build made no $PKTN_BUILD/win/PKTN.exe"
}

# pktn_configure_x11 DIR [CMAKE-ARGS...]: configures the X11 build in DIR, with the native
# baseline of the bench beside the program; the bench adds its tick trace to the same
# configuration.
pktn_configure_x11() {
  local dir="$1"
  shift
  pktn_configure "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DPKTN_BACKEND=linux -DPKTN_TESTS=OFF -DPKTN_BENCH=ON "$@"
}

# The native Linux program: $PKTN_BUILD/x11/PKTN, the game over Xlib, the shape extension and
# Xft, with its pictures compiled in.
pktn_build_x11() {
  pktn_log "X11 build in $PKTN_BUILD/x11"
  pktn_configure_x11 "$PKTN_BUILD/x11"
  pktn_build "$PKTN_BUILD/x11"
  [[ -f "$PKTN_BUILD/x11/PKTN" ]] || pktn_die "the X11 build made no $PKTN_BUILD/x11/PKTN"
}

# pktn_build_native [PKTN.exe] [build/x11/PKTN]: the headless build with the native tests
# under AddressSanitizer and UBSan; its ctest also runs the end-to-end tests of each program
# given (labels e2e-wine and e2e-x11).
pktn_build_native() {
  pktn_log "native build in $PKTN_BUILD/native"
  pktn_configure "$PKTN_BUILD/native" -DCMAKE_BUILD_TYPE=Debug -DPKTN_BACKEND=headless -DPKTN_SANITIZE=ON \
    -DPKTN_WIN_EXE="${1:-}" -DPKTN_X11_EXE="${2:-}"
  pktn_build "$PKTN_BUILD/native"
}

# The fuzz build needs clang and the fuzz targets.
pktn_fuzz_available() {
  command -v clang++ >/dev/null 2>&1 && [[ -f "$PKTN_ROOT/tests/fuzz/CMakeLists.txt" ]]
}

pktn_build_fuzz() {
  pktn_log "fuzz build in $PKTN_BUILD/fuzz"
  CC=clang CXX=clang++ pktn_configure "$PKTN_BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPKTN_BACKEND=headless -DPKTN_FUZZ=ON -DPKTN_TESTS=OFF
  pktn_build "$PKTN_BUILD/fuzz"
}
