#!/usr/bin/env bash
# A cancelled sharded run leaves no test process behind: run_shards.sh is started in a process
# group of its own, as a CI runner starts a step, and the group is sent TERM while a shard runs
# a test; a moment later no process of the test program may be left.
#   scripts/run_shards_cancel_test.sh TEST_PROGRAM [RUN_SHARDS_SCRIPT]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
program="${1:?usage: run_shards_cancel_test.sh TEST_PROGRAM [RUN_SHARDS_SCRIPT]}"
script="${2:-$here/run_shards.sh}"
work="$(mktemp -d)"
ln -s "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$work/vaultmere_tests"
# A test that runs the game many times: it is still going when the run is cancelled.
GTEST_FILTER='VolumeRoundTripTest.AHundredRunsKeepEveryVolume' setsid "$script" "$work" 2 1 300 \
  > "$work/run.log" 2>&1 &
leader=$!
running=0
for _ in $(seq 1 600); do
  if cat "$work"/shards/*.log 2> /dev/null | grep -q '^\[ RUN'; then running=1; break; fi
  sleep 0.1
done
kill -TERM -- "-$leader" 2> /dev/null
sleep 3
left="$(pgrep -f "$work/vaultmere_tests" || true)"
code=0
if [ "$running" != 1 ]; then
  echo "No shard started its test"; code=1
elif [ -n "$left" ]; then
  echo "Left running after the cancel:"
  for pid in $left; do ps -o pid=,args= -p "$pid"; done
  code=1
  for pid in $left; do kill -KILL "$pid" 2> /dev/null; done
else
  echo "The cancelled run left no test process behind"
fi
rm -rf "$work"
exit "$code"
