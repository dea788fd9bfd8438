#!/usr/bin/env python3
"""Peak memory of the real game playing a ten-level game, its save and cloud copy included.

    bench/game_peak_memory.py [BUILD_DIR] [--floors F] [--turns T] [--runs N] [--base BASE_BUILD_DIR]
                              [--seed S] [--time-limit SECONDS] [--plant-open-notices] [--death]

Starts BUILD_DIR/vaultmere (default: build-rel, else build) in BUILD_DIR/game, headless, with a
fresh user folder and a fresh store folder (so that the cloud copies are made), and an input
script that plays as a player with the debug keys would:

  1. makes a hero with a random build (the script's seed, default 4, fixes hero and dungeon);
  2. takes the debug trapdoor (p) F floors down (default 9, so that the game holds ten levels)
     and back up (shift+p) to the first floor;
  3. boosts the hero's level (debug key l). The boost opens the "Level Up!" notice, closed with
     Enter; the next Enter opens the skill tome, closed with Escape. Left open, these windows
     would swallow the rest presses and the keys and clicks of the save and quit, and the game
     would end only by its idle ending, saving on its termination request;
  4. rests T turns (default 300) with the space bar, one turn a press;
  5. saves and quits from the game menu (that writes the save and its cloud copy) and leaves
     from the title menu, so that the process ends by itself.

The hero must outlive his rest: where the trapdoor puts him back on the first floor depends on
the seed and on the game's random stream, which moves with the game's content and rules. Since
what is only seen or heard stopped drawing from that stream, seeds 1, 2, 3, 5 and 6 lose him after
55 to 206 turns of the rest, and with seed 4 nothing reaches him in 300. Hence the default seed 4
for the rest, chosen for the default floors and turns, so that another F or T may need another
--seed. Should the game change so that he no longer lives, the
run fails (below) instead of measuring something else.

Each run is checked, and a run that did not go as planned fails the bench (exit code 1) with
the reason: the game must end by itself with exit code 0 within the time limit (default 90 s;
a game still running then is killed); it must not end by its idle ending or a termination
signal (its output says so); its output (the game prints it with -debug-flag when it leaves a
game) must report at least T turns of the hero and a living hero; the save must be there,
hold F + 1 levels, and have its cloud copy.

Prints, per build, the peak resident memory of the process (the kernel's high-water mark,
getrusage of the child): the median of N runs (default 3) and the runs, and the levels, bytes
and turns of the save, and whether its cloud copy is there.

With --base, the same runs are made with the base build too, alternately, and both are printed.
--plant-open-notices leaves the notices of the level boost open (a faulty script): every run
must then be reported as failed.
The goal row: "peak of a ten-level game after 300 turns, with its save (MiB)".

--death measures the other way a game ends: the hero dies on the deepest floor. The script
takes the trapdoor F floors down and stays there, resting (up to T presses, default 100 with
--death; the default seed 1 puts a level-one hero where the monsters of floor ten find him), so
that he dies on floor F + 1 of an F + 1-level game; a click each passes the death screen and
the high-score table, and the run leaves from the title menu. The store runs with
the cloud on as in the real game. Each run is checked: it ends by itself with exit code 0, the
hero died, on floor F + 1 (the game's -debug-flag lines say so; each trapdoor step made a level),
and the high-score table written at his death has its cloud copy. The goal row: "peak of a
ten-level game whose hero dies on floor ten (MiB)".
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_builds import find_build, wait_with_peak  # noqa: E402
from kill_loop import HEADLESS, QUIT_FROM_MENU, SAVE_AND_QUIT, escaped, hero_save, levels_in, turns_played  # noqa: E402

IDLE_ENDING = "gets no other input; ending it"
SIGNAL_ENDING = "Ending on a termination signal"


def script_for(floors, turns, seed, close_notices=True):
    down = "key p\nwait 700\n" * floors
    up = "keydown left_shift\nwait 50\nkey p shift\nwait 50\nkeyup left_shift\nwait 700\n" * floors
    boost = "key l\nwait 300\n" * 2
    if close_notices:
        # The level-up notice (Enter), then the skill tome it leads to (Escape).
        boost += "key return\nwait 300\n" * 2 + "key escape\nwait 300\n"
    rests = "key space\nwait 60\n" * turns
    return f"seed {seed}\nwait 500\n" + down + up + boost + rests + SAVE_AND_QUIT


def death_script_for(floors, turns, seed):
    down = "key p\nwait 700\n" * floors
    rests = "key space\nwait 60\n" * turns
    # The death screen and the high-score table each wait for a click.
    screens = "wait 500\nclick 1 640 360\n" * 2
    return f"seed {seed}\nwait 500\n" + down + rests + screens + "wait 500\n" + QUIT_FROM_MENU


def death_floor(output):
    """The floor of the game's "The hero leaves on floor F" line, or None. Each trapdoor step
    down makes the next level, so that floor F + 1 is the deepest of F + 1 levels."""
    found = re.search(r"The hero leaves on floor (\d+)\n", output)
    return int(found.group(1)) if found else None


class Run:
    """What one run of the game measured and left behind."""

    def __init__(self):
        self.peak = 0.0
        self.code = None
        self.seconds = 0.0
        self.killed = False
        self.output = ""
        self.levels = None
        self.size = 0
        self.cloud = False
        self.scores_in_cloud = False

    def turns(self):
        return turns_played(self.output)

    def faults(self, floors, turns, death=False):
        """Why the run did not go as planned (empty when it did)."""
        found = []
        if self.killed:
            found.append(f"still running after {self.seconds:.0f} s, killed")
        elif self.code != 0:
            found.append(f"exit code {self.code}")
        if IDLE_ENDING in self.output:
            found.append("ended by its idle ending, not by its own quit")
        if SIGNAL_ENDING in self.output:
            found.append("ended on a termination signal")
        if death:
            if ", dead\n" not in self.output:
                found.append("the hero did not die")
            where = death_floor(self.output)
            if where is None:
                found.append("no floor reported")
            elif where != floors + 1:
                found.append(f"the hero left on floor {where}, not {floors + 1}")
            if not self.scores_in_cloud:
                found.append("no cloud copy of the high scores (the store was not on)")
            return found
        if self.turns() < 0:
            found.append("never left the game")
        elif self.turns() < turns:
            found.append(f"the hero played {self.turns()} turns, not {turns}")
        if ", dead\n" in self.output:
            found.append("the hero died")
        if self.levels is None:
            found.append("no save")
        else:
            if self.levels != floors + 1:
                found.append(f"the save holds {self.levels} levels, not {floors + 1}")
            if not self.cloud:
                found.append("no cloud copy of the save")
        return found


def run_once(build, floors, turns, seed, limit, close_notices=True, death=False):
    root = tempfile.mkdtemp(prefix="vaultmere-peak-")
    run = Run()
    try:
        user, store = os.path.join(root, "user"), os.path.join(root, "store")
        os.makedirs(user)
        with open(os.path.join(user, "config.xml"), "w") as f:
            f.write('<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n')
        script = os.path.join(root, "script.txt")
        with open(script, "w") as f:
            f.write(death_script_for(floors, turns, seed) if death else script_for(floors, turns, seed, close_notices))
        env = dict(os.environ, **HEADLESS)
        env.update({"VAULTMERE_USER_DIR": user, "VAULTMERE_STORE_DIR": store, "VAULTMERE_INPUT_SCRIPT": script})
        exe = os.path.abspath(os.path.join(build, "vaultmere"))
        output = os.path.join(root, "output.txt")
        start = time.monotonic()
        with open(output, "wb") as out:
            proc = subprocess.Popen([exe, "-no-initial-config", "-player-random-build", "-debug-flag"],
                                    cwd=os.path.join(build, "game"), env=env, stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.STDOUT)

            def kill():
                run.killed = True
                proc.kill()

            timer = threading.Timer(limit, kill)
            timer.start()
            try:
                run.code, run.peak = wait_with_peak(proc)
            finally:
                timer.cancel()
        run.seconds = time.monotonic() - start
        with open(output, "rb") as f:
            run.output = f.read().decode(errors="replace")
        run.scores_in_cloud = os.path.exists(os.path.join(store, "cloud", escaped("hiscores.txt")))
        save = hero_save(user)
        if save is not None:
            run.levels = levels_in(os.path.join(user, save))
            run.size = os.path.getsize(os.path.join(user, save))
            run.cloud = os.path.exists(os.path.join(store, "cloud", escaped(save)))
        return run
    finally:
        shutil.rmtree(root, ignore_errors=True)


def report(label, runs, floors, turns, death=False):
    peaks = [r.peak for r in runs]
    last = runs[-1]
    if death:
        where = death_floor(last.output)
        print(f"{label}: peak of a {floors + 1}-level game whose hero dies on floor {floors + 1}: "
              f"median {statistics.median(peaks):.1f} MiB (runs {', '.join(f'{p:.1f}' for p in peaks)}); "
              f"the last hero died after {last.turns()} turns on floor {where if where else '?'}, "
              f"high scores in the cloud {'yes' if last.scores_in_cloud else 'NO'}; runs took "
              f"{', '.join(f'{r.seconds:.1f}' for r in runs)} s")
        ok = True
        for i, run in enumerate(runs):
            faults = run.faults(floors, turns, True)
            if faults:
                ok = False
                print(f"{label}: RUN {i + 1} DID NOT GO AS PLANNED: {'; '.join(faults)}")
        return ok
    print(f"{label}: peak of a {floors + 1}-level game after {turns} turns, with its save: "
          f"median {statistics.median(peaks):.1f} MiB (runs {', '.join(f'{p:.1f}' for p in peaks)}); "
          f"save of {last.levels} levels, {last.size} bytes, after {last.turns()} turns of the hero, "
          f"cloud copy {'made' if last.cloud else 'MISSING'}; runs took "
          f"{', '.join(f'{r.seconds:.1f}' for r in runs)} s")
    ok = True
    for i, run in enumerate(runs):
        faults = run.faults(floors, turns)
        if faults:
            ok = False
            print(f"{label}: RUN {i + 1} DID NOT GO AS PLANNED: {'; '.join(faults)}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?")
    parser.add_argument("--floors", type=int, default=9)
    parser.add_argument("--turns", type=int, help="rests (default 300; 100 with --death)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, help="the script's seed (default 4; 1 with --death)")
    parser.add_argument("--time-limit", type=float, default=90.0)
    parser.add_argument("--plant-open-notices", action="store_true")
    parser.add_argument("--death", action="store_true")
    parser.add_argument("--base")
    args = parser.parse_args()
    if args.turns is None:
        args.turns = 100 if args.death else 300
    if args.seed is None:
        args.seed = 1 if args.death else 4
    build = find_build(args.build)
    sides = [("base", args.base), ("head", build)] if args.base else [(build, build)]
    results = {label: [] for label, _ in sides}
    for _ in range(args.runs):
        for label, folder in sides:
            results[label].append(run_once(folder, args.floors, args.turns, args.seed, args.time_limit,
                                           not args.plant_open_notices, args.death))
    ok = True
    for label, _ in sides:
        ok = report(label, results[label], args.floors, args.turns, args.death) and ok
    if not ok:
        planned = "die on the deepest floor and quit" if args.death else "play, save and quit"
        print(f"FAILED: a run did not {planned} as planned; its peak measures something else")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
