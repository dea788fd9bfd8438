#!/usr/bin/env python3
"""Checks that no source file includes a header of a higher layer.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script is in)

Layers, from the ground up (docs/architecture.md explains each):
  0 platform/, store_platform/
  1 core/
  2 media/
  3 levels/ (the world model)
  4 creatures/, items_fixtures/ (peers: they may include each other)
  5 levelgen/
  6 interface/
  7 shell/ (start-up, the play loop, main)
  8 tools/, bench/
  9 tests/
Every folder holds one layer's code: a source file in a top-level folder no layer names fails.
A file may include headers of its own layer and of any layer below. The service headers
below are the only upward includes permitted, from any layer: they declare what a
higher layer provides to the ones beneath it and include nothing above the ground.
Every form of include counts: a quoted path is found where the compiler finds it (beside the
including file first, "../" steps taken from there, else from the root), and an angle-bracket
path that names a layer's folder is that folder's header. The game's own code names its
headers in one form only, quoted from the root: a "../" path or an angle-bracket path to a
layer's folder in it fails even where it points at no higher layer.

It also checks that no statement of the game's code draws two random numbers whose order C++
leaves open (two draws as arguments of one call, or as the operands of one arithmetic
operator): seeded games must be the same whichever compiler built them. Draws joined by
&&, || or ?: are ordered and pass, but only when that operator joins the two draws themselves:
two arguments of one call stay unordered whatever each holds, and so does a ?: arm against
the other operand of a sum. Draws in separate statements pass, and so do a control statement's
condition and the statement it guards, and a draw among a drawing call's arguments (arguments
are evaluated first). A function the file itself defines whose body draws (directly or through
another of its own) counts as a draw wherever that file calls it.

Exits 1 and lists every offending line when a file breaks a rule.
"""
import os
import posixpath
import re
import sys

SERVICE_HEADERS = {
    "interface/ui_services.h",
    "shell/shell_services.h",
}

LAYERS = [
    ("platform/", 0),
    ("store_platform/", 0),
    ("core/", 1),
    ("media/", 2),
    ("levels/", 3),
    ("creatures/", 4),
    ("items_fixtures/", 4),
    ("levelgen/", 5),
    ("interface/", 6),
    ("shell/", 7),
    ("tools/", 8),
    ("bench/", 8),
    ("tests/", 9),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')

# The calls that draw from the generators of core/random.h, and the game's helpers whose
# every call draws: list indices, pickers of definitions and squares, bags, made-up names.
DRAW = re.compile(r'\b(CRand|MTRandom32|MTRandomReal|MTRandomInt|MTOneChanceIn|RandomInt|RandomIndex|'
                  r'RandomGaussian|PercentRoll|MakeMonsterName|MakeRandom\w*|Random\w*Def\w*|'
                  r'[Pp]ickRandom\w*|DrawFrom|RandomFrom|RandomOfType|RandomNearbySquare|Randomize\w*|'
                  r'CastRandomSpell|Uniform|UniformDef|UniformWhere)\s*\(')
# Between two draws at the level of the expression that holds both, one of these puts them in
# order (outside a call's argument list a comma is the comma operator or a new declarator).
SEQUENCED = re.compile(r'&&|\|\||\?|:')
# A word before "(" that makes it no call.
NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "case", "throw", "catch"}
# The folders of the game's code (tests, tools and benchmarks may draw as they like).
GAME_FOLDERS = ("platform/", "store_platform/", "core/", "media/", "levels/", "creatures/",
                "items_fixtures/", "levelgen/", "interface/", "shell/")


def included_path(root, rel, target, quoted):
    """The included file's path from the root, as the compiler finds it: a quoted path beside
    the including file first (and every "./" or "../" path from there), else from the root."""
    if quoted:
        local = posixpath.normpath(posixpath.join(posixpath.dirname(rel), target))
        if target.startswith(("./", "../")) or os.path.isfile(os.path.join(root, local)):
            return local
    return posixpath.normpath(target)


def layer_of(path):
    for prefix, rank in LAYERS:
        if path.startswith(prefix):
            return rank
    return None


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked, newlines kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def group_depths(statement):
    """For every character: the start offsets of the ( and [ groups around it."""
    stack = []
    around = []
    for i, c in enumerate(statement):
        if c in ")]" and stack:
            stack.pop()
        around.append(tuple(stack))
        if c in "([":
            stack.append(i)
    return around


def is_call(statement, open_at):
    """True when the group opened at open_at is a call's argument list."""
    if open_at < 0 or statement[open_at] != "(":
        return False
    before = statement[:open_at].rstrip()
    if not before:
        return False
    if before[-1] in ")]>":
        return True
    word = re.search(r"(\w+)$", before)
    return bool(word) and word.group(1) not in NOT_CALLS


CONTROL = {"if", "while", "switch", "for"}


def guards(statement, open_at):
    """True when the group opened at open_at is the condition of a control statement."""
    word = re.search(r"(\w+)\s*$", statement[:open_at])
    return bool(word) and word.group(1) in CONTROL


def ordered(statement, around, first, second, first_open=-1):
    """True when the language orders draw `first` before or apart from draw `second`."""
    a = around[first]
    b = around[second]
    # A draw among the arguments of a drawing call comes first: arguments are evaluated
    # before the body runs.
    if first_open >= 0 and first_open in b:
        return True
    common = 0
    while common < len(a) and common < len(b) and a[common] == b[common]:
        common += 1
    # A control statement's condition is evaluated before the statement it guards.
    if any(guards(statement, opener) for opener in a[common:]):
        return True
    outer = a[:common]
    group = outer[-1] if outer else -1
    # The text between the two draws at the level of the group that holds both.
    between = "".join(statement[i] for i in range(first, second) if around[i] == outer)
    between = between.replace("::", "")
    if is_call(statement, group):
        if "," in between:
            return False  # two arguments of one call: any order
    elif "," in between:
        return True
    return bool(SEQUENCED.search(between))


DEFINITION_HEAD = re.compile(r"(\w+)\s*\(")
QUALIFIERS = re.compile(r"^(\s|const|override|final|noexcept|->\s*[\w:<>*& ]+)*$")


def function_bodies(code):
    """(name, body) of every function defined in the comment-free code: a brace block that
    follows a parameter list, not a control statement's and not a member initialiser's."""
    bodies = []
    for m in re.finditer(r"\{", code):
        before = code[max(0, m.start() - 4000):m.start()]
        close = before.rstrip()
        if not close.endswith(")"):
            # A trailing qualifier list: "f() const {", "g() -> int {".
            paren = before.rfind(")")
            if paren < 0 or not QUALIFIERS.match(before[paren + 1:]):
                continue
            close = before[:paren + 1]
        depth = 0
        i = len(close) - 1
        while i >= 0:
            if close[i] == ")":
                depth += 1
            elif close[i] == "(":
                depth -= 1
                if depth == 0:
                    break
            i -= 1
        head = re.search(r"(\w+)\s*$", close[:max(i, 0)])
        if i < 0 or not head or head.group(1) in NOT_CALLS:
            continue
        lead = close[:head.start()].rstrip()
        if lead.endswith(",") or (lead.endswith(":") and not lead.endswith("::")):
            continue  # a member initialiser, not a definition
        depth = 0
        for j in range(m.start(), len(code)):
            if code[j] == "{":
                depth += 1
            elif code[j] == "}":
                depth -= 1
                if depth == 0:
                    bodies.append((head.group(1), code[m.start():j + 1]))
                    break
    return bodies


def drawing_helpers(text):
    """Names of the functions the file defines whose bodies draw, directly or through another
    of them: every call of one in that file draws as surely as a call of the generators does.
    (Only the file's own: a name as common as a method's elsewhere says nothing of its body.)"""
    bodies = function_bodies(strip_comments_and_strings(text))
    names = set()
    while True:
        pattern = draw_pattern(names)
        found = {name for name, body in bodies if name not in names and pattern.search(body)}
        if not found:
            return names
        names |= found


def draw_pattern(helpers):
    if not helpers:
        return DRAW
    extra = "|".join(sorted(re.escape(n) for n in helpers))
    return re.compile(DRAW.pattern.replace(r")\s*\(", "|" + extra + r")\s*\(", 1))


def unordered_draws(text, pattern=DRAW):
    """Line numbers of the statements with two draws in an order C++ leaves open."""
    lines = []
    code = strip_comments_and_strings(text)
    start = 0
    for m in re.finditer(r"[;{}]", code + ";"):
        statement = code[start:m.start()]
        draws = [(d.start(), d.end() - 1) for d in pattern.finditer(statement)]
        if len(draws) > 1:
            around = group_depths(statement)
            pairs = [(x, y) for i, x in enumerate(draws) for y in draws[i + 1:]]
            for (first, first_open), (second, _) in pairs:
                if not ordered(statement, around, first, second, first_open):
                    lines.append(code.count("\n", 0, start + second) + 1)
                    break
        start = m.end()
    return lines


# Top-level folders that hold no layer's code: the fuzz harnesses (a build of their own, like
# tests/), data, documents and scripts. Build folders ("build*") are skipped too.
NOT_LAYERS = {"fuzz", "data", "docs", "scripts", "cmake"}


def unplaced_sources(root):
    """Source files in a top-level folder that no layer names: each folder is one layer's."""
    known = {prefix.rstrip("/") for prefix, _ in LAYERS} | NOT_LAYERS
    problems = []
    for entry in sorted(os.listdir(root)):
        top = os.path.join(root, entry)
        if entry in known or entry.startswith((".", "build")) or not os.path.isdir(top):
            continue
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    problems.append("%s: in a folder that belongs to no layer (docs/architecture.md)" % rel)
    return problems


def check(root):
    problems = unplaced_sources(root)
    for folder, _ in LAYERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(rel)
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                if rel.startswith(GAME_FOLDERS):
                    for number in unordered_draws(text, draw_pattern(drawing_helpers(text))):
                        problems.append("%s:%d: two random draws in one statement, in no set order" % (rel, number))
                for number, line in enumerate(text.splitlines(), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quoted = m.group(1) is not None
                    written = m.group(1) if quoted else m.group(2)
                    target = included_path(root, rel, written, quoted)
                    rank = layer_of(target)
                    if rel.startswith(GAME_FOLDERS) and rank is not None:
                        if not quoted:
                            problems.append("%s:%d: includes <%s>: the game's headers are included "
                                            "quoted from the root (\"%s\")" % (rel, number, written, target))
                        elif written != target and "/" in written:
                            problems.append("%s:%d: includes \"%s\": the game's headers are included "
                                            "quoted from the root (\"%s\")" % (rel, number, written, target))
                    if target in SERVICE_HEADERS:
                        continue
                    if rank is None or own is None:
                        continue
                    if rank > own:
                        problems.append("%s:%d: includes %s (layer %d above %d)"
                                        % (rel, number, target, rank, own))
    return sorted(set(problems))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("layer check: %d problem(s)" % len(problems))
        return 1
    print("layer check: no upward includes, no unordered random draws")
    return 0


if __name__ == "__main__":
    sys.exit(main())
