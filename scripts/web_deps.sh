#!/usr/bin/env bash
# Builds the libraries the web target links (Bullet, SQLite, SDL2) with emscripten from Debian's
# source packages, once: the results are kept in a cache outside the clone and reused by every build.
# The sources come through a private apt configuration in the build folder; the machine's own apt
# configuration is only read (for the address of its Debian mirror), never changed.
#   scripts/web_deps.sh BUILD_DIR      prints the cache folder that holds include/ and lib/
# (under $HAULAGE_WEB_CACHE when set, else ~/.cache/haulage/web-deps)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(realpath -m "${1:-build/web}")"
jobs="${HAULAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
export NODE_PATH=/usr/share/nodejs

# The versions of Debian 12; a new version is a new cache folder.
BULLET=3.24+dfsg
SQLITE=3.40.1
SDL2=2.26.5+dfsg
emcc_version="$(emcc -dumpversion 2>/dev/null)"
# Raise RECIPE when the way they are built changes.
RECIPE=2
key="r${RECIPE}-emcc${emcc_version}-bullet${BULLET}-sqlite${SQLITE}-sdl${SDL2}"
cache="${HAULAGE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/haulage/web-deps}/$key"
if [ -f "$cache/done" ]; then
  echo "$cache"
  exit 0
fi

say() { echo "web deps: $*" >&2; }
work="$build_dir/deps"
rm -rf "$work" "$cache"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src" "$cache/include" "$cache/lib"

# The mirror the machine already uses, read from its deb822 or one-line sources.
mirror_uri() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '/^URIs:/ { print $2; exit }' "$f" | grep -v security && return 0
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' "$f" | grep -v security &&
      return 0
  done
  return 1
}

uri="$(mirror_uri)" || { say "no Debian mirror found in /etc/apt"; exit 1; }
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" >"$work/apt/sources.list"
apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1)
say "fetching the source packages"
apt-get "${apt_private[@]}" -qq update >&2
(cd "$work/src" && apt-get "${apt_private[@]}" -qq source --download-only \
  bullet sqlite3 libsdl2 >&2)
for want in "bullet_$BULLET" "sqlite3_$SQLITE" "libsdl2_$SDL2"; do
  ls "$work"/src/"$want"-*.dsc >/dev/null 2>&1 || say "warning: the mirror has another version than $want"
done
for dsc in "$work"/src/*.dsc; do
  (cd "$work/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null 2>&1)
done

say "Bullet"
bullet_src="$(ls -d "$work"/src/bullet-*/)"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$cache" >/dev/null
cmake --build "$work/bullet-build" -j "$jobs" >/dev/null
cmake --install "$work/bullet-build" >/dev/null

say "SQLite"
sqlite_src="$(ls -d "$work"/src/sqlite3-*/)"
mkdir -p "$work/sqlite-build"
(cd "$work/sqlite-build" && "$sqlite_src/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/sqlite-build/sqlite3.c" \
  -o "$work/sqlite-build/sqlite3.o"
emar rcs "$cache/lib/libsqlite3.a" "$work/sqlite-build/sqlite3.o"
cp "$work/sqlite-build/sqlite3.h" "$work/sqlite-build/sqlite3ext.h" "$cache/include/"

say "SDL2"
sdl_src="$(ls -d "$work"/src/libsdl2-*/)"
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_RENDER=OFF -DSDL_HAPTIC=OFF -DSDL_POWER=OFF \
  -DCMAKE_INSTALL_PREFIX="$cache" >/dev/null
cmake --build "$work/sdl-build" -j "$jobs" >/dev/null
cmake --install "$work/sdl-build" >/dev/null

touch "$cache/done"
rm -rf "$work"
say "cached in $cache"
echo "$cache"
