"""Frames per second (steps x frame skip) of the research interface on the
board-test program, with RGB observations, four frames a step and sticky
actions at 0.25: one board through the C library (velbor_api_bench), one Env
in Python, and VectorEnv on 1, 4 and all usable cores.

VectorEnv runs n = threads x --boards-per-thread boards (4 by default):
researchers run more boards than cores, and with one board a thread a step is
four frames of work between two barriers, which measures the barrier rather
than the boards. The agent plays a table of random actions drawn before the
clock starts, so that its own cost is not counted as the environment's.

Beside each thread count k the machine's own ceiling is measured in the same
round, the two in turn: k copies of the C benchmark at once, each its own
process with one board, all running for the same seconds of wall time. The
scaling efficiency of VectorEnv is its rate over k times its 1-thread rate;
the machine's is the k copies' rate over k times one copy's. Both are
reported, with their ratio: the share of what the machine allows that
VectorEnv reaches; each round also gives VectorEnv's rate over the k
processes' just before it, which the noise of the 1-core rates does not
touch. Each line carries the load average of the minute before it
(os.getloadavg), as other programs on the machine change every figure.

    python3 env_bench.py --c-bench PATH --rom-dir DIR [--seconds S] [--rounds N]
"""

import argparse
import os
import re
import subprocess
import time

import numpy as np

import velbor

FRAME_SKIP = 4
RATE = re.compile(r"(\d+) frames/s with RGB")


def load():
    return f"load {os.getloadavg()[0]:.1f}"


def env_rate(rom_dir, seconds):
    env = velbor.Env("pacman", rom_dir=rom_dir, frame_skip=FRAME_SKIP, seed=1)
    env.reset()
    actions = np.random.default_rng(1).integers(0, 5, size=2000).tolist()
    steps, start = 0, time.perf_counter()
    while True:
        for action in actions:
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
    actions = np.random.default_rng(2).integers(0, 5, size=(64, n))
    for row in actions[:8]:  # the threads' first steps, before the clock
        vector.step(row)
    steps, start = 0, time.perf_counter()
    while True:
        for row in actions:
            vector.step(row)
        steps += len(actions)
        elapsed = time.perf_counter() - start
        if elapsed >= seconds:
            return steps * n * FRAME_SKIP / elapsed


def c_rate(c_bench, rom_dir, frames):
    out = subprocess.run(
        [c_bench, rom_dir, str(frames), "1"], check=True, capture_output=True, text=True
    ).stdout
    return float(re.search(r"best: (\d+) frames/s with RGB", out).group(1))


def machine_rate(c_bench, rom_dir, copies, seconds):
    """The frames per second of copies C benchmark processes running at once."""
    start_at = time.time() + 0.3 + 0.01 * copies  # all made and waiting by then
    runs = [
        subprocess.Popen(
            [c_bench, "--for", str(seconds), "--start-at", f"{start_at:.6f}", rom_dir],
            stdout=subprocess.PIPE,
            text=True,
        )
        for _ in range(copies)
    ]
    outs = [run.communicate()[0] for run in runs]
    if any(run.returncode != 0 for run in runs):
        raise RuntimeError("a C benchmark process failed")
    return sum(float(RATE.search(out).group(1)) for out in outs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--c-bench", required=True)
    parser.add_argument("--rom-dir", required=True)
    parser.add_argument("--seconds", type=float, default=3.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--boards-per-thread", type=int, default=4)
    args = parser.parse_args()

    cores = velbor._velbor.usable_processors()
    print(f"usable processors: {cores}; VectorEnv of {args.boards_per_thread} boards a thread")
    c_rates, env_rates = [], []
    for round_ in range(args.rounds):
        c_rates.append(c_rate(args.c_bench, args.rom_dir, int(args.seconds * 100_000)))
        env_rates.append(env_rate(args.rom_dir, args.seconds))
        print(
            f"round {round_ + 1}: C library {c_rates[-1]:,.0f} frames/s, "
            f"Env {env_rates[-1]:,.0f} frames/s ({env_rates[-1] / c_rates[-1]:.0%}), {load()}"
        )

    counts = sorted({1, min(4, cores), cores})
    vector = {k: [] for k in counts}
    machine = {k: [] for k in counts}
    for round_ in range(args.rounds):
        for k in counts:
            machine[k].append(machine_rate(args.c_bench, args.rom_dir, k, args.seconds))
            print(
                f"round {round_ + 1}: {k:2} C processes {machine[k][-1]:>11,.0f} frames/s, "
                f"{load()}"
            )
            vector[k].append(
                vector_rate(args.rom_dir, k, args.boards_per_thread, args.seconds)
            )
            print(
                f"round {round_ + 1}: VectorEnv {k:2} threads {vector[k][-1]:>11,.0f} frames/s, "
                f"{vector[k][-1] / machine[k][-1]:.0%} of the {k} processes', {load()}"
            )

    vector_one, machine_one = max(vector[1]), max(machine[1])
    for k in counts:
        ours = max(vector[k]) / (k * vector_one)
        machines = max(machine[k]) / (k * machine_one)
        print(
            f"{k:2} cores: VectorEnv {max(vector[k]):,.0f} frames/s, scaling efficiency "
            f"{ours:.0%}; {k} processes {max(machine[k]):,.0f} frames/s, the machine's "
            f"{machines:.0%}; VectorEnv reaches {ours / machines:.0%} of the machine's"
        )
    print(
        f"best: C library {max(c_rates):,.0f}, Env {max(env_rates):,.0f} frames/s "
        f"({max(env_rates) / max(c_rates):.0%}), {load()}"
    )


if __name__ == "__main__":
    main()
