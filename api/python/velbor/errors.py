"""The exceptions of velbor: what the board library reports, as Python errors."""


class VelborError(RuntimeError):
    """A board could not be made or run; the message says why."""


class UnknownGameError(VelborError, ValueError):
    """No game module has the name asked for; the message lists the games."""


class MissingRomSetError(VelborError, FileNotFoundError):
    """The game's ROM set was not found; the message names every missing file."""
