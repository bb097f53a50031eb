#!/usr/bin/env bash
# Installs what is missing, builds WAVO++ with its tests and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${WAVO_BUILD_DIR:-build}"
# An entry runs a share of a program's cases in one process: its output, shown
# whole when it fails (up to 8 MB), names the failed cases. Two entries run per
# core: several wait on timers and windows for part of their time, and on two
# cores the suite ends a fifth sooner so, for the same CPU time.
ctest --output-on-failure --test-output-size-failed 8000000 --parallel "$((2 * $(nproc)))" --timeout 600
