"""Frames per second (steps x frame skip) of the research interface on the
board-test program, with RGB observations, four frames a step and sticky
actions at 0.25: one board through the C library (velbor_api_bench, run
between the Python runs so that the two are compared under the same load),
one Env in Python, and VectorEnv on 1, 4 and all usable cores with its
scaling efficiency (frames per second over the one-thread rate times the
threads). For the machine's own share of that, as many copies of the C
benchmark as cores run at once, each its own process. Random actions; a
finished episode is reset.

    python3 env_bench.py --c-bench PATH --rom-dir DIR [--seconds S] [--rounds N]
"""

import argparse
import re
import subprocess
import time

import numpy as np

import velbor

FRAME_SKIP = 4


def env_rate(rom_dir, seconds):
    env = velbor.Env("pacman", rom_dir=rom_dir, frame_skip=FRAME_SKIP, seed=1)
    env.reset()
    actions = np.random.default_rng(1).integers(0, 5, size=1 << 16)
    steps, start = 0, time.perf_counter()
    while True:
        for action in actions[:2000]:
            _, _, terminated, truncated, _ = env.step(action)
            steps += 1
            if terminated or truncated:
                env.reset()
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return steps * FRAME_SKIP / elapsed


def vector_rate(rom_dir, threads, boards_per_thread, seconds):
    n = threads * boards_per_thread
    vector = velbor.VectorEnv(
        n, "pacman", rom_dir=rom_dir, frame_skip=FRAME_SKIP, seed=1, threads=threads
    )
    vector.reset()
    rng = np.random.default_rng(2)
    steps, start = 0, time.perf_counter()
    while True:
        for _ in range(50):
            vector.step(rng.integers(0, 5, size=n))
            steps += 1
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return steps * n * FRAME_SKIP / elapsed


def c_rate(c_bench, rom_dir, frames):
    out = subprocess.run(
        [c_bench, rom_dir, str(frames), "1"], check=True, capture_output=True, text=True
    ).stdout
    return float(re.search(r"best: (\d+) frames/s with RGB", out).group(1))


def parallel_c_rate(c_bench, rom_dir, frames, copies):
    runs = [
        subprocess.Popen([c_bench, rom_dir, str(frames), "1"], stdout=subprocess.PIPE, text=True)
        for _ in range(copies)
    ]
    outs = [run.communicate()[0] for run in runs]
    return sum(float(re.search(r"best: (\d+) frames/s with RGB", out).group(1)) for out in outs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--c-bench", required=True)
    parser.add_argument("--rom-dir", required=True)
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--boards-per-thread", type=int, default=4)
    args = parser.parse_args()

    cores = velbor._velbor.usable_processors()
    print(f"usable processors: {cores}")
    c_rates, env_rates = [], []
    for round_ in range(args.rounds):
        c_rates.append(c_rate(args.c_bench, args.rom_dir, int(args.seconds * 100_000)))
        env_rates.append(env_rate(args.rom_dir, args.seconds))
        print(
            f"round {round_ + 1}: C library {c_rates[-1]:,.0f} frames/s, "
            f"Env {env_rates[-1]:,.0f} frames/s ({env_rates[-1] / c_rates[-1]:.0%})"
        )
    thread_counts = sorted({1, min(4, cores), cores})
    rates = {threads: [] for threads in thread_counts}
    for round_ in range(args.rounds):
        for threads in thread_counts:
            rates[threads].append(
                vector_rate(args.rom_dir, threads, args.boards_per_thread, args.seconds)
            )
    one = max(rates[1])
    for threads in thread_counts:
        best = max(rates[threads])
        print(
            f"VectorEnv {threads} threads x {args.boards_per_thread} boards: {best:,.0f} frames/s, "
            f"scaling efficiency {best / (threads * one):.0%}"
        )
    frames = int(args.seconds * 100_000)
    alone = c_rate(args.c_bench, args.rom_dir, frames)
    together = parallel_c_rate(args.c_bench, args.rom_dir, frames, cores)
    print(
        f"{cores} C benchmark processes at once: {together:,.0f} frames/s, "
        f"{together / (cores * alone):.0%} of {cores} times one alone ({alone:,.0f})"
    )
    print(
        f"best: C library {max(c_rates):,.0f}, Env {max(env_rates):,.0f} frames/s "
        f"({max(env_rates) / max(c_rates):.0%})"
    )


if __name__ == "__main__":
    main()
