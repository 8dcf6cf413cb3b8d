"""The panel as a script sees it: one method per command of the panel's control socket."""

from __future__ import annotations

import math
import os
import time
from collections.abc import Callable, Iterable
from typing import Any

from ._connection import Connection, default_socket_path
from .errors import WaitTimeoutError
from .leds import Led

Status = dict[str, Any]


class Panel:
    """A connection to the running NB800 control panel, which carries out each request as if
    the user had clicked it, while the person at the microscope watches.

    ``Panel()`` connects at once, to the socket at ``path``: by default
    ``NB800_CONTROL_SOCKET`` when it is set, else the panel's own place,
    ``$XDG_RUNTIME_DIR/nb800-control-panel/control``. The panel must allow scripting (window
    menu: Allow Scripting, or started with ``--scripting``); otherwise ``PanelNotFoundError``.
    ``timeout`` is how long, in seconds, each request waits for its answer; the panel holds
    requests while one of its own dialogs is open.

    Use it in a ``with`` block, or call ``close()`` when done::

        with nb800.Panel() as panel:
            panel.set("470", intensity=25.0, on=True)

    Methods return what the panel answers: dicts and lists, as docs/scripting.md describes
    them. A request the panel refuses raises a ``PanelError`` and changes nothing. A Panel is
    not safe to share between threads: give each thread its own.
    """

    def __init__(self, path: str | os.PathLike[str] | None = None, timeout: float = 10.0) -> None:
        if isinstance(timeout, bool) or not isinstance(timeout, (int, float)) or not timeout > 0:
            raise ValueError(f"timeout is a number of seconds above 0, not {timeout!r}")
        self.path = os.fspath(path) if path is not None else default_socket_path()
        self._connection = Connection(self.path, float(timeout))
        self._subscribed = False

    def __enter__(self) -> Panel:
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self._connection.closed else "open"
        return f"<nb800.Panel {self.path!r} {state}>"

    def close(self) -> None:
        """Closes the connection (a second call does nothing)."""
        self._connection.close()

    # What the unit is and does.

    def describe(self) -> dict[str, Any]:
        """What the unit is: serial, model, firmware, the panel's version, and its six LEDs
        (channel, column, wavelength, name, present, available, lowestIntensity, hours)."""
        return self._connection.call("unit.describe")

    def status(self) -> Status:
        """What the unit does now, as the panel last read it (every half second): lightGuide,
        knobLocked, alarm, ledOn, and per LED channel, wavelength, name, on, intensity (%),
        alarms and triggered. ``nb800.led(status, "470")`` picks one LED out of it."""
        return self._connection.call("unit.status")

    # Changing the unit.

    def set(
        self,
        led: Led,
        *,
        intensity: float | None = None,
        on: bool | None = None,
        name: str | None = None,
    ) -> dict[str, Any]:
        """Sets one LED: its intensity (percent, one decimal: 0, or from the LED's lowest
        intensity to 100.0), switches it on or off, and/or renames it (at most 8 characters).
        Returns the LED's entry as the status shows it afterwards; a switched LED reports its
        new state at the unit's next status report (see ``wait_for``)."""
        params: dict[str, Any] = {"led": _checked_led(led, "led")}
        if intensity is not None:
            params["intensity"] = _percent(intensity)
        if on is not None:
            if not isinstance(on, bool):
                raise TypeError(f"on is True or False, not {on!r}")
            params["on"] = on
        if name is not None:
            if not isinstance(name, str):
                raise TypeError(f"name is a string, not {name!r}")
            params["name"] = name
        return self._connection.call("led.set", params)

    def switch(
        self, *, on: Iterable[Led] | Led = (), off: Iterable[Led] | Led = ()
    ) -> dict[str, Any]:
        """Switches several LEDs at once: all of ``on`` together, then all of ``off``. One LED
        the panel refuses refuses the whole request. Returns ``{"on": [channels], "off":
        [channels]}``. A single LED may stand for a list of one."""
        params: dict[str, Any] = {}
        for member, leds in (("on", on), ("off", off)):
            checked = _checked_leds(leds, member)
            if checked:
                params[member] = checked
        return self._connection.call("leds.switch", params)

    def trigger(self) -> dict[str, Any]:
        """The trigger page's tables, read from the unit first: ``{"sequence": [six numbers
        0..6], "timeouts": [six times in minutes]}``, in channel order."""
        return self._connection.call("trigger.get")

    def set_trigger(
        self, *, sequence: Iterable[int] | None = None, timeouts: Iterable[int] | None = None
    ) -> dict[str, Any]:
        """Sends whole tables of the trigger page, six entries each in channel order: the
        sequence numbers (0: not in the sequence, 1 to 6) and/or the TTL time-outs in minutes
        (0: none, or 5 to 65535). Returns both tables as the panel holds them afterwards."""
        params: dict[str, Any] = {}
        if sequence is not None:
            params["sequence"] = _integers(sequence, "sequence")
        if timeouts is not None:
            params["timeouts"] = _integers(timeouts, "timeouts")
        return self._connection.call("trigger.set", params)

    def grouping(self) -> dict[str, Any]:
        """The grouping page: ``{"groups": [four lists of channels], "enabled": bool}``."""
        return self._connection.call("grouping.get")

    def set_grouping(
        self, *, groups: Iterable[Iterable[int]] | None = None, enabled: bool | None = None
    ) -> dict[str, Any]:
        """Sets the groups 1 to 4 (four lists of channels; a channel in at most one) and/or the
        grouping switch, which the panel hands to the unit when it closes. Returns the grouping
        as the panel holds it afterwards."""
        params: dict[str, Any] = {}
        if groups is not None:
            if isinstance(groups, (str, bytes)):
                raise TypeError("groups is a list of four lists of channels")
            params["groups"] = [_integers(group, "each group") for group in groups]
        if enabled is not None:
            if not isinstance(enabled, bool):
                raise TypeError(f"enabled is True or False, not {enabled!r}")
            params["enabled"] = enabled
        return self._connection.call("grouping.set", params)

    # Following the unit.

    def subscribe(self) -> None:
        """Asks the panel for a notification whenever it finds the unit changed (done by
        ``wait_for`` and ``next_change`` on their first use)."""
        if not self._subscribed:
            self._connection.call("events.subscribe")
            self._subscribed = True

    def next_change(self, timeout: float | None = None) -> dict[str, Any]:
        """The next change of the unit the panel reported: ``{"changed": {"leds": [channels],
        "unit": bool}, "status": {...}}``. Changes that came while the script did something
        else are kept and come first, in order. ``WaitTimeoutError`` when none comes within
        ``timeout`` seconds (None: wait as long as it takes)."""
        self.subscribe()
        deadline = None if timeout is None else time.monotonic() + timeout
        change = self._connection.next_change(deadline)
        if change is None:
            raise WaitTimeoutError(f"no change of the unit within {timeout:g} s")
        return change

    def wait_for(self, predicate: Callable[[Status], bool], timeout: float) -> Status:
        """Waits until ``predicate(status)`` is true, and returns that status.

        The predicate is tried on the current status first, then on the status of every
        change the panel reports, in order, including changes that came while the script did
        something else. ``WaitTimeoutError`` (a ``TimeoutError``) when it has not held within
        ``timeout`` seconds::

            panel.set("470", on=True)
            panel.wait_for(lambda status: nb800.led(status, "470")["on"], timeout=2.0)
        """
        deadline = time.monotonic() + timeout
        self.subscribe()
        status = self.status()
        while not predicate(status):
            change = self._connection.next_change(deadline)
            if change is None:
                raise WaitTimeoutError(f"the condition did not hold within {timeout:g} s", status)
            status = change["status"]
        return status


def _checked_led(led: Any, what: str) -> Led:
    if isinstance(led, bool) or not isinstance(led, (int, str)):
        raise TypeError(
            f"{what}: an LED is its channel (an int) or its wavelength or name (a string), "
            f"not {led!r}"
        )
    return led


def _checked_leds(leds: Any, what: str) -> list[Led]:
    if isinstance(leds, (int, str)) and not isinstance(leds, bool):
        return [leds]
    try:
        return [_checked_led(led, what) for led in leds]
    except TypeError:
        raise TypeError(f"{what} is a list of LEDs, not {leds!r}") from None


def _percent(value: Any) -> int | float:
    """An intensity as sent: a float within a billionth of a tenth is that tenth, so that
    binary fractions (0.1 * 3 = 0.30000000000000004) mean what they were meant to."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"intensity is a number of percent, not {value!r}")
    if not math.isfinite(value):
        raise ValueError(f"intensity is a number of percent, not {value!r}")
    if isinstance(value, float) and abs(value * 10 - round(value * 10)) < 1e-9:
        return round(value, 1)
    return value


def _integers(values: Any, what: str) -> list[int]:
    if isinstance(values, (str, bytes)):
        raise TypeError(f"{what} is a list of whole numbers, not {values!r}")
    try:
        items = list(values)
    except TypeError:
        raise TypeError(f"{what} is a list of whole numbers, not {values!r}") from None
    for item in items:
        if isinstance(item, bool) or not isinstance(item, int):
            raise TypeError(f"{what} is a list of whole numbers; {item!r} is not one")
    return items
