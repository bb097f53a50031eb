#!/usr/bin/env bash
# Installs what is missing, builds and starts WAVO++.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec "${WAVO_BUILD_DIR:-build}/bin/wavopp" "$@"
