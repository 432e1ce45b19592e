#!/usr/bin/env bash
# Installs the system packages Stopline builds and runs with (Debian/Ubuntu).
set -euo pipefail
PACKAGES=(cmake make g++ pkg-config git libsdl2-dev libbullet-dev libsqlite3-dev libepoxy-dev libstb-dev
  nlohmann-json3-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl1
  help2man librsvg2-bin clang-format sqlite3)
# The fuzzing build (scripts/fuzz.sh) also needs clang and its libFuzzer runtime.
[ -n "${FUZZ_DEPS:-}" ] && PACKAGES+=(clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Stopline needs these packages: ${missing[*]}"
  echo "Install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
