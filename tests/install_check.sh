#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed program: the usual
# layout, --version without any window system, --help, and a start offscreen that makes its
# working folders in a --home that does not exist yet, writes its log there and uses the
# files shipped in the prefix's share/.
#   install_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/SarvekTaxInvoice \
    share/sarvek-tax-invoice/ksReport.fr3 share/sarvek-tax-invoice/fonts/Vazirmatn-Regular.ttf \
    share/applications/ir.sarveksoft.SarvekTaxInvoice.desktop \
    share/metainfo/ir.sarveksoft.SarvekTaxInvoice.metainfo.xml \
    share/icons/hicolor/48x48/apps/ir.sarveksoft.SarvekTaxInvoice.png \
    share/icons/hicolor/scalable/apps/ir.sarveksoft.SarvekTaxInvoice.svg \
    share/man/man1/SarvekTaxInvoice.1.gz share/doc/sarvek-tax-invoice/copyright; do
  [ -f "$prefix/$file" ] || fail "the installation lacks $file"
done
program="$prefix/bin/SarvekTaxInvoice"

answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version)
[ "$answer" = "SarvekTaxInvoice $version" ] || fail "--version answered '$answer'"
"$program" --help | grep -q -- "--home <folder>" || fail "--help does not describe --home"

home="$tmp/not yet/made"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' "$program" --home "$home" &
pid=$!
for _ in $(seq 1 300); do
  [ -s "$home/DataBase/SarvekTaxInvoice.db" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended at its start"
  sleep 0.1
done
[ -s "$home/DataBase/SarvekTaxInvoice.db" ] || fail "no database in the --home folder"
kill -0 "$pid" 2>/dev/null || fail "the installed program did not stay at its sign-in window"
log="$home/Temp/Log/SarvekTaxInvoice.log"
grep -qF "start: version $version, working folders $home/, shipped files $prefix/share/sarvek-tax-invoice/" "$log" \
  || fail "the log does not show the start with the prefix's shipped files: $(cat "$log" 2>/dev/null)"
echo "installed program checked"
