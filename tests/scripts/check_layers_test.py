#!/usr/bin/env python3
"""The layer check on a small tree: a downward include passes, an upward one fails the check,
and a file outside every layer is named."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LAYERS = {
    "layers": [
        {"name": "low", "files": ["src/low/**"], "exclude": [], "uses": []},
        {"name": "mid", "files": ["src/mid/*.h", "src/mid/*.cpp"], "exclude": ["src/mid/Top*"], "uses": ["low"]},
        {"name": "top", "files": ["src/top/**", "src/mid/Top*"], "exclude": [], "uses": ["mid"]},
    ]
}


class CheckLayersTest(unittest.TestCase):
    def tree(self, files):
        top = tempfile.mkdtemp()
        for path, text in files.items():
            os.makedirs(os.path.join(top, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(top, path), "w") as f:
                f.write(text)
        with open(os.path.join(top, "layers.json"), "w") as f:
            json.dump(LAYERS, f)
        return top

    def run_check(self, top, table_option=True):
        table = ["--layers", os.path.join(top, "layers.json")] if table_option else []
        return subprocess.run([sys.executable, CHECK, *table, "--top", top, "--roots", "src"],
                              capture_output=True, text=True)

    def test_includes_down_the_layers_pass(self):
        top = self.tree({
            "src/low/Base.h": "",
            "src/mid/Mid.h": '#include "src/low/Base.h"\n',
            "src/mid/TopPart.h": '#include "src/mid/Mid.h"\n',
            "src/top/deep/Top.cpp": '#include "src/low/Base.h"\n#include "src/mid/TopPart.h"\n#include <vector>\n',
        })
        result = self.run_check(top)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_an_upward_include_fails_with_its_place(self):
        top = self.tree({
            "src/low/Base.h": '#include "src/mid/Mid.h"\n',
            "src/mid/Mid.h": "\n\n  #  include \"src/mid/TopPart.h\"\n",
            "src/mid/TopPart.h": "",
        })
        result = self.run_check(top)
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/low/Base.h:1: includes src/mid/Mid.h of layer mid, which layer low does not use", result.stderr)
        # An excluded file belongs to the layer that claims it, not to its folder's.
        self.assertIn("src/mid/Mid.h:3: includes src/mid/TopPart.h of layer top", result.stderr)

    def test_without_a_table_option_a_configured_build_is_read(self):
        top = self.tree({"src/low/Base.h": '#include "src/mid/Mid.h"\n', "src/mid/Mid.h": ""})
        os.makedirs(os.path.join(top, "build", "dev"))
        os.rename(os.path.join(top, "layers.json"), os.path.join(top, "build", "dev", "layers.json"))
        result = self.run_check(top, table_option=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/low/Base.h:1: includes src/mid/Mid.h of layer mid", result.stderr)

    def test_a_build_table_older_than_the_trees_cmake_files_is_made_again(self):
        top = self.tree({"src/low/Base.h": '#include "src/mid/Mid.h"\n', "src/mid/Mid.h": ""})
        os.makedirs(os.path.join(top, "build", "dev"))
        stale = os.path.join(top, "build", "dev", "layers.json")
        os.rename(os.path.join(top, "layers.json"), stale)
        os.utime(stale, (1, 1))
        # The tree has since let low use mid; only a table made from it knows.
        fresh = {"layers": [{"name": "low", "files": ["src/low/**"], "exclude": [], "uses": ["mid"]},
                            {"name": "mid", "files": ["src/mid/**"], "exclude": [], "uses": []}]}
        with open(os.path.join(top, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.16)\nproject(t NONE)\n"
                    'file(WRITE "${CMAKE_BINARY_DIR}/layers.json" [=[' + json.dumps(fresh) + "]=])\n")
        result = self.run_check(top, table_option=False)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_file_of_no_layer_is_named(self):
        top = self.tree({"src/low/Base.h": "", "src/stray/New.h": ""})
        result = self.run_check(top)
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/stray/New.h: belongs to no layer", result.stderr)


if __name__ == "__main__":
    unittest.main()
