#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo that the build makes pass the freedesktop
# validators, name one application id, and find their icon among the installed ones.
# usage: desktop_files.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cake-desktop-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

cmake --install "$build" --prefix "$scratch/usr" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
share=$scratch/usr/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
appstreamcli validate-tree --no-net "$scratch/usr" || fail "appstreamcli rejects the install"

grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -qx "Categories=Game;KidsGame;" "$desktop" || fail "the entry is not in Game;KidsGame;"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "the metainfo's release is not $version"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "no OARS content rating"
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$png" ] || fail "no ${size}x$size icon"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size"
done
echo "the desktop entry, the metainfo and the icons of $id are valid"
