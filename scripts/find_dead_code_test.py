#!/usr/bin/env python3
"""Tests of find_dead_code.py on a small game library built here: a planted function with no
caller, one that only a test calls and one that only a tool calls are each found, and what the
game calls, directly, through another function or a virtual table, is not listed."""
import io
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import find_dead_code  # noqa: E402

LIBRARY = """
struct Shape { virtual ~Shape() {} virtual int Area() const = 0; };
struct Square : Shape { int Area() const override; };
int Square::Area() const { return 4; }
Shape* MakeShape() { return new Square; }
int Helper(int x) { return x * 3; }
int Used(int x) { return Helper(x) + 1; }
int OnlyTests(int x) { return x - 2; }
int OnlyTool(int x) { return x + 7; }
int PlantedDead(int x) { return x * x; }
int ResetForTests() { return 0; }
namespace music_test { int Events() { return 1; } }
"""
DECLS = ("int Used(int); int OnlyTests(int); int OnlyTool(int); int ResetForTests(); struct Shape; Shape* MakeShape();\n"
         "namespace music_test { int Events(); }\n")
MAIN = DECLS + "int main(int c, char**) { return Used(c) + (MakeShape() != nullptr); }\n"
TEST = DECLS + "int main(int c, char**) { return OnlyTests(c) + Used(c) + ResetForTests() + music_test::Events(); }\n"
TOOL = DECLS + "int main(int c, char**) { return OnlyTool(c); }\n"


class DeadCodeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="deadcode")
        for name, text in (("game.cpp", LIBRARY), ("main.cpp", MAIN), ("test.cpp", TEST), ("tool.cpp", TOOL)):
            with open(os.path.join(cls.dir, name), "w") as f:
                f.write(text)
        for name in ("game", "main", "test", "tool"):
            subprocess.run(["c++", "-O0", "-ffunction-sections", "-c", name + ".cpp", "-o", name + ".o"],
                           cwd=cls.dir, check=True)
        subprocess.run(["ar", "rcs", "libvaultmere_game_levels.a", "game.o"], cwd=cls.dir, check=True)

    def dropped(self, program):
        return find_dead_code.dropped_sections(
            "c++ %s.o -o %s -Wl,--whole-archive libvaultmere_game_levels.a -Wl,--no-whole-archive"
            % (program, program), self.dir)

    def test_planted_functions_are_found_in_their_groups(self):
        groups = find_dead_code.classify(self.dropped("main"), self.dropped("test"), [self.dropped("tool")])
        out = io.StringIO()
        failing = find_dead_code.report(groups, out)
        text = out.getvalue()
        self.assertIn("== no caller: 1\n  PlantedDead(int)\n", text)
        self.assertIn("== tests only: 1\n  OnlyTests(int)\n", text)
        self.assertIn("== tools only: 1\n  OnlyTool(int)\n", text)
        self.assertIn("== test seams: 2\n  ResetForTests()\n  music_test::Events()\n", text)
        self.assertEqual(failing, 2)
        for reached in ("Used(int)", "Helper(int)", "Square::Area() const", "MakeShape()"):
            self.assertNotIn(reached, text)

    def test_library_templates_and_lambdas_are_not_listed_as_written(self):
        cases = [
            ("Level::Draw(MapView const&)", True),
            ("(anonymous namespace)::ForgetMinimapPicture()", True),
            ("(anonymous namespace)::RenderCache::Size() const", True),
            ("std::vector<int, std::allocator<int> >::size() const", False),
            ("(anonymous namespace)::Job* std::__addressof<(anonymous namespace)::Job>((anonymous namespace)::Job&)",
             False),
            ("(anonymous namespace)::Cache::~Cache()", False),
            ("Spell::Spell()", False),
            ("Run()::{lambda(int)#1}::operator()(int) const", False),
        ]
        for name, expected in cases:
            self.assertEqual(find_dead_code.written(name), expected, name)

    def test_a_failed_link_is_reported(self):
        with self.assertRaises(RuntimeError):
            find_dead_code.dropped_sections("c++ missing.o -o x", self.dir)


if __name__ == "__main__":
    unittest.main()
