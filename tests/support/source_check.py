"""The command line that the checks of the source tree share (the scripts that
cmake/NotarexHelpers.cmake's notarex_add_source_check registers): given the tree's root,
the check; with --self-test after it, the self-test that plants the faults the check
must report. Either gives the problems it found, printed one a line; none is a pass.

    sys.exit(source_check.run(check, self_test, __doc__))
"""

import sys


def run(check, self_test, usage):
    """Runs check(root) or self_test(root) as the command line asks; the exit status."""
    if len(sys.argv) < 2:
        print(usage, file=sys.stderr)
        return 2
    root = sys.argv[1]
    problems = self_test(root) if "--self-test" in sys.argv[2:] else check(root)
    for problem in problems:
        print(problem)
    return 1 if problems else 0
