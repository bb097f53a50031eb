#!/usr/bin/env bash
# Installs what is missing, builds and starts WAVO++ (the program and its
# data only: the tests and benchmarks are built by scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
WAVO_BUILD_TARGETS=wavopp bash scripts/build.sh
exec "${WAVO_BUILD_DIR:-build}/bin/wavopp" "$@"
