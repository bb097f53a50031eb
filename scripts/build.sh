#!/usr/bin/env bash
# Configures and builds WAVO++ in build/ (Release, Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${WAVO_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
# Qt's code generators in an existing build can miss forms and Q_OBJECT
# headers that arrived since their last run, so they are made to look
# again; outputs that do not change are not rewritten, so nothing is
# recompiled for it.
rm -f "$BUILD_DIR"/*_autogen/timestamp "$BUILD_DIR"/tests/*_autogen/timestamp
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
