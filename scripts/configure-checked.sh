#!/usr/bin/env bash
# Configures the checked build shared by the sanitizer run and the fuzz
# targets: clang, AddressSanitizer and UndefinedBehaviorSanitizer on every
# library, libFuzzer's coverage instrumentation on the engine and the fuzz
# targets, -O1 with line tables (file and line in every report) and
# assertions. One build serves both, so the engine is compiled once for them.
#   scripts/configure-checked.sh   (prints the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-dev >&2
BUILD_DIR=${WAVO_CHECKED_BUILD_DIR:-build-checked}
# The facility rate sets come from the Release build when it has made them
# (scripts/build.sh runs first in CI): generating them under the sanitizers
# takes a minute and gives the same files.
RELEASE_RATES="$PWD/${WAVO_BUILD_DIR:-build}/bin/wavocfg/rates"
rates=()
[ -f "$RELEASE_RATES/ISOL_rate.cs" ] && rates=(-DWAVO_RATE_DATA_FROM="$RELEASE_RATES")
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
        -DWAVO_FUZZ=ON -DWAVO_BUILD_TESTS=ON -DWAVO_BUILD_BENCH=OFF "${rates[@]}" >&2
elif [ ${#rates[@]} -gt 0 ] && ! grep -qx "WAVO_RATE_DATA_FROM:PATH=$RELEASE_RATES" "$BUILD_DIR/CMakeCache.txt"; then
    cmake "${rates[@]}" "$BUILD_DIR" >&2
fi
# Qt's code generators in an existing build can miss forms and Q_OBJECT
# headers that arrived since their last run, so they are made to look
# again; outputs that do not change are not rewritten, so nothing is
# recompiled for it.
rm -f "$BUILD_DIR"/*_autogen/timestamp "$BUILD_DIR"/tests/*_autogen/timestamp
echo "$BUILD_DIR"
