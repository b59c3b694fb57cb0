#!/usr/bin/env bash
# Usage: plain_build.sh SOURCE-DIR WORK-DIR
# Builds the repository as a CMake user would, with CMake's default generator and no option
# of the project's scripts, and checks what each configuration makes:
#   - the plain Release build: the native X11 program and the bench's baseline beside it;
#   - the same on the in-memory desktop, at -O3 with warnings as errors: the native tests and
#     benchmarks, which GCC 12's false warnings inside the standard library must not stop;
#   - with GoogleTest's source only, its tests built from it;
#   - without GoogleTest: configured with a message naming it, and no tests.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
work="$2"
jobs="${PKTN_JOBS:-4}"
rm -rf "$work"
mkdir -p "$work"
# The default generator is the point: whatever a caller's environment would choose goes.
unset CMAKE_GENERATOR CMAKE_BUILD_PARALLEL_LEVEL

failures=0
fail() {
  printf 'FAIL %s\n' "$*"
  failures=$((failures + 1))
}

configure() {
  local dir="$1"
  shift
  cmake -S "$source_dir" -B "$work/$dir" "$@" >"$work/$dir.configure.log" 2>&1 || {
    cat "$work/$dir.configure.log"
    return 1
  }
}

build() {
  cmake --build "$work/$1" -j "$jobs" >"$work/$1.build.log" 2>&1 || {
    tail -n 60 "$work/$1.build.log"
    return 1
  }
}

generator_of() {
  sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$work/$1/CMakeCache.txt"
}

# Whether the build has the target.
has_target() {
  cmake --build "$work/$1" --target help >"$work/$1.targets"
  grep -q -- "$2" "$work/$1.targets"
}

# Whether the build's compile commands carry the flag.
compiles_with() {
  grep -q -- "$2 " "$work/$1/compile_commands.json"
}

echo "== the plain Release build"
if configure plain -DCMAKE_BUILD_TYPE=Release -DPKTN_WERROR=ON && build plain; then
  [[ "$(generator_of plain)" == "Unix Makefiles" ]] || fail "the plain build used $(generator_of plain)"
  if [[ -x "$work/plain/PKTN" ]]; then
    readelf -d "$work/plain/PKTN" | grep -q 'NEEDED.*libX11\.so' ||
      fail "the plain build's PKTN is not the X11 program: it links no libX11"
  else
    fail "the plain build made no PKTN"
  fi
  [[ -x "$work/plain/x11_baseline" ]] || fail "the plain build made no bench baseline (x11_baseline)"
  compiles_with plain -Werror || fail "PKTN_WERROR=ON compiled without -Werror"
else
  fail "the plain Release build did not build"
fi

echo "== the in-memory desktop's build with its tests, at -O3, warnings as errors"
if configure headless -DCMAKE_BUILD_TYPE=Release -DPKTN_BACKEND=headless -DPKTN_WERROR=ON &&
  build headless; then
  [[ -x "$work/headless/tests/native/pktn_tests" ]] || fail "the headless build made no native tests"
  [[ -x "$work/headless/bench/native_bench" ]] || fail "the headless build made no native benchmarks"
  grep -q -- '-O3' "$work/headless/compile_commands.json" || fail "the Release build did not compile at -O3"
else
  fail "the headless Release build with -Werror did not build"
fi

echo "== configured with GoogleTest's source only (googletest, no libgtest-dev)"
if [[ -f /usr/src/googletest/CMakeLists.txt ]]; then
  if configure gtest-source -DCMAKE_BUILD_TYPE=Release -DPKTN_BACKEND=headless \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DPKTN_GOOGLETEST_SOURCE=/usr/src/googletest; then
    has_target gtest-source pktn_tests ||
      fail "configured with GoogleTest's source, the build has no native tests"
  else
    fail "configuring with GoogleTest's source only failed"
  fi
else
  fail "no /usr/src/googletest (googletest) to configure with"
fi

echo "== configured without GoogleTest"
if configure no-gtest -DCMAKE_BUILD_TYPE=Release -DPKTN_BACKEND=headless \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DPKTN_GOOGLETEST_SOURCE="$work/no-googletest-here"; then
  grep -q 'GoogleTest not found' "$work/no-gtest.configure.log" ||
    fail "configuring without GoogleTest did not say that it is missing"
  if has_target no-gtest pktn_tests; then
    fail "configured without GoogleTest, the build still has the native tests"
  fi
  if compiles_with no-gtest -Werror; then
    fail "without PKTN_WERROR the build compiles with -Werror"
  fi
else
  fail "configuring without GoogleTest failed"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed; logs in $work"
  exit 1
fi
rm -rf "$work"
echo "all builds as expected"
