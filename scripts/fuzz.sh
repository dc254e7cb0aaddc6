#!/usr/bin/env bash
# libFuzzer targets of the core under ASan and UBSan (preset fuzz; Debian packages clang and libclang-rt-14-dev).
#   scripts/fuzz.sh            each target for a bounded time (FUZZ_SECONDS, default 10); for the test command
#   scripts/fuzz.sh long       each target for ten million inputs, with its figures
#   scripts/fuzz.sh [long] decrypt_text users_file ...   only these targets
# FUZZ_JOBS targets run at a time (default 2). Any crash, leak, sanitizer report, broken property, timeout
# or memory blow-up fails the script; the input that caused it is kept in build/fuzz/work/artifacts. Inputs
# found to be new go to build/fuzz/work/corpus, never into the seeds in fuzz/corpus. Runs may overlap (a
# long run beside the test command): each keeps its logs apart, and only the build is taken in turn.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(decrypt_text take_field practice_settings users_file)
mode=bounded
limit=(-max_total_time="${FUZZ_SECONDS:-10}")
if [ "${1:-}" = long ]; then
  mode=long
  limit=(-runs=10000000)
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  if [[ " ${all_targets[*]} " != *" $target "* ]]; then
    echo "usage: $0 [long] [${all_targets[*]}]" >&2
    exit 2
  fi
done

mkdir -p build
(
  flock 9
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$(nproc)" >/dev/null
) 9>build/fuzz.lock

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"

work=build/fuzz/work
mkdir -p "$work/artifacts"
run=$(mktemp -d "$work/$mode.XXXXXX")

# Runs one target and leaves either a summary line or a failure note behind.
fuzz_one() {
  local target=$1 log="$run/$1.log" start status=0 size=()
  # Each users-file input is loaded, saved and loaded again. All its code is reached by inputs of a few
  # hundred bytes; past a kilobyte (five full lines) the runs only slow to a few hundred a second.
  [ "$target" != users_file ] || size=(-max_len=1024)
  mkdir -p "$work/corpus/$target"
  start=$(date +%s)
  "build/fuzz/fuzz/fuzz_$target" "${limit[@]}" "${size[@]}" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" \
    "$work/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  # A report that did not stop the run still counts.
  if [ "$status" -ne 0 ] || grep -qaE "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|property broken" "$log"; then
    echo "fuzz_$target FAILED (exit $status); the last lines of $log:" >"$run/$target.failed"
    tail -n 40 "$log" >>"$run/$target.failed"
    return
  fi
  figure() { sed -n "s/^stat::$1: *//p" "$log" | tail -n 1; }
  printf '%-20s %12s %10s %8s %8s %10s\n' "$target" "$(figure number_of_executed_units)" \
    "$(figure average_exec_per_sec)" "$(($(date +%s) - start))" "$(figure peak_rss_mb)" "$(figure new_units_added)" \
    >"$run/$target.summary"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-2}" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait

printf '%-20s %12s %10s %8s %8s %10s\n' target executions exec/s seconds rss_mb new_units
failed=0
for target in "${targets[@]}"; do
  if [ -f "$run/$target.summary" ]; then
    cat "$run/$target.summary"
  else
    cat "$run/$target.failed" >&2 2>/dev/null || echo "fuzz_$target left no result" >&2
    failed=1
  fi
done
# The logs of a clean bounded run tell nothing; those of a long run or a failure are kept.
if [ "$mode" = bounded ] && [ "$failed" = 0 ]; then
  rm -rf "$run"
else
  echo "logs: $run"
fi
exit "$failed"
