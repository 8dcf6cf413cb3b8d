"""Picking one LED out of what the panel reports, by the names the panel itself takes."""

from __future__ import annotations

import re
from typing import Any

from .errors import AmbiguousLedError, ErrorCode, UnknownLedError

Led = int | str
"""An LED as the panel names it: the channel index 0 to 5 (an int), its wavelength as a string
("470", "470nm", "470 nm"), or its name as the panel shows it ("GFP")."""

_WAVELENGTH = re.compile(r"([0-9]+)(?: ?nm)?")


def led(status: dict[str, Any], led: Led) -> dict[str, Any]:
    """The entry of ``status["leds"]`` for one LED, named as the panel names LEDs.

    ``status`` is what ``Panel.status()`` or ``Panel.describe()`` returns, or the status a
    ``Panel.wait_for`` condition is given. ``led`` is:

    - an int 0 to 5: the channel, as the unit numbers its channels (not the main page's
      column);
    - a string of digits, with ``nm`` after it or not (``"470"``, ``"470nm"``, ``"470 nm"``):
      the LED of that wavelength;
    - any other string: the LED of that name, exactly as the panel shows it.

    A string is matched against the wavelengths and the names of the LEDs whose module is
    present. ``UnknownLedError`` when it fits none; ``AmbiguousLedError`` when it fits several
    (two modules of one wavelength, or an LED named like another one's wavelength): name the
    LED by its channel then. Both are ``KeyError``\\ s, and the same errors the panel answers.

        >>> nb800.led(panel.status(), "470")["on"]
        True
    """
    if not isinstance(status, dict) or not isinstance(status.get("leds"), list):
        raise TypeError("led() takes a status or description of the panel, with its 'leds'")
    entries = [entry for entry in status["leds"] if isinstance(entry, dict)]
    if isinstance(led, bool) or not isinstance(led, (int, str)):
        raise TypeError(f"an LED is named by its channel (an int) or a string, not {led!r}")
    if isinstance(led, int):
        for entry in entries:
            if entry.get("channel") == led:
                return entry
        raise UnknownLedError(ErrorCode.UNKNOWN_LED, f"no LED on channel {led}", {"led": led})
    wavelength = _WAVELENGTH.fullmatch(led)
    fitting = [
        entry
        for entry in entries
        if entry.get("present", True)
        and (
            entry.get("name") == led
            or (wavelength is not None and entry.get("wavelength") == int(wavelength.group(1)))
        )
    ]
    if not fitting:
        raise UnknownLedError(ErrorCode.UNKNOWN_LED, f"no LED is called {led!r}", {"led": led})
    if len(fitting) > 1:
        channels = [entry.get("channel") for entry in fitting]
        raise AmbiguousLedError(
            ErrorCode.AMBIGUOUS_LED,
            f"{led!r} fits the LEDs of channels {', '.join(map(str, channels))}: "
            "name the LED by its channel",
            {"channels": channels},
        )
    return fitting[0]


def parse_led(text: str) -> Led:
    """An LED named on a command line: "0" to "5" is the channel, as nb800-sim numbers
    channels; anything else is a wavelength ("470", "470nm") or a name, as the panel matches
    them."""
    return int(text) if text in ("0", "1", "2", "3", "4", "5") else text
