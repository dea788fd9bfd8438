#!/usr/bin/env python3
"""The kill loop's roll-back check (bench/kill_loop.py).

    tests/bench/kill_loop_test.py [BUILD_DIR]

The check itself runs on user and store folders made here, the restart after a kill with a
stand-in for the game. With BUILD_DIR (an assembled game folder in BUILD_DIR/game), short loops
are also run against the real game, once with the previous save put back after each kill and once
started through a wrapper that puts the first loaded save back at every start with a save, as
faulty games would do it; each must fail. Without BUILD_DIR those cases are skipped.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "bench", "kill_loop.py")
sys.dont_write_bytecode = True  # no cache folder beside the script in the source tree
sys.path.insert(0, os.path.dirname(SCRIPT))
import kill_loop  # noqa: E402

BUILD = None

SAVE = "Some Hero.sav"
OLD_SAVE = b"ZNCH old save"
NEW_SAVE = b"ZNCH new save, a few turns later"
OLD_INDEX = b"1\nSome Hero.sav\nSome Hero the Adventurer\non Floor 3 of Somewhere\n1\n2\n3\n4\n5\n6\n7\n"
NEW_INDEX = OLD_INDEX.replace(b"Floor 3", b"Floor 4")


def cloud_copy(data):
    """A cloud file as the store keeps it: CRC-32 and length, then the zlib stream; empty stays empty."""
    if not data:
        return b""
    return struct.pack("<II", zlib.crc32(data) & 0xFFFFFFFF, len(data)) + zlib.compress(data, 9)


class RolledBackTest(unittest.TestCase):
    """After a restart, every user file noted as the newest must be in the user folder and in its
    cloud copy with the noted contents; anything else is named as lost."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="kill_loop_test_")
        self.user = os.path.join(self.root, "user")
        self.store = os.path.join(self.root, "store")
        os.makedirs(self.user)
        os.makedirs(os.path.join(self.store, "cloud"))

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def put(self, local, cloud):
        """Writes the user files (name -> contents, None: none) and the cloud copies likewise."""
        for name, data in local.items():
            if data is not None:
                with open(os.path.join(self.user, name), "wb") as f:
                    f.write(data)
        for name, data in cloud.items():
            if data is not None:
                with open(os.path.join(self.store, "cloud", kill_loop.escaped(name)), "wb") as f:
                    f.write(cloud_copy(data))

    def test_names_what_the_restart_lost_locally_and_in_the_cloud(self):
        newest = {SAVE: NEW_SAVE, "loadsave.dat": NEW_INDEX}
        cases = [
            ("both sides keep the newest", newest, newest, [], []),
            ("the older save came back to the user folder", {SAVE: OLD_SAVE, "loadsave.dat": NEW_INDEX}, newest,
             [SAVE], []),
            ("the cloud still holds the older save", newest, {SAVE: OLD_SAVE, "loadsave.dat": NEW_INDEX}, [], [SAVE]),
            ("the older save and index came back on both sides", {SAVE: OLD_SAVE, "loadsave.dat": OLD_INDEX},
             {SAVE: OLD_SAVE, "loadsave.dat": OLD_INDEX}, [SAVE, "loadsave.dat"], [SAVE, "loadsave.dat"]),
            ("the save is gone from the user folder", {SAVE: None, "loadsave.dat": NEW_INDEX}, newest, [SAVE], []),
            ("the save has no cloud copy", newest, {SAVE: None, "loadsave.dat": NEW_INDEX}, [], [SAVE]),
        ]
        for what, local, cloud, lost, cloud_lost in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.put(local, cloud)
                noted = {name: kill_loop.digest(data) for name, data in newest.items()}
                self.assertEqual(kill_loop.rolled_back(noted, self.user, self.store), (lost, cloud_lost))

    def test_an_empty_file_and_its_empty_cloud_copy_agree(self):
        self.put({"hiscores.txt": b""}, {"hiscores.txt": b""})
        noted = {"hiscores.txt": kill_loop.digest(b"")}
        self.assertEqual(kill_loop.rolled_back(noted, self.user, self.store), ([], []))

    def test_a_user_file_the_restart_brought_back_from_nowhere_counts_as_lost(self):
        # A save deleted before the kill (a dead permadeath hero) must not come back.
        self.put({SAVE: NEW_SAVE, "old.sav": OLD_SAVE}, {SAVE: NEW_SAVE, "old.sav": OLD_SAVE})
        noted = {SAVE: kill_loop.digest(NEW_SAVE)}
        self.assertEqual(kill_loop.rolled_back(noted, self.user, self.store), (["old.sav"], []))


class FakeGame:
    """Stands in for the game in restart(). A start with -load-filename= runs its start-up sync
    (which brings the cloud up to the user folder, or, when `sync_rolls_back`, puts the older
    cloud copy over the user folder's save), is seen in play, then writes the save it "played
    from" and its cloud copy, as saving does. The starts are noted."""

    def __init__(self, user, store, plays_from, sync_rolls_back=False):
        self.user, self.store, self.plays_from, self.sync_rolls_back = user, store, plays_from, sync_rolls_back
        self.starts = []

    def cloud_file(self, name):
        return os.path.join(self.store, "cloud", kill_loop.escaped(name))

    def write(self, name, data):
        with open(os.path.join(self.user, name), "wb") as f:
            f.write(data)
        with open(self.cloud_file(name), "wb") as f:
            f.write(cloud_copy(data))

    def run(self, args, script, timeout=120, watch=None, on_seen=None):
        self.starts.append(list(args))
        loads = [a[len("-load-filename="):] for a in args if a.startswith("-load-filename=")]
        for name in os.listdir(self.user):
            if self.sync_rolls_back and name in loads:
                with open(self.cloud_file(name), "rb") as f:
                    cloud = f.read()
                with open(os.path.join(self.user, name), "wb") as f:
                    f.write(zlib.decompress(cloud[8:]))
                continue
            with open(os.path.join(self.user, name), "rb") as f:
                self.write(name, f.read())
        if not loads:
            return 0, "", 0.1
        if on_seen is not None:
            on_seen()
        self.write(loads[0], self.plays_from)
        return 0, "Leaving the game after 0 turns of the hero, at (1, 1)\n", 0.1


class RestartTest(RolledBackTest):
    """What a restart after a kill keeps once its start-up sync is done, and what it plays from:
    it saves the loaded game again before any turn, and what it writes must be the last save
    completed before the kill."""

    def restart(self, cloud, plays_from, sync_rolls_back=False):
        self.put({SAVE: NEW_SAVE, "loadsave.dat": NEW_INDEX}, {SAVE: cloud, "loadsave.dat": NEW_INDEX})
        noted = kill_loop.user_files(self.user)
        game = FakeGame(self.user, self.store, plays_from, sync_rolls_back)
        code, _, lost, cloud_lost, played_from = kill_loop.restart(game, SAVE, noted, self.user, self.store)
        return game.starts, lost, cloud_lost, played_from == noted[SAVE]

    def test_a_start_with_the_save_must_keep_and_play_from_the_newest_save(self):
        load = [["-load-filename=" + SAVE, "-debug-flag"]]
        cases = [
            # what the cloud holds, what the start plays from, whether its start-up sync puts the
            # cloud's save over the user folder's; what is lost locally and in the cloud, and
            # whether it played from the newest save
            ("the newest everywhere", NEW_SAVE, NEW_SAVE, False, [], [], True),
            ("an older save at load", NEW_SAVE, OLD_SAVE, False, [SAVE], [SAVE], False),
            ("the cloud behind, brought up by the sync", OLD_SAVE, NEW_SAVE, False, [], [], True),
            ("the cloud behind and an older save at load", OLD_SAVE, OLD_SAVE, False, [SAVE], [SAVE], False),
            # The save made before quitting would hide this one: it is seen in play.
            ("the sync puts the older cloud save in the user folder", OLD_SAVE, NEW_SAVE, True, [SAVE], [SAVE], True),
        ]
        for what, cloud, plays_from, sync_rolls_back, lost, cloud_lost, newest in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                self.assertEqual(self.restart(cloud, plays_from, sync_rolls_back), (load, lost, cloud_lost, newest))


class PlantedRollBackTest(unittest.TestCase):
    """The loop against the real game sees a roll-back: with the previous save put back after
    each kill that changed it, the loop fails and says why."""

    def test_the_loop_fails_on_a_planted_roll_back(self):
        if BUILD is None:
            self.skipTest("needs BUILD_DIR with the assembled game")
        result = subprocess.run([sys.executable, SCRIPT, BUILD, "--kills", "4", "--min-changed", "1",
                                 "--plant-rollback"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=560)
        out = result.stdout.decode(errors="replace")
        self.assertEqual(result.returncode, 1, out)
        self.assertIn("ROLLED BACK in the user folder", out)
        self.assertIn("restarts did not keep the newest save", out)
        self.assertNotIn("saves really changed (at least", out)

    def test_the_loop_fails_on_a_roll_back_at_load(self):
        # The game started through a wrapper that puts the first loaded save back before every
        # start with -load-filename=: each run plays from that save, and saves what follows it.
        if BUILD is None:
            self.skipTest("needs BUILD_DIR with the assembled game")
        result = subprocess.run([sys.executable, SCRIPT, BUILD, "--kills", "3", "--min-changed", "1",
                                 "--plant-rollback-at-load"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=560)
        out = result.stdout.decode(errors="replace")
        self.assertEqual(result.returncode, 1, out)
        self.assertIn("at load: a start with the save played from", out)
        self.assertIn("restarts did not keep the newest save", out)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
