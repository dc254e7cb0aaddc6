#!/usr/bin/env python3
"""Checks the direction of the project's includes: no cycle between source units (a header and its source
file count as one unit, so a header that includes B while B's source uses A's is a cycle too), and no
include from a lower layer back up. Prints each finding and exits 1 when there is any."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# What each folder may include besides itself. The portable part of a folder never includes its Windows,
# fake or headless part; those may include the portable part.
MAY_INCLUDE = {
    "platform": set(),
    "platform/win32": {"platform"},
    "platform/fake": {"platform"},
    "core": {"platform"},
    "widgets": {"platform"},
    "widgets/win32": {"widgets", "platform", "platform/win32"},
    "widgets/headless": {"widgets", "platform"},
    "practice_window": {"widgets", "core", "platform"},
    "installer": {"practice_window", "widgets", "widgets/win32", "core", "platform", "platform/win32"},
    "editor": {"practice_window", "widgets", "widgets/win32", "core", "platform", "platform/win32"},
    "standin": {"core", "platform", "platform/win32"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = pathlib.PurePosixPath(path).parts[:-1]
    return "/".join(parts)


def main():
    units = {}  # unit -> set of units it includes
    findings = []
    for folder in MAY_INCLUDE:
        for source in sorted((ROOT / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            name = source.relative_to(ROOT).as_posix()
            unit = name.rsplit(".", 1)[0]
            targets = units.setdefault(unit, set())
            for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if not (ROOT / included).exists():
                    continue
                target_folder = folder_of(included)
                if target_folder != folder and target_folder not in MAY_INCLUDE[folder]:
                    findings.append(f"{name} includes {included}: {folder}/ may not include {target_folder}/")
                target = included.rsplit(".", 1)[0]
                if target != unit:
                    targets.add(target)

    # Tarjan's strongly connected components: any with more than one unit is a cycle.
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for target in units.get(unit, ()):
            if target not in index:
                visit(target)
                low[unit] = min(low[unit], low[target])
            elif target in on_stack:
                low[unit] = min(low[unit], index[target])
        if low[unit] == index[unit]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == unit:
                    break
            if len(component) > 1:
                findings.append("include cycle: " + " <-> ".join(sorted(component)))

    sys.setrecursionlimit(10000)
    for unit in sorted(units):
        if unit not in index:
            visit(unit)

    for finding in findings:
        print("includes: " + finding)
    print(f"includes: {len(units)} units, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
