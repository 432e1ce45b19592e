#!/usr/bin/env bash
# Installs the system packages Stopline builds and runs with (Debian/Ubuntu), then checks that what
# the build takes from them is really there and usable: a package can be marked installed with its
# files gone, or a tool can be shadowed on PATH, and the build would fail much later saying less.
set -euo pipefail
PACKAGES=(cmake make g++ pkg-config git libsdl2-dev libbullet-dev libsqlite3-dev libepoxy-dev libstb-dev
  nlohmann-json3-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl1
  help2man librsvg2-bin clang-format sqlite3)

# The fuzzing build (scripts/fuzz.sh) also needs clang and the libFuzzer runtime of that clang's
# version: the installed one's, else the one the distribution's clang would bring.
clang_rt_package() {
  local major=""
  if command -v clang >/dev/null; then major=$(clang -dumpversion 2>/dev/null | cut -d. -f1); fi
  if [ -z "$major" ]; then
    major=$(apt-cache depends clang 2>/dev/null | sed -nE 's/^ *Depends: clang-([0-9]+)$/\1/p' | head -n 1)
  fi
  echo "libclang-rt-${major:-14}-dev"
}
[ -n "${FUZZ_DEPS:-}" ] && PACKAGES+=(clang "$(clang_rt_package)")

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Stopline needs these packages: ${missing[*]}"
    echo "Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# What the build and the tests use from the packages, each as the build finds it.
problems=()
for tool in cmake make g++ pkg-config git help2man rsvg-convert clang-format sqlite3; do
  command -v "$tool" >/dev/null || problems+=("the command $tool is not on PATH")
done
for module in sdl2 bullet sqlite3 epoxy; do
  pkg-config --exists "$module" 2>/dev/null || problems+=("pkg-config does not find $module")
done
for header in stb/stb_image_write.h stb/stb_truetype.h stb/stb_rect_pack.h nlohmann/json.hpp gtest/gtest.h \
  gmock/gmock.h benchmark/benchmark.h; do
  [ -r "/usr/include/$header" ] || problems+=("the header $header is missing")
done
[ -r /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || problems+=("the DejaVu Sans font is missing")
if [ -n "${FUZZ_DEPS:-}" ]; then
  command -v clang >/dev/null || problems+=("the command clang is not on PATH")
  if command -v clang >/dev/null && ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
    problems+=("clang cannot link a fuzz target (its libFuzzer runtime, $(clang_rt_package), is missing)")
  fi
fi
if [ ${#problems[@]} -gt 0 ]; then
  echo "deps: the packages are installed, but:" >&2
  printf '  %s\n' "${problems[@]}" >&2
  echo "Reinstall the package that holds each (apt-get install --reinstall PACKAGE)." >&2
  exit 1
fi
