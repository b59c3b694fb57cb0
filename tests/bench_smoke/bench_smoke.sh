#!/usr/bin/env bash
# Usage: bench_smoke.sh SOURCE_DIR WORK_DIR
# Runs bench/run.sh with one paired run in WORK_DIR and checks that each of its parts ran to
# the end and that both tables it writes went into the results file, with figures in them.
set -euo pipefail
source_dir="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
results="$work/RESULTS.md"
cp "$source_dir/bench/RESULTS.md" "$results"
before="$(sha256sum <"$results")"
log="$work/run.log"
# Two build jobs: the smoke run shares the machine with the rest of the test run.
if ! PKTN_BUILD="$work" PKTN_JOBS=2 PKTN_BENCH_RESULTS="$results" \
  bash "$source_dir/bench/run.sh" 1 >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "FAIL the bench ended with an error; its output: $log"
  exit 1
fi
status=0
for part in "PKTN.exe against the baseline under Wine" \
  "the X11 build against its baseline" "the Linux program on Wayland against its baseline" \
  "the game on the in-memory desktop"; do
  grep -qF "== $part" "$log" || { echo "FAIL the bench never reached: $part" && status=1; }
done
for table in x11_bench wayland_bench; do
  block="$(sed -n "/<!-- $table table: written by/,/<!-- end of the $table table -->/p" "$results")"
  # A row of the table whose first figure was measured: "| start-up ... (ms) | 10.2 | ...".
  if ! grep -Eq '^\| [^|]+\| *-?[0-9]+(\.[0-9]+)? *\|' <<<"$block"; then
    echo "FAIL the $table table in $results holds no measured figure"
    status=1
  fi
done
[[ "$(sha256sum <"$results")" != "$before" ]] || { echo "FAIL the results file was not written" && status=1; }
grep -Eq '^[A-Za-z0-9_/-]+ +[0-9.]+ (ns|us|ms) ' "$log" ||
  { echo "FAIL Google Benchmark printed no figure" && status=1; }
[[ $status -ne 0 ]] || echo "PASS the bench ran every part and wrote its tables into $results"
exit "$status"
