#!/usr/bin/env bash
# Builds the T-SQL parser's fuzz target with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in a tree of its own, then runs
# it over the seed corpus for a bounded time. Fails on any crash, leak or
# sanitizer report; the failing input is left in the tree's crashes folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"
seeds="$root/external/tsql/fuzz/corpus"
# The libraries are shared and linked with --no-undefined, so every module
# takes the sanitizer runtime as a shared library, loaded before any other.
asan_runtime="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
runtime="$(dirname "$asan_runtime")"
flags="-O1 -g -fsanitize=fuzzer-no-link -shared-libsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="-shared-libsan" \
  -DCMAKE_EXE_LINKER_FLAGS="-shared-libsan -Wl,-rpath,$runtime" \
  -DCORVANT_SANITIZE=ON -DCORVANT_FUZZ=ON -DCORVANT_TESTS=OFF -DCORVANT_BENCHMARKS=OFF
cmake --build "$build" --target parse_fuzz --parallel "$(nproc)"
# New inputs go to a working corpus in the tree; the seeds stay as they are.
mkdir -p "$build/fuzz-corpus" "$build/crashes"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
LD_PRELOAD="$asan_runtime" "$build/external/tsql/fuzz/parse_fuzz" -max_total_time="$seconds" -detect_leaks=1 -timeout=10 \
  -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
  -dict="$root/external/tsql/fuzz/tsql.dict" -artifact_prefix="$build/crashes/" \
  "$build/fuzz-corpus" "$seeds"
