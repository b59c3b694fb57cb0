#!/usr/bin/env bash
# Usage: bash bench/run.sh [RUNS]          (RUNS paired runs, 5 by default; about 2 min each)
#
# Builds PKTN.exe with the tick trace (CMake option PKTN_TICK_TRACE) and the baseline with the
# Windows build's flags otherwise ($PKTN_BUILD/bench/win, the bench's own build), the native
# benchmarks ($PKTN_BUILD/bench/native, optimised, no sanitizers), the X11 build with its
# baseline ($PKTN_BUILD/bench/x11, as build/x11) and once more with its tick trace
# ($PKTN_BUILD/bench/x11-trace), boots a Wine prefix for the bench once
# ($PKTN_BUILD/bench/wineprefix), then prints three tables: PKTN against the baseline under Wine
# on private virtual desktops (medians of the paired runs, every run's figures in
# $PKTN_BUILD/bench/wine-results.json), the X11 build against its baseline and PKTN.exe under
# warm Wine (also written into bench/RESULTS.md; every run's figures in
# $PKTN_BUILD/bench/x11-results.json), the Linux build on headless sway against the Wayland
# baseline, with its walk against the same build's on X11 (also written into bench/RESULTS.md;
# every run's figures in $PKTN_BUILD/bench/wayland-results.json), and the Google Benchmark
# figures of the game on the in-memory desktop. The test command runs it once, with one run,
# as a smoke test that writes its tables into a copy of the results file (PKTN_BENCH_RESULTS).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
runs="${1:-5}"
# Where the X11 and Wayland tables are written; the test command's smoke run writes a copy.
results="${PKTN_BENCH_RESULTS:-$PKTN_ROOT/bench/RESULTS.md}"

pktn_install_deps
# strace counts the system calls of a waiting program.
if ! command -v strace >/dev/null 2>&1; then
  sudo=()
  [[ "$(id -u)" -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -q strace
fi

bench="$PKTN_BUILD/bench"
(
  PKTN_BUILD="$bench"
  pktn_build_win -DPKTN_TICK_TRACE=ON
  pktn_log "native benchmarks in $bench/native"
  # -O2: GCC 12 gives false -Wrestrict warnings inside std::string at -O3.
  pktn_configure "$bench/native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DPKTN_BACKEND=headless -DPKTN_TESTS=OFF -DPKTN_BENCH=ON
  pktn_build "$bench/native"
  pktn_build_x11
  pktn_log "the X11 build with its tick trace in $bench/x11-trace"
  pktn_configure_x11 "$bench/x11-trace" -DPKTN_TICK_TRACE=ON -DPKTN_BENCH=OFF
  pktn_build "$bench/x11-trace"
)
[[ -f "$bench/win/baseline.exe" ]] || pktn_die "the Windows build made no baseline.exe"
[[ -x "$bench/x11/x11_baseline" ]] || pktn_die "the X11 build made no x11_baseline"
[[ -x "$bench/x11/x11_floor" ]] || pktn_die "the X11 build made no x11_floor"
[[ -x "$bench/x11/wayland_baseline" ]] || pktn_die "the X11 build made no wayland_baseline"
[[ -x "$bench/x11/wayland_floor" ]] || pktn_die "the X11 build made no wayland_floor"

prefix="$bench/wineprefix"
pktn_log "Wine prefix of the bench in $prefix"
pktn_prefix_setup "$prefix"
export PKTN_E2E_WINEPREFIX="$prefix"

pktn_log "PKTN.exe against the baseline under Wine, $runs paired runs"
python3 "$PKTN_ROOT/bench/wine_bench.py" --exe "$bench/win/PKTN.exe" \
  --baseline "$bench/win/baseline.exe" --runs "$runs" --json "$bench/wine-results.json"

pktn_log "the X11 build against its baseline and PKTN.exe under warm Wine, $runs paired runs"
python3 "$PKTN_ROOT/bench/x11_bench.py" --pktn "$bench/x11/PKTN" --traced "$bench/x11-trace/PKTN" \
  --baseline "$bench/x11/x11_baseline" --floor "$bench/x11/x11_floor" --exe "$bench/win/PKTN.exe" \
  --runs "$runs" \
  --json "$bench/x11-results.json" --results "$results"

pktn_log "the Linux program on Wayland against its baseline and its walk on X11, $runs paired runs"
python3 "$PKTN_ROOT/bench/wayland_bench.py" --pktn "$bench/x11/PKTN" --traced "$bench/x11-trace/PKTN" \
  --baseline "$bench/x11/wayland_baseline" --floor "$bench/x11/wayland_floor" \
  --probe "$bench/x11/pointer_probe" --runs "$runs" \
  --json "$bench/wayland-results.json" --results "$results"

if [[ -x "$bench/native/bench/native_bench" ]]; then
  pktn_log "the game on the in-memory desktop (Google Benchmark)"
  "$bench/native/bench/native_bench" --benchmark_min_time=0.5
else
  pktn_log "no native benchmarks: Google Benchmark (libbenchmark-dev) was not found"
fi
