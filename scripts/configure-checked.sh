#!/usr/bin/env bash
# Configures the checked build shared by the sanitizer run and the fuzz
# targets: clang, AddressSanitizer and UndefinedBehaviorSanitizer on every
# library, libFuzzer's coverage instrumentation on the engine and the fuzz
# targets, -O1 with line tables (file and line in every report; the test
# programs' and the windows' own code at -O0, see tests/CMakeLists.txt and
# CMakeLists.txt) and
# assertions. One build serves both, so the engine is compiled once for them.
#   scripts/configure-checked.sh   (prints the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-dev >&2
BUILD_DIR=${WAVO_CHECKED_BUILD_DIR:-build-checked}
# The generated data files (nuclear data, facility rate sets, drawn pictures)
# come from the Release build when it has made them (scripts/build.sh runs
# first in CI): making them under the sanitizers takes minutes and gives the
# same files (see cmake/WavoDataFrom.cmake).
RELEASE_DIR="$PWD/${WAVO_BUILD_DIR:-build}"
from=()
[ -f "$RELEASE_DIR/bin/wavocfg/rates/ISOL_rate.cs" ] && from=(-DWAVO_DATA_FROM="$RELEASE_DIR")
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
        -DWAVO_FUZZ=ON -DWAVO_BUILD_TESTS=ON -DWAVO_BUILD_BENCH=OFF "${from[@]}" >&2
elif [ ${#from[@]} -gt 0 ] && ! grep -qx "WAVO_DATA_FROM:PATH=$RELEASE_DIR" "$BUILD_DIR/CMakeCache.txt"; then
    cmake "${from[@]}" "$BUILD_DIR" >&2
fi
# Qt's code generators in an existing build can miss forms and Q_OBJECT
# headers that arrived since their last run, so they are made to look
# again; outputs that do not change are not rewritten, so nothing is
# recompiled for it.
rm -f "$BUILD_DIR"/*_autogen/timestamp "$BUILD_DIR"/tests/*_autogen/timestamp
echo "$BUILD_DIR"
