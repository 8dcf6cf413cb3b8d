"""Scripting the NB800 control panel from Python.

While the NB800 control panel runs, and once the user allows it (window menu: Allow
Scripting, or ``NB800ControlPanel --scripting``), a script can do through it what a user does
with the mouse: switch LEDs, set intensities, rename LEDs, change the trigger and grouping
tables, and wait until the unit reports a state. The person at the microscope sees every
change on the panel as it happens::

    import nb800

    with nb800.Panel() as panel:
        panel.set("470", intensity=25.0, on=True)
        panel.wait_for(lambda status: nb800.led(status, "470")["on"], timeout=2.0)

What the module offers:

- ``Panel``: the connection and its methods (``describe``, ``status``, ``set``, ``switch``,
  ``trigger``, ``set_trigger``, ``grouping``, ``set_grouping``, ``wait_for``,
  ``next_change``, ``close``);
- ``led(status, led)``: one LED's entry of a status, named by channel, wavelength or name;
  ``parse_led(text)``: an LED named on a command line;
- ``default_socket_path()``: where the panel's socket is looked for;
- the errors: ``PanelError`` (the panel refused; ``code``, ``message``, ``data``) with
  ``RefusedError``, ``NoUnitError``, ``LedNameError`` (``UnknownLedError``,
  ``AmbiguousLedError``) and ``InvalidParamsError``; ``ErrorCode``, the codes by name;
  ``PanelConnectionError`` (a ``ConnectionError``: no usable answer) with
  ``PanelNotFoundError``, ``NoAnswerError`` and ``ProtocolError``; ``WaitTimeoutError``;
- ``__version__``: the version of the panel these clients come with.

The protocol underneath (JSON-RPC 2.0 over a Unix socket) is described in the panel's
docs/scripting.md. A ``Panel`` is not safe to share between threads.
"""

from ._connection import default_socket_path
from ._version import __version__
from .errors import (
    AmbiguousLedError,
    ErrorCode,
    InvalidParamsError,
    LedNameError,
    NoAnswerError,
    NoUnitError,
    PanelConnectionError,
    PanelError,
    PanelNotFoundError,
    ProtocolError,
    RefusedError,
    UnknownLedError,
    WaitTimeoutError,
)
from .leds import Led, led, parse_led
from .panel import Panel, Status

__all__ = [
    "AmbiguousLedError",
    "ErrorCode",
    "InvalidParamsError",
    "Led",
    "LedNameError",
    "NoAnswerError",
    "NoUnitError",
    "Panel",
    "PanelConnectionError",
    "PanelError",
    "PanelNotFoundError",
    "ProtocolError",
    "RefusedError",
    "Status",
    "UnknownLedError",
    "WaitTimeoutError",
    "__version__",
    "default_socket_path",
    "led",
    "parse_led",
]
