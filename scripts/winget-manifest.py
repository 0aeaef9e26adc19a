#!/usr/bin/env python3
"""Writes the winget manifest of the Windows installer (scripts/release.sh: dist/winget/),
the multi-file form of manifest version 1.12.0 that winget-pkgs takes:
  <id>.yaml                  version: the package's identifier and version, the default
                             locale ja-JP
  <id>.installer.yaml        installer: nullsoft, x64, a per-user (/CURRENTUSER) and an
                             all-users (/ALLUSERS, elevated by winget) installer of the one
                             setup.exe, its URL and SHA-256, /S and /D=<INSTALLPATH>, the
                             Apps & features entry as the installer writes it (its key is
                             the ProductCode), upgrades by installing over
  <id>.locale.ja-JP.yaml     defaultLocale: publisher, name, licence, descriptions, tags
  <id>.locale.en-US.yaml     locale: the same in English
The product's name, its Uninstall key and the publisher are read from
packaging/windows/installer.nsi, so that the manifest names what the installer writes.
tests/release/winget_check.py checks the files against the schemas in schemas/winget/.
  scripts/winget-manifest.py <setup.exe> <out folder> --version V --url BASE
      [--release-date YYYY-MM-DD]
BASE is the address the release's files are published at; the installer's URL is
BASE/<file name of setup.exe>.
"""
import argparse
import hashlib
import os
import re
import sys

import yaml

PACKAGE_IDENTIFIER = "NotarexRunner.NotarexRunner"
MANIFEST_VERSION = "1.12.0"
DEFAULT_LOCALE = "ja-JP"
INSTALLER_NSI = os.path.join(os.path.dirname(__file__), "..", "packaging", "windows", "installer.nsi")

TAGS = ["midi", "mus", "music", "converter", "notarex", "japanese"]
TEXTS = {
    "ja-JP": {
        "ShortDescription": "MIDI ファイルを .mus の音名リストに変換するコンバーター notarex のフロントエンド",
        "Description": (
            "Standard MIDI File をリストに集め、コンバーター notarex で一度に .mus の音名リスト"
            "(イタリア式、英米式、ドイツ式の音名)に変換する、日本語の画面の小さなデスクトップ"
            "プログラムです。プログラムのアイコンにドロップしたファイルは、ウィンドウを開かずに"
            "変換されます。コンバーター notarex とユーザーガイドが同梱されています。"
        ),
    },
    "en-US": {
        "ShortDescription": "Front-end for the MIDI to .mus converter notarex",
        "Description": (
            "A small desktop program with a Japanese user interface (notarex実行ツール) that "
            "collects Standard MIDI Files in a list and converts them all at once with the "
            "converter notarex, into .mus note lists in Italian, English/American or German "
            "note names. Files dropped on its icon are converted without a window. The "
            "converter notarex and the user guide come with it."
        ),
    },
}


def installer_defines(path=INSTALLER_NSI):
    """The !define values of the installer script: {name: value}."""
    defines = {}
    with open(path, encoding="utf-8") as script:
        for line in script:
            match = re.match(r'^!define\s+(\w+)\s+"([^"]*)"', line)
            if match:
                defines[match.group(1)] = match.group(2)
    return defines


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def manifests(installer, version, base_url, release_date):
    """{file name: manifest (dict)} of the installer."""
    nsi = installer_defines()
    product_name = nsi["PRODUCT_NAME"]
    product_key = nsi["PRODUCT_KEY"]
    publisher = nsi["PUBLISHER"]
    url = base_url.rstrip("/") + "/" + os.path.basename(installer)
    sha256 = sha256_of(installer)
    head = {"PackageIdentifier": PACKAGE_IDENTIFIER, "PackageVersion": version}
    tail = {"ManifestVersion": MANIFEST_VERSION}

    installer_manifest = dict(head)
    installer_manifest.update(
        {
            "Platform": ["Windows.Desktop"],
            "MinimumOSVersion": "10.0.0.0",
            "InstallerType": "nullsoft",
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            # NSIS's own switches: /S is silent, /D= (winget puts it last) the folder.
            "InstallerSwitches": {
                "Silent": "/S",
                "SilentWithProgress": "/S",
                "InstallLocation": "/D=<INSTALLPATH>",
            },
            # The installer uninstalls an earlier installation of the same kind itself,
            # keeping the settings file.
            "UpgradeBehavior": "install",
            "ProductCode": product_key,
        }
    )
    if release_date:
        installer_manifest["ReleaseDate"] = release_date
    installer_manifest["AppsAndFeaturesEntries"] = [
        {
            "DisplayName": product_name,
            "Publisher": publisher,
            "DisplayVersion": version,
            "ProductCode": product_key,
        }
    ]
    installer_manifest["Installers"] = [
        {
            "Architecture": "x64",
            "Scope": "user",
            "InstallerUrl": url,
            "InstallerSha256": sha256,
            "InstallerSwitches": {"Custom": "/CURRENTUSER"},
        },
        {
            # winget elevates before starting it: the installer then does not start
            # itself again elevated (and end the process winget waits for).
            "Architecture": "x64",
            "Scope": "machine",
            "InstallerUrl": url,
            "InstallerSha256": sha256,
            "InstallerSwitches": {"Custom": "/ALLUSERS"},
            "ElevationRequirement": "elevationRequired",
        },
    ]
    installer_manifest["ManifestType"] = "installer"
    installer_manifest.update(tail)

    def locale(tag, manifest_type, name):
        manifest = dict(head)
        manifest.update(
            {
                "PackageLocale": tag,
                "Publisher": publisher,
                "PackageName": name,
                "Moniker": product_key,
                "License": "MIT",
                "Copyright": "Copyright (C) 2026 " + publisher,
                "ShortDescription": TEXTS[tag]["ShortDescription"],
                "Description": TEXTS[tag]["Description"],
                "Tags": TAGS,
                "ManifestType": manifest_type,
            }
        )
        if manifest_type == "locale":
            del manifest["Moniker"]  # only the default locale has one
        manifest.update(tail)
        return manifest

    version_manifest = dict(head)
    version_manifest.update({"DefaultLocale": DEFAULT_LOCALE, "ManifestType": "version"})
    version_manifest.update(tail)
    return {
        PACKAGE_IDENTIFIER + ".yaml": version_manifest,
        PACKAGE_IDENTIFIER + ".installer.yaml": installer_manifest,
        PACKAGE_IDENTIFIER + ".locale.ja-JP.yaml": locale("ja-JP", "defaultLocale", product_name),
        PACKAGE_IDENTIFIER + ".locale.en-US.yaml": locale("en-US", "locale", product_name + " (notarex runner)"),
    }


def write(out, files):
    os.makedirs(out, exist_ok=True)
    for name, manifest in files.items():
        schema = "https://aka.ms/winget-manifest.%s.%s.schema.json" % (manifest["ManifestType"], MANIFEST_VERSION)
        text = "# yaml-language-server: $schema=%s\n\n" % schema
        text += yaml.safe_dump(manifest, allow_unicode=True, sort_keys=False, width=1000)
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def main():
    parser = argparse.ArgumentParser(description="Writes the winget manifest of the installer.")
    parser.add_argument("installer")
    parser.add_argument("out")
    parser.add_argument("--version", required=True)
    parser.add_argument("--url", required=True, help="where the release's files are published")
    parser.add_argument("--release-date", help="YYYY-MM-DD")
    args = parser.parse_args()
    if not re.match(r"^[Hh][Tt][Tt][Pp][Ss]?://.+", args.url):
        sys.exit("winget-manifest: the URL must be http(s): %s" % args.url)
    files = manifests(args.installer, args.version, args.url, args.release_date)
    write(args.out, files)
    print("winget-manifest: %s (%s %s)" % (args.out, PACKAGE_IDENTIFIER, args.version))


if __name__ == "__main__":
    main()
