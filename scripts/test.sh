#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen; no display needed). On CI it first builds
# the Debian package and checks it with lintian (scripts/package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ "${CI:-}" = true ]; then
  ./scripts/package.sh
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)" "$@"
