#!/usr/bin/env bash
# The Debian package that cpack makes from the build: what it holds, its version and dependencies,
# and no error from lintian.
# usage: debian_package.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cake-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$scratch"/cakegame_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single cakegame_*.deb"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/contents"
for f in usr/games/cakegame usr/share/cakegame/pictures.json usr/share/cakegame/sounds.json \
  usr/share/cakegame/scenes/index.json usr/share/cakegame/config/build-settings.json \
  usr/share/cakegame/house-ads/main.plist usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/512x512/apps/$id.png \
  usr/share/man/man6/cakegame.6.gz usr/share/doc/cakegame/copyright \
  usr/share/doc/cakegame/changelog.Debian.gz; do
  grep -qx "./$f" "$scratch/contents" || fail "the package lacks /$f"
done
! grep -q "^./usr/bin/" "$scratch/contents" || fail "a game's program belongs in /usr/games"
[ "$(grep -c "^./usr/share/icons/hicolor/.*/apps/$id.png$" "$scratch/contents")" -eq 8 ] ||
  fail "the package does not hold the icon at the 8 hicolor sizes"

package_version=$(dpkg-deb -f "$deb" Version)
[[ $package_version == "$version"-* ]] ||
  fail "the package's version $package_version is not the game's $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libcurl4 libgles2 libegl1; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
    fail "the package does not depend on $lib (its Depends: $depends)"
done

# Lintian: no error (warnings and notes are allowed); it fails on errors, and on not running.
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v "running with root privileges" "$scratch/lintian.log" || true
[ $status -eq 0 ] && ! grep -q "^E: " "$scratch/lintian.log" ||
  fail "lintian reports errors (status $status)"
echo "$(basename "$deb") holds the game, its data, the desktop files and the icons"
