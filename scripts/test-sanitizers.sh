#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# (Debug, frame pointers kept) in their own folder and runs the whole suite
# with leak detection on. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${WAVO_SANITIZER_BUILD_DIR:-build-sanitizers}
JOBS=${WAVO_JOBS:-$(nproc)}
FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DWAVO_BUILD_BENCH=OFF \
          -DCMAKE_CXX_FLAGS="$FLAGS" \
          -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined,float-cast-overflow"
fi
# Only the test programs (and the data files they read): the window program
# and the benchmarks are not needed here.
targets=()
for d in tests/*/; do
    d=$(basename "$d")
    case "$d" in support | fuzz) continue ;; esac
    [ -n "$(find "tests/$d" -name '*.cpp' -print -quit)" ] || continue
    targets+=("test_$d")
done
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=report_objects=1
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$JOBS" --timeout 1800
