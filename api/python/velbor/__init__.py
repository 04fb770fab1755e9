"""Velbor's boards of the maze-game arcade machine as learning environments.

``Env`` is one board with Gymnasium's interface; ``VectorEnv`` steps many
boards on a pool of C++ threads with the interpreter's lock released. Both
need nothing beyond numpy; where ``gymnasium`` is importable the environments
are registered with it as ``velbor/MsPacman-v0`` and one name per game.

Actions are 0 no-op, 1 up, 2 right, 3 left and 4 down. A reset powers the
board on, inserts a coin, presses start and runs on to the first frame the
player controls. The reward is the change of the game's score; an episode is
terminated when the game is over and truncated after ``max_frames`` frames.
"""

import numpy as np

from . import _velbor
from .errors import MissingRomSetError, UnknownGameError, VelborError
from .spaces import Box, Discrete, MultiDiscrete

try:
    import gymnasium as _gymnasium
except ImportError:
    _gymnasium = None

__all__ = [
    "Env",
    "VectorEnv",
    "games",
    "MissingRomSetError",
    "UnknownGameError",
    "VelborError",
    "GYMNASIUM_IDS",
]

ACTIONS = ("noop", "up", "right", "left", "down")

# The name each game module is registered under with Gymnasium.
GYMNASIUM_IDS = {
    "pacman": "velbor/Pacman-v0",
    "pacmanx": "velbor/PacmanX-v0",
    "pacmanm": "velbor/PacmanM-v0",
    "pacplusx": "velbor/PacPlusX-v0",
    "puckmanx": "velbor/PuckmanX-v0",
    "mspacman": "velbor/MsPacman-v0",
    "hangly": "velbor/Hangly-v0",
    "hanglyx": "velbor/HanglyX-v0",
    "boardtest": "velbor/BoardTest-v0",
}


def games():
    """The game modules a board can be made for."""
    return list(_velbor.games())


def _info(frame, lives, score):
    return {"frame": frame, "lives": lives, "score": score}


_EnvBase = _gymnasium.Env if _gymnasium is not None else object


class Env(_EnvBase):
    """One board of a game as an environment.

    ``rom_dir`` names the folder of the ROM set (None: the program's search
    path). ``frame_skip`` frames run per step with the action held; each frame
    keeps the previous frame's action with chance ``sticky_actions``; a reset
    ends with 0 to ``noop_max`` frames of no action. Both draw from the
    environment's own generator, seeded by ``seed`` (or ``reset(seed=...)``),
    so the same seed and actions give the same episode on every run.

    ``observation`` is "rgb" (288 x 224 x 3), "grey84" (84 x 84) or "ram" (the
    4096 bytes at 0x4000). The arrays are read-only views of the board's own
    buffers, overwritten by the next step, unless ``copy`` is true, when each
    is an array of its own. ``info`` holds the frame number since the reset,
    the lives left and the raw score.
    """

    metadata = {"render_modes": ["rgb_array"], "render_fps": 60}

    def __init__(
        self,
        game,
        rom_dir=None,
        frame_skip=4,
        sticky_actions=0.25,
        max_frames=108_000,
        observation="rgb",
        seed=None,
        noop_max=0,
        copy=False,
        render_mode="rgb_array",
    ):
        self.game = game
        self.render_mode = render_mode
        self._copy = bool(copy)
        self._env = _velbor.Environment(
            game,
            None if rom_dir is None else str(rom_dir),
            int(frame_skip),
            float(sticky_actions),
            int(max_frames or 0),
            observation,
            int(noop_max),
            seed,
        )
        self._observation = self._env.observation()
        self.action_space = Discrete(len(ACTIONS), seed=seed)
        self.observation_space = Box(
            0, 255, shape=tuple(self._env.observation_shape), dtype=np.uint8, seed=seed
        )

    def _out(self):
        return self._observation.copy() if self._copy else self._observation

    def _info(self):
        return _info(self._env.frame, self._env.lives, self._env.score)

    def reset(self, seed=None, options=None):
        """Back to the first frame the player controls: (observation, info)."""
        if seed is not None:
            self.action_space.seed(seed)
        self._env.reset(seed)
        return self._out(), self._info()

    def step(self, action):
        """(observation, reward, terminated, truncated, info)."""
        reward, terminated, truncated = self._env.step(int(action))
        return self._out(), float(reward), terminated, truncated, self._info()

    def render(self):
        """The picture as shown now, 288 x 224 x 3."""
        picture = self._env.render()
        return picture.copy() if self._copy else picture

    def clone_state(self):
        """The whole state: the board's and the environment's generator."""
        return self._env.clone_state()

    def restore_state(self, state):
        """Back to a state of clone_state, of this or another board of the game."""
        self._env.restore_state(state)

    def close(self):
        pass


class VectorEnv:
    """``n`` boards of one game stepped together on ``threads`` C++ threads
    (None: as many as the process may use, at most n). Each thread steps a
    block of boards of its own and helps with the others' when done; a step
    waits for its slowest board, so a few boards a thread run best.

    Each board is an ``Env`` of the same settings; board i is seeded with
    ``seed + i``. Results are new arrays each step: observations (n, ...),
    rewards (float64), terminated and truncated (bool), and an info dict of
    arrays "frame", "lives" and "score". A board whose episode ended is reset
    by its next step, which ignores its action and returns the first
    observation with no reward. ``send(actions)`` starts a step and returns at
    once; ``recv()`` waits for its results; ``step`` is the two together.
    """

    metadata = {"autoreset_mode": "next_step"}

    def __init__(
        self,
        n,
        game,
        rom_dir=None,
        frame_skip=4,
        sticky_actions=0.25,
        max_frames=108_000,
        observation="rgb",
        seed=None,
        noop_max=0,
        threads=None,
        copy=False,
    ):
        self.game = game
        self._copy = bool(copy)
        self._env = _velbor.VectorEnvironment(
            int(n),
            game,
            None if rom_dir is None else str(rom_dir),
            int(frame_skip),
            float(sticky_actions),
            int(max_frames or 0),
            observation,
            int(noop_max),
            seed,
            0 if threads is None else int(threads),
        )
        self.num_envs = self._env.count
        self.threads = self._env.threads
        shape = tuple(self._env.observation_shape)
        self.single_action_space = Discrete(len(ACTIONS), seed=seed)
        self.single_observation_space = Box(0, 255, shape=shape, dtype=np.uint8, seed=seed)
        self.action_space = MultiDiscrete([len(ACTIONS)] * self.num_envs, seed=seed)
        self.observation_space = Box(
            0, 255, shape=(self.num_envs,) + shape, dtype=np.uint8, seed=seed
        )

    def reset(self, seed=None, options=None):
        """Every board back to its first controlled frame: (observations, info)."""
        observations, _, _, _, frames, lives, scores = self._env.reset(seed)
        return self._out(observations), _info(frames, lives, scores)

    def _out(self, observations):
        return observations.copy() if self._copy else observations

    def send(self, actions):
        self._env.send(np.asarray(actions, dtype=np.int64))

    def recv(self):
        observations, rewards, terminated, truncated, frames, lives, scores = self._env.recv()
        return self._out(observations), rewards, terminated, truncated, _info(frames, lives, scores)

    def step(self, actions):
        self.send(actions)
        return self.recv()

    def close(self):
        pass


def _register(gymnasium):
    for game in games():
        env_id = GYMNASIUM_IDS[game]
        if env_id not in gymnasium.registry:
            gymnasium.register(
                id=env_id, entry_point="velbor:Env", kwargs={"game": game, "copy": True}
            )


if _gymnasium is not None:
    _register(_gymnasium)
