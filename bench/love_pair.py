#!/usr/bin/env python3
"""Runs the runner's side of a scene and LOVE's twin of it alternately and prints both
costs and their ratio (ours / LOVE's: above 1 is slower).

Each side is a command that draws exactly FRAMES frames of the scene when the variable
FRAMES (and QV_FRAMES, for the benchmarks) is set in its environment. The processor time
of a frame (user + system, all threads) is the difference between a run of many frames
and a run of few, divided by the frames between them, so the start-up and the scene's
set-up cancel out. Both run on the same cores (taskset), with the same number of
llvmpipe rasterizer threads, under SDL's offscreen video (no X server whose time would
be left out or counted for one side only), rounds alternating, and the medians are
compared. Wall-clock frame rates of the long runs are printed too; on a busy machine
they swing with the load, the processor time much less. With --unit, FRAMES counts
something else (pictures loaded, say), and the peak resident memory that each one adds
(the same difference of the two runs' peaks) is printed too.

  love_pair.py NAME --ours "CMD ARGS" --love "CMD ARGS" [--few N] [--many N] [--rounds N]
               [--unit WORD]
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


def run(cmd, frames, env_extra):
    env = dict(os.environ, FRAMES=str(frames), QV_FRAMES=str(frames), **env_extra)
    start = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{shlex.join(cmd)} with {frames} frames ended with status {status}")
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("name")
    ap.add_argument("--ours", type=shlex.split, required=True)
    ap.add_argument("--love", type=shlex.split, required=True)
    ap.add_argument("--few", type=int, default=2)
    ap.add_argument("--many", type=int, default=42)
    ap.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", "5")))
    ap.add_argument("--cores", default=os.environ.get("CORES", "2,3"))
    ap.add_argument("--unit", default=None, help="what FRAMES counts, if not frames")
    args = ap.parse_args()

    threads = str(len([c for part in args.cores.split(",") for c in range(
        int(part.split("-")[0]), int(part.split("-")[-1]) + 1)]))
    env = {"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null",
           "LP_NUM_THREADS": threads, "vblank_mode": "0"}
    sides = {"runner": ["taskset", "-c", args.cores] + args.ours,
             "LOVE": ["taskset", "-c", args.cores] + args.love}
    extra = args.many - args.few
    per_frame = {name: [] for name in sides}
    fps = {name: [] for name in sides}
    peak = {name: [] for name in sides}
    for name, cmd in sides.items():  # warm the page cache and the shader caches
        run(cmd, args.few, env)
    for _ in range(args.rounds):
        for name, cmd in sides.items():
            few_cpu, few_wall, few_peak = run(cmd, args.few, env)
            many_cpu, many_wall, many_peak = run(cmd, args.many, env)
            per_frame[name].append((many_cpu - few_cpu) * 1000 / extra)
            peak[name].append((many_peak - few_peak) / extra)
            fps[name].append(extra / max(1e-9, many_wall - few_wall))
    med = {name: statistics.median(v) for name, v in per_frame.items()}
    rate = {name: statistics.median(v) for name, v in fps.items()}
    print(f"{args.name} ({args.rounds} alternating rounds, cores {args.cores}, {threads} rasterizer threads):")
    unit = args.unit or "frame"
    for name in sides:
        lo, hi = min(per_frame[name]), max(per_frame[name])
        line = f"  {name:7s} {med[name]:8.2f} ms of processor time a {unit} ({lo:.2f}-{hi:.2f}), "
        if args.unit:
            mib = statistics.median(peak[name])
            line += f"{mib:7.1f} MiB of peak resident memory a {unit}"
        else:
            line += f"{rate[name]:7.2f} fps"
        print(line)
    ratios = sorted(a / b for a, b in zip(per_frame["runner"], per_frame["LOVE"]))
    line = (f"  ratio (runner / LOVE): {med['runner'] / med['LOVE']:.2f} in processor time a {unit} "
            f"(rounds {ratios[0]:.2f}-{ratios[-1]:.2f}), ")
    if args.unit:
        line += f"{statistics.median(peak['runner']) / max(1e-9, statistics.median(peak['LOVE'])):.2f} in peak memory"
    else:
        line += f"{rate['LOVE'] / rate['runner']:.2f} in frame time"
    print(line)


if __name__ == "__main__":
    main()
