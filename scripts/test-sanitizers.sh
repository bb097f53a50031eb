#!/usr/bin/env bash
# Builds the test programs in the checked build (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, frame pointers kept; see configure-checked.sh)
# and runs the whole suite with leak detection on. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(bash scripts/configure-checked.sh)
JOBS=${WAVO_JOBS:-$(nproc)}
# The suite runs one entry more than there are cores: several entries wait on
# timers, windows and processes for part of their time, and on two cores a
# third entry fills those waits (the suite ended 4 % sooner for the same CPU
# time; four at once were no faster than two).
TEST_JOBS=${WAVO_JOBS:-$(($(nproc) + 1))}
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
# The leak check does not scan thread-local storage (use_tls=0): reading the
# dynamic thread-local storage of the libraries Qt loads as plugins crashes
# LeakSanitizer's own tracer in about half the runs of the window tests
# ("Tracer caught signal 11"). Without those roots it sees more, not less; the
# one library whose per-thread data is then reported, GLib, is suppressed.
export LSAN_OPTIONS=report_objects=1:use_tls=0:suppressions=$PWD/scripts/lsan.supp
cd "$BUILD_DIR"
# LeakSanitizer of this compiler now and then crashes in its own tracer while
# it reads the dynamic thread-local storage of a library that Qt loaded as a
# plugin ("Tracer caught signal 11", then "LeakSanitizer has encountered a
# fatal error"), after the test itself has passed. Such a crash is no finding
# about the program: an entry whose only fault is that crash is run again
# (its whole share of cases, at most twice). Any other failure, or an entry
# that fails again, fails the run.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# An entry runs a share of a program's cases in one process (see
# tests/CMakeLists.txt); the output of a failed one is shown whole (up to
# 8 MB): the failed cases and any report at its end.
run_ctest() { ctest --output-on-failure --test-output-size-failed 8000000 --timeout 1800 "$@"; }
if run_ctest --parallel "$TEST_JOBS" 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
    exit 0
fi
listed=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -c '^[[:space:]]*[0-9][0-9]* - ' || true)
failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9][0-9]* - \([^ ]*\) (Failed)$/\1/p')
# A time-out or a crash of the test itself is never run again.
[ -n "$failed" ] && [ "$(echo "$failed" | wc -l)" -eq "$listed" ] || exit 1
# The output of a failed test stands between its result line and the next
# line that ctest writes about a test.
for name in $failed; do
    awk -v name="$name" '
        $0 ~ "Test +#[0-9]+: " name " \\.+\\*\\*\\*Failed" { inside = 1; next }
        inside && ($0 ~ /^ +Start +[0-9]+: / || $0 ~ /^ *[0-9]+\/[0-9]+ Test +#/) { inside = 0 }
        inside && /LeakSanitizer has encountered a fatal error/ { crash = 1 }
        inside && /(ERROR|WARNING): (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:|\[  FAILED  \]/ { other = 1 }
        END { exit !(crash && !other) }' "$log" || {
        echo "$name failed on its own account"
        exit 1
    }
done
pattern="^($(echo $failed | tr ' ' '|'))\$"
echo "LeakSanitizer's tracer crashed after these tests had passed; they run again: $failed"
for attempt in 1 2; do
    if run_ctest -R "$pattern"; then exit 0; fi
done
exit 1
