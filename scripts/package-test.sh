#!/usr/bin/env bash
# Builds the Debian package, installs it as a player would (dpkg, then apt for what it depends
# on), checks the desktop entry and the AppStream metadata, and plays one level with the installed
# game from an empty folder, in a clean environment, with this source tree and its builds out of
# reach. Needs root (it installs packages). Prints the installed size and its parts.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: needs root, to install the package and the tools that check it" >&2
  exit 1
fi
fail() { echo "package-test: FAIL: $*" >&2; exit 1; }

tools=(dpkg-dev file desktop-file-utils appstream)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
bash scripts/deps.sh

cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f build/package/stopline_*.deb
(cd build/package && cpack -G DEB)

work=$(mktemp -d /tmp/stopline-package.XXXXXX)
cp build/package/stopline_*.deb "$work/"
deb=$(ls "$work"/stopline_*.deb)
was_installed=0
dpkg-query -W -f='${Status}' stopline 2>/dev/null | grep -q "install ok installed" && was_installed=1
cleanup() {
  [ "$was_installed" -eq 1 ] || dpkg -r stopline >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg -i "$deb" || apt-get install -f -y
dpkg-query -W -f='${Status}' stopline | grep -q "install ok installed" || fail "the package did not install"

desktop-file-validate /usr/share/applications/com.stopline.busdriving.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.stopline.busdriving.metainfo.xml
[ -s /usr/share/man/man6/stopline.6.gz ] || fail "no manual page"
for size in 48 64 128 256; do
  [ -s "/usr/share/icons/hicolor/${size}x${size}/apps/com.stopline.busdriving.png" ] || fail "no ${size}px icon"
done

kib=$(dpkg-query -W -f='${Installed-Size}' stopline)
echo "package-test: $(basename "$deb"): $(stat -c %s "$deb") bytes packed, ${kib} KiB installed"
dpkg -L stopline | while read -r f; do [ -f "$f" ] && printf '  %8d  %s\n' "$(stat -c %s "$f")" "$f"; done
[ "$kib" -le 15360 ] || fail "installed size ${kib} KiB is over 15 MiB"

# One level, played by the installed game, from an empty folder with an empty environment: the
# game looks for its data next to its executable only. The source tree (and the builds inside it)
# is also hidden under an empty file system in a mount namespace of its own where that can be had.
# Where it cannot, the tree is left where it is (renaming it would leave the checkout moved away if
# this run were killed, and break anything else using it meanwhile); the run is then traced, where
# strace is there, to show that the game opened nothing inside it.
mkdir -p "$work/empty" "$work/home"
# A fixed seed, as the other autoplay checks use: this check is about the installed files, and a
# run that differs from one CI run to the next would only blur what a failure says about them.
play='cd "$1/empty" && exec env -i PATH=/usr/bin:/bin HOME="$1/home" stopline --headless --autoplay --level 1 --seed 1'
if unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private bash -c \
    'mount -t tmpfs -o ro,size=1k none "$2" && [ -z "$(ls -A "$2")" ] && '"$play" _ "$work" "$src" > "$work/play.log" ||
    { tail -20 "$work/play.log" >&2; fail "the installed game did not play level 1"; }
elif command -v strace >/dev/null; then
  strace -f -qq -e trace=open,openat,stat,newfstatat,execve -o "$work/trace" bash -c "$play" _ "$work" > "$work/play.log" ||
    { tail -20 "$work/play.log" >&2; fail "the installed game did not play level 1"; }
  reached=$(grep -F "\"$src/" "$work/trace" | grep -v ENOENT || true)
  [ -z "$reached" ] || { head -5 <<<"$reached" >&2; fail "the installed game reached into the source tree $src"; }
else
  echo "package-test: no mount namespace and no strace here: the source tree stayed in reach of the game" >&2
  bash -c "$play" _ "$work" > "$work/play.log" ||
    { tail -20 "$work/play.log" >&2; fail "the installed game did not play level 1"; }
fi
tail -3 "$work/play.log"
[ -d "$work/home/.local/share/stopline" ] || fail "the game kept nothing in the player's data folder"
echo "package-test: ok"
