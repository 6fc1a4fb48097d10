#!/usr/bin/env bash
# Builds the libraries in release form and installs them (headers, shared
# libraries, CMake package files and pkg-config files) into a prefix,
# by default ./install, so that a host tool can link them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"
prefix="${1:-${PREFIX:-$root/install}}"
"$root/scripts/install-deps.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANT_TESTS=OFF \
  -DCORVANT_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build"
echo "Installed into $prefix"
