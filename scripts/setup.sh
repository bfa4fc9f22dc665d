#!/usr/bin/env bash
# Installs everything the program and its tests need on Debian 12, then builds.
# Safe to run again: packages already present are skipped by apt, npm uses its lock file.
# With --no-build it stops after installing (the sanitizer script builds elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools libqt6sql6-sqlite libqt6svg6-dev qt6-svg-dev
  qt6-translations-l10n
  libqt6opengl6-dev libgl-dev
  libsodium-dev libbenchmark-dev libxlsxwriter-dev
  fonts-farsiweb fonts-dejavu-core fontconfig
  python3 python3-xlrd python3-openpyxl sqlite3 poppler-utils
  libsqlite3-dev
  clang libclang-rt-14-dev ccache
  dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere (it carries its own npm); take Debian's only when absent.
command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Interface font and icons come from the npm registry, pinned in package.json.
if [ ! -d node_modules/vazirmatn ] || [ ! -d node_modules/bootstrap-icons ]; then
  npm ci --no-audit --no-fund --silent
fi

if [ "${1:-}" = --no-build ]; then exit 0; fi

build_type=${BUILD_TYPE:-RelWithDebInfo}
options=()
if [ "${CI:-}" = true ]; then
  # Nobody reads variables in a debugger on CI: line tables keep its stack traces readable
  # and make the build and its links much lighter (the package is stripped either way).
  options+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  # With clang the sanitizer run builds the fuzz targets with libFuzzer and replays their
  # seeds; building them here as well would only repeat that.
  if command -v clang++ >/dev/null; then options+=(-DSARVEK_FUZZ_TARGETS=OFF); fi
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${options[@]}"
cmake --build build
