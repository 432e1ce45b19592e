#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium as on a phone (tests/web/web_test.mjs).
# Screenshots of the menu and the level are left in build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
./scripts/web.sh
# playwright-core only drives the system's Chromium; it downloads no browser.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/web_test.mjs
