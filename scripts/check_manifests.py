#!/usr/bin/env python3
"""Checks the package managers' manifests that scripts/package wrote into a
dist folder against each one's documented format and against the files they
describe: winget (manifest 1.6: version, installer, defaultLocale), Scoop
(App Manifests) and Chocolatey (.nuspec and chocolateyinstall.ps1).

Usage: check_manifests.py DIST VERSION URL_BASE. Exits non-zero with a line per fault."""
import hashlib
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

import yaml

SHA256 = re.compile(r"^[0-9a-fA-F]{64}$")
GUID = re.compile(r"^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$")
# Scoop's documented manifest properties (App Manifests, required and optional).
SCOOP_KEYS = {"version", "description", "homepage", "license", "url", "hash", "architecture", "extract_dir",
              "extract_to", "bin", "shortcuts", "persist", "notes", "depends", "suggest", "env_add_path",
              "env_set", "installer", "uninstaller", "pre_install", "post_install", "pre_uninstall",
              "post_uninstall", "checkver", "autoupdate", "innosetup", "cookie", "psmodule", "##", "$schema"}
SCOOP_ARCH_KEYS = {"url", "hash", "extract_dir", "extract_to", "bin", "shortcuts", "installer", "uninstaller",
                   "pre_install", "post_install", "env_add_path", "env_set", "checkver", "autoupdate"}
NUSPEC_NS = "http://schemas.microsoft.com/packaging/2015/06/nuspec.xsd"


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def check_winget(dist, version, url_base, msi, faults):
    folder = dist / "winget"
    manifests = {}
    for name, kind in (("Brindel.Dormero.yaml", "version"), ("Brindel.Dormero.installer.yaml", "installer"),
                       ("Brindel.Dormero.locale.en-US.yaml", "defaultLocale")):
        m = yaml.safe_load((folder / name).read_text(encoding="utf-8"))
        manifests[kind] = m
        if m.get("ManifestType") != kind or m.get("ManifestVersion") != "1.6.0":
            faults.append(f"winget {name}: ManifestType {kind} and ManifestVersion 1.6.0 expected")
        if m.get("PackageIdentifier") != "Brindel.Dormero" or str(m.get("PackageVersion")) != version:
            faults.append(f"winget {name}: PackageIdentifier or PackageVersion is not Brindel.Dormero {version}")
    inst = manifests["installer"]
    switches = inst.get("InstallerSwitches", {})
    for mode in ("Silent", "SilentWithProgress"):
        if "/norestart" not in switches.get(mode, "").split():
            faults.append(f"winget installer: {mode} lacks /norestart")
    if not GUID.match(str(inst.get("ProductCode", ""))):
        faults.append("winget installer: ProductCode is no GUID")
    entries = inst.get("AppsAndFeaturesEntries", [])
    if not entries or str(entries[0].get("DisplayVersion")) != version:
        faults.append(f"winget installer: AppsAndFeaturesEntries DisplayVersion is not {version}")
    installers = inst.get("Installers", [])
    if len(installers) != 1:
        faults.append("winget installer: one installer expected")
    else:
        i = installers[0]
        if i.get("InstallerUrl") != f"{url_base}/{msi.name}":
            faults.append("winget installer: InstallerUrl does not name the MSI")
        if str(i.get("InstallerSha256", "")).upper() != sha256(msi).upper():
            faults.append("winget installer: InstallerSha256 is not the MSI's")
    locale = manifests["defaultLocale"]
    for key in ("PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"):
        if not locale.get(key):
            faults.append(f"winget defaultLocale: {key} missing")


def check_scoop(dist, version, url_base, zip_path, faults):
    m = json.loads((dist / "scoop" / "dormero.json").read_text(encoding="utf-8"))
    for key in sorted(set(m) - SCOOP_KEYS):
        faults.append(f"scoop: {key} is no manifest property")
    for key in ("version", "description", "homepage", "license"):
        if not isinstance(m.get(key), str) or not m[key]:
            faults.append(f"scoop: {key} missing")
    if m.get("version") != version:
        faults.append(f"scoop: version is not {version}")
    arch = m.get("architecture", {})
    for name in sorted(set(arch) - {"32bit", "64bit", "arm64"}):
        faults.append(f"scoop: architecture {name} is none of 32bit, 64bit, arm64")
    target = arch.get("64bit", m)
    for key in sorted(set(arch.get("64bit", {})) - SCOOP_ARCH_KEYS):
        faults.append(f"scoop: architecture.64bit.{key} is no per-architecture property")
    if target.get("url") != f"{url_base}/{zip_path.name}":
        faults.append("scoop: url does not name the portable zip")
    digest = str(target.get("hash", ""))
    if digest.startswith("sha256:"):
        digest = digest[len("sha256:"):]
    if not SHA256.match(digest) or digest.lower() != sha256(zip_path):
        faults.append("scoop: hash is not the zip's SHA-256")
    names = set(zipfile.ZipFile(zip_path).namelist())
    root = m.get("extract_dir", "")
    if root and not any(n.startswith(f"{root}/") for n in names):
        faults.append(f"scoop: extract_dir {root} is not a folder of the zip")

    def in_zip(path):
        return (f"{root}/{path}" if root else path) in names

    def entries(value):  # a string, or a list of strings and [target, alias, args] lists
        if isinstance(value, str):
            return [[value]]
        return [[v] if isinstance(v, str) else v for v in value]

    for entry in entries(m.get("bin", [])):
        if not entry or not isinstance(entry[0], str) or not in_zip(entry[0]):
            faults.append(f"scoop: bin {entry} names no file of the zip")
    for entry in m.get("shortcuts", []):
        if not isinstance(entry, list) or len(entry) < 2 or not in_zip(entry[0]):
            faults.append(f"scoop: shortcut {entry} is not [file of the zip, name]")


def check_chocolatey(dist, version, url_base, msi, faults):
    folder = dist / "chocolatey"
    nuspec = ET.parse(folder / "dormero.nuspec").getroot()
    if nuspec.tag != f"{{{NUSPEC_NS}}}package":
        faults.append("chocolatey: the nuspec's root is not <package> of the 2015/06 nuspec namespace")
    meta = nuspec.find(f"{{{NUSPEC_NS}}}metadata")
    get = lambda k: (meta.findtext(f"{{{NUSPEC_NS}}}{k}") or "") if meta is not None else ""
    for key in ("id", "version", "authors", "description"):
        if not get(key).strip():
            faults.append(f"chocolatey: <{key}> missing")
    if not re.fullmatch(r"[a-z0-9][a-z0-9.-]*", get("id")):
        faults.append("chocolatey: the id is not lower-case letters, digits, dots and hyphens")
    if get("version") != version:
        faults.append(f"chocolatey: version is not {version}")
    if len(get("description")) > 4000 or len(get("summary")) > 4000:
        faults.append("chocolatey: description or summary longer than 4000 characters")
    script = (folder / "tools" / "chocolateyinstall.ps1").read_text(encoding="utf-8")
    values = dict(re.findall(r"^\s*(\w+)\s*=\s*'([^']*)'", script, re.M))
    if values.get("url64bit") != f"{url_base}/{msi.name}":
        faults.append("chocolatey: url64bit does not name the MSI")
    if values.get("checksum64", "").upper() != sha256(msi).upper() or values.get("checksumType64") != "sha256":
        faults.append("chocolatey: checksum64 is not the MSI's SHA-256")
    if values.get("fileType") != "msi" or "/norestart" not in values.get("silentArgs", "").split():
        faults.append("chocolatey: an MSI with silentArgs /qn /norestart expected")
    if "Install-ChocolateyPackage" not in script:
        faults.append("chocolatey: the install script does not call Install-ChocolateyPackage")


def main(dist, version, url_base):
    dist = pathlib.Path(dist)
    msi = dist / f"Dormero-{version}-x64.msi"
    zip_path = dist / f"Dormero-{version}-portable.zip"
    faults = []
    for check, target in ((check_winget, msi), (check_scoop, zip_path), (check_chocolatey, msi)):
        try:
            check(dist, version, url_base, target, faults)
        except (OSError, ValueError, KeyError, TypeError, AttributeError, ET.ParseError, yaml.YAMLError) as e:
            faults.append(f"{check.__name__[6:]}: {e}")
    for f in faults:
        print(f"manifest fault: {f}", file=sys.stderr)
    if not faults:
        print("==> winget, Scoop and Chocolatey manifests checked", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
