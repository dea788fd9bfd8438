#!/usr/bin/env python3
"""Checks, from the linker's symbol tables, that no layer takes anything from a layer above it
but the functions the service headers declare.

Usage: check_links.py BUILD_DIR [ROOT]

BUILD_DIR holds the layers' static libraries, lib<NAME>_<layer>.a (cmake/game_build.cmake
makes them; NAME is the same for all). ROOT is the source folder that holds the service
headers (default: the repository this script is in).

For every symbol an object of a layer's library uses but does not define, the layer that
defines it is looked up (the lowest one, for inline functions and template instances that
several layers carry). A symbol defined only above the user's layer passes only when it is a
function one of the service headers declares (the same name and parameters: the headers are
compiled to learn the linker's names); anything else taken from above (a
variable, a class's methods, its virtual table, a function the headers do not declare) is
listed with the object that takes it, and the check exits 1.

The frame and drawing functions of the interface (FRAME_CALLS) are refused to layers 0-5, should
a service header ever declare them again: rules post what the screen shows to the screen queue
(media/screen_events.h) and never run a frame.

The include check (check_layers.py) cannot see these: a definition can live above its
declaration, and a lower layer can call it through a header of its own layer.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The layers' names as cmake/game_build.cmake gives them, from the ground up.
LAYERS = ["platform", "core", "media", "levels", "actors", "levelgen", "interface", "shell"]

SERVICE_HEADERS = ["interface/ui_services.h", "shell/shell_services.h"]

# The interface's frame and drawing functions: no layer beneath the interface calls them.
FRAME_CALLS = ("AdvanceFrame(", "DrawGameScreen(", "UpdateMouseCursor(")
# The highest layer refused them (levelgen).
LAST_RULES_LAYER = 5

# nm's letters for definitions of code; everything else defined is data of some kind.
CODE_TYPES = set("TtWi")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def declared_functions(root):
    """The mangled names of the functions the service headers declare at namespace level.

    Each header is compiled with every such declaration turned into a definition, so that the
    compiler itself spells the names the linker sees (overloads and parameter types included).
    """
    names = set()
    work = tempfile.mkdtemp(prefix="services")
    try:
        for header in SERVICE_HEADERS:
            path = os.path.join(root, header)
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = strip_comments(f.read())
            source = os.path.join(work, "services.cpp")
            with open(source, "w") as f:
                f.write(defining(code))
            obj = os.path.join(work, "services.o")
            compiler = os.environ.get("CXX") or "c++"
            subprocess.run([compiler, "-std=c++17", "-w", "-I", root, "-c", source, "-o", obj],
                           check=True)
            out = subprocess.run(["nm", "--defined-only", obj], capture_output=True, text=True,
                                 check=True).stdout
            for line in out.splitlines():
                fields = line.split()
                if len(fields) == 3 and fields[1] in "TW":
                    names.add(fields[2])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return names


def defining(code):
    """The header's text with each namespace-level function declaration given a body."""
    out = []
    depth = 0
    statement_start = 0
    for i, c in enumerate(code):
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                statement_start = len(out) + 1
        elif c == ";" and depth == 0:
            text = "".join(out[statement_start:])
            statement_start = len(out) + 1
            head = re.sub(r"^\s*#[^\n]*", "", text, flags=re.M).strip()
            if (")" in head and not head.startswith(("extern ", "using ", "typedef ", "friend "))
                    and re.search(r"\)\s*(const\s*)?(noexcept\s*)?$", head)):
                out.append(" { throw 0; }")
                continue
        out.append(c)
    return "".join(out)


def demangle(symbols):
    symbols = list(symbols)
    if not symbols:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True,
                         text=True, check=True).stdout.splitlines()
    return dict(zip(symbols, out))


NM_LINE = re.compile(r"^.*?:([^:/]+):\s*(?:[0-9a-fA-F]+\s+)?(\S)\s+(\S+)$")


def read_archive(path):
    """(defined, undefined): symbol -> nm type, and (member, symbol) pairs."""
    out = subprocess.run(["nm", "-A", path], capture_output=True, text=True, check=True).stdout
    defined = {}
    undefined = []
    for line in out.splitlines():
        # ARCHIVE:MEMBER: [VALUE] TYPE NAME
        m = NM_LINE.match(line)
        if not m:
            continue
        member, kind, name = m.group(1), m.group(2), m.group(3)
        if kind == "U":
            undefined.append((member, name))
        elif kind not in "Nn-?":
            # A strong definition wins over a weak one of another object of the same layer.
            if name not in defined or defined[name] in "WwVvu":
                defined[name] = kind
    return defined, undefined


def find_archives(build_dir):
    """layer index -> archive path, for the one NAME whose every layer is there."""
    found = {}
    pattern = re.compile(r"^lib(\w+)_(%s)\.a$" % "|".join(LAYERS))
    for dirpath, _, files in os.walk(build_dir):
        for name in files:
            m = pattern.match(name)
            if m:
                found.setdefault(m.group(1), {})[LAYERS.index(m.group(2))] = os.path.join(dirpath, name)
    complete = {prefix: layers for prefix, layers in found.items() if len(layers) == len(LAYERS)}
    if not complete:
        return None
    # The game's own libraries when a build holds several sets.
    prefix = "vaultmere_game" if "vaultmere_game" in complete else sorted(complete)[0]
    return complete[prefix]


def check(build_dir, root):
    archives = find_archives(build_dir)
    if archives is None:
        return None
    defined_by = {}  # symbol -> [(layer, type)]
    uses = {}        # layer -> [(member, symbol)]
    for layer, path in sorted(archives.items()):
        defined, undefined = read_archive(path)
        for name, kind in defined.items():
            defined_by.setdefault(name, []).append((layer, kind))
        uses[layer] = undefined
    allowed = declared_functions(root)
    upward = []
    for layer, refs in uses.items():
        for member, name in refs:
            owners = defined_by.get(name)
            if not owners or min(l for l, _ in owners) <= layer:
                continue
            upward.append((layer, member, name, owners))
    names = demangle({name for _, _, name, _ in upward})
    problems = []
    for layer, member, name, owners in upward:
        owner, kind = min(owners)
        readable = names.get(name, name)
        if kind in CODE_TYPES and layer <= LAST_RULES_LAYER and readable.startswith(FRAME_CALLS):
            problems.append("%s (%s, layer %d) calls the frame function `%s` of %s (layer %d): post to the "
                            "screen queue instead" % (member, LAYERS[layer], layer, readable, LAYERS[owner], owner))
            continue
        if kind in CODE_TYPES and name in allowed:
            continue
        what = "function" if kind in CODE_TYPES else "data"
        problems.append("%s (%s, layer %d) takes %s `%s` from %s (layer %d)"
                        % (member, LAYERS[layer], layer, what, readable, LAYERS[owner], owner))
    return sorted(set(problems))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build_dir = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(build_dir, root)
    if problems is None:
        print("link check: no complete set of layer libraries (lib*_%s.a ...) under %s" % (LAYERS[0], build_dir))
        return 2
    for p in problems:
        print(p)
    if problems:
        print("link check: %d symbol(s) taken from a higher layer that no service header declares, "
              "or frame functions called beneath the interface" % len(problems))
        return 1
    print("link check: nothing taken from a higher layer but the service headers' functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
