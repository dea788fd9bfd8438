#!/usr/bin/env bash
# The balance tables: 20 seeds of whole games on normal and 20 on easy, 12000 turns each, played
# by the autoplay tool of a build folder, each printed with its summary table.
#   scripts/autoplay_tables.sh BUILD_DIR [SEEDS] [TURN_LIMIT] [JOBS]
# The games run niced, at most JOBS (3) at a time: the machine is shared.
set -uo pipefail
build="${1:?usage: autoplay_tables.sh BUILD_DIR [SEEDS] [TURN_LIMIT] [JOBS]}"
seeds="${2:-20}"
turns="${3:-12000}"
jobs="${4:-3}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
for difficulty in normal easy; do
  echo "== $difficulty: $seeds seeds, $turns turns"
  nice -n 10 "$build/autoplay" --seeds "$seeds" --difficulty "$difficulty" --turn-limit "$turns" --jobs "$jobs"
done
