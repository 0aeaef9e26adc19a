#!/usr/bin/env bash
# The bill of materials of a .deb (scripts/sbom.py) and its check
# (tests/release/sbom_check.py), on a small package made here: the document of the
# package passes, and each fault made in a copy of it is found.
#   tests/release/sbom_test.sh <project folder>
set -uo pipefail
project_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

root=$work/package
mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/doc/notarex-runner"
printf '%s\n' 'Package: notarex-runner' 'Version: 5.0.3' 'Architecture: amd64' \
  'Maintainer: notarex runner <developers@notarex-runner.invalid>' \
  'Depends: libc6 (>= 2.34), libqt6widgets6 (>= 6.4.2) | libqt6widgets6t64, libstdc++6 (>= 12)' \
  'Description: test package' ' Only for the test.' >"$root/DEBIAN/control"
printf 'converter\n' >"$root/usr/bin/notarex"
printf 'front-end\n' >"$root/usr/bin/notarex-runner"
printf '<html></html>\n' >"$root/usr/share/doc/notarex-runner/notarex-runner.html"
deb=$work/notarex-runner_5.0.3_amd64.deb
dpkg-deb --root-owner-group -b "$root" "$deb" >/dev/null || { echo "FAIL: dpkg-deb"; exit 1; }
SOURCE_DATE_EPOCH=1700000000 python3 "$project_root/scripts/sbom.py" deb "$deb" >/dev/null ||
  { echo "FAIL: sbom.py deb failed"; exit 1; }
document=$deb.spdx.json
check=(python3 "$project_root/tests/release/sbom_check.py")

if out=$("${check[@]}" "$deb" 2>&1); then
  echo "ok   whole_document"
else
  echo "FAIL whole_document: $out"
  failures=$((failures + 1))
fi
# The same artefact gives the same document.
cp "$document" "$work/first.json"
SOURCE_DATE_EPOCH=1700000000 python3 "$project_root/scripts/sbom.py" deb "$deb" >/dev/null
if cmp -s "$document" "$work/first.json"; then
  echo "ok   same_document_again"
else
  echo "FAIL same_document_again: a second run wrote another document"
  failures=$((failures + 1))
fi

# expect_fault <name> <python statement changing the dict d>
expect_fault() {
  local name=$1 change=$2 broken=$work/$1.json
  python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
$change
json.dump(d, open(sys.argv[2], 'w'))" "$document" "$broken"
  if out=$("${check[@]}" "$deb" "$broken" 2>&1); then
    echo "FAIL $name: the check passed a document with this fault"
    failures=$((failures + 1))
  elif ! grep -q '^FAIL' <<<"$out"; then
    echo "FAIL $name: the check failed without saying why: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
expect_fault file_left_out "d['files'] = [f for f in d['files'] if not f['fileName'].endswith('/notarex')]"
expect_fault wrong_sha256 "d['files'][0]['checksums'][1]['checksumValue'] = '0' * 64"
expect_fault not_the_artefact "d['packages'][0]['checksums'][1]['checksumValue'] = '0' * 64"
expect_fault not_spdx_2_3 "d['packages'][0]['madeUp'] = 1"
expect_fault no_version "del d['packages'][1]['versionInfo']"
expect_fault dependency_left_out "d['packages'] = [p for p in d['packages'] if p['name'] != 'libstdc++6']; d['relationships'] = [r for r in d['relationships'] if 'libstdc' not in r['relatedSpdxElement']]"
expect_fault dangling_relationship "d['relationships'].append({'spdxElementId': 'SPDXRef-DOCUMENT', 'relationshipType': 'DESCRIBES', 'relatedSpdxElement': 'SPDXRef-None'})"
expect_fault program_without_licence "[p.update(licenseConcluded='NOASSERTION') for p in d['packages'] if p['name'] == 'notarex']"

[ "$failures" -eq 0 ]
