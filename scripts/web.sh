#!/usr/bin/env bash
# The game in a browser: ./scripts/web.sh builds it to build/web/ (index.html, the .wasm and its
# data); ./scripts/web.sh serve [port] serves that folder on localhost (default port 8080).
#
# Everything comes from the distribution: Debian's emscripten compiles, SDL2 and Bullet are built
# from their Debian source packages (cached under build/web-deps, so a second run only rebuilds the
# game), and the compiler's prebuilt system libraries are used as shipped. Nothing else is
# downloaded: emscripten's own "ports" are never asked for.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
deps=$root/build/web-deps
prefix=$deps/prefix
jobs=${WEB_JOBS:-8}

if [ "${1:-}" = serve ]; then
    [ -f "$out/index.html" ] || { echo "No web build yet: run ./scripts/web.sh first."; exit 1; }
    exec node "$root/web/serve.mjs" "$out" "${2:-8080}"
fi

# ---- system packages
PACKAGES=(emscripten cmake make python3 dpkg-dev libstb-dev nlohmann-json3-dev fonts-dejavu-core fonttools chromium)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Any Node.js with npm will do (the tests take playwright-core from the npm registry).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

# `apt-get source` needs deb-src entries for the suites the machine installs from.
src_list=/etc/apt/sources.list.d/stopline-deb-src.sources
have_src() {
    grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

if [ ${#missing[@]} -gt 0 ] || ! have_src; then
    if [ "$(id -u)" -ne 0 ]; then
        have_src || echo "Add deb-src entries for your apt sources (the same suites), then:"
        echo "The web build needs: ${missing[*]:-(source entries only)}"
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]:-}"
        exit 1
    fi
    if ! have_src; then
        : >"$src_list.tmp"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
            # deb822 stanzas: keep those that install binaries, as source stanzas.
            awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb/ && !/Enabled: *no/ {
                     sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$src_list.tmp"
        done
        if [ -f /etc/apt/sources.list ]; then
            grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${src_list%.sources}.list" || true
            [ -s "${src_list%.sources}.list" ] || rm -f "${src_list%.sources}.list"
        fi
        if [ -s "$src_list.tmp" ]; then mv "$src_list.tmp" "$src_list"; else rm -f "$src_list.tmp"; fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    [ ${#missing[@]} -eq 0 ] || apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten runs its JS optimizer under the system Node with Debian's node modules;
# a Node.js from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The package's cache (system headers and prebuilt libc, libc++, GL, SDL-free libraries) is frozen:
# anything it lacks fails the build instead of being downloaded or built behind our back.
unset EM_CACHE

# ---- SDL2 and Bullet from their Debian sources, built once
mkdir -p "$deps/src" "$prefix"
fetch_source() {  # package, directory glob
    local pkg=$1 pattern=$2
    if ! compgen -G "$deps/src/$pattern/CMakeLists.txt" >/dev/null; then
        (cd "$deps/src" && apt-get source "$pkg") >&2
    fi
    compgen -G "$deps/src/$pattern" | head -n 1
}

build_dep() {  # name, source dir, cmake args...
    local name=$1 dir=$2
    shift 2
    [ -f "$deps/$name.stamp" ] && return 0
    echo "web: building $name from $(basename "$dir")"
    rm -rf "$deps/build-$name"
    emcmake cmake -S "$dir" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
        { tail -n 30 "$deps/build-$name.log"; exit 1; }
    cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 &&
        cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1 ||
        { tail -n 30 "$deps/build-$name.log"; exit 1; }
    touch "$deps/$name.stamp"
}

sdl_dir=$(fetch_source libsdl2 'libsdl2-2*')
bullet_dir=$(fetch_source bullet 'bullet-3*')

build_dep sdl2 "$sdl_dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
build_dep bullet "$bullet_dir" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF

# ---- the game
emcmake cmake -S "$root/web" -B "$deps/build-game" -DCMAKE_BUILD_TYPE=Release -DSTOPLINE_WEB_PREFIX="$prefix" \
    -DSTOPLINE_WEB_OUT="$out" >"$deps/build-game.log" 2>&1 || { tail -n 30 "$deps/build-game.log"; exit 1; }
cmake --build "$deps/build-game" -j "$jobs"

# What a phone downloads: the page, its script, the wasm and the data, as a server sends them gzipped.
total=0
for f in "$out"/index.html "$out"/*.js "$out"/*.wasm "$out"/*.data; do
    [ -f "$f" ] || continue
    total=$((total + $(gzip -9 -c "$f" | wc -c)))
done
awk -v t="$total" -v o="$out" 'BEGIN { printf "web: built %s (download %.2f MB compressed)\n", o, t / 1048576 }'
