#!/usr/bin/env python3
"""Checks that ResetRunner() (runner/game/Runner_Reset.cpp) resets every record: each
object declared `extern RType Name;` in a header of runner/, whose record type has a
`Reset` member, must be reset there by `Name.Reset()`, or be named in COVERED below
with the routine that resets it (and that routine must be called there). A record
added without its reset fails the check.

  check-reset.py              check this checkout; exit 1 on a record left out
  check-reset.py --root DIR   check the tree at DIR instead (the check's tests)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if "--root" in sys.argv:
    ROOT = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])

# Records reset through a routine of their unit rather than their own Reset.
COVERED = {"UserConstants": "ClearUserConstants"}

RECORD = re.compile(r"^struct (R\w+)[^;{]*\{(.*?)^\};", re.S | re.M)
OBJECT = re.compile(r"^extern (R\w+) (\w+);", re.M)


def strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def main():
    resettable, objects = set(), []
    for folder, _, files in os.walk(os.path.join(ROOT, "runner")):
        for name in sorted(files):
            if not name.endswith(".h"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = strip_comments(f.read())
            for record, body in RECORD.findall(text):
                if re.search(r"\bvoid Reset\(\)", body):
                    resettable.add(record)
            for record, obj in OBJECT.findall(text):
                objects.append((record, obj, os.path.relpath(path, ROOT)))
    reset_file = os.path.join(ROOT, "runner", "game", "Runner_Reset.cpp")
    with open(reset_file, encoding="utf-8") as f:
        reset = strip_comments(f.read())

    problems = []
    for record, obj, where in sorted(objects, key=lambda o: o[1]):
        if record not in resettable:
            continue
        if re.search(rf"\b{obj}\.Reset\(\)", reset):
            continue
        routine = COVERED.get(obj)
        if routine and re.search(rf"\b{routine}\(\)", reset):
            continue
        how = f"{routine}()" if routine else f"{obj}.Reset()"
        problems.append(f"{where}: {record} {obj} is not reset by ResetRunner ({how} missing)")
    declared = {obj for _, obj, _ in objects}
    for obj in sorted(COVERED):
        if obj not in declared:
            problems.append(f"check-reset.py names {obj}, which no header declares any more")
    for p in problems:
        print("error: " + p)
    checked = sum(1 for record, obj, _ in objects if record in resettable)
    print(f"records with a reset: {checked}, left out of ResetRunner: {len(problems)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
