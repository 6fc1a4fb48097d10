#!/usr/bin/env bash
# Configures and builds the tree with CORVANT_TESTS and CORVANT_BENCHMARKS
# in their four combinations (without sanitizers), each in its own folder;
# JOBS bounds the parallel compiles.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="${BUILD_DIR:-$root/build/options}"
"$root/scripts/install-deps.sh"
for tests in ON OFF; do
  for benchmarks in ON OFF; do
    build="$base/tests-$tests-benchmarks-$benchmarks"
    rm -rf "$build"
    mkdir -p "$base"
    echo "== CORVANT_TESTS=$tests CORVANT_BENCHMARKS=$benchmarks"
    if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANT_TESTS="$tests" \
             -DCORVANT_BENCHMARKS="$benchmarks" && cmake --build "$build" --parallel "${JOBS:-$(nproc)}"; } \
         >"$base/last.log" 2>&1; then
      tail -40 "$base/last.log"
      echo "CORVANT_TESTS=$tests CORVANT_BENCHMARKS=$benchmarks fails (log: $base/last.log)"
      exit 1
    fi
    rm -rf "$build"
  done
done
echo "The four option combinations configure and build."
