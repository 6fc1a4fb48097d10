#!/usr/bin/env bash
# Builds the fuzz targets of the T-SQL parser and of the verifier with
# clang, libFuzzer and the address and undefined-behaviour sanitizers in a
# tree of their own, then runs each over the parser's seed corpus for a
# bounded time: the parser for FUZZ_SECONDS, then the verifier for
# FUZZ_AUDIT_SECONDS, and the diagram model file for FUZZ_MODEL_SECONDS
# over its own seeds. Fails on any crash, leak or sanitizer report; the
# failing input is left in the tree's crashes folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"
audit_seconds="${FUZZ_AUDIT_SECONDS:-30}"
model_seconds="${FUZZ_MODEL_SECONDS:-30}"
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
cmake --build "$build" --target parse_fuzz audit_fuzz model_fuzz --parallel "$(nproc)"
# New inputs go to a working corpus of each target in the tree; the seeds
# stay as they are.
mkdir -p "$build/fuzz-corpus" "$build/audit-corpus" "$build/model-corpus" "$build/crashes"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_target() {
  local target="$1" time="$2" corpus="$3" prefix="$4"
  LD_PRELOAD="$asan_runtime" "$target" -max_total_time="$time" -detect_leaks=1 -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
    -dict="$root/external/tsql/fuzz/tsql.dict" -artifact_prefix="$build/crashes/$prefix" \
    "$corpus" "$seeds"
}
run_target "$build/external/tsql/fuzz/parse_fuzz" "$seconds" "$build/fuzz-corpus" ""
run_target "$build/codeaudit/fuzz/audit_fuzz" "$audit_seconds" "$build/audit-corpus" "audit-"
LD_PRELOAD="$asan_runtime" "$build/diagkit/fuzz/model_fuzz" -max_total_time="$model_seconds" -detect_leaks=1 \
  -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/crashes/model-" \
  "$build/model-corpus" "$root/diagkit/fuzz/corpus"
