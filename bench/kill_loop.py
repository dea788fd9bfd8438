#!/usr/bin/env python3
"""Kills the real game at random moments of play-and-save and checks that the next start never
rolls a save back.

    bench/kill_loop.py [BUILD_DIR] [--kills N] [--seed S] [--floors F] [--min-changed M]
                       [--plant-rollback] [--plant-rollback-at-load] [--keep]

A hero is made in a temporary user folder with a temporary store folder (so the cloud copies are
on), taken F floors down by trapdoors (default 3, fewer than the dungeon has: the game must have
built F + 1 floors, or the loop stops), so that its save is large, and in the same run back up
to the first floor, where it outlives the runs. Then, N times: the game loads the save, walks a
square or two with held arrow keys and rests a turn after each walk, and saves and quits, but is
sent SIGKILL at a random moment of that run (most of them near the save). The save left
behind is compared with the one before the run: a save that differs really changed (a kill that
came before the new save was in place leaves the old one, which is no fault). The user files and
the save are noted: the save is the last one completed before the kill. The game is started
again as each run of the loop starts, with -load-filename= for the save; once it is in play (its
start-up sync has brought the user folder and the cloud together), every watched user file must
be exactly as noted, in the user folder and in its cloud copy alike. Then it saves and quits
before any turn, so that the save it writes is what it played from: that must be the noted save,
byte for byte. A restart that plays from an older save, that brings back an older save, index, high
score table or last build, or that leaves the cloud holding an older copy, is a roll-back.

The hero is a permadeath hero: a run in which it dies deletes the save (the game's own doing, not
a kill's), and the folders are then put back as they were before that run.

--plant-rollback plays a faulty game: after each kill that changed the save, the folders are put
back as they were before that run (the previous save, locally and in the cloud) before the
restart. The loop must then report roll-backs and fail; it shows that the check can see one.
--plant-rollback-at-load plays a game that rolls back as it loads: the game is started through a
wrapper that, at every start given -load-filename=, puts the save as the first such start found it
back in the user folder before the game itself starts (the wrapper keeps the game's process).

Prints one line per kill and a summary with the number of saves that really changed. The exit
code is 1 when any roll-back was seen or fewer than M saves changed (default: half the kills;
a loop whose saves never change proves nothing), 2 when the hero cannot be made or played.
Runs headless; needs the assembled game folder (BUILD_DIR/game).
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HEADLESS = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null"}
QUIT_FROM_MENU = "wait 100\nkey escape\nwait 100\nclick 1 535 458\n"
SAVE_AND_QUIT = "wait 300\nkey escape\nwait 300\nclick 1 585 426\nwait 300\nkey escape\nwait 300\nclick 1 535 458\n"
WATCHED = ("loadsave.dat", "hiscores.txt", "last.txt")
DIRECTIONS = ("up", "down", "left", "right")


def watched_names(folder):
    return [name for name in sorted(os.listdir(folder)) if name in WATCHED or name.lower().endswith(".sav")]


def digest(data):
    return hashlib.sha1(data).hexdigest()[:12]


def user_files(folder):
    """The digests of the user files the cloud mirrors."""
    files = {}
    for name in watched_names(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = digest(f.read())
    return files


def escaped(name):
    """The file name the local store gives a cloud name."""
    return "".join(c if c.isalnum() or c in "_-" or (c == "." and i > 0) else "%%%02X" % ord(c)
                   for i, c in enumerate(name))


def cloud_files(store, names):
    """The digests of the contents the cloud copies of the names hold (None: missing or unreadable)."""
    files = {}
    for name in names:
        try:
            with open(os.path.join(store, "cloud", escaped(name)), "rb") as f:
                cloud = f.read()
            files[name] = digest(zlib.decompress(cloud[8:]) if cloud else b"")
        except (OSError, zlib.error):
            files[name] = None
    return files


def cloud_behind(user, store):
    """The watched local files whose cloud copy differs from them (the kill came between the two)."""
    local = user_files(user)
    cloud = cloud_files(store, local)
    return sorted(name for name in local if cloud[name] != local[name])


def rolled_back(newest, user, store):
    """What a restart lost of the newest user files (name -> digest, as noted before it): the
    names whose user folder file is no longer the newest (older, missing or new), and the names
    whose cloud copy does not hold the newest contents."""
    local = user_files(user)
    cloud = cloud_files(store, newest)
    lost = sorted(n for n in set(newest) | set(local) if newest.get(n) != local.get(n))
    cloud_lost = sorted(n for n in newest if cloud[n] != newest[n])
    return lost, cloud_lost


def snapshot(root, user, store):
    """Copies the user and store folders aside, to be put back after a run in which the hero died."""
    saved = os.path.join(root, "before")
    shutil.rmtree(saved, ignore_errors=True)
    shutil.copytree(user, os.path.join(saved, "user"), symlinks=True)
    if os.path.isdir(store):
        shutil.copytree(store, os.path.join(saved, "store"), symlinks=True)


def put_back(root, user, store):
    saved = os.path.join(root, "before")
    for folder, name in ((user, "user"), (store, "store")):
        shutil.rmtree(folder, ignore_errors=True)
        if os.path.isdir(os.path.join(saved, name)):
            shutil.copytree(os.path.join(saved, name), folder, symlinks=True)


def died_with_save(user, save):
    """Whether the game itself deleted the save: the hero (always a permadeath hero here) died.
    The file is gone and the index no longer names it, which no kill can do: a kill leaves the
    previous or the new save and index whole."""
    if os.path.exists(os.path.join(user, save)):
        return False
    try:
        with open(os.path.join(user, "loadsave.dat"), "rb") as f:
            return save.encode() not in f.read()
    except OSError:
        return False


def hero_save(folder):
    for name in sorted(os.listdir(folder)):
        if name.endswith(".sav") and not name.startswith("bitmap_") and name != "autosave.sav":
            return name
    return None


def floor_of(user, save):
    """The floor the save index gives for the save ("on Floor N of ..."), or None."""
    try:
        with open(os.path.join(user, "loadsave.dat"), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
    except OSError:
        return None
    for i, line in enumerate(lines):
        if line == save and i + 2 < len(lines):
            found = re.match(r"on Floor (\d+) of ", lines[i + 2])
            return int(found.group(1)) if found else None
    return None


def levels_in(path):
    """The number of levels a save holds: the magic, three version words, the spell count and
    the spells' counters, then the level count (all little-endian int32)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        spells = struct.unpack_from("<i", data, 16)[0]
        return struct.unpack_from("<i", data, 20 + 4 * spells)[0] if data[:4] == b"ZNCH" else None
    except (OSError, struct.error):
        return None


def turns_played(output):
    """The hero's turns the game reports when it leaves a game (-1 when it does not)."""
    found = re.search(r"Leaving the game after (\d+) turns", output)
    return int(found.group(1)) if found else -1


# The wrapper of --plant-rollback-at-load: the first start with -load-filename= keeps a copy of
# that save; every later one copies it back over the save, then the game runs in its place.
ROLLBACK_AT_LOAD = """#!/bin/sh
for arg in "$@"; do
    case "$arg" in
    -load-filename=*)
        save="$VAULTMERE_USER_DIR/${arg#-load-filename=}"
        if [ -e '%(kept)s' ]; then cp '%(kept)s' "$save"; else cp "$save" '%(kept)s'; fi
        ;;
    esac
done
exec '%(exe)s' "$@"
"""


def rollback_at_load_wrapper(exe, root):
    """Writes the wrapper of --plant-rollback-at-load into root; its path."""
    path = os.path.join(root, "vaultmere_rolling_back_at_load")
    with open(path, "w") as f:
        f.write(ROLLBACK_AT_LOAD % {"kept": os.path.join(root, "first_loaded.sav"), "exe": exe})
    os.chmod(path, 0o755)
    return path


class Game:
    def __init__(self, build, user, store):
        self.exe = os.path.join(build, "game", "vaultmere")
        if not os.path.exists(self.exe):
            self.exe = os.path.join(build, "vaultmere")
        self.cwd = os.path.join(build, "game")
        self.user = user
        self.store = store

    def start(self, args, script):
        path = os.path.join(self.user, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        env = dict(os.environ, **HEADLESS)
        env["VAULTMERE_USER_DIR"] = self.user
        env["VAULTMERE_STORE_DIR"] = self.store
        env["VAULTMERE_INPUT_SCRIPT"] = path
        return subprocess.Popen([self.exe, "-no-initial-config"] + args, cwd=self.cwd, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def run(self, args, script, timeout=120, watch=None, on_seen=None):
        """Runs the game to its end; with `watch`, calls on_seen() once as soon as that file is
        there (the game goes on meanwhile)."""
        start = time.monotonic()
        proc = self.start(args, script)
        if watch is not None:
            while proc.poll() is None and not os.path.exists(watch) and time.monotonic() - start < timeout:
                time.sleep(0.01)
            if os.path.exists(watch):
                on_seen()
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(errors="replace"), time.monotonic() - start


# The restart with the save: a picture of the game in play (after the start-up sync), time to
# look at the user folder, then save and quit before any turn.
RESTART_WITH_SAVE = "wait 300\nscreenshot\nwait 3000\n" + SAVE_AND_QUIT
RESTART_PICTURE = "bitmap_0.bmp"


def restart(game, save, newest, user, store):
    """Starts the game again after a kill and checks what it keeps of the newest user files noted
    after the kill. It is started with -load-filename= for the save, as every run of the loop
    starts. Once it is in play (its picture taken), its start-up sync has met the user folder and
    the cloud: every watched file must then be as noted, on both sides. Then it saves and quits
    before any turn: the save it writes is what it played from, byte for byte, and must be the
    noted one (the save's own picture, taken anew by every save, aside). Without a save to load
    the game is started to the title menu and left. Returns the exit code, the output, what the
    restart lost (names in the user folder, names in the cloud, as rolled_back gives them) and the
    digest of the save it wrote (None: it wrote none, or there was no save to load)."""
    if save not in newest or not os.path.exists(os.path.join(user, save)):
        code, out, _ = game.run([], QUIT_FROM_MENU)
        lost, cloud_lost = rolled_back(newest, user, store)
        return code, out, lost, cloud_lost, None
    picture = os.path.join(user, RESTART_PICTURE)
    seen = []

    def in_play():
        seen.append(rolled_back(newest, user, store))

    before = user_files(user).get(save)
    code, out, _ = game.run(["-load-filename=" + save, "-debug-flag"], RESTART_WITH_SAVE, watch=picture,
                            on_seen=in_play)
    if os.path.exists(picture):
        os.remove(picture)
    played_from = user_files(user).get(save)
    if played_from == before and turns_played(out) != 0:
        played_from = None  # it never got to play and save
    after = [sorted(n for n in names if not n.startswith("bitmap_")) for names in rolled_back(newest, user, store)]
    lost, cloud_lost = seen[0] if seen else ([], [])
    if not seen:
        code = code or -1  # never in play: nothing could be looked at
    return (code, out, sorted(set(lost) | set(after[0])), sorted(set(cloud_lost) | set(after[1])), played_from)


def play_script(rng):
    """Walks with held arrow keys (a key pressed and let go within one frame walks nowhere, and a
    wall may stop a walk) and rests with the space bar, one turn a press, so that every run that
    reaches its save has played turns."""
    moves = []
    for _ in range(rng.randint(1, 2)):
        direction = rng.choice(DIRECTIONS)
        moves.append("keydown %s\nwait %d\nkeyup %s\nwait 250\n" % (direction, rng.randint(250, 450), direction))
        moves.append("key space\nwait 60\n")
    return "seed %d\nwait 400\n%s%s" % (rng.randrange(1, 30000), "".join(moves), SAVE_AND_QUIT)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--kills", type=int, default=40)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--floors", type=int, default=3, help="trapdoors taken when the hero is made")
    parser.add_argument("--min-changed", type=int, default=None,
                        help="fewest saves that must really change (default: half the kills)")
    parser.add_argument("--plant-rollback", action="store_true",
                        help="put the previous save back after each kill that changed it, as a faulty game would")
    parser.add_argument("--plant-rollback-at-load", action="store_true",
                        help="start the game through a wrapper that puts the first loaded save back at every"
                             " -load-filename= start, as a game that rolls back at load would")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folders")
    opts = parser.parse_args()
    min_changed = opts.kills // 2 if opts.min_changed is None else opts.min_changed
    rng = random.Random(opts.seed)
    root = tempfile.mkdtemp(prefix="vaultmere_kill_loop_")
    try:
        return loop(opts, rng, root, min_changed)
    finally:
        if opts.keep:
            print("folders kept in " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)


def loop(opts, rng, root, min_changed):
    user, store = os.path.join(root, "user"), os.path.join(root, "store")
    os.makedirs(user)
    with open(os.path.join(user, "config.xml"), "w") as f:
        f.write('<config>\n<setting name="completedATutorial" value="1"/>\n</config>\n')
    game = Game(os.path.abspath(opts.build), user, store)
    if opts.plant_rollback_at_load:
        game.exe = rollback_at_load_wrapper(game.exe, root)

    # Down F floors by the debug trapdoor (p), which builds every floor on the way and makes the
    # save large, and in the same run back up (shift+p, which climbs only trapdoors taken in that
    # run) to the first floor, whose monsters a fresh hero outlives through the runs (deeper
    # down, the hero slowly dies, and every death costs a run).
    down = "key p\nwait 700\n" * opts.floors
    up = "keydown left_shift\nwait 50\nkey p shift\nwait 50\nkeyup left_shift\nwait 700\n" * opts.floors
    code, out, _ = game.run(["-player-random-build", "-debug-flag"], "seed 7\nwait 500\n" + down + up + SAVE_AND_QUIT)
    save = hero_save(user)
    if code != 0 or save is None:
        print("could not make the hero (exit %d)\n%s" % (code, out[-3000:]))
        return 2
    floor, levels = floor_of(user, save), levels_in(os.path.join(user, save))
    if levels != opts.floors + 1 or floor != 1:
        print("the hero was to go %d floors down and back up, building %d floors, and built %s, ending on floor %s:"
              " the trapdoors did not all open (has the dungeon that many floors?)"
              % (opts.floors, opts.floors + 1, levels, floor))
        return 2
    print("hero saved as %s with %d floors built, back on floor 1, %d bytes"
          % (save, levels, os.path.getsize(os.path.join(user, save))))
    # How long a whole play-and-save run takes, so that the kills fall inside one; and the proof
    # that the run plays turns and changes the save.
    snapshot(root, user, store)
    before = user_files(user)[save]
    code, out, full = game.run(["-load-filename=" + save, "-debug-flag"], play_script(rng))
    if died_with_save(user, save):
        put_back(root, user, store)
    elif code != 0:
        print("a plain play-and-save run failed (exit %d)\n%s" % (code, out[-3000:]))
        return 2
    elif turns_played(out) <= 0 or user_files(user).get(save) == before:
        print("a plain play-and-save run played %d turns and %s the save: its input moves nothing\n%s"
              % (turns_played(out), "changed" if user_files(user).get(save) != before else "did not change",
                 out[-3000:]))
        return 2
    print("a play-and-save run takes %.2f s and played %d turns" % (full, turns_played(out)))

    rollbacks = 0
    window = 0
    deaths = 0
    changed_saves = 0
    planted = 0
    for kill in range(1, opts.kills + 1):
        # A quarter of the kills at any moment of the run, a quarter within 0.6 s of the start of
        # the save (seen as its temporary file), a quarter as the cloud copy of the save is begun,
        # after the local file was replaced; in the last quarter the game kills itself between
        # the two (the store's fault "die-before-upload"), so that every such run leaves the
        # cloud behind the user folder.
        kind = kill % 4
        during_save = kind in (1, 2)
        moment = rng.uniform(0.0, 0.6) if kind == 1 else rng.uniform(0.1, 1.05) * full if kind == 0 else 0.0
        temp = os.path.join(user, save + ".tmp") if kind == 1 else os.path.join(store, "cloud", escaped(save) + ".tmp")
        faults = os.path.join(store, "faults.txt")
        # The folders are noted before the fault is written, so that putting them back never
        # leaves the fault behind for the next run.
        snapshot(root, user, store)
        previous = user_files(user)[save]
        if kind == 3:
            with open(faults, "w") as f:
                f.write("die-before-upload %s\n" % save)
        started = time.monotonic()
        proc = game.start(["-load-filename=" + save, "-debug-flag"], play_script(rng))
        if kind == 3:
            proc.communicate(timeout=120)
            os.remove(faults)
            killed = proc.returncode == -signal.SIGKILL
        else:
            if during_save:
                while proc.poll() is None and not os.path.exists(temp) and time.monotonic() - started < 60:
                    time.sleep(0.0005)
            time.sleep(moment)
            killed = proc.poll() is None
            if killed:
                proc.send_signal(signal.SIGKILL)
            proc.communicate()
        if died_with_save(user, save):
            # Not a kill's doing: the folders go back to where they were before that run.
            deaths += 1
            put_back(root, user, store)
            print("kill %2d: the hero died in that run and the game deleted the save; folders put back" % kill)
            continue
        # The newest files written: the user folder's (every writer replaces the local file
        # first and uploads it after), which the restart must keep and the cloud must end with.
        newest = user_files(user)
        changed = newest.get(save) != previous
        changed_saves += 1 if changed else 0
        stale = cloud_behind(user, store)
        window += 1 if stale else 0
        if opts.plant_rollback and changed:
            put_back(root, user, store)
            planted += 1
        code, out, lost, cloud_lost, played_from = restart(game, save, newest, user, store)
        at_load = save in newest and played_from != newest[save]
        ok = code == 0 and not lost and not cloud_lost and not at_load and save in newest
        rollbacks += 0 if ok else 1
        where = ("at", "after the save began", "as the cloud copy began", "by itself before the cloud copy")[kind]
        verdict = "kept"
        if not ok:
            verdict = "ROLLED BACK" if save in newest else "SAVE LOST by the kill"
            if lost:
                verdict += " in the user folder %s" % lost
            if cloud_lost:
                verdict += " in the cloud %s" % cloud_lost
            if at_load:
                verdict += " at load: a start with the save played from %s, not from the last save completed" \
                           " before the kill" % ("no save" if played_from is None else
                                                 "the save before the run" if played_from == previous else
                                                 "another save")
            verdict += " (restart exit %d)" % code
        print("kill %2d %s %.2f s%s, save %s%s%s: %s" % (
            kill, where, moment, "" if killed else " (run had ended)", "changed" if changed else "unchanged",
            ", cloud behind on %s" % stale if stale else "", ", previous save planted" if opts.plant_rollback and changed else "",
            verdict))
        if not ok and code != 0:
            print(out[-2000:])
    print("%d kills: %d saves really changed, %d left the cloud behind the user folder, %d runs in which the hero died;"
          " %d roll-backs" % (opts.kills, changed_saves, window, deaths, rollbacks))
    failed = False
    if rollbacks:
        print("FAILED: %d restarts did not keep the newest save%s" % (
            rollbacks, " (the previous save was planted back %d times)" % planted if opts.plant_rollback else ""))
        failed = True
    if changed_saves < min_changed:
        print("FAILED: only %d saves really changed (at least %d wanted): the loop cannot see a roll-back"
              % (changed_saves, min_changed))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
