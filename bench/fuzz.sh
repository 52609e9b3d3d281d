#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target (or the ones named) for a
# bounded time, each on a scratch copy of its committed corpus so that the
# committed corpora stay small (with its dictionary of tokens from
# tests/fuzz/dict when there is one), at most JOBS targets at once. Reports per
# target the executions, the speed, the coverage reached and the crashes
# (crash, leak, time-out and out-of-memory inputs, kept in the scratch
# folder to become regression inputs). Exit status 1 when a target failed.
# --keep also keeps the grown corpora there.
#
#   bench/fuzz.sh [--time SECONDS] [--jobs N] [--rss-mb MB] [--keep] [target ...]
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
ROOT=$PWD

TIME=60
JOBS=4
RSS_MB=2048
KEEP=0
TARGETS=()
while [ $# -gt 0 ]; do
    case "$1" in
        --time) TIME=$2; shift 2 ;;
        --jobs) JOBS=$2; shift 2 ;;
        --rss-mb) RSS_MB=$2; shift 2 ;;
        --keep) KEEP=1; shift ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
        *) TARGETS+=("$1"); shift ;;
    esac
done

LAUNCHER=()
if command -v ccache >/dev/null; then
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "==> building the fuzz preset (build/fuzz)"
BUILD_LOG=$(mktemp "${TMPDIR:-/tmp}/lurien-fuzz-build.XXXXXX")
if ! { cmake --preset fuzz "${LAUNCHER[@]}" && cmake --build --preset fuzz -- -j"$(nproc)"; } \
    >"$BUILD_LOG" 2>&1; then
    grep -E -m20 'error|FAILED' "$BUILD_LOG" >&2 || tail -20 "$BUILD_LOG" >&2
    echo "fuzz.sh: the fuzz preset does not build (log: $BUILD_LOG)" >&2
    exit 2
fi
rm -f "$BUILD_LOG"

BIN=$ROOT/build/fuzz/fuzz
CORPORA=$ROOT/tests/fuzz/corpus
DICTS=$ROOT/tests/fuzz/dict
if [ ${#TARGETS[@]} -eq 0 ]; then
    for dir in "$CORPORA"/*/; do TARGETS+=("$(basename "$dir")"); done
fi

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/lurien-fuzz.XXXXXX")
[ "$KEEP" -eq 1 ] || trap 'find "$SCRATCH" -mindepth 2 -maxdepth 2 -name corpus -exec rm -rf {} +' EXIT

run_target() {
    local name=$1 work=$SCRATCH/$1 start=$SECONDS
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "$CORPORA/$name"/* "$work/corpus/"
    local dict=()
    [ -f "$DICTS/$name.dict" ] && dict=(-dict="$DICTS/$name.dict")
    # In a subshell, so that the report of a target ended by a signal goes to
    # its log too.
    (
        QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
        LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/fuzz/lsan.supp} \
        UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
            "$BIN/fuzz_$name" -max_total_time="$TIME" -rss_limit_mb="$RSS_MB" -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" "$work/corpus"
    ) >"$work/log" 2>&1 || true
    echo $((SECONDS - start)) >"$work/seconds"
}

echo "==> fuzzing ${#TARGETS[@]} targets, ${TIME} s each, ${JOBS} at once (scratch: $SCRATCH)"
running=0
for name in "${TARGETS[@]}"; do
    if [ ! -x "$BIN/fuzz_$name" ]; then
        echo "fuzz.sh: no target fuzz_$name" >&2
        exit 2
    fi
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

stat() { grep -m1 "^stat::$2:" "$1" | awk '{print $2}' || true; }
failed=0
printf '\n| target | seconds | executions | exec/s | coverage | corpus | crashes |\n'
printf '|---|---|---|---|---|---|---|\n'
for name in "${TARGETS[@]}"; do
    work=$SCRATCH/$name
    artifacts=$(find "$work/artifacts" -type f | wc -l)
    cov=$(grep -o 'cov: [0-9]*' "$work/log" | tail -1 | awk '{print $2}' || true)
    corpus=$(find "$work/corpus" -type f | wc -l)
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(cat "$work/seconds")" \
        "$(stat "$work/log" number_of_executed_units)" "$(stat "$work/log" average_exec_per_sec)" \
        "${cov:-?}" "$corpus" "$artifacts"
    if [ "$artifacts" -gt 0 ] || ! grep -q '^stat::number_of_executed_units' "$work/log"; then
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    echo
    echo "Failures (inputs and logs under $SCRATCH):"
    for name in "${TARGETS[@]}"; do
        work=$SCRATCH/$name
        for a in "$work"/artifacts/*; do [ -e "$a" ] && echo "  $name: $a"; done
        grep -m3 -E 'ERROR: |runtime error|property broken|SUMMARY' "$work/log" | sed "s/^/  $name: /" || true
    done
fi
exit "$failed"
