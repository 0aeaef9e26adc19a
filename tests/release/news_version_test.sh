#!/usr/bin/env bash
# The release script's checks before it builds: the version read from project(), and
# that the top entry of NEWS.md names it (the release stops otherwise).
#   tests/release/news_version_test.sh <scripts/release.sh>
set -uo pipefail
release_script=$1
project_root=$(cd "$(dirname "$release_script")/.." && pwd)
# shellcheck source=../../scripts/release.sh
source "$release_script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect <name> <0: accepted | 1: refused> <version> <NEWS.md text, printf format>
expect() {
  local name=$1 wanted=$2 version=$3 text=$4 got=0
  printf "$text" >"$work/NEWS.md"
  news_names_version "$work/NEWS.md" "$version" 2>"$work/stderr" || got=1
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: news_names_version gave $got, wanted $wanted ($(cat "$work/stderr"))"
    failures=$((failures + 1))
  elif [ "$got" = 1 ] && [ ! -s "$work/stderr" ]; then
    echo "FAIL $name: refused without saying why"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect top_entry_with_date 0 5.0.3 '# News\n\n## 5.0.3 (2026-12-14)\n\n- text\n\n## 5.0.2\n'
expect top_entry_alone 0 5.0.3 '## 5.0.3\n'
expect older_entry_on_top 1 5.0.3 '# News\n\n## 5.0.2 (2026-11-01)\n\n## 5.0.3\n'
expect longer_version_on_top 1 5.0.3 '## 5.0.30\n'
expect shorter_version_on_top 1 5.0.3 '## 5.0 (2026-12-14)\n'
expect version_only_in_the_text 1 5.0.3 '# News 5.0.3\n\nVersion 5.0.3 brings ...\n'
expect deeper_heading_is_no_entry 1 5.0.3 '### 5.0.3\n\n## 5.0.2\n'
expect empty_file 1 5.0.3 ''

missing_rc=0
news_names_version "$work/none/NEWS.md" 5.0.3 2>/dev/null || missing_rc=1
if [ "$missing_rc" != 1 ]; then
  echo "FAIL missing_file: a missing NEWS.md was accepted"
  failures=$((failures + 1))
fi

# project_version <name> <wanted> <CMakeLists.txt text>
expect_version() {
  local name=$1 wanted=$2 got
  printf '%s\n' "$3" >"$work/CMakeLists.txt"
  got=$(project_version "$work/CMakeLists.txt")
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: project_version gave \"$got\", wanted \"$wanted\""
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
expect_version with_languages 5.0.3 $'cmake_minimum_required(VERSION 3.25)\nproject(notarex_runner VERSION 5.0.3 LANGUAGES CXX)'
expect_version version_last 12.4.0 'project(x VERSION 12.4.0)'
expect_version no_version "" $'cmake_minimum_required(VERSION 3.25)\nproject(x LANGUAGES CXX)'

# The project's own NEWS.md names the project's version: a new version needs its entry.
version=$(project_version "$project_root/CMakeLists.txt")
if [ -z "$version" ] || ! news_names_version "$project_root/NEWS.md" "$version"; then
  echo "FAIL project_news: NEWS.md does not start with version \"$version\""
  failures=$((failures + 1))
else
  echo "ok   project_news ($version)"
fi

[ "$failures" -eq 0 ]
