#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it: lintian finds no error, the
# package's version agrees with its changelog and metadata, and the program it carries
# answers --version. Prints the package's path last. BUILD_DIR names another build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake --build "$build"
out="$build/package"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"

version=$(dpkg-deb -f "$deb" Version)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
zcat "$unpacked/usr/share/doc/sarvek-tax-invoice/changelog.gz" | head -1 | grep -qF "($version)" \
  || { echo "the changelog's latest entry is not version $version" >&2; exit 1; }
grep -qF "<release version=\"$version\"" "$unpacked"/usr/share/metainfo/*.metainfo.xml \
  || { echo "the metadata's releases do not list version $version" >&2; exit 1; }
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$unpacked/usr/bin/SarvekTaxInvoice" --version)
[ "$answer" = "SarvekTaxInvoice $version" ] \
  || { echo "the packaged program answered '$answer' to --version" >&2; exit 1; }
echo "$deb"
