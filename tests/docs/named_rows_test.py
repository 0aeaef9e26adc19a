#!/usr/bin/env python3
"""Every parameterised test names its rows.

A failing row of a table (TEST_P) must say which case it is, in its test name and in its
failure message. So every INSTANTIATE_TEST_SUITE_P under tests/ gives a name generator
(its fourth argument), and every row type of a table (TestWithParam<T>,
WithParamInterface<T>) that the same file defines as a struct has a PrintTo there;
otherwise GoogleTest prints a row as its raw bytes ("72-byte object <30-8E ...>").
Each breach is named with its file and line.

    named_rows_test.py SOURCE_DIR              check the tree
    named_rows_test.py SOURCE_DIR --self-test  check that a planted table without a name
                                               generator, and one without a PrintTo, are
                                               both reported
"""

import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the module below in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import source_check  # noqa: E402  (tests/support/source_check.py)

ROW_TYPE = re.compile(r"(?:TestWithParam|WithParamInterface)<([A-Za-z_][\w:]*)>")
INSTANTIATE = re.compile(r"INSTANTIATE_TEST_SUITE_P\(")


def top_level_arguments(text, start):
    """The number of top-level arguments of the call whose '(' is just before `start`,
    and the index after its ')'."""
    depth, count, i = 1, 1, start
    quote = None
    while depth:
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c == "/" and text[i + 1] == "/":
            i = text.index("\n", i)
        elif c == '"' or (c == "'" and not text[i - 1].isalnum()):
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 1:
            count += 1
        i += 1
    return count, i


def check_file(path, shown):
    problems = []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for match in INSTANTIATE.finditer(text):
        count, _ = top_level_arguments(text, match.end())
        if count < 4:
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{shown}:{line}: INSTANTIATE_TEST_SUITE_P without a name generator")
    for row in sorted(set(ROW_TYPE.findall(text))):
        defined = re.search(r"^struct %s\b" % re.escape(row), text, re.M)
        printed = re.search(r"PrintTo\(const %s&" % re.escape(row), text)
        if defined and not printed:
            line = text.count("\n", 0, defined.start()) + 1
            problems.append(f"{shown}:{line}: the rows of type {row} have no PrintTo")
    return problems


def check(root):
    problems = []
    tests = os.path.join(root, "tests")
    for folder, _, files in sorted(os.walk(tests)):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                problems += check_file(path, os.path.relpath(path, root))
    return problems


PLANTED = """
struct PlantedCase {
  const char* name;
  int value;
};
class PlantedTest : public ::testing::TestWithParam<PlantedCase> {};
TEST_P(PlantedTest, Holds) {}
INSTANTIATE_TEST_SUITE_P(Rows, PlantedTest, ::testing::Values(PlantedCase{"a", 1}));
"""


def self_test(root):
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(os.path.join(root, "tests"), os.path.join(work, "tests"))
        with open(os.path.join(work, "tests", "core", "planted_test.cpp"), "w") as f:
            f.write(PLANTED)
        reported = check(work)
    wanted = ["planted_test.cpp:8: INSTANTIATE_TEST_SUITE_P without a name generator",
              "planted_test.cpp:2: the rows of type PlantedCase have no PrintTo"]
    return [f"the planted fault \"{w}\" was not reported (reported: {reported})"
            for w in wanted if not any(r.endswith(w) for r in reported)]


if __name__ == "__main__":
    sys.exit(source_check.run(check, self_test, __doc__))
