#!/usr/bin/env python3
"""Frame times of whole autoplay games with the store running: the median, the 99th percentile
and the worst frame, kills included.

    bench/frame_times.py [BUILD_DIR ...] [--seeds 2,4,5] [--turn-limit T] [--keep DIR]

Each build folder's autoplay (BUILD_DIR/autoplay, which plays the real game in a child process
with a fresh user folder and so its store folder and cloud copies) plays the same seeds. A
small preloaded library, compiled here with the system's C compiler, notes the time of every
frame the game presents (SDL_Flip) and, for each frame, whether the store wrote its statistics
file (a rename onto stats.txt, as after every kill) and how many file syncs ran in it. A frame
is the time from one presented frame to the next: turn, pump of the store, painting and all.

Prints per build: frames, median, 99th percentile and worst frame (ms), p99 / median, the
frames in which the statistics were written (their count, median and worst) and the syncs of
the whole run. Given two builds (before and after), the games of a seed alternate between them.
The exit code is 1 when a build's run recorded no frame, or no frame that wrote the statistics
(the measurement would not include the kills it claims to), 2 for a bad command line.
Runs headless; needs the assembled game folder (BUILD_DIR/game).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int out_fd = -1;
static pid_t out_pid = 0;
static int stats_written = 0;
static int syncs = 0;

static void note(const char* kind) {
    const char* dir = getenv("FRAME_TIMES_DIR");
    if (dir == NULL) return;
    if (out_fd < 0 || out_pid != getpid()) {
        char path[4096];
        snprintf(path, sizeof path, "%s/frames.%d", dir, (int)getpid());
        out_pid = getpid();
        out_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out_fd < 0) return;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    int n = snprintf(line, sizeof line, "%s %lld %d %d\n", kind, (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                     stats_written, syncs);
    stats_written = 0;
    syncs = 0;
    if (n > 0) (void)!write(out_fd, line, (size_t)n);
}

int SDL_Flip(void* screen) {
    static int (*real)(void*) = NULL;
    if (real == NULL) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_Flip");
    int result = real(screen);
    note("f");
    return result;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*) = NULL;
    if (real == NULL) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const size_t n = to ? strlen(to) : 0;
    if (n >= 10 && strcmp(to + n - 10, "/stats.txt") == 0) ++stats_written;
    return real(from, to);
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    ++syncs;
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    ++syncs;
    return real(fd);
}
"""

HEADLESS = {"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null"}


def build_shim(folder):
    source = os.path.join(folder, "frame_shim.c")
    library = os.path.join(folder, "frame_shim.so")
    with open(source, "w") as f:
        f.write(SHIM)
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", library, source, "-ldl"], check=True)
    return library


def play(build, seed, turn_limit, shim, folder):
    """Plays one game; the frames of it: [(milliseconds, statistics written, syncs)]."""
    frames_dir = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, **HEADLESS)
    env["LD_PRELOAD"] = shim
    env["FRAME_TIMES_DIR"] = frames_dir
    env.pop("VAULTMERE_STORE_DIR", None)  # the store in the game's own fresh user folder
    command = [os.path.join(build, "autoplay"), "--seed", str(seed), "--quiet", "--jobs", "1"]
    if turn_limit:
        command += ["--turn-limit", str(turn_limit)]
    result = subprocess.run(command, env=env, cwd=build, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    frames = []
    syncs = 0
    for path in glob.glob(os.path.join(frames_dir, "frames.*")):
        previous = None
        with open(path) as f:
            for line in f:
                kind, stamp, written, synced = line.split()
                syncs += int(synced)
                stamp = int(stamp)
                if previous is not None:
                    frames.append(((stamp - previous) / 1e6, int(written) > 0))
                previous = stamp
    shutil.rmtree(frames_dir, ignore_errors=True)
    return frames, syncs, result.returncode, result.stdout


def percentile(values, fraction):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="*", default=None)
    parser.add_argument("--seeds", default="2,4,5")
    parser.add_argument("--turn-limit", type=int, default=0)
    parser.add_argument("--keep", default=None)
    args = parser.parse_args()
    builds = args.builds or ["build-rel" if os.path.exists("build-rel/autoplay") else "build"]
    try:
        seeds = [int(s) for s in args.seeds.split(",") if s]
    except ValueError:
        parser.error("--seeds takes numbers separated by commas")
    for build in builds:
        if not os.path.exists(os.path.join(build, "autoplay")):
            parser.error(build + " holds no autoplay")
    folder = args.keep or tempfile.mkdtemp(prefix="vaultmere-frames.")
    os.makedirs(folder, exist_ok=True)
    shim = build_shim(folder)
    results = {build: ([], 0) for build in builds}
    for seed in seeds:
        for build in builds:
            frames, syncs, code, output = play(os.path.abspath(build), seed, args.turn_limit, shim, folder)
            kept = results[build]
            results[build] = (kept[0] + frames, kept[1] + syncs)
            written = sum(1 for _, w in frames if w)
            print("%s seed %d: %d frames, %d with a statistics write, %d syncs, autoplay exit %d"
                  % (build, seed, len(frames), written, syncs, code))
            if code != 0:
                print(output[-2000:])
    failed = False
    print()
    print("%-28s %7s %8s %8s %8s %7s | %6s %8s %8s | %6s" %
          ("build", "frames", "median", "p99", "worst", "p99/med", "writes", "median", "worst", "syncs"))
    for build in builds:
        frames, syncs = results[build]
        times = [t for t, _ in frames]
        written = [t for t, w in frames if w]
        if not times or not written:
            print("%s: %s" % (build, "no frame recorded" if not times else "no frame wrote the statistics"))
            failed = True
            continue
        median = statistics.median(times)
        p99 = percentile(times, 0.99)
        print("%-28s %7d %8.2f %8.2f %8.2f %7.2f | %6d %8.2f %8.2f | %6d" %
              (build[-28:], len(times), median, p99, max(times), p99 / median, len(written),
               statistics.median(written), max(written), syncs))
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
