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

The table "Where to change…" is held closer: each path in it names a file, or a folder
when written with a trailing "/" (no stems, no bare file names, no paths relative to a
folder named elsewhere), and each name in backquotes occurs as a word in one of the
files its row names (or under the folders it names), so that a row leads to the place
where the name lives.

Usage: architecture_map_test.py <source dir> [--self-test]
With --self-test, checks instead that each named file, taken away, is reported, and that
each name of the table, taken out of its row's files, is reported.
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


def index_tree(root, file_words=None):
    """The files and folders of the tree (relative, "/"-separated), and the words of its
    sources; each source's own words in `file_words` when given."""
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
                    own = set(re.findall(r"[A-Za-z_]\w*", f.read()))
                words.update(own)
                if file_words is not None:
                    file_words[path] = own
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


TABLE_HEADING = "## Where to change…"
# A path of the table, with the "/" that marks a folder.
TABLE_PATH = re.compile(PATH.pattern + r"(/?)")


def table_rows(page):
    """The rows of the table "Where to change…": (what, where) pairs."""
    start = page.find(TABLE_HEADING)
    if start < 0:
        return []
    section = page[start + len(TABLE_HEADING):]
    following = section.find("\n## ")
    if following >= 0:
        section = section[:following]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", line.strip())[1:-1]]
        if len(cells) != 2 or cells[0] == "What" or set(cells[0]) <= set("-: "):
            continue
        rows.append((cells[0], cells[1]))
    return rows


def row_names(text):
    """The C++ names in backquotes of a row."""
    return [q.strip().rstrip("()") for q in BACKQUOTED.findall(text)
            if "/" not in q and CPP_NAME.match(q.strip())]


def row_files(text, paths):
    """The files a row names, those under the folders it names included."""
    files = set()
    for match in TABLE_PATH.finditer(text):
        for path in expand(match.group(1)):
            if match.group(2):
                files.update(p for p in paths if p.startswith(path + "/"))
            else:
                files.add(path)
    return files


def table_problems(page, paths, file_words):
    found = []
    folders = {p.rsplit("/", 1)[0] for p in paths if "/" in p}
    rows = table_rows(page)
    if not rows:
        return ["no table \"Where to change…\""]
    for what, where in rows:
        text = what + " | " + where
        for match in TABLE_PATH.finditer(text):
            for path in expand(match.group(1)):
                if match.group(2):
                    if path not in folders:
                        found.append("row \"%s\": no folder %s/" % (what, path))
                elif path not in paths or path in folders:
                    found.append("row \"%s\": no file %s" % (what, path))
        for name in FILE_NAME.findall(text):
            found.append("row \"%s\": %s without its folder" % (what, name))
        for mention in SUB_PATH.findall(text):
            if mention.split("/", 1)[0] not in TOP_FOLDERS:
                found.append("row \"%s\": %s without its top folder" % (what, mention))
        files = row_files(text, paths)
        if not files:
            found.append("row \"%s\" names no file" % what)
            continue
        for name in row_names(text):
            parts = name.split("::")
            if not any(all(part in file_words.get(f, ()) for part in parts) for f in files):
                found.append("row \"%s\": `%s` is in none of its files" % (what, name))
    return found


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        page = f.read()
    file_words = {}
    paths, words = index_tree(root, file_words)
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
        # Each name of the table, taken out of the files of its row, must be reported.
        names_missed = []
        checked = 0
        for what, where in table_rows(page):
            text = what + " | " + where
            files = row_files(text, paths)
            for name in row_names(text):
                checked += 1
                last = name.split("::")[-1]
                taken = dict(file_words)
                for f in files:
                    if f in taken:
                        taken[f] = taken[f] - {last}
                if not table_problems(page, paths, taken):
                    names_missed.append("`%s` (row \"%s\")" % (name, what))
        for name in names_missed:
            print("not reported when taken out of its row's files: " + name)
        print(f"{checked - len(names_missed)} of {checked} names of the table reported when taken away")
        # Rows that break each rule of the table, one at a time.
        planted = [
            "a stem: core/launch/dll_search",
            "a folder without its slash: core/launch",
            "no folder: core/nothing_here/",
            "a bare file name: converter_launch.cpp",
            "a path within a folder named elsewhere: launch/converter_launch.cpp",
            "a name in none of its files: core/launch/dll_search.h (`SaveSettings`)",
        ]
        at = page.index(TABLE_HEADING)
        table_end = page.find("\n\n", page.index("|---|", at))
        planted_missed = []
        for row in planted:
            planted_page = page[:table_end] + "\n| Planted | " + row + " |" + page[table_end:]
            if not any(p.startswith('row "Planted"') for p in table_problems(planted_page, paths, file_words)):
                planted_missed.append(row)
        for row in planted_missed:
            print("planted row not reported: " + row)
        print(f"{len(planted) - len(planted_missed)} of {len(planted)} planted rows reported")
        return 1 if missed or names_missed or planted_missed or not checked else 0
    found = problems(page, paths, words) + table_problems(page, paths, file_words)
    for problem in found:
        print("docs/architecture.md: " + problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
