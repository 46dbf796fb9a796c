#!/usr/bin/env python3
"""Fails when the packer carries a part of the engine it must not link.

  check-packer-symbols.py QVPACK [NM]
  check-packer-symbols.py --runner QVRUNNER [NM]

The packer compiles a game's code with the runner's compiler, model and built-in names
(runner/names/), and links no layer above the model: none of the drawing device and the
game window, the runner's start-up, main loop, built-in handlers, room drawing, sound
engine or windows. It reads the defined functions of QVPACK (nm -C) and fails on any
named in FORBIDDEN; it fails too when a function every packer has is missing (a stripped
file or a failed nm would otherwise pass).

With --runner it checks the patterns instead: the runner has every part, so it fails
when a part's pattern names no function of QVRUNNER (a function renamed or gone would
otherwise let that part come back unseen).
"""
import re
import subprocess
import sys

# What the packer needs, and so has whatever it links.
REQUIRED = ["qv::CompileScript(int)", "qv::RegisterBuiltinNames()"]

# One pattern a part: the first function that would bring the rest.
FORBIDDEN = {
    "the drawing device": r"qv::(InitDirect3D\(.*\)|CreateTextureFrom\w+\(.*\)|DrawTexture\w*\(.*\)|InstallImageTextures\(\))",
    "the game window": r"qv::(InitGameWindow\(platform::Form\*\)|GetWindowViewsMouse[XY]\(\))",
    "the main loop": r"qv::(RunGame|RunMainLoop|RunSingleStep|PerformStep)\(\)",
    "the runner's start-up": r"qv::(RunnerMain\(int, char\*\*\)|LoadAndRunGame\(\)|InstallSeams\(\))",
    "drawing rooms": r"qv::DrawRoom\(\)",
    "the built-ins' handlers": r"qv::(RegisterAllBuiltinFunctions|RegisterGraphicsFunctions|InitializeVariableBuiltInUnit)\(\)",
    "the sound engine": r"qv::(PlaySoundSample\(int, bool\)|InstallSoundSamples\(\)|InitSoundSystem\(qv::TRunnerForm\*\))",
    "the runner's windows": r"qv::(ShowGameInfo|InstallErrorWindow)\(\)",
}


def defined_functions(path, nm):
    listed = subprocess.run([nm, "-C", "--defined-only", path], check=True, capture_output=True, text=True)
    return {line.split(" ", 2)[2] for line in listed.stdout.splitlines() if line.count(" ") >= 2}


def found_in(names, pattern):
    return sorted(name for name in names if re.fullmatch(pattern, name))


def check_runner(path, nm):
    names = defined_functions(path, nm)
    missing = [part for part, pattern in FORBIDDEN.items() if not found_in(names, pattern)]
    for part in missing:
        print(f"error: {path} has no function of {part}: its pattern is stale ({FORBIDDEN[part]})")
    if not missing:
        print(f"{path}: has every part: {', '.join(FORBIDDEN)}")
    return 1 if missing else 0


def main():
    args = sys.argv[1:]
    runner = args[:1] == ["--runner"]
    if runner:
        args = args[1:]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    nm = args[1] if len(args) > 1 else "nm"
    if runner:
        return check_runner(args[0], nm)
    names = defined_functions(args[0], nm)
    failed = False
    for name in REQUIRED:
        if name not in names:
            print(f"error: {args[0]} does not define {name}: not the packer, or nm read nothing")
            failed = True
    for part, pattern in FORBIDDEN.items():
        found = found_in(names, pattern)
        if found:
            print(f"error: the packer links {part}: {', '.join(found)}")
            failed = True
    if not failed:
        print(f"{args[0]}: {len(names)} symbols, none of: {', '.join(FORBIDDEN)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
