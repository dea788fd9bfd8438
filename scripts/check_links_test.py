#!/usr/bin/env python3
"""Tests of check_links.py on small layer libraries built here: the service headers' functions
pass, and a planted upward call, variable, method or virtual table fails and is named."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_links.py")
LAYERS = ["platform", "core", "media", "levels", "actors", "levelgen", "interface", "shell"]

SERVICES = {
    "shell/shell_services.h": "#pragma once\n// Declarations only.\nvoid AdvanceTurn();\n"
                              "extern int LeaveFlag;\nint Configured(int which);\n",
    "interface/ui_services.h": "#pragma once\nvoid ShowNotice();\nvoid DrawGameScreen();\n",
}


def build(sources, services=SERVICES):
    """Compiles each layer's sources into libt_<layer>.a; returns (build dir, source root)."""
    root = tempfile.mkdtemp(prefix="links")
    for path, text in services.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    out = os.path.join(root, "build")
    os.makedirs(out)
    for layer in LAYERS:
        objects = []
        for i, text in enumerate(sources.get(layer, ["int %s_marker_%d;" % (layer, 0)])):
            src = os.path.join(root, "%s_%d.cpp" % (layer, i))
            obj = os.path.join(out, "%s_%d.cpp.o" % (layer, i))
            with open(src, "w") as f:
                f.write(text)
            subprocess.run(["c++", "-std=c++17", "-c", src, "-o", obj], check=True)
            objects.append(obj)
        subprocess.run(["ar", "rcs", os.path.join(out, "libt_%s.a" % layer)] + objects, check=True)
    return out, root


def run(out, root):
    return subprocess.run([sys.executable, CHECK, out, root], capture_output=True, text=True)


class LinkCheckTest(unittest.TestCase):
    def setUp(self):
        if not shutil.which("c++") or not shutil.which("nm"):
            self.skipTest("needs a C++ compiler and nm")

    def test_downward_calls_inline_copies_and_service_functions_pass(self):
        inline = "inline int Twice(int v) { return v * 2; }\n"
        out, root = build({
            "platform": ["int Ground() { return 1; }"],
            "core": ["int Ground();\nint Core() { return Ground(); }",
                     "void AdvanceTurn();\nvoid ShowNotice();\n"
                     "void Step() { AdvanceTurn(); ShowNotice(); }"],
            # An inline function both layers carry is taken from the lower one.
            "levels": [inline + "int LevelTwice(int v) { return Twice(v); }"],
            "actors": [inline + "int ActorTwice(int v) { return Twice(v); }"],
            "interface": ["void ShowNotice() {}\nvoid DrawGameScreen() {}"],
            "shell": ["void AdvanceTurn() {}\nint Configured(int w) { return w; }\nint LeaveFlag;"],
        })
        result = run(out, root)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_planted_upward_uses_fail_and_are_named(self):
        cases = [
            ("a function no service header declares", "core",
             "int Up();\nint Call() { return Up(); }", "media", "int Up() { return 2; }",
             "takes function `Up()` from media (layer 2)"),
            ("a variable a service header declares", "levels",
             "extern int LeaveFlag;\nint Read() { return LeaveFlag; }", "shell", "int LeaveFlag = 1;",
             "takes data `LeaveFlag` from shell (layer 7)"),
            ("a method named like a service function", "levels",
             "struct Level { void AdvanceTurn(); };\nvoid Go(Level& l) { l.AdvanceTurn(); }",
             "levelgen", "struct Level { void AdvanceTurn(); };\nvoid Level::AdvanceTurn() {}",
             "takes function `Level::AdvanceTurn()` from levelgen (layer 5)"),
            ("a class whose virtual bodies live above", "levels",
             "struct Rec { virtual ~Rec(); virtual int Spawn(); };\nRec* Make() { return new Rec; }",
             "levelgen", "struct Rec { virtual ~Rec(); virtual int Spawn(); };\n"
                         "Rec::~Rec() {}\nint Rec::Spawn() { return 3; }",
             "takes data `vtable for Rec` from levelgen (layer 5)"),
            ("an overload the header does not declare", "media",
             "int Configured(const char* name);\nint Ask() { return Configured(\"x\"); }", "shell",
             "int Configured(const char* name) { return name[0]; }",
             "takes function `Configured(char const*)` from shell (layer 7)"),
        ]
        for name, user, use, owner, definition, message in cases:
            with self.subTest(name):
                out, root = build({user: [use], owner: [definition]})
                result = run(out, root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("(%s, layer %d) %s" % (user, LAYERS.index(user), message), result.stdout)

    def test_a_frame_call_beneath_the_interface_fails_though_a_service_header_declares_it(self):
        frame = "void DrawGameScreen();\nvoid Animate() { DrawGameScreen(); }"
        for user in ("media", "levelgen"):
            with self.subTest(user):
                out, root = build({user: [frame], "interface": ["void DrawGameScreen() {}"]})
                result = run(out, root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("(%s, layer %d) calls the frame function `DrawGameScreen()` of interface (layer 6)"
                              % (user, LAYERS.index(user)), result.stdout)
        # The interface's own calls and the shell's play loop are no rules.
        out, root = build({"interface": ["void DrawGameScreen() {}"], "shell": [frame]})
        result = run(out, root)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_build_without_the_libraries_is_an_error(self):
        empty = tempfile.mkdtemp(prefix="links")
        result = run(empty, empty)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no complete set of layer libraries", result.stdout)


if __name__ == "__main__":
    unittest.main()
