#!/usr/bin/env bash
# The house style is .clang-format: every C++ file of the game, its tests, benches, fuzz targets
# and the executables must already be formatted (clang-format --dry-run -Werror).
# ./scripts/check-format.sh fix  rewrites them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (apt-get install clang-format)" >&2; exit 1; }
folders=(src app tests bench fuzz web)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  patterns=()
  for d in "${folders[@]}"; do patterns+=("$d/*.cpp" "$d/*.h"); done
  mapfile -t files < <(git ls-files -- "${patterns[@]}")
else
  # An unpacked source tree without its history: the same files, found on disk.
  mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: found no C++ files" >&2; exit 1; }
if [ "${1:-}" = fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run -Werror "${files[@]}"
echo "check-format: ok (${#files[@]} files)"
