#!/usr/bin/env bash
# Runs a build's whole test program as SHARDS processes side by side: each process runs its own
# share of the suite (GoogleTest sharding) in one process, in an order shuffled with SEED, in a
# folder of its own (BUILD_DIR/shards/N, log BUILD_DIR/shards/N.log).
#
#   scripts/run_shards.sh BUILD_DIR SHARDS SEED [SECONDS_PER_SHARD]
#
# Used for the sanitizer build, whose program takes about a second to start: one process per test
# would spend most of the run starting up. A test that leans on what an earlier one left behind,
# a sanitizer report (leaks are reported when a shard's process ends) or a crash fails the run.
# It prints every failed test, the test a crashed or stopped shard was running, and the command
# that repeats that shard in the same order.
set -uo pipefail
build="$(cd "${1:?usage: run_shards.sh BUILD_DIR SHARDS SEED [SECONDS_PER_SHARD]}" && pwd)"
shards="${2:?shard count}"
seed="${3:?shuffle seed}"
limit="${4:-1800}"
program="$build/vaultmere_tests"
[ -x "$program" ] || { echo "run_shards.sh: no test program at $program" >&2; exit 2; }
case "$shards" in '' | *[!0-9]* | 0) echo "run_shards.sh: the shard count must be a positive number" >&2; exit 2 ;; esac

rm -rf "$build/shards"
mkdir -p "$build/shards"
pids=()
# Each shard's `timeout` leads a process group of its own, out of reach of a signal to this
# script's group: however the script ends before it has waited for them all (a cancelled run,
# Ctrl-C), the shards still running go with it.
stop_shards() {
  local pid
  for pid in "${pids[@]}"; do
    [ -n "$pid" ] || continue
    kill -KILL -- "-$pid" 2> /dev/null || kill -KILL "$pid" 2> /dev/null || true
  done
}
trap stop_shards EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
for ((i = 0; i < shards; i++)); do
  mkdir -p "$build/shards/$i"
  (cd "$build/shards/$i" &&
    GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
      exec timeout -k 30 "$limit" "$program" --gtest_shuffle --gtest_random_seed="$seed") \
    > "$build/shards/$i.log" 2>&1 &
  pids+=("$!")
done

failed=0
passed_total=0
for ((i = 0; i < shards; i++)); do
  code=0
  wait "${pids[$i]}" || code=$?
  pids[$i]=""
  log="$build/shards/$i.log"
  passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log" | tail -n 1)"
  if [ "$code" -eq 0 ] && [ -n "$passed" ] && ! grep -q '^\[  FAILED  \]' "$log"; then
    passed_total=$((passed_total + passed))
    continue
  fi
  failed=1
  echo "---- shard $i of $shards failed (exit $code; log: $log)"
  if grep -q '^\[  FAILED  \]' "$log"; then
    grep '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u
  else
    [ "$code" -eq 124 ] && echo "It ran out of its $limit s."
    last="$(grep '^\[ RUN      \]' "$log" | tail -n 1)"
    [ -n "$last" ] && echo "The last test it started: ${last#\[ RUN      \] }"
  fi
  grep -m 20 -E '^(==[0-9]+==ERROR|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer|.*runtime error:)' "$log"
  tail -n 30 "$log"
  echo "Repeat it with:"
  echo "  (mkdir -p $build/shards/$i && cd $build/shards/$i && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i ../../vaultmere_tests --gtest_shuffle --gtest_random_seed=$seed)"
  echo "(a leak whose stack stops inside a system library shows its whole stack with ASAN_OPTIONS=\$ASAN_OPTIONS:fast_unwind_on_malloc=0)"
done
if [ "$failed" -ne 0 ]; then
  echo "The sharded run of $program failed (shuffle seed $seed, $shards shards)."
  exit 1
fi
echo "[  PASSED  ] $passed_total tests in $shards processes (shuffle seed $seed)"
