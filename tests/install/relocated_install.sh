#!/usr/bin/env bash
# The installed game plays from any folder, and goes on playing when its whole prefix moves:
# cmake --install into a scratch prefix, the prefix moved, the game started from an unrelated
# folder, the doll cake played to the last bite. Nothing installed may point back into the
# build or the source tree.
# usage: relocated_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cake-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/first/usr" >"$scratch/install.log" ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }
links=$(find "$scratch/first" -type l)
[ -z "$links" ] || fail "the install holds links (they would break when the sources move): $links"
mv "$scratch/first" "$scratch/moved"
prefix=$scratch/moved/usr
for f in bin/cakegame share/cakegame/pictures.json share/cakegame/sounds.json \
  share/cakegame/scenes/index.json share/cakegame/config/build-settings.json \
  share/cakegame/house-ads/main.plist; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done

mkdir "$scratch/elsewhere" "$scratch/data"
cd "$scratch/elsewhere"
touch "$scratch/before-the-run"
status=0
XDG_DATA_HOME=$scratch/data "$prefix/bin/cakegame" --headless --autoplay doll \
  >"$scratch/run.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 20 "$scratch/run.log"
  fail "the moved install did not play the doll cake (status $status)"
fi
grep -q "(made and eaten)" "$scratch/run.log" || fail "the doll cake was not eaten"
# It read its own copy, not the build folder's pack or the source tree's settings.
grep -q "asset pack: .* from $prefix/share/cakegame\$" "$scratch/run.log" ||
  fail "the pictures and sounds did not come from $prefix/share/cakegame"
grep -q "build settings: $prefix/share/cakegame/config/build-settings.json" "$scratch/run.log" ||
  fail "the build settings did not come from $prefix/share/cakegame/config"
[ -f "$scratch/data/cakegame/settings.txt" ] || fail "no settings in the user's data folder"
written=$(find "$prefix" -newer "$scratch/before-the-run")
[ -z "$written" ] || fail "the game wrote into its install: $written"

[ "$("$prefix/bin/cakegame" --version)" = "cakegame $version" ] ||
  fail "--version says '$("$prefix/bin/cakegame" --version)', not 'cakegame $version'"
echo "the install moved to $prefix played the doll cake from $scratch/elsewhere"
