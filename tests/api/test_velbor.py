"""The Python module on the board-test program (a pacman set; ctest gives its
folder in VELBOR_BOARDTEST_ROMS). Expectations come from the program's source,
boardtest.asm: the player starts at x 108, y 196 and moves a pixel a frame;
down 5 puts its centre on dot row 26, whose dots at columns 15, 17, 19 and 21
it crosses after 5, 21, 37 and 53 frames to the right, 10 points each; the
DIP switches give three lives; going up it walks into the bouncing sprites,
each catch costs a life, and the last ends the game."""

import gc
import os
import subprocess
import sys
import textwrap
import weakref

import numpy as np
import pytest

import velbor

ROMS = os.environ.get("VELBOR_BOARDTEST_ROMS")
if not ROMS:
    pytest.fail("VELBOR_BOARDTEST_ROMS names no folder: run these tests through ctest")

NOOP, UP, RIGHT, LEFT, DOWN = range(5)
PLAYER_X = 0x4C10 - 0x4000  # in the RAM observation
START_X = 108


def make(**settings):
    """A board-test environment; scripted paths need no sticky actions."""
    options = dict(rom_dir=ROMS, frame_skip=1, sticky_actions=0.0, seed=0)
    options.update(settings)
    return velbor.Env("pacman", **options)


def run(env, actions):
    """The (reward, terminated, truncated, info) of each step."""
    results = []
    for action in actions:
        _, reward, terminated, truncated, info = env.step(action)
        results.append((reward, terminated, truncated, info))
    return results


@pytest.mark.parametrize(
    "observation, shape",
    [("rgb", (288, 224, 3)), ("grey84", (84, 84)), ("ram", (4096,))],
)
def test_spaces_observations_and_results_have_their_shapes_and_types(observation, shape):
    env = make(observation=observation, frame_skip=4)
    assert env.observation_space.shape == shape
    assert env.observation_space.dtype == np.uint8
    assert env.action_space.n == 5
    assert env.action_space.contains(env.action_space.sample())
    assert env.observation_space.sample().shape == shape

    obs, info = env.reset(seed=1)
    assert obs.shape == shape and obs.dtype == np.uint8
    assert env.observation_space.contains(obs)
    assert info == {"frame": 0, "lives": 3, "score": 0}

    obs, reward, terminated, truncated, info = env.step(RIGHT)
    assert obs.shape == shape and obs.dtype == np.uint8
    assert isinstance(reward, float) and reward == 0.0
    assert terminated is False and truncated is False
    assert info["frame"] == 4 and info["lives"] == 3
    picture = env.render()
    assert picture.shape == (288, 224, 3) and picture.dtype == np.uint8


def test_observations_share_the_boards_buffer_unless_copied():
    env = make(observation="ram")
    first, _ = env.reset()
    assert not first.flags.writeable
    second = env.step(RIGHT)[0]
    assert np.shares_memory(first, second)
    assert first[PLAYER_X] == START_X + 1, "the earlier array follows the board"

    copying = make(observation="ram", copy=True)
    first, _ = copying.reset()
    second = copying.step(RIGHT)[0]
    assert not np.shares_memory(first, second)
    assert (first[PLAYER_X], second[PLAYER_X]) == (START_X, START_X + 1)


def test_the_ram_observation_shows_the_games_state_lives_and_the_player():
    env = make(observation="ram")
    ram, _ = env.reset()
    assert ram[0x4E00 - 0x4000] == 3, "playing"
    assert ram[0x4E14 - 0x4000] == 3, "three lives"
    assert ram[PLAYER_X] == START_X
    ram = env.step(LEFT)[0]
    assert ram[PLAYER_X] == START_X - 1


def area_matrix(source, output):
    """The area reduction as a matrix of whole numbers over source: each
    output pixel the mean of the source it covers, partly covered pixels in
    part (lengths counted in 1/output of a source pixel)."""
    matrix = np.zeros((output, source), dtype=np.int64)
    for i in range(output):
        start, end = i * source, (i + 1) * source
        for j in range(start // output, -(-end // output)):
            matrix[i, j] = min((j + 1) * output, end) - max(j * output, start)
    return matrix


def grey_of(rgb):
    """The 84 x 84 reduction of the picture's BT.601 luminance, rounded to
    nearest, worked out in whole numbers."""
    luminance = rgb.astype(np.int64) @ np.array([299, 587, 114])
    whole = area_matrix(288, 84) @ luminance @ area_matrix(224, 84).T
    denominator = 1000 * 288 * 224
    return ((whole + denominator // 2) // denominator).astype(np.uint8)


def test_grey84_is_the_area_reduced_luminance_of_the_picture_after_every_change():
    env = make(observation="grey84")
    grey, _ = env.reset()
    assert np.array_equal(grey, grey_of(env.render()))
    assert grey.max() > 100, "the picture is drawn"
    state = env.clone_state()
    for action in [DOWN] * 5 + [RIGHT] * 30 + [UP] * 10:
        grey = env.step(action)[0]
        assert np.array_equal(grey, grey_of(env.render()))
    env.restore_state(state)
    assert np.array_equal(env.step(LEFT)[0], grey_of(env.render())), "after a restore"


def run_and_observe(env, actions):
    obs = None
    for action in actions:
        obs = env.step(action)[0]
    return obs


def test_a_path_over_four_dots_earns_ten_points_each():
    env = make()
    env.reset()
    results = run(env, [DOWN] * 5 + [RIGHT] * 60)
    rewards = [r for r, _, _, _ in results]
    assert [i - 5 + 1 for i, r in enumerate(rewards) if r] == [5, 21, 37, 53]
    assert set(r for r in rewards if r) == {10.0}
    assert results[-1][3]["score"] == 40
    assert not any(t for _, t, _, _ in results)


def test_frame_skip_holds_the_action_for_its_frames():
    env = make(frame_skip=4)
    env.reset()
    results = run(env, [DOWN] * 2 + [RIGHT] * 15)
    assert [r[3]["frame"] for r in results] == list(range(4, 4 * 17 + 1, 4))
    right = [r for r, _, _, _ in results[2:]]
    assert [i + 1 for i, r in enumerate(right) if r] == [2, 6, 10, 14]
    assert sum(right) == 40.0

    for skip in (1, 3, 7):
        env = make(frame_skip=skip, observation="ram")
        env.reset()
        ram = run_and_observe(env, [RIGHT] * 4)
        assert ram[PLAYER_X] == START_X + 4 * skip


def test_losing_every_life_terminates_the_episode():
    env = make(frame_skip=4)
    env.reset()
    lives, steps = [3], 0
    while True:
        _, reward, terminated, truncated, info = env.step(UP)
        steps += 1
        assert reward == 0.0 and not truncated
        if info["lives"] != lives[-1]:
            lives.append(info["lives"])
        if terminated:
            break
        assert steps < 2000
    assert lives == [3, 2, 1, 0]
    with pytest.raises(RuntimeError, match="reset"):
        env.step(NOOP)
    _, info = env.reset()
    assert info == {"frame": 0, "lives": 3, "score": 0}


def test_an_episode_is_truncated_at_max_frames():
    env = make(frame_skip=4, max_frames=50)
    env.reset()
    results = run(env, [NOOP] * 13)
    assert [t for _, _, t, _ in results] == [False] * 12 + [True]
    assert results[-1][3]["frame"] == 50
    assert not any(t for _, t, _, _ in results)


def taken_actions(env, steps):
    """Right and left in turn, one frame a step: the action each frame took,
    read from the player's moves."""
    x = env.reset()[0][PLAYER_X]
    taken = []
    for step in range(steps):
        ram = env.step(RIGHT if step % 2 == 0 else LEFT)[0]
        taken.append({1: RIGHT, -1: LEFT, 0: NOOP}[int(ram[PLAYER_X]) - int(x)])
        x = ram[PLAYER_X]
    return taken


def test_sticky_actions_repeat_the_last_frames_action_by_their_chance():
    steps = 4000
    asked = [RIGHT if step % 2 == 0 else LEFT for step in range(steps)]
    never = taken_actions(make(observation="ram", sticky_actions=0.0), steps)
    assert never == asked
    always = taken_actions(make(observation="ram", sticky_actions=1.0), steps)
    assert always == [NOOP] * steps, "the no-op of the reset is kept for ever"

    quarter = taken_actions(make(observation="ram", sticky_actions=0.25, seed=5), steps)
    kept = sum(t != a for t, a in zip(quarter, asked)) / steps
    assert 0.2 < kept < 0.3
    # A kept action is the one the frame before took.
    for before, now, ask in zip([NOOP] + quarter, quarter, asked):
        assert now in (ask, before)
    again = taken_actions(make(observation="ram", sticky_actions=0.25, seed=5), steps)
    other = taken_actions(make(observation="ram", sticky_actions=0.25, seed=6), steps)
    assert again == quarter and other != quarter


def test_noop_starts_are_drawn_from_the_seed():
    env = make(noop_max=30)
    frames = [env.reset(seed=seed)[1]["frame"] for seed in range(12)]
    assert all(0 <= frame <= 30 for frame in frames)
    assert len(set(frames)) > 3
    assert [env.reset(seed=seed)[1]["frame"] for seed in range(12)] == frames


def trajectory(env, actions):
    seen = []
    for action in actions:
        obs, reward, terminated, truncated, info = env.step(action)
        seen.append((obs.copy(), reward, terminated, truncated, info))
        if terminated or truncated:
            break
    return seen


def same(a, b):
    return len(a) == len(b) and all(
        np.array_equal(x[0], y[0]) and x[1:] == y[1:] for x, y in zip(a, b)
    )


def test_a_restored_state_replays_the_same_steps():
    actions = np.random.default_rng(3).integers(0, 5, size=300)
    env = make(frame_skip=4, sticky_actions=0.25, seed=7)
    env.reset()
    trajectory(env, [DOWN] * 3 + [RIGHT] * 20)
    state = env.clone_state()
    picture = env.render().copy()
    first = trajectory(env, actions)
    assert sum(step[1] for step in first) > 0, "the path eats dots"

    env.restore_state(state)
    assert np.array_equal(env.render(), picture)
    assert same(trajectory(env, actions), first)

    other = make(frame_skip=4, sticky_actions=0.25, seed=99)
    other.reset()
    other.restore_state(state)
    assert same(trajectory(other, actions), first)


def vector_run(threads, steps=250):
    vector = velbor.VectorEnv(
        6, "pacman", rom_dir=ROMS, frame_skip=4, sticky_actions=0.25, noop_max=10,
        observation="grey84", seed=11, threads=threads,
    )
    assert vector.threads == threads
    observations, info = vector.reset()
    seen = [(observations.copy(), info)]
    rng = np.random.default_rng(2)
    for _ in range(steps):
        # Mostly up: boards lose their lives, end and are reset on the way.
        actions = np.where(rng.random(6) < 0.6, UP, rng.integers(0, 5, size=6))
        observations, *rest = vector.step(actions)
        seen.append((observations.copy(), *rest))
    return seen


def flatten(run):
    rows = []
    for result in run:
        for part in result:
            rows.extend(part.values() if isinstance(part, dict) else [part])
    return rows


def test_the_same_seed_gives_the_same_trajectories_on_any_thread_count():
    one = vector_run(1)
    terminated = np.array([step[2] for step in one[1:]])
    assert terminated.any(axis=0).sum() >= 3, "several boards end and are reset"
    for threads in (1, 3, 6):
        other = flatten(vector_run(threads))
        assert all(np.array_equal(a, b) for a, b in zip(flatten(one), other))


def test_a_vector_board_steps_as_the_single_environment_of_its_seed():
    vector = velbor.VectorEnv(
        3, "pacman", rom_dir=ROMS, frame_skip=4, sticky_actions=0.25, observation="ram",
        seed=20, threads=2,
    )
    singles = [
        velbor.Env("pacman", rom_dir=ROMS, frame_skip=4, sticky_actions=0.25, observation="ram",
                   seed=20 + i)
        for i in range(3)
    ]
    observations, _ = vector.reset()
    for i, env in enumerate(singles):
        assert np.array_equal(observations[i], env.reset()[0])
    actions = [DOWN, RIGHT, UP]
    ended, resets = [False] * 3, [0] * 3
    for _ in range(200):
        observations, rewards, terminated, truncated, info = vector.step(actions)
        for i, env in enumerate(singles):
            if ended[i]:
                resets[i] += 1
                obs, info_i = env.reset()
                reward, term, trunc = 0.0, False, False
            else:
                obs, reward, term, trunc, info_i = env.step(actions[i])
            ended[i] = term or trunc
            assert np.array_equal(observations[i], obs)
            assert (rewards[i], terminated[i], truncated[i]) == (reward, term, trunc)
            assert info["lives"][i] == info_i["lives"] and info["score"][i] == info_i["score"]
    assert resets[2] >= 1, "the board going up lost its lives and was reset"


def test_send_and_recv_give_what_step_gives():
    def vector():
        return velbor.VectorEnv(4, "pacman", rom_dir=ROMS, observation="ram", seed=1, threads=2,
                                copy=True)

    stepped, sent = vector(), vector()
    stepped.reset()
    sent.reset()
    with pytest.raises(RuntimeError):
        sent.recv()
    for step in range(20):
        actions = [(step + i) % 5 for i in range(4)]
        expected = stepped.step(actions)
        sent.send(actions)
        with pytest.raises(RuntimeError):
            sent.send(actions)
        with pytest.raises(RuntimeError):
            sent.reset()
        got = sent.recv()
        assert all(np.array_equal(a, b) for a, b in zip(flatten([expected]), flatten([got])))
    assert got[0].shape == (4, 4096) and got[1].dtype == np.float64
    assert got[2].dtype == np.bool_ and got[4]["lives"].shape == (4,)
    with pytest.raises(ValueError):
        sent.step([0, 1, 2])
    with pytest.raises(ValueError):
        sent.step([0, 1, 2, 5])
    # Dropped with a step in flight: the step ends before the arrays it writes
    # are freed (which the sanitizer build would report).
    sent.send([UP] * 4)
    gone = weakref.ref(sent)
    del sent
    gc.collect()
    assert gone() is None


def test_vector_observations_share_the_boards_buffers_unless_copied():
    shared = velbor.VectorEnv(2, "pacman", rom_dir=ROMS, sticky_actions=0.0, threads=2)
    first, _ = shared.reset()
    assert not first.flags.writeable and first.shape == (2, 288, 224, 3)
    picture = first.copy()
    second = shared.step([RIGHT, LEFT])[0]
    moved = second.copy()
    assert np.shares_memory(first, second)
    assert not np.array_equal(first, picture), "the earlier array follows the boards"

    copying = velbor.VectorEnv(2, "pacman", rom_dir=ROMS, sticky_actions=0.0, copy=True)
    first, _ = copying.reset()
    second = copying.step([RIGHT, LEFT])[0]
    assert not np.shares_memory(first, second)
    assert np.array_equal(first, picture) and np.array_equal(second, moved)


def test_unknown_games_and_missing_rom_sets_are_errors_that_say_what_is_wrong(tmp_path):
    with pytest.raises(velbor.UnknownGameError, match="galaxian") as unknown:
        velbor.Env("galaxian", rom_dir=ROMS)
    assert isinstance(unknown.value, ValueError)
    assert "mspacman" in str(unknown.value)

    with pytest.raises(velbor.MissingRomSetError) as missing:
        velbor.Env("mspacman", rom_dir=tmp_path)
    assert isinstance(missing.value, FileNotFoundError)
    for name in ("boot1", "boot2", "boot3", "boot4", "5e", "5f"):
        assert str(tmp_path / "mspacman" / name) in str(missing.value), name
    with pytest.raises(velbor.MissingRomSetError, match="pacman.6e"):
        velbor.VectorEnv(2, "pacman", rom_dir=tmp_path)

    for bad in (dict(observation="colour"), dict(frame_skip=0), dict(sticky_actions=1.5)):
        with pytest.raises(ValueError):
            make(**bad)
    env = make()
    env.reset()
    for action in (-1, 5):
        with pytest.raises(ValueError, match="action"):
            env.step(action)


def test_every_game_has_a_gymnasium_name():
    assert set(velbor.games()) <= set(velbor.GYMNASIUM_IDS)
    assert {"pacman", "mspacman"} <= set(velbor.games())
    assert velbor.GYMNASIUM_IDS["mspacman"] == "velbor/MsPacman-v0"
    assert len(set(velbor.GYMNASIUM_IDS.values())) == len(velbor.GYMNASIUM_IDS)


# Gymnasium is not among Debian's packages: a stand-in of its registry, Env
# base class and spaces shows what velbor does where it is importable.
STAND_IN = {
    "__init__.py": """
        registry = {}
        calls = []
        class Env:
            pass
        def register(id, entry_point, kwargs):
            calls.append((id, entry_point, kwargs))
            registry[id] = entry_point
        from . import spaces
    """,
    "spaces.py": """
        class Discrete:
            def __init__(self, n, seed=None):
                self.n = n
        class MultiDiscrete:
            def __init__(self, nvec, seed=None):
                self.nvec = nvec
        class Box:
            def __init__(self, low, high, shape=None, dtype=None, seed=None):
                self.shape = shape
    """,
}


def test_where_gymnasium_is_importable_every_game_is_registered(tmp_path):
    package = tmp_path / "gymnasium"
    package.mkdir()
    for name, text in STAND_IN.items():
        (package / name).write_text(textwrap.dedent(text))
    check = textwrap.dedent(
        f"""
        import gymnasium, velbor
        ids = sorted(velbor.GYMNASIUM_IDS[game] for game in velbor.games())
        assert sorted(c[0] for c in gymnasium.calls) == ids
        for env_id, entry, kwargs in gymnasium.calls:
            assert entry == "velbor:Env" and kwargs["copy"] is True
            assert velbor.GYMNASIUM_IDS[kwargs["game"]] == env_id
        env = velbor.Env("pacman", rom_dir={str(ROMS)!r})
        assert isinstance(env, gymnasium.Env)
        assert isinstance(env.action_space, gymnasium.spaces.Discrete)
        print("registered", len(gymnasium.calls))
        """
    )
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join([str(tmp_path), environment["PYTHONPATH"]])
    done = subprocess.run(
        [sys.executable, "-c", check], env=environment, capture_output=True, text=True
    )
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == f"registered {len(velbor.games())}"
