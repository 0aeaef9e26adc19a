#!/usr/bin/env python3
"""The converter's pure libraries include no system header of their own.

tools/notarex/midi (notarex_midi) and tools/notarex/texts (notarex_texts) are what the
fuzzer, the benchmarks and any other reader of MIDI files link, and
tools/notarex/mus_check (notarex_mus_check) checks what they write: plain C++ over the
standard library. Every angle-bracket include of their files must be a header of the C++
standard library, and every quoted include a file of those folders or the interface
of the code-page library (tools/notarex/codepage/cp932.h), which holds the one system
dependency apart. Each file that breaks the rule is named with the offending line.

    pure_library_test.py SOURCE_DIR              check the tree
    pure_library_test.py SOURCE_DIR --self-test  check that a planted system include,
                                                 and a planted include of the program
                                                 part, are both reported
"""

import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the module below in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import source_check  # noqa: E402  (tests/support/source_check.py)

PURE_FOLDERS = ("tools/notarex/midi", "tools/notarex/texts", "tools/notarex/mus_check")
ALLOWED_PROJECT_HEADERS = {"tools/notarex/codepage/cp932.h"}

# The headers of the C++20 standard library, the C ones in their <cname> form.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
concepts condition_variable coroutine deque exception execution expected filesystem
format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers
numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def pure_files(root):
    for folder in PURE_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, names in os.walk(base):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(dirpath, name)


def check(root):
    """The list of broken rules in the tree at `root`, one line each."""
    problems = []
    count = 0
    for path in pure_files(root):
        count += 1
        relative = os.path.relpath(path, root)
        if re.search(r"_(posix|windows)\.cpp$", relative):
            problems.append(f"{relative}: a file for one system in a pure library")
        text = open(path, encoding="utf-8").read()
        for match in INCLUDE.finditer(text):
            kind, name = match.groups()
            if kind == "<":
                if name not in STANDARD_HEADERS:
                    problems.append(f"{relative}: #include <{name}> is not the C++ standard library")
            elif not (name.startswith(tuple(f + "/" for f in PURE_FOLDERS))
                      or name in ALLOWED_PROJECT_HEADERS):
                problems.append(f'{relative}: #include "{name}" is outside the pure libraries')
            elif not os.path.isfile(os.path.join(root, name)):
                problems.append(f'{relative}: #include "{name}" names no file')
    if count == 0:
        problems.append("no file found in " + ", ".join(PURE_FOLDERS))
    return problems


def self_test(root):
    """Plants each kind of fault in a copy of the pure folders and expects it named."""
    plants = {
        "system": ("planted_system.cpp", "#include <unistd.h>\n", "#include <unistd.h>"),
        "program": ("planted_program.cpp",
                    '#include "tools/notarex/program/input_file.h"\n', "input_file.h"),
    }
    failures = []
    with tempfile.TemporaryDirectory(prefix="pure-library-") as copy:
        for folder in PURE_FOLDERS:
            shutil.copytree(os.path.join(root, folder), os.path.join(copy, folder))
        os.makedirs(os.path.join(copy, "tools/notarex/codepage"))
        shutil.copy(os.path.join(root, "tools/notarex/codepage/cp932.h"),
                    os.path.join(copy, "tools/notarex/codepage/cp932.h"))
        if check(copy):
            failures.append("the unchanged copy is not clean: " + "; ".join(check(copy)))
        for kind, (name, line, expected) in plants.items():
            planted = os.path.join(copy, PURE_FOLDERS[0], name)
            with open(planted, "w", encoding="utf-8") as out:
                out.write(line)
            reported = check(copy)
            if not any(name in p and expected in p for p in reported):
                failures.append(f"a planted {kind} include was not reported: {reported}")
            os.remove(planted)
    return failures


if __name__ == "__main__":
    sys.exit(source_check.run(check, self_test, __doc__))
