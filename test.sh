#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test: once in a normal build
# and once in an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install_deps.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
jobs="$(nproc)"

# No file may include a header of a higher layer (docs/architecture.md).
python3 "$here/scripts/check_layers.py" "$here"

"$here/scripts/build.sh" "$here/build"

# The OpenGL picture test needs a real display: it runs here under Xvfb (Mesa's software
# renderer), asked for by name. It must pass; a skip counts as a failure.
gl_log="$here/build/opengl_xvfb.log"
if ! "$here/scripts/with_xvfb.sh" env SDL_VIDEODRIVER=x11 VAULTMERE_GL_TEST=1 \
    "$here/build/vaultmere_tests" --gtest_filter='OpenGLPresentTest.TheOpenGLPictureMatchesTheScreenSurface' \
    >"$gl_log" 2>&1 || ! grep -q '^\[  PASSED  \] 1 test\.$' "$gl_log" || grep -q 'SKIPPED' "$gl_log"; then
  cat "$gl_log"
  echo "The OpenGL picture test did not pass under Xvfb."
  exit 1
fi
grep -E '^\[ +(OK|PASSED) +\]' "$gl_log"

# The whole suite once more in one process, in a shuffled order: a test that leans on what an
# earlier one left behind fails here. It runs beside ctest (mostly waiting on the game runs of
# the session tests), in a folder of its own so the two never share a file; the seed it prints
# reproduces the order: build/vaultmere_tests --gtest_shuffle --gtest_random_seed=SEED
# VAULTMERE_SHUFFLED_RUN=0 leaves it out; VAULTMERE_SHUFFLE_SEED=N picks the seed.
shuffled="${VAULTMERE_SHUFFLED_RUN:-1}"
seed="${VAULTMERE_SHUFFLE_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
shuffle_log="$here/build/shuffled_run.log"
if [ "$shuffled" != "0" ]; then
  echo "The whole suite in one process, shuffled with seed $seed (log: $shuffle_log)"
  rm -rf "$here/build/shuffled"
  mkdir -p "$here/build/shuffled"
  (cd "$here/build/shuffled" &&
    exec timeout -k 30 1800 ../vaultmere_tests --gtest_shuffle --gtest_random_seed="$seed") > "$shuffle_log" 2>&1 &
  shuffle_pid=$!
fi
# However this script ends before it has waited for the shuffled run (a failed step under set -e,
# a cancelled CI job, Ctrl-C), the run goes with it: `timeout` leads a process group of its own,
# which a signal to this script's group does not reach, and the whole group is stopped here.
stop_shuffled() {
  if [ -n "${shuffle_pid:-}" ]; then
    kill -KILL -- "-$shuffle_pid" 2> /dev/null || kill -KILL "$shuffle_pid" 2> /dev/null || true
  fi
}
trap stop_shuffled EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

ctest_ok=1
(cd "$here/build" && ctest --output-on-failure -j"$jobs" --timeout 300) || ctest_ok=0
[ "$ctest_ok" = 1 ] || echo "ctest failed."

# While the shuffled run goes on (it mostly waits on the game runs of the session tests):
# a few short whole games played by the autoplay tool (a crash, a hang or a stuck game fails),
# a short kill loop (a restart that rolls a save back fails), then every loader under its
# libFuzzer harness for a few seconds (fuzz/, a clang build of its own). A failure here stops
# the shuffled run too.
if [ "$ctest_ok" = 1 ]; then
  "$here/scripts/autoplay_smoke.sh" "$here/build" 200
  # A short kill loop: the real game killed ten times around its saves, and no restart may
  # bring back an older save, locally or in the cloud copy (bench/kill_loop.py).
  python3 "$here/bench/kill_loop.py" "$here/build" --kills 10
  "$here/scripts/fuzz_smoke.sh"
fi

if [ "$shuffled" != "0" ]; then
  shuffle_code=0
  wait "$shuffle_pid" || shuffle_code=$?
  shuffle_pid=""
  if [ "$shuffle_code" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$shuffle_log" || grep -q '^\[  FAILED  \]' "$shuffle_log"; then
    grep -E '^\[  FAILED  \]' "$shuffle_log" || tail -n 60 "$shuffle_log"
    echo "The shuffled run in one process failed (exit $shuffle_code) with seed $seed; reproduce with:"
    echo "  (mkdir -p build/shuffled && cd build/shuffled && ../vaultmere_tests --gtest_shuffle --gtest_random_seed=$seed)"
    exit 1
  fi
  grep -E '^\[  PASSED  \]' "$shuffle_log" | sed "s/\$/ (one process, shuffle seed $seed)/"
else
  echo "Shuffled one-process run: skipped (VAULTMERE_SHUFFLED_RUN=0)"
fi
[ "$ctest_ok" = 1 ] || exit 1

if [ "${VAULTMERE_SKIP_SANITIZE:-0}" != "1" ]; then
  # On a CI machine the normal build's object files and precompiled header are of no more use
  # once its tests have run: they go before the sanitizer build, which would otherwise need
  # the disk for both at once. The free space is printed, so a full disk is seen for what it is.
  if [ -n "${CI:-}" ]; then
    find "$here/build" \( -name '*.o' -o -name '*.gch' \) -delete
  fi
  df -h "$here" | tail -n 1 | awk '{print "Disk before the sanitizer build: " $4 " free of " $2}'
  "$here/scripts/build.sh" "$here/build-asan" -DVAULTMERE_SANITIZE=ON -DVAULTMERE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions='$here/tests/lsan.supp'"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The sanitizer build's program takes about a second to start, so its suite runs as one
  # process per core, each a shuffled share of the tests (scripts/run_shards.sh), rather than
  # one process per test; the pairs that must meet in one process run through ctest as well.
  (cd "$here/build-asan" && ctest --output-on-failure -j"$jobs" --timeout 600 -R '^InOneProcess\.')
  "$here/scripts/run_shards.sh" "$here/build-asan" "$jobs" "$seed" 2400
  # The same short games under the sanitizers, with fewer turns: a report fails the step.
  "$here/scripts/autoplay_smoke.sh" "$here/build-asan" 100 40
  # Random clicks and keys on the shop, vending, zoo and workshop test rooms, the ownership
  # check after every turn: an item held twice or by nobody, a crash or a report fails.
  python3 "$here/scripts/random_session.py" "$here/build-asan" --seeds 1 --actions 40 --quiet
fi
