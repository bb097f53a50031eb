#!/usr/bin/env bash
# Configures and builds WAVO++ in build/ (Release, Ninja, ccache when present):
# everything, or only the targets named in WAVO_BUILD_TARGETS (the start
# command builds the program and its data alone, not the tests and benchmarks).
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
targets=()
for t in ${WAVO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
# A form header the generators rewrote during that build is newer than the
# objects Ninja had already judged current when it started (a test that
# includes the window's form besides the library that compiles it would
# link two different layouts of one class). The second pass recompiles
# exactly those; when nothing changed it does nothing.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
