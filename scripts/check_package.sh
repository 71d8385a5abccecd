#!/usr/bin/env bash
# Unpacks the Debian package into a staging folder and tries the installed game as a player would,
# from a folder of its own: scripts/check_package.sh [DEB]  (default: build/packages/haulage_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
deb="${1:-$(ls build/packages/haulage_*.deb | head -n 1)}"
deb="$(realpath "$deb")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
dpkg-deb -x "$deb" "$stage"
game="$stage/usr/bin/haulage"
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/home"
cd "$elsewhere"
# The game's own folders (store, log, pictures) stay inside the check.
export HOME="$work/home" XDG_DATA_HOME="" XDG_STATE_HOME="" XDG_CONFIG_HOME=""
unset HAULAGE_DATA_DIR DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

fail() {
  echo "package check: $*" >&2
  exit 1
}

depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in
  *-dev* | *gtest* | *benchmark*) fail "the package depends on build or test libraries: $depends" ;;
esac
for lib in libsdl2 libepoxy libsqlite3 libbullet fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done

version="$("$game" --version)"
[[ "$version" == "haulage "* ]] || fail "--version printed \"$version\""

"$game" --check-levels >"$work/levels.txt" || fail "--check-levels of the installed data failed: $(cat "$work/levels.txt")"

cp "$source_dir/tests/scenarios/menu_walk.scn" .
"$game" --headless --scenario menu_walk.scn --store "$work/store.db" >"$work/scenario.jsonl" ||
  fail "the installed game did not play a scenario to its end"
grep -q '"ev":"scene".*"name":"MainScene"' "$work/scenario.jsonl" || fail "the scenario never reached the menu"

# Without its data the game says so in one line and stops.
mkdir -p "$work/empty"
if HAULAGE_DATA_DIR="$work/empty" "$game" --check-levels >/dev/null 2>"$work/nodata.txt"; then
  fail "the game ran without its data"
fi
[ "$(wc -l <"$work/nodata.txt")" -eq 1 ] && grep -q "no game data" "$work/nodata.txt" ||
  fail "no single clear line about the missing data: $(cat "$work/nodata.txt")"

desktop-file-validate "$stage/usr/share/applications/org.haulage.Haulage.desktop" ||
  fail "the menu entry does not validate"
appstreamcli validate --no-net --explain "$stage/usr/share/metainfo/org.haulage.Haulage.metainfo.xml" >"$work/appstream.txt" ||
  fail "the AppStream metadata does not validate: $(cat "$work/appstream.txt")"
[ -s "$stage/usr/share/man/man6/haulage.6.gz" ] || fail "no man page"
[ -s "$stage/usr/share/icons/hicolor/scalable/apps/org.haulage.Haulage.svg" ] || fail "no icon"

echo "Package check: $(basename "$deb") installs; $version runs from any folder, checks its levels, plays a scenario."
