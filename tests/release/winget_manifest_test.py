#!/usr/bin/env python3
"""The winget manifest (scripts/winget-manifest.py) and its check
(tests/release/winget_check.py): the manifest written for an installer passes, names the
installer's SHA-256, and each fault planted in a copy of it is refused, for its reason.
  tests/release/winget_manifest_test.py [<setup.exe>]
Without an installer, a file of test bytes stands in for it (CI gives the Windows build's).
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

import yaml

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
IDENTIFIER = "NotarexRunner.NotarexRunner"
VERSION_FILE = IDENTIFIER + ".yaml"
INSTALLER_FILE = IDENTIFIER + ".installer.yaml"
JA_FILE = IDENTIFIER + ".locale.ja-JP.yaml"
EN_FILE = IDENTIFIER + ".locale.en-US.yaml"


def edit(name, change):
    """A fault: loads the manifest `name`, lets `change` alter it, writes it back."""

    def plant(folder):
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            manifest = yaml.safe_load(f)
        change(manifest)
        with open(path, "w", encoding="utf-8") as f:
            yaml.safe_dump(manifest, f, allow_unicode=True, sort_keys=False)

    return plant


def remove(name):
    return lambda folder: os.remove(os.path.join(folder, name))


def setter(*path_and_value):
    *path, value = path_and_value

    def change(manifest):
        node = manifest
        for key in path[:-1]:
            node = node[key]
        node[path[-1]] = value

    return change


def deleter(*path):
    def change(manifest):
        node = manifest
        for key in path[:-1]:
            node = node[key]
        del node[path[-1]]

    return change


OTHER_HASH = hashlib.sha256(b"another installer").hexdigest().upper()

# (name, fault, a text the refusal must show)
FAULTS = [
    ("wrong_hash", edit(INSTALLER_FILE, setter("Installers", 0, "InstallerSha256", OTHER_HASH)), "is not the SHA-256"),
    ("hash_not_hex", edit(INSTALLER_FILE, setter("Installers", 1, "InstallerSha256", "Z" * 64)), "InstallerSha256"),
    ("missing_licence", edit(JA_FILE, deleter("License")), "'License' is a required property"),
    ("missing_url", edit(INSTALLER_FILE, deleter("Installers", 1, "InstallerUrl")), "'InstallerUrl' is a required property"),
    ("missing_hash", edit(INSTALLER_FILE, deleter("Installers", 0, "InstallerSha256")), "'InstallerSha256' is a required property"),
    ("bad_scope", edit(INSTALLER_FILE, setter("Installers", 1, "Scope", "system")), "'system' is not one of"),
    ("two_user_scopes", edit(INSTALLER_FILE, setter("Installers", 1, "Scope", "user")), "not one user and one machine"),
    ("no_machine_installer", edit(INSTALLER_FILE, lambda m: m["Installers"].pop(1)), "not one user and one machine"),
    (
        "machine_switch",
        edit(INSTALLER_FILE, setter("Installers", 1, "InstallerSwitches", "Custom", "/CURRENTUSER")),
        "switch '/CURRENTUSER' is not '/ALLUSERS'",
    ),
    ("silent_switch", edit(INSTALLER_FILE, setter("InstallerSwitches", "Silent", "/quiet")), "silent switch"),
    ("not_nullsoft", edit(INSTALLER_FILE, setter("InstallerType", "exe")), "not nullsoft"),
    ("upgrade_behaviour", edit(INSTALLER_FILE, setter("UpgradeBehavior", "uninstallPrevious")), "not install"),
    ("product_code", edit(INSTALLER_FILE, setter("ProductCode", "notarex")), "Uninstall key"),
    (
        "apps_and_features_name",
        edit(INSTALLER_FILE, setter("AppsAndFeaturesEntries", 0, "DisplayName", "notarex-runner")),
        "DisplayName 'notarex-runner'",
    ),
    ("url_not_https", edit(INSTALLER_FILE, setter("Installers", 0, "InstallerUrl", "ftp://example.invalid/a.exe")), "does not match"),
    (
        "url_other_file",
        edit(INSTALLER_FILE, setter("Installers", 0, "InstallerUrl", "https://example.invalid/other-setup.exe")),
        "does not name",
    ),
    ("release_date", edit(INSTALLER_FILE, setter("ReleaseDate", "2026-13-45")), "is not a 'date'"),
    ("locale_version", edit(EN_FILE, setter("PackageVersion", "9.9.9")), "PackageVersion '9.9.9'"),
    ("default_locale", edit(VERSION_FILE, setter("DefaultLocale", "en-US")), "DefaultLocale is not ja-JP"),
    ("no_english", remove(EN_FILE), "no en-US locale"),
    ("no_installer_manifest", remove(INSTALLER_FILE), "not exactly one installer manifest"),
    ("licence_not_mit", edit(EN_FILE, setter("License", "GPL-3.0")), "License is not MIT"),
    ("manifest_version", edit(JA_FILE, setter("ManifestVersion", "1.6.0")), "no schema"),
    ("short_description", edit(JA_FILE, setter("ShortDescription", "")), "is too short"),
]


def check(folder, installer):
    return subprocess.run(
        [sys.executable, os.path.join(ROOT, "tests", "release", "winget_check.py"), folder, "--installer", installer],
        capture_output=True,
        text=True,
    )


def main():
    work = tempfile.mkdtemp()
    try:
        if len(sys.argv) > 1:
            installer = os.path.abspath(sys.argv[1])
        else:
            installer = os.path.join(work, "notarex-runner-5.0.3-setup.exe")
            with open(installer, "wb") as f:
                f.write(b"MZ" + bytes(range(256)) * 64)
        manifest = os.path.join(work, "manifest")
        subprocess.run(
            [
                sys.executable,
                os.path.join(ROOT, "scripts", "winget-manifest.py"),
                installer,
                manifest,
                "--version",
                "5.0.3",
                "--url",
                "https://notarex-runner.invalid/download/5.0.3",
                "--release-date",
                "2026-12-14",
            ],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        passed = failed = 0

        def result(name, ok, why=""):
            nonlocal passed, failed
            if ok:
                passed += 1
                print("ok   " + name)
            else:
                failed += 1
                print("FAIL " + name + (": " + why if why else ""))

        out = check(manifest, installer)
        result("whole_manifest", out.returncode == 0, out.stdout + out.stderr)
        with open(os.path.join(manifest, INSTALLER_FILE), encoding="utf-8") as f:
            hashes = {i["InstallerSha256"] for i in yaml.safe_load(f)["Installers"]}
        digest = hashlib.sha256(open(installer, "rb").read()).hexdigest().upper()
        result("names_the_installers_hash", hashes == {digest}, "%s, not %s" % (hashes, digest))

        for name, plant, reason in FAULTS:
            copy = os.path.join(work, name)
            shutil.copytree(manifest, copy)
            plant(copy)
            out = check(copy, installer)
            refused = out.returncode != 0 and reason in out.stdout
            result(
                "refuses_" + name,
                refused,
                "exit %d, expected a refusal showing %r:\n%s" % (out.returncode, reason, out.stdout + out.stderr),
            )
        print("%d passed, %d failed" % (passed, failed))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
