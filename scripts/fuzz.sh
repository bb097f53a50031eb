#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ in the checked build (clang,
# build-checked/, shared with the sanitizer run; see configure-checked.sh) and
# runs each for the given number of seconds (default 60), starting from its
# seed corpus. Prints per target the executions run and whether anything was
# found; a finding (crash, sanitizer report, hang, leak) fails the script and
# leaves the input that caused it in build-checked/findings/<target>/.
#   scripts/fuzz.sh [seconds] [target...]
# WAVO_FUZZ_JOBS (default 1) targets run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
# libFuzzer ends a run once more than -max_total_time whole seconds have
# passed, that is a second after the time it is given: it is given one less.
case "$SECONDS_PER_TARGET" in
'' | *[!0-9]* | 0*)
    # (libFuzzer takes 0 for no limit at all; a leading 0 would be read as octal)
    echo "fuzz.sh: the seconds per target must be a whole number above 0, not \"$SECONDS_PER_TARGET\"" >&2
    exit 2
    ;;
esac
FUZZER_SECONDS=$((SECONDS_PER_TARGET > 1 ? SECONDS_PER_TARGET - 1 : SECONDS_PER_TARGET))
shift || true
JOBS=${WAVO_FUZZ_JOBS:-1}
BUILD_DIR=$(bash scripts/configure-checked.sh)
if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for f in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$BUILD_DIR" --parallel "${WAVO_JOBS:-$(nproc)}" --target "${targets[@]}"

# The targets that save files write their scratch files in a memory-backed
# folder where there is one: on a disk every save waits for its sync.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
    local t=$1 name=${1#fuzz_}
    local work="$BUILD_DIR/fuzz-work/$t" findings="$BUILD_DIR/findings/$t"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$findings"
    # The seed corpus stays as committed; new inputs go to the work folder.
    "$BUILD_DIR/bin/$t" "$work/corpus" "tests/fuzz/corpus/$name" -max_total_time="$FUZZER_SECONDS" \
        -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$work/log" 2>&1 || true
}
pids=()
for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    # The next target starts as soon as one ends (a poll once a second left
    # a slot idle for half a second on average, 36 times a run).
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
done
wait

failed=0
printf '%-26s %14s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
    log="$BUILD_DIR/fuzz-work/$t/log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    found=$(find "$BUILD_DIR/findings/$t" -type f | wc -l)
    if [ "$found" -gt 0 ] || grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log" \
        || [ -z "$runs" ]; then
        result="FOUND: see $log and $BUILD_DIR/findings/$t/"
        failed=1
    else
        result="nothing found"
    fi
    printf '%-26s %14s %10s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "$result"
done
exit $failed
