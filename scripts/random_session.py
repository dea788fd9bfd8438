#!/usr/bin/env python3
"""Plays the real game with random but weighted input and checks it after every turn.

    scripts/random_session.py BUILD_DIR [--seeds 1,2,3] [--actions N] [--rooms NAME,...]
                              [--keep DIR] [--timeout S] [--quiet]

For every seed and test room a seeded generator writes an input script (VAULTMERE_INPUT_SCRIPT,
README.md) of N actions - clicks on the squares around the hero and anywhere on the screen, on
the backpack, the belt, the skill bar and the buttons of the store and other dialogs, right
clicks that use the active item, the movement and rest keys, the keys that open every window
and toolkit, the belt and skill keys, Escape and Return that answer dialogs, and the debug
trapdoor keys that change level - and the game plays it headless on the fixed frame clock with
VAULTMERE_OWNERSHIP_CHECK=1: at the end of every turn and as the game ends the game checks that
every item and object has exactly one holder, and ends with exit code 7 and "Ownership check:"
lines on a finding. Run it on a sanitizer build (build-asan) to have memory faults reported too.

A run is a finding when the game ends with an ownership finding, a sanitizer report, a crash
(a signal or any exit code but 0), or a hang (the time limit). The script prints one line per
run and a summary, and exits 1 when any run found something. The same seed and room give the
same script, so a finding is repeated with --seeds SEED --rooms ROOM (--keep keeps the script
and the output).
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The test rooms and the hero's square in each (data/game/rooms.xml).
ROOMS = {
    "Shop Test Counter": (2, 2),
    "Vending Arcade": (5, 2),
    "Zoo Test Pen": (1, 1),
    "Tinker's Workshop": (6, 2),
    "Fixture Gallery": (6, 4),
    "Quest Test Chapel": (4, 3),
}
DEFAULT_ROOMS = ["Shop Test Counter", "Vending Arcade", "Zoo Test Pen", "Tinker's Workshop"]

# A hero of the Crossbow Drill build (last.txt: one skill id a line), for the runs that use it.
CROSSBOW_BUILD = "6\n7\n8\n9\n10\n11\n12\n"

# The screen point of the square (dx, dy) squares away from the hero, and of the store box's
# three buttons (Buy / Sell, Don't, Pick Up) and the middle of a one-button box.
HERO_X, HERO_Y, TILE = 704, 416, 64
DIALOG_BUTTONS = [(453, 518), (826, 518), (640, 518), (585, 426), (535, 458)]
SCREEN_W, SCREEN_H = 1280, 720


def square(dx, dy):
    return HERO_X + TILE * dx, HERO_Y + TILE * dy


class ScriptWriter:
    def __init__(self, rng):
        self.rng = rng
        self.lines = []

    def wait(self, low=120, high=420):
        self.lines.append("wait %d" % self.rng.randint(low, high))

    def click(self, button, x, y, shift=False):
        x = max(0, min(SCREEN_W - 1, x))
        y = max(0, min(SCREEN_H - 1, y))
        if shift:
            self.lines.append("keydown left_shift")
        self.lines.append("click %d %d %d" % (button, x, y))
        if shift:
            self.lines.append("keyup left_shift")

    def key(self, name, mods=""):
        self.lines.append("key %s%s" % (name, (" " + mods) if mods else ""))

    def step(self, key):
        self.lines.append("keydown %s" % key)
        self.lines.append("wait 60")
        self.lines.append("keyup %s" % key)


# The session plays like a player who stays near what the room holds: it keeps a rough idea of
# the hero's square (the room's map, the steps it sent and the floor squares it clicked), so that
# its clicks land on the fixtures on screen, on the squares close by, on the backpack cells that
# hold something (the first cells fill first) and on the buttons of the box a click may open.
ROOMS_XML = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game", "rooms.xml")
STEPS = {"w": (0, -1), "up": (0, -1), "s": (0, 1), "down": (0, 1),
         "a": (-1, 0), "left": (-1, 0), "d": (1, 0), "right": (1, 0)}
STORE_BUTTONS = DIALOG_BUTTONS[:3]


def room_rows(room):
    try:
        import xml.etree.ElementTree as ElementTree
        for node in ElementTree.parse(ROOMS_XML).getroot().iter("room"):
            if node.get("name") == room:
                return [row.get("text") or "" for row in node.iter("row")]
    except (OSError, ValueError, SyntaxError):
        pass
    return []


class Player:
    """What the session believes of the game: the hero's square and the open backpack."""

    def __init__(self, room):
        self.rows = room_rows(room)
        self.hero = ROOMS.get(room)
        self.windows = set()
        self.fixtures = [(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c not in ".#D"]

    @property
    def pack_open(self):
        return "i" in self.windows

    def toggle(self, w, key):
        w.key(key)
        self.windows ^= {key}

    def close_windows(self, w, rng):
        # An open window moves the view off the hero: a player closes them (their keys) before
        # clicking on the room again.
        for key in sorted(self.windows):
            self.toggle(w, key)
            w.wait(100, 200)

    def floor(self, x, y):
        return 0 <= y < len(self.rows) and 0 <= x < len(self.rows[y]) and self.rows[y][x] == "."

    def walked(self, x, y):
        if self.hero is not None and self.floor(x, y):
            self.hero = (x, y)

    def clicked(self, button, x, y):
        # A left click on a floor square of the room walks the hero there.
        if button == 1 and self.hero is not None and not self.windows and y < 600:
            self.walked(self.hero[0] + int(round((x - HERO_X) / TILE)), self.hero[1] + int(round((y - HERO_Y) / TILE)))

    def near_fixtures(self):
        if self.hero is None:
            return []
        hx, hy = self.hero
        return [(x, y) for x, y in self.fixtures if abs(x - hx) <= 8 and abs(y - hy) <= 4]


def pick(rng, weighted):
    total = sum(weight for weight, _ in weighted)
    at = rng.uniform(0, total)
    for weight, value in weighted:
        at -= weight
        if at <= 0:
            return value
    return weighted[-1][1]


def near_offset(rng):
    # Mostly the eight squares round the hero, now and then farther.
    if rng.random() < 0.6:
        return rng.choice([(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy])
    return rng.randint(-4, 4), rng.randint(-3, 3)


def answer_box(w, rng, p):
    # A player answers the box a click opened: mostly one of the store box's buttons.
    w.wait(200, 400)
    roll = rng.random()
    if roll < 0.7:
        x, y = rng.choice(STORE_BUTTONS)
        w.click(1, x + rng.randint(-8, 8), y + rng.randint(-6, 6))
    elif roll < 0.85:
        action_dialog(w, rng, p)
    else:
        w.key(rng.choice(["escape", "return"]))


def action_near_square(w, rng, p, button):
    p.close_windows(w, rng)
    dx, dy = near_offset(rng)
    x, y = square(dx, dy)
    w.click(button, x + rng.randint(-20, 20), y + rng.randint(-20, 20), shift=(button == 1 and rng.random() < 0.15))
    if button == 1 and p.hero is not None:
        p.walked(p.hero[0] + dx, p.hero[1] + dy)


def action_fixture(w, rng, p):
    # A click on a fixture on screen (a pedestal, a machine, a toolkit, a shrine, a door), the
    # nearer the likelier, either button, and an answer to the box it may open.
    near = p.near_fixtures()
    if not near:
        action_square_and_answer(w, rng, p)
        return
    p.close_windows(w, rng)
    hx, hy = p.hero
    fx, fy = pick(rng, [(1.0 / max(1, abs(x - hx) + abs(y - hy)), (x, y)) for x, y in near])
    x, y = square(fx - hx, fy - hy)
    w.click(rng.choice([1, 3]), x + rng.randint(-16, 16), y + rng.randint(-16, 16))
    if rng.random() < 0.9:
        answer_box(w, rng, p)


def action_square_and_answer(w, rng, p):
    # A click on a square close by (a pedestal, a machine, a chest, a creature) and an answer to
    # the box it may open, as a player does.
    p.close_windows(w, rng)
    dx, dy = near_offset(rng)
    x, y = square(dx, dy)
    button = rng.choice([1, 3])
    w.click(button, x + rng.randint(-16, 16), y + rng.randint(-16, 16))
    p.clicked(button, x, y)
    answer_box(w, rng, p)


def pack_cell(rng):
    # The backpack's 8 x 3 cells, the first ones likelier: they fill first.
    index = pick(rng, [(1.0 / (k + 1), k) for k in range(24)])
    return 792 + 34 * (index % 8), 72 + 34 * (index // 8)


def action_use_from_backpack(w, rng, p):
    # The backpack opened, an item in it used, put on or made the active item (right button),
    # the backpack closed.
    if not p.pack_open:
        p.toggle(w, "i")
        w.wait(150, 300)
    x, y = pack_cell(rng)
    w.click(3, x + rng.randint(-6, 6), y + rng.randint(-6, 6))
    w.wait(150, 300)
    p.toggle(w, "i")


def action_backpack(w, rng, p):
    # With the backpack open, clicks on its cells take items onto the cursor, put them back, use
    # them or make them active (right button), or sell them; closed, the key opens it.
    if not p.pack_open:
        p.toggle(w, "i")
        return
    if rng.random() < 0.85:
        x, y = pack_cell(rng)
        x, y = x + rng.randint(-8, 8), y + rng.randint(-8, 8)
    else:
        x, y = rng.randint(776, 1046), rng.randint(20, 295)
    w.click(rng.choice([1, 3, 3]), x, y, shift=rng.random() < 0.1)
    if rng.random() < 0.25:
        w.wait(150, 300)
        p.toggle(w, "i")


def action_bottom_bar(w, rng, p):
    # The belt, the skill bar and the buttons of the bottom bar.
    w.click(rng.choice([1, 1, 3]), rng.randint(128, 1150), rng.randint(600, 719))


def action_equipment(w, rng, p):
    # The character panel's equipment places on the left: the panel opened first.
    if "c" not in p.windows:
        p.toggle(w, "c")
        w.wait(150, 300)
    w.click(rng.choice([1, 3]), rng.randint(10, 420), rng.randint(30, 590))


def action_dialog(w, rng, p):
    x, y = rng.choice(DIALOG_BUTTONS)
    w.click(1, x + rng.randint(-8, 8), y + rng.randint(-6, 6))


def action_anywhere(w, rng, p):
    button, x, y = rng.choice([1, 1, 3]), rng.randint(0, SCREEN_W - 1), rng.randint(0, SCREEN_H - 1)
    w.click(button, x, y)
    p.clicked(button, x, y)


def action_move(w, rng, p):
    # A step, half the time towards a fixture on screen (a player goes to what he can use).
    p.close_windows(w, rng)
    key = rng.choice(list(STEPS))
    near = p.near_fixtures()
    if near and rng.random() < 0.5:
        fx, fy = rng.choice(near)
        hx, hy = p.hero
        if abs(fx - hx) + abs(fy - hy) > 1:
            if fx != hx and (fy == hy or rng.random() < 0.5):
                key = rng.choice(["d", "right"]) if fx > hx else rng.choice(["a", "left"])
            elif fy != hy:
                key = rng.choice(["s", "down"]) if fy > hy else rng.choice(["w", "up"])
    w.step(key)
    if p.hero is not None:
        dx, dy = STEPS[key]
        p.walked(p.hero[0] + dx, p.hero[1] + dy)


def action_window_key(w, rng, p):
    # The backpack, character, skill and quest windows stay open until their key closes them;
    # the menu is looked at and closed.
    name = rng.choice(["i", "c", "k", "q", "m"])
    if name == "m":
        w.key("m")
        w.wait(200, 400)
        w.key("escape")
    else:
        p.toggle(w, name)


def action_answer(w, rng, p):
    name = rng.choice(["escape", "return", "return", "space"])
    w.key(name)


def action_skill_key(w, rng, p):
    w.key(str(rng.randint(1, 9)))


def action_belt_key(w, rng, p):
    w.key(str(rng.randint(1, 9)), "shift")


def action_toolkit_key(w, rng, p):
    w.key(str(rng.randint(1, 7)), "alt")


def action_stairs(w, rng, p):
    # The debug trapdoor keys: a level down, now and then back up; the hero's square is then
    # unknown, and the clicks go round the middle of the screen.
    w.key("p", "shift" if rng.random() < 0.4 else "")
    p.hero = None


def action_rest(w, rng, p):
    w.key("space")


ACTIONS = [
    (24, "fixture on screen", action_fixture),
    (12, "left click near the hero", lambda w, r, p: action_near_square(w, r, p, 1)),
    (10, "right click near the hero", lambda w, r, p: action_near_square(w, r, p, 3)),
    (14, "backpack", action_backpack),
    (4, "square and answer", action_square_and_answer),
    (6, "use from the backpack", action_use_from_backpack),
    (6, "bottom bar", action_bottom_bar),
    (3, "equipment", action_equipment),
    (4, "dialog button", action_dialog),
    (3, "anywhere", action_anywhere),
    (18, "move", action_move),
    (3, "window key", action_window_key),
    (5, "answer key", action_answer),
    (3, "skill key", action_skill_key),
    (4, "belt key", action_belt_key),
    (2, "toolkit key", action_toolkit_key),
    (0.15, "stairs", action_stairs),
    (6, "rest", action_rest),
]


def make_script(seed, room_index, actions, screenshot_every=0):
    rng = random.Random(seed * 1009 + room_index * 7919)
    w = ScriptWriter(rng)
    p = Player(list(ROOMS)[room_index])
    w.lines.append("seed %d" % seed)
    w.lines.append("wait 400")
    weighted = [(weight, act) for weight, _, act in ACTIONS]
    for index in range(actions):
        if screenshot_every and index % screenshot_every == 0:
            w.lines.append("screenshot")
        pick(rng, weighted)(w, rng, p)
        w.wait()
    return "\n".join(w.lines) + "\n"


SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def run_one(build, seed, room, room_index, actions, timeout, keep, screenshot_every=0):
    user = tempfile.mkdtemp(prefix="random_session.")
    try:
        script = make_script(seed, room_index, actions, screenshot_every)
        with open(os.path.join(user, "script.txt"), "w") as f:
            f.write(script)
        with open(os.path.join(user, "config.xml"), "w") as f:
            f.write('<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n')
        # Every other seed plays the Crossbow Drill hero, the rest a random build.
        if seed % 2 == 0:
            with open(os.path.join(user, "last.txt"), "w") as f:
                f.write(CROSSBOW_BUILD)
            hero = ["-player-last-build"]
        else:
            hero = ["-player-random-build"]
        x, y = ROOMS[room]
        args = [os.path.join(build, "game", "vaultmere"), "-no-initial-config", *hero, "-debug-flag",
                "-testroom", room, "-x", str(x), "-y", str(y)]
        env = dict(os.environ)
        env.update({
            "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null",
            "VAULTMERE_USER_DIR": user, "VAULTMERE_STORE_DIR": os.path.join(user, "store"),
            "VAULTMERE_INPUT_SCRIPT": os.path.join(user, "script.txt"),
            "VAULTMERE_TICKER_LOG": os.path.join(user, "ticker.txt"),
            "VAULTMERE_OWNERSHIP_CHECK": "report",
        })
        env.pop("VAULTMERE_INPUT_RECORD", None)
        env.pop("VAULTMERE_FRAME_MS", None)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "lsan.supp")
        env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.abspath(supp))
        started = time.time()
        try:
            proc = subprocess.run(args, cwd=os.path.join(build, "game"), env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
            code, output = proc.returncode, proc.stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired as e:
            code, output = None, (e.stdout or b"").decode("utf-8", "replace")
        seconds = time.time() - started
        turns = re.findall(r"hero turn (\d+)", output)
        checks = re.findall(r"Ownership: (\d+) checks passed", output)
        found = []
        ownership = [line for line in output.splitlines() if line.startswith("Ownership check")]
        if ownership:
            found.append("ownership: " + " | ".join(ownership[:4]))
        if SANITIZER.search(output):
            found.append("sanitizer: " + SANITIZER.search(output).group(0))
        if code is None:
            found.append("hang: still running after %d s" % timeout)
        elif code != 0 and not ownership:
            found.append("exit code %d" % code)
        if keep:
            dest = os.path.join(keep, "seed%d_%s" % (seed, re.sub(r"\W+", "_", room)))
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(user, dest, ignore=shutil.ignore_patterns("*.sav"))
            with open(os.path.join(dest, "output.txt"), "w") as f:
                f.write(output)
        return {"seed": seed, "room": room, "actions": actions, "code": code, "seconds": seconds,
                "found": found, "turn": int(turns[-1]) if turns else 0,
                "checks": int(checks[-1]) if checks else 0, "tail": output[-3000:]}
    finally:
        shutil.rmtree(user, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--actions", type=int, default=400)
    parser.add_argument("--rooms", default=",".join(DEFAULT_ROOMS),
                        help="comma-separated test room names, of: " + ", ".join(ROOMS))
    parser.add_argument("--timeout", type=int, default=300, help="seconds a run may take")
    parser.add_argument("--keep", help="keep each run's script, ticker and output in this folder")
    parser.add_argument("--screenshots", type=int, default=0, metavar="N",
                        help="with --keep: a screenshot before every Nth action, to see what the session did")
    parser.add_argument("--quiet", action="store_true", help="print only findings and the summary")
    opts = parser.parse_args()
    opts.build = os.path.abspath(opts.build)
    seeds = [int(s) for s in opts.seeds.split(",") if s.strip()]
    rooms = [r.strip() for r in opts.rooms.split(",") if r.strip()]
    for room in rooms:
        if room not in ROOMS:
            parser.error("unknown room %r (known: %s)" % (room, ", ".join(ROOMS)))
    if not os.path.exists(os.path.join(opts.build, "game", "vaultmere")):
        parser.error("no game in %s/game" % opts.build)
    if opts.keep:
        os.makedirs(opts.keep, exist_ok=True)
    results = []
    for seed in seeds:
        for room in rooms:
            r = run_one(opts.build, seed, room, list(ROOMS).index(room), opts.actions, opts.timeout, opts.keep,
                       opts.screenshots if opts.keep else 0)
            results.append(r)
            status = "FOUND " + "; ".join(r["found"]) if r["found"] else "ok"
            if r["found"] or not opts.quiet:
                print("seed %d, %s: %d actions, %d hero turns, %d checks, exit %s, %.0f s: %s" %
                      (seed, room, r["actions"], r["turn"], r["checks"], r["code"], r["seconds"], status), flush=True)
            if r["found"] and not opts.quiet:
                print("  repeat: scripts/random_session.py %s --seeds %d --rooms %r --actions %d --keep DIR" %
                      (opts.build, seed, room, r["actions"]))
    findings = [r for r in results if r["found"]]
    print("Random session: %d runs (%d seeds x %d rooms), %d actions, %d hero turns, %d ownership checks, "
          "%d runs with findings" % (len(results), len(seeds), len(rooms), sum(r["actions"] for r in results),
                                     sum(r["turn"] for r in results), sum(r["checks"] for r in results),
                                     len(findings)))
    for r in findings:
        print("---- seed %d, %s (last lines)" % (r["seed"], r["room"]))
        print(r["tail"][-1500:])
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
