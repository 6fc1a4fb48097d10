#!/usr/bin/env bash
# Builds the libraries and the setup program in release form, installs them
# (headers, shared libraries, CMake package files, pkg-config files, the
# program and its data files) into a prefix, by default ./install, so that a
# host tool can link them, then starts the installed setup program.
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

# Start the installed setup program: the wizard on $DISPLAY; without a
# display the scripted install against $SRVSETUP_SERVER (the password on
# standard input) when it and $SRVSETUP_USER are set, else the plan.
program="$prefix/bin/srvsetup"
if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
elif [ -n "${SRVSETUP_SERVER:-}" ] && [ -n "${SRVSETUP_USER:-}" ]; then
  exec "$program" --headless --server "$SRVSETUP_SERVER" --user "$SRVSETUP_USER" --password-stdin
else
  exec "$program" --headless
fi
