#!/usr/bin/env python3
"""Peak memory of the real game playing a ten-level game, its save and cloud copy included.

    bench/game_peak_memory.py [BUILD_DIR] [--floors F] [--turns T] [--runs N] [--base BASE_BUILD_DIR]

Starts BUILD_DIR/vaultmere (default: build-rel, else build) in BUILD_DIR/game, headless, with a
fresh user folder and a fresh store folder (so that the cloud copies are made), and an input
script that makes a hero with a random build, takes the debug trapdoor F floors down (default 9,
so that the game holds ten levels) and back up to the first floor, gives the hero thirty levels
by the debug level boost (so that he outlives his rest), rests T turns there (default 300), then
saves and quits from the
game menu (the save and its cloud copy are written) and leaves from the title menu. Prints the
peak resident memory of the process (the kernel's high-water mark, getrusage of the child), the
levels the save holds, its size, and whether its cloud copy is there; the median of N runs
(default 3) with their spread.

With --base, the same runs are made with the base build too, alternately, and both are printed.
The goal row: "peak of a ten-level game after 300 turns, with its save (MiB)".
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_builds import find_build, wait_with_peak  # noqa: E402
from kill_loop import HEADLESS, SAVE_AND_QUIT, escaped, hero_save, levels_in  # noqa: E402


def script_for(floors, turns):
    down = "key p\nwait 700\n" * floors
    up = "keydown left_shift\nwait 50\nkey p shift\nwait 50\nkeyup left_shift\nwait 700\n" * floors
    # The debug level boost (l, fifteen hero levels a press) keeps the resting hero alive.
    boost = "key l\nwait 300\n" * 2
    rests = "key space\nwait 60\n" * turns
    return "seed 7\nwait 500\n" + down + up + boost + rests + SAVE_AND_QUIT


def run_once(build, floors, turns):
    """(peak resident MiB, levels saved, save bytes, cloud copy present, exit code)."""
    root = tempfile.mkdtemp(prefix="vaultmere-peak-")
    try:
        user, store = os.path.join(root, "user"), os.path.join(root, "store")
        os.makedirs(user)
        with open(os.path.join(user, "config.xml"), "w") as f:
            f.write('<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n')
        script = os.path.join(root, "script.txt")
        with open(script, "w") as f:
            f.write(script_for(floors, turns))
        env = dict(os.environ, **HEADLESS)
        env.update({"VAULTMERE_USER_DIR": user, "VAULTMERE_STORE_DIR": store, "VAULTMERE_INPUT_SCRIPT": script})
        exe = os.path.abspath(os.path.join(build, "vaultmere"))
        proc = subprocess.Popen([exe, "-no-initial-config", "-player-random-build", "-debug-flag"],
                                cwd=os.path.join(build, "game"), env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        code, peak = wait_with_peak(proc)
        save = hero_save(user)
        levels = levels_in(os.path.join(user, save)) if save else None
        size = os.path.getsize(os.path.join(user, save)) if save else 0
        cloud = save is not None and os.path.exists(os.path.join(store, "cloud", escaped(save)))
        return peak, levels, size, cloud, code
    finally:
        shutil.rmtree(root, ignore_errors=True)


def report(label, runs, floors):
    peaks = [r[0] for r in runs]
    last = runs[-1]
    ok = all(r[4] == 0 and r[1] == floors + 1 and r[3] for r in runs)
    print(f"{label}: peak of a {floors + 1}-level game after its turns, with its save: "
          f"median {statistics.median(peaks):.1f} MiB (runs {', '.join(f'{p:.1f}' for p in peaks)}); "
          f"save of {last[1]} levels, {last[2]} bytes, cloud copy {'made' if last[3] else 'MISSING'}"
          f"{'' if ok else '; A RUN DID NOT END AS PLANNED: ' + str([(r[1], r[3], r[4]) for r in runs])}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?")
    parser.add_argument("--floors", type=int, default=9)
    parser.add_argument("--turns", type=int, default=300)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--base")
    args = parser.parse_args()
    build = find_build(args.build)
    sides = [("base", args.base), ("head", build)] if args.base else [(build, build)]
    results = {label: [] for label, _ in sides}
    for _ in range(args.runs):
        for label, folder in sides:
            results[label].append(run_once(folder, args.floors, args.turns))
    ok = True
    for label, _ in sides:
        ok = report(label, results[label], args.floors) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
