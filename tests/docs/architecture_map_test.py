#!/usr/bin/env python3
"""Keeps docs/architecture.md true: every file, folder and name it mentions exists.

A mention is
- a path under one of the source tree's folders ("core/files/atomic_file_replace.h",
  "platform/process/program_words", "core/settings/settings_location_probe_*",
  "ui/main_window.h/.cpp", "core/x.{h,cpp}"), which must name a file or folder, or
  the stem of a file ("x" for "x.h", "x.cpp", "x_posix.cpp");
- a file name without its folder ("convert_file.cpp"), which some file must bear;
- a name in backquotes that reads as C++ ("TForm1", "notarex::MessageBoxes",
  "TForm1::Button1Click", "kNativePaths"), each part of which must occur as a word in
  the sources.

Usage: architecture_map_test.py <source dir> [--self-test]
With --self-test, checks instead that each named file, taken away, is reported.
"""

import os
import re
import sys

TOP_FOLDERS = ("app", "bench", "cmake", "core", "docs", "fuzz", "man", "packaging",
               "platform", "po", "resources", "scripts", "tests", "tools", "ui")
SKIPPED = {".git", ".cache", "node_modules"}
SOURCE_SUFFIXES = (".h", ".cpp", ".cmake", ".txt", ".py", ".sh", ".qrc", ".html")

PATH = re.compile(r"(?<![\w./-])((?:%s)/[\w./{},*-]*[\w}*])" % "|".join(TOP_FOLDERS))
FILE_NAME = re.compile(r"(?<![\w./<>*-])([A-Za-z_][\w-]*\.(?:cpp|h|py|sh|cmake|qrc))(?![\w/])")
# A path relative to a folder the text has named ("midi/mus_writer.cpp").
SUB_PATH = re.compile(r"(?<![\w./<>*-])((?:[\w-]+/)+[\w-]+\.(?:cpp|h|py|sh|cmake|qrc))(?![\w/])")
BACKQUOTED = re.compile(r"`([^`\n]+)`")
CPP_NAME = re.compile(r"^(?:[A-Za-z_]\w*::)*[A-Za-z_]\w*(?:\(\))?$")


def index_tree(root):
    """The files and folders of the tree (relative, "/"-separated), and the words of its sources."""
    paths, words = set(), set()
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders
                         if s not in SKIPPED and not s.startswith("build")]
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        if relative != ".":
            paths.add(relative)
        for name in names:
            path = name if relative == "." else relative + "/" + name
            paths.add(path)
            if name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    words.update(re.findall(r"[A-Za-z_]\w*", f.read()))
    return paths, words


def expand(mention):
    """The paths a mention stands for: "a.{h,cpp}" and "a.h/.cpp" name two files."""
    braces = re.match(r"^(.*)\{([^}]*)\}(.*)$", mention)
    if braces:
        return [braces.group(1) + part + braces.group(3) for part in braces.group(2).split(",")]
    pair = re.match(r"^(.*)\.(\w+)/\.(\w+)$", mention)
    if pair:
        return [pair.group(1) + "." + pair.group(2), pair.group(1) + "." + pair.group(3)]
    return [mention]


def path_exists(path, paths):
    path = path.rstrip("/.")
    if path in paths:
        return True
    if path.endswith("*"):
        prefix = path[:-1]
        return any(p.startswith(prefix) for p in paths)
    # The stem of a file: "x" for x.h, x.cpp, x_posix.cpp, x_windows.cpp.
    return any(p.startswith(path) and re.fullmatch(r"(_posix|_windows)?\.\w+", p[len(path):])
               for p in paths)


def problems(page, paths, words):
    found = []
    for mention in PATH.findall(page):
        for path in expand(mention):
            if not path_exists(path, paths):
                found.append("no file or folder " + path)
    for mention in SUB_PATH.findall(page):
        if mention.split("/", 1)[0] not in TOP_FOLDERS and not any(
                p.endswith("/" + mention) for p in paths):
            found.append("no file ending in " + mention)
    basenames = {p.rsplit("/", 1)[-1] for p in paths}
    for name in FILE_NAME.findall(page):
        if name not in basenames:
            found.append("no file named " + name)
    for quoted in BACKQUOTED.findall(page):
        quoted = quoted.strip()
        if "/" in quoted or not CPP_NAME.match(quoted):
            continue
        for part in quoted.rstrip("()").split("::"):
            if part not in words:
                found.append("no name " + part + " (in `" + quoted + "`)")
    return sorted(set(found))


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        page = f.read()
    paths, words = index_tree(root)
    if "--self-test" in sys.argv:
        # Each file the page names, taken away from the tree, must be reported.
        named = sorted({p for m in PATH.findall(page) for p in expand(m) if p in paths
                        and "." in p.rsplit("/", 1)[-1]})
        if not named:
            print("the page names no file")
            return 1
        missed = []
        for path in named:
            stem = re.sub(r"(_posix|_windows)?\.\w+$", "", path)
            # The file goes, with the files that share its stem and its name.
            gone = {p for p in paths if p == path or p.rsplit("/", 1)[-1] == path.rsplit("/", 1)[-1]
                    or re.sub(r"(_posix|_windows)?\.\w+$", "", p) == stem}
            if not problems(page, paths - gone, words):
                missed.append(path)
        for path in missed:
            print("not reported when taken away: " + path)
        print(f"{len(named) - len(missed)} of {len(named)} named files reported when taken away")
        return 1 if missed else 0
    found = problems(page, paths, words)
    for problem in found:
        print("docs/architecture.md: " + problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
