#!/usr/bin/env bash
# Configures the checked build shared by the sanitizer run and the fuzz
# targets: clang, AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's
# coverage instrumentation on every library, -O1 with debug information and
# assertions. One build serves both, so the engine is compiled once for them.
#   scripts/configure-checked.sh   (prints the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang libclang-rt-dev >&2
BUILD_DIR=${WAVO_CHECKED_BUILD_DIR:-build-checked}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
        -DWAVO_FUZZ=ON -DWAVO_BUILD_TESTS=ON -DWAVO_BUILD_BENCH=OFF >&2
fi
echo "$BUILD_DIR"
