#!/bin/bash
# The converter's texts and their translations.
#
#   catalogs.sh update SOURCE_DIR   extracts po/notarex.pot from tools/notarex and merges it
#                                   into every po/<language>.po
#   catalogs.sh check SOURCE_DIR    fails when po/notarex.pot is not what the sources give,
#                                   or when a .po lacks a translation or has a fuzzy one
set -euo pipefail

mode=$1
source_dir=$(cd "$2" && pwd)
cd "$source_dir"

extract() {
  # The order of the files and the options make the same .pot on every machine; the
  # creation date is left out for the same reason. Headers count too: the table of
  # note-name styles (midi/note_names.h) holds the help text of each style.
  find tools/notarex \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort |
    xgettext --files-from=- --from-code=UTF-8 --language=C++ --no-wrap --sort-by-file \
      --add-location=file --package-name=notarex --msgid-bugs-address=developers@notarex-runner.invalid \
      --keyword= --keyword=Tr --keyword=TrLater --keyword=TrPlural:1,2 \
      --output=- | sed '/^"POT-Creation-Date: /d'
}

case $mode in
  update)
    extract >po/notarex.pot
    for po in po/*.po; do
      msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" po/notarex.pot
    done
    ;;
  check)
    fresh=$(mktemp)
    trap 'rm -f "$fresh"' EXIT
    extract >"$fresh"
    if ! diff -u po/notarex.pot "$fresh"; then
      echo "po/notarex.pot is out of date: run the target notarex_pot" >&2
      exit 1
    fi
    for po in po/*.po; do
      # Every text of the sources translated, none fuzzy, the formats as in English.
      msgcmp "$po" po/notarex.pot
      msgfmt --check --statistics -o /dev/null "$po" 2>&1 | tee /dev/stderr |
        grep -qv 'fuzzy\|untranslated' || { echo "$po: fuzzy or untranslated texts" >&2; exit 1; }
    done
    ;;
  *)
    echo "usage: catalogs.sh update|check SOURCE_DIR" >&2
    exit 2
    ;;
esac
