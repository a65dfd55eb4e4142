#!/usr/bin/env python3
"""Checks the policy templates against each other and against the program.

Every string and presentation the ADMX names is in every ADML, every
presentation names elements the policy has, every value name the program
reads (settings/Policies.h) is one the ADMX writes, under the key it reads,
and what the policy editor offers by default is a value the program takes
(a number in its range; days that name at least one weekday).
Exits non-zero with a line per fault."""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}


# A weekly task's days: bits 1..7 (Sunday..Saturday); such a set is a valid
# monthly set too (days 1..7), so one default serves both kinds.
WEEKDAY_BITS = 0xFE


def default_faults(adml_path, ref, default, decimals):
    if ref not in decimals:
        return []
    if default is None:  # the editor's own default is 1
        default = "1"
    low, high = decimals[ref]
    value = int(default)
    if not low <= value <= high:
        return [f"{adml_path}: {ref}'s default {value} is outside {low}..{high}"]
    if ref == "TaskDays" and (value & WEEKDAY_BITS == 0 or value & ~WEEKDAY_BITS):
        return [f"{adml_path}: TaskDays' default {value} names no weekday: the task it makes is refused"]
    return []


def main(folder):
    root = pathlib.Path(folder)
    faults = []
    admx_text = (root / "Dormero.admx").read_text(encoding="utf-8")
    admx = ET.fromstring(admx_text)
    strings = set(re.findall(r"\$\(string\.([A-Za-z0-9_]+)\)", admx_text))
    presentations = set(re.findall(r"\$\(presentation\.([A-Za-z0-9_]+)\)", admx_text))
    elements = {}
    decimals = {}  # element id -> (min, max)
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
            if el.tag == f"{{{NS['p']}}}decimal":
                decimals[el.get("id")] = (int(el.get("minValue", "0")), int(el.get("maxValue", "4294967295")))
        # "Absent" means the user's own reminder: only a policy of its own can leave it out.
        if "TaskReminder" in ids and len(ids) > 1:
            faults.append(f"policy {policy.get('name')}: TaskReminder shares it, so it cannot be left to the user")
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
            for box in shown[name].iterfind("p:decimalTextBox", NS):
                faults += default_faults(adml_path, box.get("refId"), box.get("defaultValue"), decimals)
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
