#!/usr/bin/env python3
"""Checks the policy templates against each other and against the program.

Every string and presentation the ADMX names is in every ADML, every
presentation names elements the policy has, and every value name the program
reads (settings/Policies.h) is one the ADMX writes, under the key it reads.
Exits non-zero with a line per fault."""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}


def main(folder):
    root = pathlib.Path(folder)
    faults = []
    admx_text = (root / "Dormero.admx").read_text(encoding="utf-8")
    admx = ET.fromstring(admx_text)
    strings = set(re.findall(r"\$\(string\.([A-Za-z0-9_]+)\)", admx_text))
    presentations = set(re.findall(r"\$\(presentation\.([A-Za-z0-9_]+)\)", admx_text))
    elements = {}
    value_names = set()
    keys = set()
    for policy in admx.iterfind(".//p:policy", NS):
        keys.add(policy.get("key"))
        if policy.get("valueName"):
            value_names.add(policy.get("valueName"))
        ids = set()
        for el in policy.iterfind("p:elements/*", NS):
            ids.add(el.get("id"))
            value_names.add(el.get("valueName"))
        m = re.match(r"\$\(presentation\.(.+)\)", policy.get("presentation") or "")
        if m:
            elements[m.group(1)] = ids

    admls = sorted(root.glob("*/Dormero.adml"))
    if {p.parent.name for p in admls} != {"en-US", "de-DE", "zh-CN"}:
        faults.append(f"ADML languages: {[p.parent.name for p in admls]}")
    for adml_path in admls:
        adml = ET.parse(adml_path).getroot()
        have = {s.get("id") for s in adml.iterfind(".//p:stringTable/p:string", NS)}
        for missing in sorted(strings - have):
            faults.append(f"{adml_path}: no string {missing}")
        for extra in sorted(have - strings):
            faults.append(f"{adml_path}: string {extra} is not used")
        shown = {p.get("id"): p for p in adml.iterfind(".//p:presentationTable/p:presentation", NS)}
        for name in sorted(presentations):
            if name not in shown:
                faults.append(f"{adml_path}: no presentation {name}")
                continue
            refs = {c.get("refId") for c in shown[name]}
            if refs != elements.get(name, set()):
                faults.append(f"{adml_path}: presentation {name} shows {sorted(refs)}, "
                              f"the policy has {sorted(elements.get(name, set()))}")

    header = (pathlib.Path(__file__).resolve().parent.parent / "settings" / "Policies.h").read_text(encoding="utf-8")
    program_names = set(re.findall(r'inline constexpr wchar_t k\w+\[\] = L"(\w+)";', header))
    program_key = re.search(r'kPolicyKey\[\] = L"([^"]+)"', header).group(1).replace("\\\\", "\\")
    for name in sorted(program_names ^ value_names):
        side = "the program reads" if name in program_names else "the templates write"
        faults.append(f"value {name}: only {side} it")
    if keys != {program_key}:
        faults.append(f"templates write under {sorted(keys)}, the program reads {program_key}")

    for f in faults:
        print("policy templates:", f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
