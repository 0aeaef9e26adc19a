#!/usr/bin/env python3
"""Holds the build's links against the layers that docs/architecture.md allows.

The page's table under "## Who may link whom" gives, for each library and program of the
product (the targets of app/, ui/, platform/, core/ and tools/), the project libraries it
may link directly; a name ending in "*" stands for every library it begins. The build
writes its links (cmake/NotarexHelpers.cmake, notarex_write_link_graph) one target a
line: "<target>|<folder>|<links>". Every link from a product target to another product
target must be allowed by the table, and every product target must have a row. Links to
anything else (Qt, system libraries, notarex_warnings) are not the table's business, nor
are the tests, benchmarks and fuzz targets.

Usage: layer_links_test.py <source dir> <link graph> [--self-test]
With --self-test, checks instead that planted upward links and an unlisted library are
reported, and that the table allows the build's own links.
"""

import os
import re
import sys

PRODUCT_FOLDERS = ("app", "ui", "platform", "core", "tools")
HEADING = "## Who may link whom"
ROW = re.compile(r"^\|\s*([\w-]+)\s*\|[^|]*\|([^|]*)\|\s*$")
NAME = re.compile(r"[A-Za-z_][\w:-]*")


def allowed_links(page):
    """{target: [allowed names or prefixes ending in "*"]} from the page's table."""
    start = page.find(HEADING)
    if start < 0:
        raise SystemExit("docs/architecture.md has no section \"%s\"" % HEADING)
    table = {}
    for line in page[start + len(HEADING):].splitlines():
        if line.startswith("## "):
            break
        row = ROW.match(line)
        if row and not set(row.group(1)) <= set("-"):
            names = [n.strip() for n in row.group(2).split(",")]
            table[row.group(1)] = [n for n in names if n and n != "nothing"]
    return table


def read_graph(text):
    """{target: (folder, [linked names])} from the build's link graph."""
    graph = {}
    for line in text.splitlines():
        if not line.strip():
            continue
        target, folder, links = line.split("|", 2)
        # Generator expressions are taken apart into the names they hold.
        graph[target] = (folder, NAME.findall(links.replace("$<", " ").replace(">", " ")))
    return graph


def is_product(folder):
    return folder.split("/", 1)[0] in PRODUCT_FOLDERS


def allows(patterns, name):
    return any(name == p or (p.endswith("*") and name.startswith(p[:-1])) for p in patterns)


def problems(table, graph):
    product = {t for t, (folder, _) in graph.items() if is_product(folder)}
    found = []
    for target in sorted(product):
        if target not in table:
            found.append("%s has no row in the table" % target)
            continue
        for name in graph[target][1]:
            if name in product and not allows(table[target], name):
                found.append("%s links %s, which its row does not allow" % (target, name))
    return found


def main():
    root, graph_file = sys.argv[1], sys.argv[2]
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        table = allowed_links(f.read())
    with open(graph_file, encoding="utf-8") as f:
        graph = read_graph(f.read())
    if "--self-test" in sys.argv:
        failures = []
        if problems(table, graph):
            failures.append("the build's own links are not all allowed")
        plants = [
            ("an upward link from the core", "notarex_core_text", "notarex_ui"),
            ("a link from the converter to the window", "notarex_midi", "notarex_ui"),
            ("a link from the core to the platform", "notarex_core_settings",
             "notarex_platform_dialogs"),
            ("the program linking the check of its output, a test aid", "notarex_program",
             "notarex_mus_check"),
        ]
        for what, source, target in plants:
            planted = dict(graph)
            folder, links = planted[source]
            planted[source] = (folder, links + [target])
            if not any(p.startswith(source + " links " + target) for p in problems(table, planted)):
                failures.append("not reported: " + what)
        unlisted = dict(graph)
        unlisted["notarex_core_new"] = ("core/new", ["notarex_core_text"])
        if not any(p.startswith("notarex_core_new ") for p in problems(table, unlisted)):
            failures.append("not reported: a library without a row")
        for failure in failures:
            print(failure)
        print("%d planted faults, %d missed" % (len(plants) + 1, len(failures)))
        return 1 if failures else 0
    found = problems(table, graph)
    for problem in found:
        print("docs/architecture.md: " + problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
