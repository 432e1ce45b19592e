#!/usr/bin/env bash
# Builds the web version if needed and measures its day level in headless Chromium: ./bench/web_fps.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/web.sh >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec node bench/web_fps.mjs "$@"
