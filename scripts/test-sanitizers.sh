#!/usr/bin/env bash
# Builds the test programs in the checked build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, frame pointers kept; see configure-checked.sh)
# and runs the whole suite with leak detection on. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(bash scripts/configure-checked.sh)
JOBS=${WAVO_JOBS:-$(nproc)}
# Only the test programs (and the data files they read): the window program
# and the benchmarks are not needed here.
targets=()
for d in tests/*/; do
    d=$(basename "$d")
    case "$d" in support | fuzz) continue ;; esac
    [ -n "$(find "tests/$d" -name '*.cpp' -print -quit)" ] || continue
    targets+=("test_$d")
done
# The picture program, which the suite runs too.
targets+=(window_pictures)
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
# Objects that include a form header rewritten during that pass (see build.sh).
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=report_objects=1
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$JOBS" --timeout 1800
