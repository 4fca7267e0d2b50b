#!/usr/bin/python3
"""The layers keep to their includes: engine/ includes only engine/, game/ only engine/ and
game/, content/ anything but app/ and tests/; and every project include is written as the file's
path from the repository root (scripts/root-includes rewrites them so).
Usage: layering_test.py [SOURCE_ROOT]  (default: this repository)"""

import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDERS = ("engine", "game", "content", "app", "tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".cc", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# What each layer may include from the project; the others (app, tests, ...) may use all.
ALLOWED = {
    "engine": {"engine"},
    "game": {"engine", "game"},
    "content": {"engine", "game", "content"},
}


def sources(root):
    for folder in FOLDERS:
        for here, _, names in os.walk(os.path.join(root, folder)):
            for n in names:
                path = os.path.join(here, n)
                rel = os.path.relpath(path, root)
                # engine/web/include holds stand-ins for standard headers, named without a suffix.
                if n.endswith(SOURCE_SUFFIXES) or rel.startswith("engine/web/include/"):
                    yield rel


def faults(root):
    """One line per include that breaks the layering or is not written from the root."""
    out = []
    for f in sorted(sources(root)):
        with open(os.path.join(root, f), encoding="utf-8") as fh:
            text = fh.read()
        layer = f.split("/")[0]
        for m in INCLUDE.finditer(text):
            inc = m.group(1)
            line = text.count("\n", 0, m.start(1)) + 1
            where = f"{f}:{line}: \"{inc}\""
            beside = os.path.normpath(os.path.join(os.path.dirname(f), inc))
            if not os.path.isfile(os.path.join(root, inc)) or os.path.normpath(inc) != inc:
                out.append(f"{where} is not a path from the repository root (scripts/root-includes)")
            elif beside != inc and os.path.isfile(os.path.join(root, beside)):
                out.append(f"{where} names {beside} for the compiler, which looks beside the file first")
            elif layer in ALLOWED and inc.split("/")[0] not in ALLOWED[layer]:
                out.append(f"{where}: {layer}/ may include only {', '.join(sorted(ALLOWED[layer]))}")
    return out


class TheCheckFinds(unittest.TestCase):
    """The check itself, on small trees."""

    def tree(self, files):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        for path, text in files.items():
            os.makedirs(os.path.join(d.name, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(d.name, path), "w") as fh:
                fh.write(text)
        return d.name

    def test_each_fault_and_nothing_else(self):
        base = {"engine/core/A.h": "#pragma once\n", "game/match/B.h": '#include "engine/core/A.h"\n',
                "content/C.h": '#include "game/match/B.h"\n', "tests/support/T.h": "",
                "app/main.cpp": '#include "content/C.h"\n#include "tests/support/T.h"\n#include <vector>\n'}
        cases = [
            ("a clean tree", {}, None),
            ("engine includes game", {"engine/core/D.cpp": '#include "game/match/B.h"\n'}, "engine/ may include only"),
            ("engine includes content", {"engine/core/D.cpp": '  #  include "content/C.h"\n'},
             "engine/ may include only"),
            ("game includes content", {"game/match/D.cpp": '#include "content/C.h"\n'}, "game/ may include only"),
            ("an include beside the file", {"game/match/D.cpp": '#include "B.h"\n'}, "not a path from the"),
            ("an include from a second root", {"game/core/D.cpp": '#include "match/B.h"\n'}, "not a path from the"),
            ("a climb out of the folder", {"game/core/D.cpp": '#include "../match/B.h"\n'}, "not a path from the"),
            ("a file beside that shadows the root's",
             {"game/match/game/match/B.h": "", "game/match/D.cpp": '#include "game/match/B.h"\n'}, "looks beside"),
        ]
        for name, extra, fault in cases:
            with self.subTest(name):
                found = faults(self.tree({**base, **extra}))
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(fault, found[0])


class TheSources(unittest.TestCase):
    def test_keep_to_their_layers_and_include_from_the_root(self):
        found = faults(SOURCE_ROOT)
        self.assertEqual(found, [], "\n" + "\n".join(found))


if __name__ == "__main__":
    SOURCE_ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else ROOT
    unittest.main(verbosity=2)
