#!/usr/bin/env python3
"""scripts/check-layering.py on small trees: one that follows the layers, and one change for
each fault it reports.

    check_layering_test.py <path of check-layering.py>
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else str(
    pathlib.Path(__file__).resolve().parents[2] / "scripts/check-layering.py")

# base holds headers only; config, one library with a Linux folder, uses base; qt is the
# platform area of the shared Qt controls; nkCom has two libraries of its own.
CLEAN_TREE = {
    "nkMidi/base/CMakeLists.txt": "nk_add_area_library(nkMidiBase)\n",
    "nkMidi/base/Led.h": "#pragma once\n",
    "nkMidi/qt/CMakeLists.txt": "nk_add_area_library(nkMidiQt CLed.cpp)\n"
                                "target_link_libraries(nkMidiQt PUBLIC nkMidiBase)\n",
    "nkMidi/qt/CLed.cpp": '#include "base/Led.h"\n',
    "nkMidi/config/CMakeLists.txt": "nk_add_area_library(nkMidiConfig Ini.cpp)\n"
                                    "target_link_libraries(nkMidiConfig PUBLIC nkMidiBase)\n",
    "nkMidi/config/Ini.cpp": '#include "base/Led.h"\n',
    "nkMidi/config/linux/Sources.cmake": "target_sources(nkMidiConfig PRIVATE File.cpp)\n",
    "nkMidi/config/linux/File.cpp": "",
    "nkCom/CMakeLists.txt": "add_library(nkComCore STATIC Core.cpp)\n"
                           "add_library(nkCom SHARED Exports.cpp)\n"
                           "target_link_libraries(nkCom PRIVATE nkComCore)  # the wire format\n",
    "nkCom/Core.cpp": "",
    "nkCom/Exports.cpp": "",
}

# (what the case changes, the files it writes over the clean tree, the fault it reports)
CASES = [
    ("upward link", {
        "nkMidi/base/CMakeLists.txt": "nk_add_area_library(nkMidiBase Led.cpp)\n"
                                      "target_link_libraries(nkMidiBase PUBLIC nkMidiConfig)\n",
        "nkMidi/base/Led.cpp": "",
    }, "nkMidi/base/CMakeLists.txt: nkMidiBase links nkMidiConfig, which is not below it"),
    ("link cycle", {
        "nkCom/CMakeLists.txt": CLEAN_TREE["nkCom/CMakeLists.txt"]
                                + "target_link_libraries(nkComCore PUBLIC nkCom)\n",
    }, "libraries in a link cycle: nkCom -> nkComCore -> nkCom"),
    ("unused link", {
        "nkMidi/config/Ini.cpp": "",
    }, "nkMidiConfig links nkMidiBase, but nkMidi/config includes nothing of nkMidi/base"),
    ("sources added by another area", {
        "nkMidi/qt/CMakeLists.txt": CLEAN_TREE["nkMidi/qt/CMakeLists.txt"]
                                    + "target_sources(nkMidiConfig PRIVATE CLed.cpp)\n",
    }, "nkMidi/qt/CMakeLists.txt: adds to nkMidiConfig, a library of nkMidi/config"),
    ("a platform folder's library of its own", {
        "nkMidi/config/linux/Sources.cmake": "add_library(nkMidiConfigLinux STATIC File.cpp)\n",
    }, "nkMidi/config: an area of one library has 2: nkMidiConfig, nkMidiConfigLinux"),
    ("a platform area linked by a platform-free folder", {
        "nkMidi/config/CMakeLists.txt": CLEAN_TREE["nkMidi/config/CMakeLists.txt"]
                                        + "target_link_libraries(nkMidiConfig PUBLIC nkMidiQt)\n",
    }, "a platform-free folder links nkMidiQt of the platform folder nkMidi/qt"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                              text=True)


class CheckLayeringTest(unittest.TestCase):
    def test_a_tree_that_follows_the_layers_passes(self):
        result = run_check(CLEAN_TREE)
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_fault_fails_the_check(self):
        for name, changes, fault in CASES:
            with self.subTest(name):
                result = run_check({**CLEAN_TREE, **changes})
                self.assertEqual(result.returncode, 1)
                self.assertIn(fault, result.stdout)


if __name__ == "__main__":
    unittest.main()
