#!/usr/bin/env python3
"""Checks the bill of materials of a release artefact (scripts/sbom.py):
- the document is valid against the SPDX 2.3 JSON schema kept in schemas/;
- it describes the artefact by its SHA-256;
- every file the artefact ships (the zip's entries, the .deb's data) is listed, with its
  SHA-256, and nothing else is;
- every SPDX id is unique and every relationship names ids of the document;
- every program and DLL is in a part with a version and a licence, and every part of
  the artefact has its version and an SPDX licence expression;
- the programs notarex-runner and notarex are listed, and for the Windows files the Qt
  modules, the GCC runtime and winpthreads; for the .deb its declared dependencies.
Prints "FAIL ..." for each fault and fails when there is one.
  tests/release/sbom_check.py <artefact> [<artefact>.spdx.json]
"""
import hashlib
import io
import json
import os
import re
import subprocess
import sys
import tarfile
import zipfile

import jsonschema

SCHEMA = os.path.join(os.path.dirname(__file__), "..", "..", "schemas", "spdx-schema.json")
# An SPDX licence expression of identifiers (license list or LicenseRef-), WITH, AND, OR.
LICENCE_TOKEN = re.compile(r"^(AND|OR|WITH|[A-Za-z0-9][A-Za-z0-9.+-]*|LicenseRef-[A-Za-z0-9.-]+)$")


def shipped_files(artefact):
    """{file name: SHA-256} of what the artefact ships, or None (the installer)."""
    if artefact.endswith(".zip"):
        with zipfile.ZipFile(artefact) as archive:
            return {
                info.filename: hashlib.sha256(archive.read(info)).hexdigest()
                for info in archive.infolist()
                if not info.is_dir()
            }
    if artefact.endswith(".deb"):
        data = subprocess.run(
            ["dpkg-deb", "--fsys-tarfile", artefact], check=True, capture_output=True
        ).stdout
        files = {}
        with tarfile.open(fileobj=io.BytesIO(data)) as tar:
            for member in tar.getmembers():
                if member.isfile():
                    name = member.name[2:] if member.name.startswith("./") else member.name
                    files[name] = hashlib.sha256(tar.extractfile(member).read()).hexdigest()
        return files
    return None


def checksum(element, algorithm):
    for entry in element.get("checksums", []):
        if entry["algorithm"] == algorithm:
            return entry["checksumValue"]
    return None


def licence_ok(expression):
    tokens = expression.replace("(", " ").replace(")", " ").split()
    return bool(tokens) and all(LICENCE_TOKEN.match(token) for token in tokens)


def check(artefact, document_path):
    faults = []
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    with open(document_path, encoding="utf-8") as f:
        document = json.load(f)
    validator = jsonschema.Draft201909Validator(schema)
    for error in sorted(validator.iter_errors(document), key=str):
        faults.append("not valid SPDX 2.3: %s at %s" % (error.message, list(error.absolute_path)))
    if faults:
        return faults
    if document["spdxVersion"] != "SPDX-2.3":
        faults.append("spdxVersion is %s" % document["spdxVersion"])

    packages = document.get("packages", [])
    files = document.get("files", [])
    ids = [e["SPDXID"] for e in packages + files] + ["SPDXRef-DOCUMENT"]
    if len(ids) != len(set(ids)):
        faults.append("SPDX ids are not unique")
    for relation in document.get("relationships", []):
        for key in ("spdxElementId", "relatedSpdxElement"):
            if relation[key] not in ids:
                faults.append("a relationship names %s, which is not in the document" % relation[key])
    described = [
        r["relatedSpdxElement"]
        for r in document.get("relationships", [])
        if r["spdxElementId"] == "SPDXRef-DOCUMENT" and r["relationshipType"] == "DESCRIBES"
    ]
    by_id = {e["SPDXID"]: e for e in packages + files}
    with open(artefact, "rb") as f:
        artefact_sha256 = hashlib.sha256(f.read()).hexdigest()
    if len(described) != 1 or checksum(by_id.get(described[0], {}), "SHA256") != artefact_sha256:
        faults.append("the document does not describe %s by its SHA-256" % os.path.basename(artefact))

    listed = {f["fileName"][2:] if f["fileName"].startswith("./") else f["fileName"]: f for f in files}
    shipped = shipped_files(artefact)
    if shipped is not None:
        for name, sha256 in sorted(shipped.items()):
            if name not in listed:
                faults.append("%s is shipped but not listed" % name)
            elif checksum(listed[name], "SHA256") != sha256:
                faults.append("%s is listed with another SHA-256" % name)
        for name in sorted(set(listed) - set(shipped)):
            faults.append("%s is listed but not shipped" % name)
    elif not listed:
        faults.append("no files listed")

    # Which part holds each file; every program and library must be in one.
    part_of = {}
    for relation in document.get("relationships", []):
        if relation["relationshipType"] == "CONTAINS" and relation["spdxElementId"] != described[0]:
            part_of[relation["relatedSpdxElement"]] = relation["spdxElementId"]
    for name, element in sorted(listed.items()):
        if name.endswith((".exe", ".dll")) or "/bin/" in "/" + name:
            part = by_id.get(part_of.get(element["SPDXID"]), {})
            if not part.get("versionInfo") or not licence_ok(part.get("licenseConcluded", "")) \
                    or part.get("licenseConcluded") == "NOASSERTION":
                faults.append("%s is in no part with a version and a licence" % name)
    for package in packages:
        if package["SPDXID"] == described[0] or not package.get("filesAnalyzed"):
            continue
        if not package.get("versionInfo"):
            faults.append("part %s has no version" % package["name"])
        if not licence_ok(package.get("licenseConcluded", "")):
            faults.append("part %s has no SPDX licence" % package["name"])
    names = {p["name"] for p in packages}
    wanted = ["notarex-runner", "notarex"]
    if artefact.endswith((".zip", ".exe")):
        wanted += ["Qt6Core", "Qt6Gui", "Qt6Widgets", "Qt plugin platforms/qwindows",
                   "GCC runtime (libstdc++, libgcc_s)", "MinGW-w64 winpthreads"]
    if artefact.endswith(".deb"):
        depends = subprocess.run(["dpkg-deb", "-f", artefact, "Depends"], check=True,
                                 capture_output=True, text=True).stdout
        wanted += [re.match(r"\s*([^\s(:]+)", d).group(1)
                   for group in depends.split(",") if group.strip() for d in group.split("|")]
    for name in wanted:
        if name not in names:
            faults.append("no part named %s" % name)
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    artefact = argv[1]
    document = argv[2] if len(argv) == 3 else artefact + ".spdx.json"
    faults = check(artefact, document)
    for fault in faults:
        print("FAIL %s: %s" % (os.path.basename(document), fault))
    if not faults:
        print("ok   %s" % os.path.basename(document))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
