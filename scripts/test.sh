#!/usr/bin/env bash
# Everything the tests need on a fresh Debian 12 machine: packages, the format of the changed
# lines, build, private database cluster (started and stopped by CTest), the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VTQ_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/check-format.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
