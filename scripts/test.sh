#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: ./scripts/test.sh [default|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/build.sh "$preset"
# Under the sanitizers the game runs several times slower: the autoplay matrix stays in release.
exclude=()
[ "$preset" = asan ] && exclude=(-LE matrix)
ctest --preset "$preset" -j "$(nproc)" --output-on-failure "${exclude[@]}"
