#!/usr/bin/env python3
"""Checks the winget manifest of the release (scripts/winget-manifest.py, dist/winget/):
- the folder holds the multi-file manifest: one version, one installer and one
  defaultLocale manifest, and locales, named <PackageIdentifier>.yaml, .installer.yaml,
  .locale.<tag>.yaml; each valid against winget's JSON schema of its type and manifest
  version (schemas/winget/, JSON Schema draft-07, formats checked);
- all name the same package, version and manifest version; the default locale is ja-JP
  and an en-US locale is there; the licence is MIT;
- the installer is nullsoft, with exactly a user (/CURRENTUSER) and a machine (/ALLUSERS)
  installer, NSIS's /S and /D=<INSTALLPATH>, upgrades by installing, and its ProductCode
  and Apps & features entry are what packaging/windows/installer.nsi writes (the Uninstall
  key, the name, the publisher) with the package's version;
- given the installer: every InstallerSha256 is its SHA-256 and every InstallerUrl ends
  with its file name.
Prints "FAIL ..." for each fault and fails when there is one.
  tests/release/winget_check.py <manifest folder> [--installer <setup.exe>]
"""
import argparse
import hashlib
import json
import os
import re
import sys

import jsonschema
import yaml

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCHEMAS = os.path.join(ROOT, "schemas", "winget")
INSTALLER_NSI = os.path.join(ROOT, "packaging", "windows", "installer.nsi")


class Check:
    def __init__(self):
        self.faults = []

    def fail(self, text):
        self.faults.append(text)
        print("FAIL " + text)

    def expect(self, condition, text):
        if not condition:
            self.fail(text)
        return condition


def installer_defines():
    defines = {}
    with open(INSTALLER_NSI, encoding="utf-8") as script:
        for line in script:
            match = re.match(r'^!define\s+(\w+)\s+"([^"]*)"', line)
            if match:
                defines[match.group(1)] = match.group(2)
    return defines


def schema_errors(manifest):
    """The schema's complaints about one manifest, or a reason there is no schema."""
    kind = manifest.get("ManifestType")
    version = manifest.get("ManifestVersion")
    path = os.path.join(SCHEMAS, "manifest.%s.%s.json" % (kind, version))
    if not isinstance(kind, str) or not isinstance(version, str) or not os.path.isfile(path):
        return ["no schema for ManifestType %r, ManifestVersion %r" % (kind, version)]
    with open(path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    return [
        "%s: %s" % ("/".join(str(p) for p in error.absolute_path) or "(top)", error.message)
        for error in sorted(validator.iter_errors(manifest), key=lambda e: list(map(str, e.absolute_path)))
    ]


def load(folder, check):
    """{file name: manifest} of the folder's .yaml files."""
    manifests = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".yaml"):
            check.fail("%s is not a manifest (.yaml)" % name)
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            try:
                manifest = yaml.safe_load(f)
            except yaml.YAMLError as error:
                check.fail("%s is not YAML: %s" % (name, error))
                continue
        if check.expect(isinstance(manifest, dict), "%s is not a mapping" % name):
            manifests[name] = manifest
    return manifests


def check_folder(folder, installer=None):
    check = Check()
    manifests = load(folder, check)
    by_type = {}
    for name, manifest in manifests.items():
        for error in schema_errors(manifest):
            check.fail("%s: %s" % (name, error))
        by_type.setdefault(manifest.get("ManifestType"), []).append((name, manifest))
    complete = True
    for kind in ("version", "installer", "defaultLocale"):
        complete &= check.expect(len(by_type.get(kind, [])) == 1, "not exactly one %s manifest" % kind)
    if not complete:
        return check.faults
    version_name, version = by_type["version"][0]
    installer_name, installer_manifest = by_type["installer"][0]
    locales = by_type["defaultLocale"] + by_type.get("locale", [])

    identifier = version.get("PackageIdentifier")
    for name, manifest in manifests.items():
        for key in ("PackageIdentifier", "PackageVersion", "ManifestVersion"):
            check.expect(
                manifest.get(key) == version.get(key),
                "%s: %s %r is not the version manifest's %r" % (name, key, manifest.get(key), version.get(key)),
            )
    check.expect(version_name == "%s.yaml" % identifier, "%s is not named %s.yaml" % (version_name, identifier))
    check.expect(
        installer_name == "%s.installer.yaml" % identifier,
        "%s is not named %s.installer.yaml" % (installer_name, identifier),
    )
    tags = set()
    for name, manifest in locales:
        tag = manifest.get("PackageLocale")
        tags.add(tag)
        check.expect(name == "%s.locale.%s.yaml" % (identifier, tag), "%s is not named for its locale %s" % (name, tag))
        check.expect(manifest.get("License") == "MIT", "%s: License is not MIT" % name)
    default_name, default = by_type["defaultLocale"][0]
    check.expect(version.get("DefaultLocale") == "ja-JP", "%s: DefaultLocale is not ja-JP" % version_name)
    check.expect(
        default.get("PackageLocale") == version.get("DefaultLocale"),
        "%s: the default locale %r is not the version manifest's DefaultLocale %r"
        % (default_name, default.get("PackageLocale"), version.get("DefaultLocale")),
    )
    check.expect("en-US" in tags, "no en-US locale")
    check.expect(len(tags) == len(locales), "a locale appears twice")

    nsi = installer_defines()
    m = installer_manifest
    entries = m.get("Installers") or []
    for entry in entries:
        kind = entry.get("InstallerType", m.get("InstallerType"))
        check.expect(kind == "nullsoft", "%s: InstallerType %r, not nullsoft" % (installer_name, kind))
        upgrade = entry.get("UpgradeBehavior", m.get("UpgradeBehavior"))
        check.expect(upgrade == "install", "%s: UpgradeBehavior %r, not install" % (installer_name, upgrade))
        code = entry.get("ProductCode", m.get("ProductCode"))
        check.expect(
            code == nsi["PRODUCT_KEY"],
            "%s: ProductCode %r is not the installer's Uninstall key %r" % (installer_name, code, nsi["PRODUCT_KEY"]),
        )
        switches = dict(m.get("InstallerSwitches") or {})
        switches.update(entry.get("InstallerSwitches") or {})
        check.expect(switches.get("Silent") == "/S", "%s: the silent switch is not /S" % installer_name)
        check.expect(
            switches.get("InstallLocation") == "/D=<INSTALLPATH>",
            "%s: the folder switch is not /D=<INSTALLPATH>" % installer_name,
        )
        scope = entry.get("Scope")
        want = {"user": "/CURRENTUSER", "machine": "/ALLUSERS"}.get(scope)
        check.expect(
            want is not None and switches.get("Custom") == want,
            "%s: the %r installer's switch %r is not %r" % (installer_name, scope, switches.get("Custom"), want),
        )
        if installer:
            digest = hashlib.sha256(open(installer, "rb").read()).hexdigest()
            check.expect(
                str(entry.get("InstallerSha256", "")).lower() == digest,
                "%s: InstallerSha256 %s is not the SHA-256 of %s (%s)"
                % (installer_name, entry.get("InstallerSha256"), os.path.basename(installer), digest.upper()),
            )
            check.expect(
                str(entry.get("InstallerUrl", "")).endswith("/" + os.path.basename(installer)),
                "%s: InstallerUrl %s does not name %s"
                % (installer_name, entry.get("InstallerUrl"), os.path.basename(installer)),
            )
    scopes = sorted(str(entry.get("Scope")) for entry in entries)
    check.expect(scopes == ["machine", "user"], "%s: the scopes are %s, not one user and one machine" % (installer_name, scopes))
    arp = m.get("AppsAndFeaturesEntries") or []
    check.expect(len(arp) == 1, "%s: not one AppsAndFeaturesEntries entry" % installer_name)
    for entry in arp:
        for key, want in (
            ("DisplayName", nsi["PRODUCT_NAME"]),
            ("Publisher", nsi["PUBLISHER"]),
            ("DisplayVersion", m.get("PackageVersion")),
            ("ProductCode", nsi["PRODUCT_KEY"]),
        ):
            check.expect(
                entry.get(key) == want,
                "%s: the Apps & features %s %r is not %r, which the installer writes"
                % (installer_name, key, entry.get(key), want),
            )
    return check.faults


def main():
    parser = argparse.ArgumentParser(description="Checks the winget manifest of the release.")
    parser.add_argument("folder")
    parser.add_argument("--installer")
    args = parser.parse_args()
    faults = check_folder(args.folder, args.installer)
    if faults:
        sys.exit(1)
    print("ok %s: the winget manifest is valid%s" % (args.folder, " and names the installer" if args.installer else ""))


if __name__ == "__main__":
    main()
