#!/usr/bin/env bash
# Installs what is missing, builds WAVO++ with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${WAVO_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
