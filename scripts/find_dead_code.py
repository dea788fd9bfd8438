#!/usr/bin/env python3
"""Lists the game's functions that the game itself never reaches.

Usage: find_dead_code.py TEST_BUILD_DIR [WORK_DIR]

TEST_BUILD_DIR is a normal build (scripts/build.sh build) whose test program's objects are
reused. WORK_DIR (default: TEST_BUILD_DIR + "-deadcode") gets a second build of the game's
libraries, the game and the tools with every function in a section of its own
(-ffunction-sections) and unoptimised (a call the optimiser inlined would leave the function's
own copy unreached); the script then links the game, each tool and the test program again
from those libraries with the linker dropping every section nothing reaches
(--gc-sections) and reading which it dropped (--print-gc-sections). Reached means called,
directly or through other reached code, from main() or from a static object's construction
(the class registry, the tests' registrations), or kept in a reached virtual table.

A function of the game's libraries the game's link drops is listed as
  no caller   dropped by the game, every tool and the test program;
  tests only  dropped by the game and every tool, reached by the test program;
  tools only  dropped by the game, reached by a tool (the level checker, autoplay, ...).
Without a built test program in TEST_BUILD_DIR, a function counts as reached by the tests when
a file under tests/ names it (its unqualified name as a word): a rougher answer.
Functions named as test seams (a name ending in "ForTests", or in a namespace "<module>_test",
as music_test::)
are listed apart and pass. Inline functions that no object of the game emits are not seen.
Exits 1 when a function has no caller or is reached by the tests only.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# "ld: removing unused section '.text._ZN5Level3FooEv' in file 'lib/x.a(level.cpp.o)'"
REMOVED = re.compile(r"removing unused section '\.text\.([^']+)' in file '([^']+)'")
GAME_ARCHIVE = re.compile(r"libvaultmere_game_\w+\.a\(")
SEAM = re.compile(r"(ForTests\b|\b\w+_test::)")
# What no one writes by hand: the standard library's templates, constructors and destructors
# (the compiler emits variants of them that a program need not use) and lambdas.
NOT_WRITTEN = re.compile(r"(^|[\s(<,])(std|__gnu_cxx)::|^__|::~|\{lambda|(^|::)(\w+)(<[^()]*>)?::\4\(")


def written(demangled):
    """True for a function someone wrote: not a standard-library template instance, not a
    constructor or destructor, not a lambda's body."""
    # The parameters start at the first "(" that is not an anonymous namespace's.
    head = demangled.replace("(anonymous namespace)", "anonymous_namespace").split("(", 1)[0] + "("
    return "{lambda" not in demangled and not NOT_WRITTEN.search(head)


def demangle(names):
    names = sorted(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def dropped_sections(command, cwd, owner=GAME_ARCHIVE):
    """Links with `command` (a shell command line) again, dropping unreached sections; the
    mangled names of the dropped functions whose object `owner` matches."""
    out = tempfile.mktemp(prefix="deadcode")
    command = re.sub(r"(^|\s)-o\s+\S+", r"\1-o " + out, command, count=1)
    command += " -Wl,--gc-sections -Wl,--print-gc-sections"
    result = subprocess.run(command, shell=True, cwd=cwd, capture_output=True, text=True)
    if os.path.exists(out):
        os.remove(out)
    if result.returncode != 0:
        raise RuntimeError("link failed in %s:\n%s\n%s" % (cwd, command, result.stderr[-4000:]))
    dropped = set()
    for line in result.stderr.splitlines():
        m = REMOVED.search(line)
        # A section of a group ("name[group]") is an inline function or a template instance:
        # some other object's copy of it may be the one a caller uses.
        if m and owner.search(m.group(2)) and "[" not in m.group(1):
            dropped.add(m.group(1))
    return dropped


def classify(game, tests, tools):
    """game, tests: the sets each link dropped; tools: one such set per tool."""
    unused_by_tools = set(game)
    for dropped in tools:
        unused_by_tools &= dropped
    return {
        "no caller": unused_by_tools & tests,
        "tests only": unused_by_tools - tests,
        "tools only": game - unused_by_tools,
    }


def report(groups, out=sys.stdout):
    names = demangle(set().union(*groups.values()))
    groups = {title: {n for n in found if written(names[n])} for title, found in groups.items()}
    failing = 0
    seams = set()
    for title in ("no caller", "tests only", "tools only"):
        listed = sorted(names[n] for n in groups[title] if not SEAM.search(names[n]))
        seams |= {names[n] for n in groups[title] if SEAM.search(names[n])}
        out.write("== %s: %d\n" % (title, len(listed)))
        for name in listed:
            out.write("  %s\n" % name)
        if title != "tools only":
            failing += len(listed)
    out.write("== test seams: %d\n" % len(seams))
    for name in sorted(seams):
        out.write("  %s\n" % name)
    return failing


def named_in_tests(mangled):
    """The mangled names among `mangled` whose unqualified name a file under tests/ names."""
    text = []
    for dirpath, _, files in os.walk(os.path.join(ROOT, "tests")):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text.append(f.read())
    words = set(re.findall(r"~?\w+", "\n".join(text)))
    named = set()
    for m, full in demangle(mangled).items():
        base = re.sub(r"\(.*$", "", full.replace("[abi:cxx11]", ""))  # drop the parameters
        base = re.sub(r"<.*>$", "", base).split("::")[-1]
        if base in words:
            named.add(m)
    return named


def link_command(build, target):
    with open(os.path.join(build, "CMakeFiles", target + ".dir", "link.txt")) as f:
        return f.read().strip()


def tool_names():
    tools = []
    for name in sorted(os.listdir(os.path.join(ROOT, "tools"))):
        if name.endswith(".cpp") and not name.startswith("art_") and name != "level_gen_check.cpp":
            tools.append(name[:-4])
    return tools


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else build + "-deadcode")
    tools = tool_names()
    configure = ["cmake", "-S", ROOT, "-B", work, "-DVAULTMERE_TESTS=OFF", "-DVAULTMERE_BENCH=OFF",
                 "-DCMAKE_BUILD_TYPE=Debug",
                 "-DCMAKE_CXX_FLAGS_DEBUG=-O0", "-DCMAKE_CXX_FLAGS=-ffunction-sections"]
    if shutil.which("ccache"):
        configure += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", work, "-j%d" % os.cpu_count(), "--target", "vaultmere"] + tools,
                   check=True, stdout=subprocess.DEVNULL)
    game = dropped_sections(link_command(work, "vaultmere"), work)
    tool_sets = [dropped_sections(link_command(work, t), work) for t in tools]
    # The test program: its own objects from the normal build, the libraries from this one.
    try:
        tests_command = re.sub(r"(\S*/)?(lib(vaultmere_game_\w+|vaultmere_\w+)\.a)",
                               lambda m: os.path.join(work, m.group(2)), link_command(build, "vaultmere_tests"))
        tests = dropped_sections(tests_command, build)
    except (OSError, RuntimeError) as e:
        print("(no test program to link in %s: tests counted by the names they use)" % build)
        tests = game - named_in_tests(game)
    return 1 if report(classify(game, tests, tool_sets)) else 0


if __name__ == "__main__":
    sys.exit(main())
