#!/usr/bin/env python3
"""The frames of autoplay games told by kind: what each kind costs, which kinds fill the slowest
1%, and what the 99th percentile over the median would become if one kind got cheaper.

    bench/frame_kinds.py BUILD_DIR [--seeds 2,4,5] [--turn-limit 3000] [--cut KIND=MS[,KIND=MS...]]...

BUILD_DIR is a build of a scratch tree with bench/frame_kinds_trace.patch applied (never the
game's own build: the trace is not part of the game):

    git worktree add /tmp/kinds HEAD && git -C /tmp/kinds apply $PWD/bench/frame_kinds_trace.patch
    cmake -S /tmp/kinds -B /tmp/kinds/build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAULTMERE_TESTS=OFF
    cmake --build /tmp/kinds/build -j8 --target autoplay gamefolder

The games are those of bench/frame_times.py (the real game in a child process, a fresh user
folder and so the store running); the figures are the main thread's processor time a frame.
A frame's kind: the skill tome or another window over the play screen, else play; with a turn
or not; and how the map came (unchanged, moved, changed in place, painted whole, with glints).
--cut KIND=MS takes MS off every frame of a kind (tome, window, turn, moved, changed, whole,
glints, unchanged) before the figures are taken again; the cuts of one --cut add up, and each
--cut is a case of its own. The last line
tells, of the cells that changes in place repainted, the part that the changed blits reach.
The table's medians of DrawMap and DrawGameScreen are per frame; its last column is the 99th
percentile of the autoplay's own time (its turns and the frames it presented left out). Frames
without the map (menus, loading) are "no map". A seed whose autoplay exit is not 0 is flagged:
a killed game writes no frame.
Exit code 1 when no frame was recorded (a build without the trace), 2 for a bad command line
or a BUILD_DIR without autoplay.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_times import HEADLESS, percentile  # noqa: E402

KINDS = {"tome": 1, "window": 2, "turn": 4, "moved": 8, "changed": 16, "whole": 32, "glints": 64,
         "unchanged": 128}


MAP_BITS = 8 | 16 | 32 | 64 | 128


def kind_name(bits):
    # A frame of neither the tome, a window nor the map: a menu, a loading screen.
    parts = ["tome" if bits & 1 else "window" if bits & 2 else "play" if bits & MAP_BITS else "no map"]
    for name in ("turn", "unchanged", "moved", "changed", "whole", "glints"):
        if bits & KINDS[name]:
            parts.append(name)
    return " ".join(parts)


def play(build, seed, turn_limit, folder):
    """Plays one game; its frames as (processor ms, kind bits, DrawMap ms, DrawGameScreen ms,
    turn ms, parchment ms, autoplay ms), and the repainted and reached pixels."""
    out = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, **HEADLESS)
    env["FRAME_KINDS_DIR"] = out
    env.pop("VAULTMERE_STORE_DIR", None)
    command = [os.path.join(build, "autoplay"), "--seed", str(seed), "--quiet", "--jobs", "1"]
    if turn_limit:
        command += ["--turn-limit", str(turn_limit)]
    result = subprocess.run(command, env=env, cwd=build, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    frames = []
    areas = [0, 0]
    for path in glob.glob(os.path.join(out, "frames.*")):
        with open(path) as f:
            for line in f:
                v = line.split()
                frames.append((float(v[0]), int(v[1])) + tuple(float(x) for x in v[2:7]))
    for path in glob.glob(os.path.join(out, "areas.*")):
        with open(path) as f:
            cells, reached = (int(x) for x in f.read().split())
            areas[0] += cells
            areas[1] += reached
    shutil.rmtree(out, ignore_errors=True)
    return frames, areas, result.returncode


def ratio(times):
    median = percentile(times, 0.5)
    p99 = percentile(times, 0.99)
    return median, p99, p99 / median if median > 0 else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--seeds", default="2,4,5")
    parser.add_argument("--turn-limit", type=int, default=3000)
    parser.add_argument("--cut", action="append", default=[], metavar="KIND=MS")
    args = parser.parse_args()
    cases = []
    try:
        seeds = [int(s) for s in args.seeds.split(",") if s]
        if not seeds:
            raise ValueError("no seed")
        for case in args.cut:
            cuts = []
            for cut in case.split(","):
                name, ms = cut.split("=")
                cuts.append((KINDS[name], float(ms)))
            cases.append((case, cuts))
    except (ValueError, KeyError) as e:
        parser.print_usage(sys.stderr)
        print("frame_kinds.py: bad --seeds or --cut (%s); the kinds: %s" % (e, ", ".join(KINDS)), file=sys.stderr)
        return 2
    # The games run in the build folder: a relative BUILD_DIR would be taken from there again.
    args.build = os.path.abspath(args.build)
    if not os.path.isfile(os.path.join(args.build, "autoplay")):
        print("frame_kinds.py: no autoplay in %s" % args.build, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="frame_kinds.")
    frames = []
    areas = [0, 0]
    try:
        for seed in seeds:
            got, got_areas, code = play(args.build, seed, args.turn_limit, folder)
            print("seed %d: %d frames, autoplay exit %d%s" % (seed, len(got), code, "" if code == 0 else
                  " (the game crashed or was killed: its frames may be lost)"))
            frames += got
            areas = [areas[0] + got_areas[0], areas[1] + got_areas[1]]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if not frames:
        print("no frame recorded: is %s a build with bench/frame_kinds_trace.patch?" % args.build)
        return 1

    median, p99, over = ratio([f[0] for f in frames])
    print("\nall %d frames (processor time, ms): median %.2f, p99 %.2f, %.2fx" % (len(frames), median, p99, over))
    by_kind = {}
    for f in frames:
        by_kind.setdefault(kind_name(f[1]), []).append(f)
    print("%-34s %7s %7s %7s %7s %8s %8s %8s" %
          ("kind", "frames", "median", "p90", "p99", "DrawMap", "screen", "auto p99"))
    for name, list_ in sorted(by_kind.items(), key=lambda kv: -len(kv[1]))[:20]:
        times = [f[0] for f in list_]
        print("%-34s %7d %7.2f %7.2f %7.2f %8.2f %8.2f %8.2f" %
              (name, len(list_), percentile(times, 0.5), percentile(times, 0.9), percentile(times, 0.99),
               percentile([f[2] for f in list_], 0.5), percentile([f[3] for f in list_], 0.5),
               percentile([f[6] for f in list_], 0.99)))
    top = [f for f in frames if f[0] > p99]
    counts = {}
    for f in top:
        counts[kind_name(f[1])] = counts.get(kind_name(f[1]), 0) + 1
    print("\nthe %d frames over the 99th percentile, by kind:" % len(top))
    for name, n in sorted(counts.items(), key=lambda kv: -kv[1])[:12]:
        print("  %6d %s" % (n, name))
    if cases:
        print()
    for case, cuts in cases:
        def cut_time(f):
            t = f[0]
            for bit, ms in cuts:
                if f[1] & bit:
                    t -= ms
            return max(t, 0.0)
        median, p99, over = ratio([cut_time(f) for f in frames])
        print("less %s: median %.2f, p99 %.2f, %.2fx" % (case, median, p99, over))
    if areas[0]:
        print("\nchanges in place repainted %d pixels of cells; the changed blits reach %d of them (%.1f%%)" %
              (areas[0], areas[1], 100.0 * areas[1] / areas[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
