#!/usr/bin/env python3
"""Memory of the real game over many new games started from the main menu, headless.

    bench/new_games_memory.py [BUILD_DIR] [--games N] [--turns T] [--base BASE_BUILD_DIR]

Starts BUILD_DIR/vaultmere (default: build-rel, else build) in BUILD_DIR/game once, with a
fresh user folder and an input script that plays N new games (default 120) one after another:
New Game on the main menu, the creation screens with a random build, the two intro pictures,
T rests (default 3), then "save and quit" back to the main menu; after the last game it quits.
The game runs on the fixed frame clock of a replayed script and, with VAULTMERE_MEMORY_LOG set,
prints at every showing of the main menu the memory in live allocations, the resident memory
and the sprites in the sprite table. Prints those after the first game, after the last, and
the growth per game in between, and the growth per game over the second half of the games
alone (flat after the first game is the goal: what one game makes must not stay for the next).

With --base, the same run is made with the base build too, and both are printed.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_builds import find_build  # noqa: E402

MENU_LINE = re.compile(r"^\[memory\] menu (\d+): heap (\d+) KB, resident (\d+) KB, sprites (\d+)$")

# The main menu's first button at 1280 x 720 (the menu panel stands at 5/8 of the width and a
# quarter of the height; a button row is 44 pixels high from 64 below the panel's top).
NEW_GAME = "click 1 956 264\n"
# The creation screens: Done on the difficulty screen, "Random Skills" and Done on the skill
# screen, a name typed and Done on the hero screen; then the two intro pictures.
CREATION = ("wait 300\nclick 1 1230 30\nwait 300\nclick 1 978 490\nwait 300\n"
            "click 1 1230 30\nwait 300\nkey a\nkey n\nkey n\nwait 100\nclick 1 1230 30\n"
            "wait 300\nkeydown return\nwait 100\nkeyup return\nwait 300\nclick 1 640 360\n")
# Escape opens the game menu; its "save and quit" button leaves to the main menu.
SAVE_AND_QUIT = "wait 300\nkey escape\nwait 300\nclick 1 433 426\nwait 500\n"
QUIT = "key escape\nwait 300\nclick 1 535 458\n"


def script_for(games, turns):
    parts = ["wait 500\n"]
    for _ in range(games):
        parts.append(NEW_GAME + CREATION + "wait 500\n")
        parts.append("key space\nwait 50\n" * turns)
        parts.append(SAVE_AND_QUIT)
    parts.append(QUIT)
    return "".join(parts)


def run(build, games, turns):
    user = tempfile.mkdtemp(prefix="vaultmere-games-")
    try:
        with open(os.path.join(user, "config.xml"), "w") as f:
            f.write('<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n')
        script = os.path.join(user, "script.txt")
        with open(script, "w") as f:
            f.write(script_for(games, turns))
        env = dict(os.environ)
        env.update({
            "SDL_VIDEODRIVER": "dummy",
            "SDL_AUDIODRIVER": "dummy",
            "ALSOFT_DRIVERS": "null",
            "VAULTMERE_USER_DIR": user,
            "VAULTMERE_INPUT_SCRIPT": script,
            "VAULTMERE_MEMORY_LOG": "1",
        })
        proc = subprocess.run([os.path.abspath(os.path.join(build, "vaultmere")), "-no-initial-config"],
                              cwd=os.path.join(build, "game"), env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        rows = []
        for raw in proc.stdout.decode("utf-8", "replace").splitlines():
            m = MENU_LINE.match(raw.strip())
            if m:
                rows.append(tuple(int(v) for v in m.groups()))
        return proc.returncode, rows
    finally:
        shutil.rmtree(user, ignore_errors=True)


def report(label, code, rows, games):
    # Row 0 is the menu at start-up, row k the menu after game k.
    if code != 0 or len(rows) < games + 1:
        print(f"{label}: exit {code}, {len(rows)} menu showings of {games + 1}")
        if len(rows) < 2:
            return
    first, last = rows[1], rows[-1]
    played = last[0] - first[0]
    per_game = lambda i: (last[i] - first[i]) / played if played > 0 else 0.0
    print(f"{label}: start-up menu heap {rows[0][1] / 1024:.1f} MiB, resident {rows[0][2] / 1024:.1f} MiB")
    print(f"{label}: after game 1: heap {first[1] / 1024:.1f} MiB, resident {first[2] / 1024:.1f} MiB, "
          f"sprites {first[3]}")
    print(f"{label}: after game {last[0]}: heap {last[1] / 1024:.1f} MiB, resident {last[2] / 1024:.1f} MiB, "
          f"sprites {last[3]}")
    print(f"{label}: per game after the first: heap {per_game(1):+.1f} KB, resident {per_game(2):+.1f} KB, "
          f"sprites {per_game(3):+.2f}")
    # The second half alone: art and item icons met for the first time are kept for good, so
    # that part of the growth dies away as the games go on; what stays is kept per game.
    middle = rows[(len(rows) + 1) // 2]
    later = last[0] - middle[0]
    if later > 0:
        print(f"{label}: per game over the second half (games {middle[0]}-{last[0]}): "
              f"heap {(last[1] - middle[1]) / later:+.1f} KB, resident {(last[2] - middle[2]) / later:+.1f} KB, "
              f"sprites {(last[3] - middle[3]) / later:+.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?")
    parser.add_argument("--games", type=int, default=120)
    parser.add_argument("--turns", type=int, default=3)
    parser.add_argument("--base")
    args = parser.parse_args()
    build = find_build(args.build)
    if args.base:
        code, rows = run(args.base, args.games, args.turns)
        report("base", code, rows, args.games)
    code, rows = run(build, args.games, args.turns)
    report("build" if args.base else build, code, rows, args.games)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
