#!/usr/bin/env bash
# Builds with AddressSanitizer + UndefinedBehaviorSanitizer into build-sanitize and runs every
# test there; any sanitizer report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --no-build
export QT_QPA_PLATFORM=offscreen
compiler=() fuzz=()
if command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++) fuzz=(-DSARVEK_FUZZ=ON)
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 builds much faster than -O2 and still runs the suite at a useful speed; line tables
# are all the debug information a sanitizer's report needs for its file:line stack.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DSARVEK_SANITIZE=ON \
  "${fuzz[@]}" \
  "${compiler[@]}" "${launcher[@]}"
cmake --build build-sanitize
# The crash-consistency test guards the file format with its full number of kills in the
# normal run; here each kill is a sanitized start, and a hundred cover its code as well.
export SARVEK_CRASH_KILLS=${SARVEK_CRASH_KILLS:-100} SARVEK_CRASH_SECONDS=${SARVEK_CRASH_SECONDS:-60}
ctest --test-dir build-sanitize --output-on-failure --timeout 600 -j "$(nproc)" "$@"
