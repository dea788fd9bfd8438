#!/usr/bin/env python3
"""Frame times of whole autoplay games with the store running: the median, the 99th percentile
and the worst frame, kills included.

    bench/frame_times.py [BUILD_DIR ...] [--seeds 2,4,5] [--turn-limit T] [--keep DIR]
                         [--tags] [--profile HZ [--top N]] [--cpu]

Each build folder's autoplay (BUILD_DIR/autoplay, which plays the real game in a child process
with a fresh user folder and so its store folder and cloud copies) plays the same seeds. A
small preloaded library, compiled here with the system's C compiler, notes the time of every
frame the game presents (SDL_Flip) and, for each frame, whether the store wrote its statistics
file (a rename onto stats.txt, as after every kill) and how many file syncs ran in it. A frame
is the time from one presented frame to the next: turn, pump of the store, painting and all.

With --tags, the frames over twice the median are told by what they did: wrote the
statistics (a kill), renamed a save onto a .sav file (a save or autosave), read a picture or a
sound. With --profile HZ (needs perf) each game is also sampled HZ times a second with its
stacks, every sample goes to the frame it fell in, and the heavy frames are further told by the
functions on their stacks (a turn, a level change, a window over the play screen, the autoplay's
own choice, the map painted again, the HUD, ...), with the functions their samples fell in. A Release build with debug
information unwinds best (-DCMAKE_BUILD_TYPE=RelWithDebInfo); a profiled run is slower, so its
frame times are for finding the heavy frames, not for the goal. With --cpu the heavy frames
are those over twice the median processor time, for a machine too busy for frame times.

Prints per build: frames, median, 99th percentile and worst frame (ms), p99 / median, the
frames in which the statistics were written (their count, median and worst) and the syncs of
the whole run; then the same figures of the processor time the game's main thread spent in
each frame, which a busy machine leaves as they are (the frame times it does not). Given two builds (before and after), the games of a seed alternate between them.
The exit code is 1 when a build's run recorded no frame, or no frame that wrote the statistics
(the measurement would not include the kills it claims to), 2 for a bad command line.
Runs headless; needs the assembled game folder (BUILD_DIR/game).
"""
import argparse
import bisect
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

static int out_fd = -1;
static pid_t out_pid = 0;
static int stats_written = 0;
static int syncs = 0;
static int saves = 0;   /* renames onto a *.sav file: a save (or an autosave) */
static int images = 0;  /* opens of a picture: art read on the frame */
static int sounds = 0;  /* opens of a sound or a tune */

static int ends_with(const char* s, const char* tail) {
    const size_t n = s ? strlen(s) : 0;
    const size_t t = strlen(tail);
    return n >= t && strcasecmp(s + n - t, tail) == 0;
}

static void note_open(const char* path) {
    if (path == NULL) return;
    if (ends_with(path, ".png") || ends_with(path, ".bmp")) ++images;
    else if (ends_with(path, ".wav") || ends_with(path, ".ogg")) ++sounds;
}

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
    struct timespec cpu;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    char line[192];
    int n = snprintf(line, sizeof line, "%s %lld %d %d %d %d %d %lld\n", kind,
                     (long long)now.tv_sec * 1000000000LL + now.tv_nsec, stats_written, syncs, saves, images, sounds,
                     (long long)cpu.tv_sec * 1000000000LL + cpu.tv_nsec);
    stats_written = 0;
    syncs = 0;
    saves = 0;
    images = 0;
    sounds = 0;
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
    if (ends_with(to, ".sav")) ++saves;
    return real(from, to);
}

typedef int (*open_call)(const char*, int, ...);

static int noted_open(open_call* real, const char* name, const char* path, int flags, int mode) {
    if (*real == NULL) *real = (open_call)dlsym(RTLD_NEXT, name);
    note_open(path);
    return (*real)(path, flags, mode);
}

#define OPEN_MODE(flags) \
    va_list args; \
    va_start(args, flags); \
    const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0; \
    va_end(args)

int open(const char* path, int flags, ...) {
    static open_call real = NULL;
    OPEN_MODE(flags);
    return noted_open(&real, "open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static open_call real = NULL;
    OPEN_MODE(flags);
    return noted_open(&real, "open64", path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
    static FILE* (*real)(const char*, const char*) = NULL;
    if (real == NULL) real = (FILE* (*)(const char*, const char*))dlsym(RTLD_NEXT, "fopen");
    note_open(path);
    return real(path, how);
}

FILE* fopen64(const char* path, const char* how) {
    static FILE* (*real)(const char*, const char*) = NULL;
    if (real == NULL) real = (FILE* (*)(const char*, const char*))dlsym(RTLD_NEXT, "fopen64");
    note_open(path);
    return real(path, how);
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


class Frame:
    """One frame: its time (ms), when it ended (ns, CLOCK_MONOTONIC) in which process, and what
    the shim saw in it."""
    __slots__ = ("ms", "cpu_ms", "end", "pid", "stats", "saves", "images", "sounds", "functions")

    def __init__(self, ms, cpu_ms, end, pid, fields):
        self.ms = ms
        self.cpu_ms = cpu_ms
        self.end = end
        self.pid = pid
        self.stats, self.saves, self.images, self.sounds = fields
        self.functions = None  # with --profile: {function: samples} of the frame's stacks

    def written(self):
        return self.stats > 0


def play(build, seed, turn_limit, shim, folder, profile):
    """Plays one game; the frames of it ([Frame]), the syncs, the exit code and the output."""
    frames_dir = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, **HEADLESS)
    env["LD_PRELOAD"] = shim
    env["FRAME_TIMES_DIR"] = frames_dir
    env.pop("VAULTMERE_STORE_DIR", None)  # the store in the game's own fresh user folder
    command = [os.path.join(build, "autoplay"), "--seed", str(seed), "--quiet", "--jobs", "1"]
    if turn_limit:
        command += ["--turn-limit", str(turn_limit)]
    perf_data = os.path.join(frames_dir, "perf.data")
    if profile:
        command = ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-F", str(profile), "--call-graph",
                   "dwarf,16384", "-o", perf_data, "--"] + command
    result = subprocess.run(command, env=env, cwd=build, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    frames = []
    syncs = 0
    for path in glob.glob(os.path.join(frames_dir, "frames.*")):
        pid = int(path.rsplit(".", 1)[1])
        previous = None
        previous_cpu = None
        with open(path) as f:
            for line in f:
                parts = line.split()
                stamp = int(parts[1])
                cpu = int(parts[7])
                syncs += int(parts[3])
                fields = [int(parts[2])] + [int(v) for v in parts[4:7]]
                if previous is not None:
                    frames.append(Frame((stamp - previous) / 1e6, (cpu - previous_cpu) / 1e6, stamp, pid, fields))
                previous = stamp
                previous_cpu = cpu
    if profile and os.path.exists(perf_data):
        attribute_samples(perf_data, frames)
    shutil.rmtree(frames_dir, ignore_errors=True)
    return frames, syncs, result.returncode, result.stdout


def attribute_samples(perf_data, frames):
    """Hands every sample of the recording to the frame it fell in: each frame's functions
    (every function on a sample's stack, counted once per sample)."""
    by_pid = {}
    for frame in frames:
        by_pid.setdefault(frame.pid, []).append(frame)
    ends = {}
    for pid, list_ in by_pid.items():
        list_.sort(key=lambda f: f.end)
        ends[pid] = [f.end for f in list_]
    script = subprocess.run(["perf", "script", "-i", perf_data, "-F", "pid,time,ip,sym", "--ns", "--no-inline"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout

    def flush(pid, stamp, stack):
        if pid not in by_pid or stamp is None:
            return
        index = bisect.bisect_left(ends[pid], stamp)
        if index >= len(by_pid[pid]):
            return
        frame = by_pid[pid][index]
        if stamp < frame.end - frame.ms * 1e6:
            return  # before the first frame
        if frame.functions is None:
            frame.functions = {}
        for name in set(stack):
            frame.functions[name] = frame.functions.get(name, 0) + 1
        frame.functions[SELF_KEY + (stack[0] if stack else "?")] = \
            frame.functions.get(SELF_KEY + (stack[0] if stack else "?"), 0) + 1
        frame.functions[SAMPLES_KEY] = frame.functions.get(SAMPLES_KEY, 0) + 1

    pid = stamp = None
    stack = []
    for line in script.splitlines():
        if not line.strip():
            continue
        if not line[0].isspace():
            flush(pid, stamp, stack)
            head = line.split()
            try:
                pid = int(head[0])
                stamp = int(round(float(head[1].rstrip(":")) * 1e9))
            except (ValueError, IndexError):
                pid = stamp = None
            stack = []
        else:
            parts = line.strip().split(None, 1)  # address, function
            name = parts[1] if len(parts) > 1 else "?"
            name = re.sub(r"(\+0x[0-9a-f]+)?( \(inlined\))?$", "", name)
            stack.append(name)
    flush(pid, stamp, stack)


SELF_KEY = "self:"
SAMPLES_KEY = "#samples"

# What a heavy frame did, told by the functions on its stacks (with --profile) or by the files
# it touched (always): the first tag that matches in each group.
STACK_TAGS = [
    ("level change", r"^(DescendStairs|AscendStairs|ChangeDepth|TravelThroughPortal|ArriveOn)\b"),
    ("save", r"^SaveGame\b"),
    ("play-screen window", r"^(ShowDialog|ShowSkillTome|ShowLevelUpDialog|RunNotice|ShowVendingWindow)\b|RunChoice\b"),
    ("turn", r"^AdvanceTurn\b"),
    ("autoplay's choice", r"^\(anonymous namespace\)::Drive\b|^Drive\b"),
    ("map repaint", r"^Level::DrawMap\b"),
    ("hud", r"^DrawHud\b"),
    ("store pump", r"Store.*Pump|PumpStore|RunCallbacks"),
    ("music", r"^(PlayMusic|RotateDungeonMusic)\b"),
]


def frame_tags(frame):
    tags = []
    if frame.stats:
        tags.append("statistics written")
    if frame.saves:
        tags.append("save file renamed")
    if frame.images:
        tags.append("picture read")
    if frame.sounds:
        tags.append("sound read")
    if frame.functions:
        for tag, pattern in STACK_TAGS:
            if any(re.search(pattern, name) for name in frame.functions if not name.startswith(SELF_KEY)):
                tags.append(tag)
    return tags or ["none of these"]


def report_heavy(build, frames, top, by_cpu):
    """Tells what the frames over twice the median did: their tags, and with --profile the
    functions their samples fell in. By the frames' time, or by their processor time."""
    time_of = (lambda f: f.cpu_ms) if by_cpu else (lambda f: f.ms)
    median = statistics.median([time_of(f) for f in frames])
    heavy = [f for f in frames if time_of(f) > 2 * median]
    print()
    print("%s: %d of %d frames over 2x the median %s (%.2f ms), %.1f%% of the frames" %
          (build, len(heavy), len(frames), "processor time" if by_cpu else "time", 2 * median,
           100.0 * len(heavy) / max(1, len(frames))))
    counts = {}
    for frame in heavy:
        for tag in frame_tags(frame):
            counts.setdefault(tag, []).append(time_of(frame))
    print("  %-22s %6s %8s %8s" % ("tag (frames may have several)", "frames", "median", "worst"))
    for tag, times in sorted(counts.items(), key=lambda kv: -len(kv[1])):
        print("  %-22s %6d %8.2f %8.2f" % (tag, len(times), statistics.median(times), max(times)))
    profiled = [f for f in heavy if f.functions]
    if not profiled:
        return
    total = {}
    for frame in profiled:
        for name, n in frame.functions.items():
            total[name] = total.get(name, 0) + n
    samples = total.get(SAMPLES_KEY, 0)
    print("  heavy frames' samples: %d; the functions they fell in (inclusive, then self):" % samples)
    inclusive = sorted(((n, name) for name, n in total.items() if not name.startswith(SELF_KEY) and name != SAMPLES_KEY),
                       reverse=True)
    for n, name in inclusive[:top]:
        print("    %5.1f%% %s" % (100.0 * n / max(1, samples), name[:110]))
    print("  self:")
    own = sorted(((n, name[len(SELF_KEY):]) for name, n in total.items() if name.startswith(SELF_KEY)), reverse=True)
    for n, name in own[:top]:
        print("    %5.1f%% %s" % (100.0 * n / max(1, samples), name[:110]))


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
    parser.add_argument("--tags", action="store_true",
                        help="tell what the frames over twice the median did (files they touched)")
    parser.add_argument("--profile", type=int, default=0, metavar="HZ",
                        help="also sample the games with perf at HZ and tell the functions of the heavy frames")
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--cpu", action="store_true",
                        help="with --tags or --profile: heavy frames by their processor time (a busy machine)")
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
            frames, syncs, code, output = play(os.path.abspath(build), seed, args.turn_limit, shim, folder,
                                               args.profile)
            kept = results[build]
            results[build] = (kept[0] + frames, kept[1] + syncs)
            written = sum(1 for f in frames if f.written())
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
        times = [f.ms for f in frames]
        written = [f.ms for f in frames if f.written()]
        if not times or not written:
            print("%s: %s" % (build, "no frame recorded" if not times else "no frame wrote the statistics"))
            failed = True
            continue
        median = statistics.median(times)
        p99 = percentile(times, 0.99)
        print("%-28s %7d %8.2f %8.2f %8.2f %7.2f | %6d %8.2f %8.2f | %6d" %
              (build[-28:], len(times), median, p99, max(times), p99 / median, len(written),
               statistics.median(written), max(written), syncs))
    print()
    print("the main thread's processor time a frame (what the frame computed, whatever the machine's load;")
    print("the waits for the disk and the 2 ms rest of a frame left out):")
    print("%-28s %8s %8s %8s %7s" % ("build", "median", "p99", "worst", "p99/med"))
    for build in builds:
        cpu = [f.cpu_ms for f in results[build][0]]
        if cpu:
            median = statistics.median(cpu)
            print("%-28s %8.2f %8.2f %8.2f %7.2f" % (build[-28:], median, percentile(cpu, 0.99), max(cpu),
                                                     percentile(cpu, 0.99) / median if median > 0 else float("nan")))
    if args.tags or args.profile:
        for build in builds:
            frames = results[build][0]
            if frames:
                report_heavy(build, frames, args.top, args.cpu)
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
