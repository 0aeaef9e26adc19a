#!/usr/bin/env python3
"""Writes the bill of materials of one release artefact: an SPDX 2.3 JSON document,
<artefact>.spdx.json beside it, that lists every file the artefact ships (SHA-1 and
SHA-256), the project's programs and every third-party part in it, each with its version
read from what is shipped and its licence as an SPDX expression.

  scripts/sbom.py deb <notarex-runner_<version>_amd64.deb>
  scripts/sbom.py zip <notarex-runner-<version>-windows-x64.zip> <Windows build folder>
  scripts/sbom.py installer <notarex-runner-<version>-setup.exe> <Windows build folder>

Where the versions come from:
- the project (notarex-runner, notarex): the .deb's own Version field (dpkg-deb -f); on
  Windows the version record (VS_FIXEDFILEINFO) of the shipped notarex-runner.exe;
- Qt modules and plugins: the version record of each shipped DLL;
- the GCC runtime, winpthreads and Qt's translations: the version of the Debian package
  that installed the file the build copied (dpkg-query -S, then dpkg-query -W), named
  with its package URL (pkg:deb/debian/...);
- the .deb's dependencies: its Depends field (dpkg-deb -f), each with the version it
  requires.
Which shipped file came from which file of the build machine is read from the Windows
build's list of the portable folder (portable-files.txt, cmake/Portable.cmake); the
installer's files are its staged copy of that folder (installer-files/), without the
uninstaller it writes at install time. The document's
time is SOURCE_DATE_EPOCH (else the artefact's modification time), so that the same
artefact always gets the same document.
"""
import datetime
import hashlib
import io
import json
import os
import re
import struct
import subprocess
import sys
import tarfile
import zipfile

PROJECT_LICENSE = "MIT"
SUPPLIER = "Organization: notarex runner"
HOMEPAGE = "https://notarex-runner.invalid/"

# The licences of the third-party parts, by the Debian package their files come from
# (the same as the zip's licenses/README.txt says).
DEBIAN_PARTS = {
    "gcc-mingw-w64-x86-64-posix-runtime": (
        "GCC runtime (libstdc++, libgcc_s)",
        "GPL-3.0-or-later WITH GCC-exception-3.1",
        "LIBRARY",
    ),
    "mingw-w64-x86-64-dev": ("MinGW-w64 winpthreads", "MIT AND BSD-3-Clause", "LIBRARY"),
    "qt6-translations-l10n": (
        "Qt translations",
        "GPL-3.0-only WITH Qt-GPL-exception-1.0",
        "FILE",
    ),
}
QT_LICENSE = "LGPL-3.0-only"


def digests(data):
    return hashlib.sha1(data).hexdigest(), hashlib.sha256(data).hexdigest()


def spdx_id(kind, name):
    return "SPDXRef-%s-%s" % (kind, re.sub(r"[^A-Za-z0-9.-]", "-", name))


def pe_version(data):
    """The file version of a PE file's version record (VS_FIXEDFILEINFO), or None."""
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0 or at + 16 > len(data):
        return None
    most, least = struct.unpack_from("<II", data, at + 8)
    parts = [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF]
    if parts[3] == 0:
        parts = parts[:3]
    return ".".join(str(part) for part in parts)


def run(*argv):
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


def debian_owner(path):
    """(package, version, architecture) of the Debian package that installed path."""
    owner = None
    for candidate in dict.fromkeys((os.path.abspath(path), os.path.realpath(path))):
        try:
            owner = run("dpkg-query", "-S", candidate).splitlines()[0]
            break
        except (subprocess.CalledProcessError, IndexError):
            continue
    if owner is None:
        return None
    package = owner.split(":")[0].split(",")[0].strip()
    fields = run("dpkg-query", "-W", "-f=${Version} ${Architecture}", package).split()
    return package, fields[0], fields[1]


class Document:
    def __init__(self, artefact, data):
        self.artefact = os.path.basename(artefact)
        self.files = []
        self.packages = []
        self.relationships = []
        self.file_ids = {}
        sha1, sha256 = digests(data)
        self.artefact_sha1, self.artefact_sha256 = sha1, sha256
        self.artefact_id = spdx_id("Package", self.artefact)

    def add_file(self, name, data, license_id, kind):
        sha1, sha256 = digests(data)
        file_id = spdx_id("File", name)
        self.file_ids[name] = (file_id, sha1)
        self.files.append(
            {
                "SPDXID": file_id,
                "fileName": "./" + name,
                "fileTypes": [kind],
                "checksums": [
                    {"algorithm": "SHA1", "checksumValue": sha1},
                    {"algorithm": "SHA256", "checksumValue": sha256},
                ],
                "licenseConcluded": license_id,
                "copyrightText": "NOASSERTION",
            }
        )
        self.relate(self.artefact_id, "CONTAINS", file_id)

    def relate(self, element, kind, related):
        self.relationships.append(
            {"spdxElementId": element, "relationshipType": kind, "relatedSpdxElement": related}
        )

    def add_part(self, name, version, license_id, purpose, files=(), purl=None, comment=None):
        """A part of the artefact (or, with no files, a package it depends on)."""
        package = {
            "SPDXID": spdx_id("Package", name),
            "name": name,
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": bool(files),
            "licenseConcluded": license_id,
            "licenseDeclared": license_id,
            "copyrightText": "NOASSERTION",
            "primaryPackagePurpose": purpose,
        }
        if version:
            package["versionInfo"] = version
        if files:
            package["packageVerificationCode"] = {
                "packageVerificationCodeValue": verification_code(
                    self.file_ids[name][1] for name in files
                )
            }
        if purl:
            package["externalRefs"] = [
                {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl", "referenceLocator": purl}
            ]
        if comment:
            package["comment"] = comment
        self.packages.append(package)
        for file_name in files:
            self.relate(package["SPDXID"], "CONTAINS", self.file_ids[file_name][0])
        return package["SPDXID"]

    def write(self, path, version, purpose, created):
        licences = sorted({p["licenseConcluded"] for p in self.packages if p.get("filesAnalyzed")})
        artefact = {
            "SPDXID": self.artefact_id,
            "name": self.artefact,
            "versionInfo": version,
            "packageFileName": self.artefact,
            "supplier": SUPPLIER,
            "homepage": HOMEPAGE,
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": True,
            "packageVerificationCode": {
                "packageVerificationCodeValue": verification_code(
                    sha1 for _, sha1 in self.file_ids.values()
                )
            },
            "checksums": [
                {"algorithm": "SHA1", "checksumValue": self.artefact_sha1},
                {"algorithm": "SHA256", "checksumValue": self.artefact_sha256},
            ],
            "licenseConcluded": " AND ".join(
                "(%s)" % licence if " " in licence else licence for licence in licences
            )
            or "NOASSERTION",
            "licenseDeclared": "NOASSERTION",
            "copyrightText": "NOASSERTION",
            "primaryPackagePurpose": purpose,
        }
        if self.artefact.endswith("-setup.exe"):
            artefact["comment"] = (
                "The files listed are those the installer installs; it also writes its "
                "uninstaller, uninstall.exe, at install time."
            )
        relationships = [
            {
                "spdxElementId": "SPDXRef-DOCUMENT",
                "relationshipType": "DESCRIBES",
                "relatedSpdxElement": self.artefact_id,
            }
        ]
        for package in self.packages:
            kind = "CONTAINS" if package["filesAnalyzed"] else "DEPENDS_ON"
            relationships.append(
                {
                    "spdxElementId": self.artefact_id,
                    "relationshipType": kind,
                    "relatedSpdxElement": package["SPDXID"],
                }
            )
        document = {
            "spdxVersion": "SPDX-2.3",
            "dataLicense": "CC0-1.0",
            "SPDXID": "SPDXRef-DOCUMENT",
            "name": self.artefact,
            "documentNamespace": "%sspdx/%s-%s" % (HOMEPAGE, self.artefact, self.artefact_sha256),
            "creationInfo": {
                "created": created,
                "creators": ["Organization: notarex runner", "Tool: scripts/sbom.py"],
            },
            "packages": [artefact] + self.packages,
            "files": self.files,
            "relationships": relationships + self.relationships,
        }
        with open(path, "w", encoding="utf-8") as out:
            json.dump(document, out, ensure_ascii=False, indent=2)
            out.write("\n")


def verification_code(sha1s):
    return hashlib.sha1("".join(sorted(sha1s)).encode()).hexdigest()


def file_kind(name):
    if name.endswith((".exe", ".dll")) or "/bin/" in "/" + name:
        return "BINARY"
    if name.endswith((".html", ".md", ".txt", ".gz")) or "/doc/" in name:
        return "DOCUMENTATION"
    return "OTHER"


def created_time(path):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    seconds = int(epoch) if epoch else int(os.stat(path).st_mtime)
    moment = datetime.datetime.fromtimestamp(seconds, datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%SZ")


def read_manifest(build):
    """{path in the portable folder: the build machine's file it was copied from}"""
    sources = {}
    with open(os.path.join(build, "portable-files.txt"), encoding="utf-8") as manifest:
        for line in manifest:
            if "|" in line:
                source, target = line.rstrip("\n").split("|", 1)
                sources[target] = source
    return sources


def qt_folder(build):
    """The folder of Qt for Windows that the build used (Qt6_DIR is <it>/lib/cmake/Qt6)."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("Qt6_DIR:"):
                qt6_dir = line.split("=", 1)[1].strip()
                return os.path.realpath(os.path.join(qt6_dir, "..", "..", ".."))
    raise SystemExit("sbom: no Qt6_DIR in %s/CMakeCache.txt" % build)


def windows_document(artefact, files, build, purpose):
    """The document of the zip or the installer; files: {path in the folder: bytes}."""
    with open(artefact, "rb") as f:
        document = Document(artefact, f.read())
    sources = read_manifest(build)
    project_root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build_root = os.path.realpath(build)
    qt_root = qt_folder(build)
    parts = {}  # part name -> [version, licence, purpose, files, purl]

    def part(name, version, licence, kind, purl=None):
        return parts.setdefault(name, [version, licence, kind, [], purl])

    runner = [name for name in files if name.endswith("notarex-runner.exe")]
    if len(runner) != 1:
        raise SystemExit("sbom: %s holds no notarex-runner.exe" % artefact)
    version = pe_version(files[runner[0]])
    if not version:
        raise SystemExit("sbom: notarex-runner.exe has no version record")
    for name in sorted(files):
        data = files[name]
        relative = name.split("/", 1)[1] if purpose == "ARCHIVE" else name
        source = sources.get(relative)
        if source is None:
            raise SystemExit("sbom: %s is not in the portable folder's list" % name)
        real = os.path.realpath(source)
        licence = "NOASSERTION"
        # Qt first: its folder may lie inside the project (.cache/qt-windows).
        if real.startswith(qt_root + os.sep):
            qt_version = pe_version(data) if relative.endswith(".dll") else None
            if not qt_version:
                raise SystemExit("sbom: the Qt file %s has no version record" % name)
            module = os.path.splitext(relative)[0]
            label = module if "/" not in module else "Qt plugin %s" % module
            licence = QT_LICENSE
            part(label, qt_version, licence, "LIBRARY", "pkg:generic/qt/qtbase@%s" % qt_version)[3].append(name)
        elif real.startswith((project_root + os.sep, build_root + os.sep)):
            converter = re.search(r"(^|/)notarex\.(exe|mo)$", relative)
            licence = PROJECT_LICENSE
            part("notarex" if converter else "notarex-runner", version, licence, "APPLICATION")[3].append(name)
        elif relative.endswith((".dll", ".exe", ".qm")):
            # Libraries and translations; the other files from Debian packages are
            # their licence texts and copyright files, listed without a part.
            owner = debian_owner(source)
            if owner and owner[0] in DEBIAN_PARTS:
                label, licence, kind = DEBIAN_PARTS[owner[0]]
                purl = "pkg:deb/debian/%s@%s?arch=%s" % owner
                part(label, owner[1], licence, kind, purl)[3].append(name)
            else:
                raise SystemExit("sbom: no known origin for %s (%s)" % (name, real))
        document.add_file(name, data, licence, file_kind(name))
    for name, (part_version, licence, kind, part_files, purl) in sorted(parts.items()):
        document.add_part(name, part_version, licence, kind, part_files, purl)
    return document, version


def zip_files(path):
    with zipfile.ZipFile(path) as archive:
        return {
            info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()
        }


def folder_files(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return files


def deb_document(artefact):
    with open(artefact, "rb") as f:
        document = Document(artefact, f.read())
    fields = {}
    for field in ("Package", "Version", "Architecture", "Depends"):
        fields[field] = run("dpkg-deb", "-f", artefact, field).strip()
    tar_bytes = subprocess.run(
        ["dpkg-deb", "--fsys-tarfile", artefact], check=True, capture_output=True
    ).stdout
    programs = {"notarex": [], "notarex-runner": []}
    with tarfile.open(fileobj=io.BytesIO(tar_bytes)) as tar:
        for member in sorted(tar.getmembers(), key=lambda m: m.name):
            if not member.isfile():
                continue
            name = member.name[2:] if member.name.startswith("./") else member.name
            data = tar.extractfile(member).read()
            document.add_file(name, data, PROJECT_LICENSE, file_kind(name))
            base = os.path.basename(name)
            converter = base == "notarex" or base.startswith("notarex.") and not base.endswith(".html")
            programs["notarex" if converter else "notarex-runner"].append(name)
    for program, files in sorted(programs.items()):
        document.add_part(program, fields["Version"], PROJECT_LICENSE, "APPLICATION", files)
    for alternatives in filter(None, (d.strip() for d in fields["Depends"].split(","))):
        for dependency in alternatives.split("|"):
            match = re.match(r"\s*([^\s(:]+)(?::\S+)?\s*(?:\(([^)]*)\))?", dependency)
            name, requirement = match.group(1), (match.group(2) or "").strip()
            document.add_part(
                name,
                requirement or None,
                "NOASSERTION",
                "LIBRARY",
                purl="pkg:deb/debian/%s?arch=%s" % (name, fields["Architecture"]),
                comment="declared in the package's Depends as \"%s\"" % dependency.strip(),
            )
    return document, fields["Version"]


def main(argv):
    if len(argv) < 3 or argv[1] not in ("deb", "zip", "installer") or (argv[1] != "deb" and len(argv) != 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    kind, artefact = argv[1], argv[2]
    if kind == "deb":
        document, version = deb_document(artefact)
        purpose = "INSTALL"
    elif kind == "zip":
        document, version = windows_document(artefact, zip_files(artefact), argv[3], "ARCHIVE")
        purpose = "ARCHIVE"
    else:
        staged = os.path.join(argv[3], "installer-files")
        document, version = windows_document(artefact, folder_files(staged), argv[3], "INSTALL")
        purpose = "INSTALL"
    document.write(artefact + ".spdx.json", version, purpose, created_time(artefact))
    print("wrote %s.spdx.json" % os.path.basename(artefact))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
