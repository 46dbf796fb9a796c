#!/usr/bin/env python3
"""Fails when the packer carries a part of the engine it must not link.

  check-packer-symbols.py QVPACK [NM]

The packer compiles a game's code with the runner's compiler, model and built-in names
(runner/names/), and links no layer above the model: none of the runner's start-up, main
loop, built-in handlers, room drawing, sound engine or windows. It reads the defined
functions of QVPACK (nm -C) and fails on any named in FORBIDDEN; it fails too when a
function every packer has is missing (a stripped file or a failed nm would otherwise
pass).
"""
import re
import subprocess
import sys

# What the packer needs, and so has whatever it links.
REQUIRED = ["qv::CompileScript(int)", "qv::RegisterBuiltinNames()"]

# One pattern a part: the first function that would bring the rest.
FORBIDDEN = {
    "the main loop": r"qv::(RunGame|RunMainLoop|RunSingleStep|PerformStep)\(\)",
    "the runner's start-up": r"qv::(RunnerMain\(int, char\*\*\)|LoadAndRunGame\(\)|InstallSeams\(\))",
    "drawing rooms": r"qv::DrawRoom\(\)",
    "the built-ins' handlers": r"qv::(RegisterAllBuiltinFunctions|RegisterGraphicsFunctions|InitializeVariableBuiltInUnit)\(\)",
    "the sound engine": r"qv::(PlaySoundSample\(int, bool\)|InstallSoundSamples\(\)|InitSoundSystem\(qv::TRunnerForm\*\))",
    "the runner's windows": r"qv::(ShowGameInfo|InstallErrorWindow)\(\)",
}


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    nm = sys.argv[2] if len(sys.argv) > 2 else "nm"
    listed = subprocess.run([nm, "-C", "--defined-only", sys.argv[1]], check=True, capture_output=True, text=True)
    names = {line.split(" ", 2)[2] for line in listed.stdout.splitlines() if line.count(" ") >= 2}
    failed = False
    for name in REQUIRED:
        if name not in names:
            print(f"error: {sys.argv[1]} does not define {name}: not the packer, or nm read nothing")
            failed = True
    for part, pattern in FORBIDDEN.items():
        found = sorted(name for name in names if re.fullmatch(pattern, name))
        if found:
            print(f"error: the packer links {part}: {', '.join(found)}")
            failed = True
    if not failed:
        print(f"{sys.argv[1]}: {len(names)} symbols, none of: {', '.join(FORBIDDEN)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
