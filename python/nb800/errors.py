"""What can go wrong when a script talks to the panel.

Two families, so that a script can tell "the panel said no" from "the panel is not there":

``PanelError``
    The panel answered, and refused or could not carry out the request. Nothing was changed.
    Its subclasses are the groups a script usually wants to catch:

    - ``RefusedError``: the panel's own rules refused it, as they refuse the same click
      (an alarm on the LED, the light guide out, the LED under trigger control, the LED not
      available, the firmware too old for a TTL time-out of 0);
    - ``NoUnitError``: no unit is active;
    - ``LedNameError``: the LED named fits none (``UnknownLedError``) or several
      (``AmbiguousLedError``) of the unit's LEDs; it is also a ``KeyError``;
    - ``InvalidParamsError``: a value the method does not take (wrong type, too many decimals,
      out of range).

``PanelConnectionError`` (a ``ConnectionError``)
    No usable answer came: there is no panel at the socket (``PanelNotFoundError``), the panel
    closed the connection, it did not answer in time (``NoAnswerError``, also a
    ``TimeoutError``), or what it sent is not an answer (``ProtocolError``). The connection is
    closed afterwards; open a new ``Panel`` to go on.

``WaitTimeoutError`` (a ``TimeoutError``)
    ``Panel.wait_for`` ran out of time before its condition held.
"""

from __future__ import annotations

import enum
from typing import Any


class ErrorCode(enum.IntEnum):
    """The error codes of the panel's answers (JSON-RPC's own, and the panel's)."""

    PARSE_ERROR = -32700
    INVALID_REQUEST = -32600
    METHOD_NOT_FOUND = -32601
    INVALID_PARAMS = -32602
    NO_UNIT_ACTIVE = -32000
    ALARM_ACTIVE = -32001
    LIGHT_GUIDE_NOT_INSERTED = -32002
    UNDER_TRIGGER_CONTROL = -32003
    OUT_OF_RANGE = -32004
    AMBIGUOUS_LED = -32005
    UNKNOWN_LED = -32006
    NOT_AVAILABLE = -32007
    FIRMWARE_REFUSES = -32008
    PANEL_CLOSING = -32009
    TOO_MANY_CONNECTIONS = -32010


class PanelError(Exception):
    """The panel refused a request, or could not carry it out; nothing was changed.

    ``code`` is the error code (an ``ErrorCode`` when the panel's list knows it), ``message``
    the panel's sentence for people, ``data`` the details the panel added (a dict, such as
    ``{"channels": [1, 4]}``), or ``None``.
    """

    def __init__(self, code: int, message: str, data: Any = None) -> None:
        super().__init__(code, message, data)
        try:
            self.code: int = ErrorCode(code)
        except ValueError:
            self.code = code
        self.message = message
        self.data = data

    def __str__(self) -> str:
        text = f"{self.message} ({int(self.code)})"
        if self.data is not None:
            text += f" {self.data}"
        return text


class RefusedError(PanelError):
    """The panel's rules refused the action, as they refuse the same click: an alarm on the LED
    (-32001), the light guide not inserted (-32002), the LED under trigger control (-32003), the
    LED not available (-32007), or a firmware that does not allow it (-32008)."""


class NoUnitError(PanelError):
    """No unit is active (-32000): nothing was sent to the unit."""


class LedNameError(PanelError, KeyError):
    """The LED named fits none or several of the unit's LEDs (also a ``KeyError``)."""


class AmbiguousLedError(LedNameError):
    """The LED named fits several LEDs (-32005); ``data["channels"]`` lists them: name the LED
    by its channel instead."""


class UnknownLedError(LedNameError):
    """The LED named fits none of the unit's LEDs (-32006)."""


class InvalidParamsError(PanelError):
    """A value the method does not take: a parameter missing, unknown, of the wrong type or
    with too many decimals (-32602), or out of range (-32004, ``data["member"]`` names it)."""


_GROUPS: dict[int, type[PanelError]] = {
    ErrorCode.ALARM_ACTIVE: RefusedError,
    ErrorCode.LIGHT_GUIDE_NOT_INSERTED: RefusedError,
    ErrorCode.UNDER_TRIGGER_CONTROL: RefusedError,
    ErrorCode.NOT_AVAILABLE: RefusedError,
    ErrorCode.FIRMWARE_REFUSES: RefusedError,
    ErrorCode.NO_UNIT_ACTIVE: NoUnitError,
    ErrorCode.AMBIGUOUS_LED: AmbiguousLedError,
    ErrorCode.UNKNOWN_LED: UnknownLedError,
    ErrorCode.INVALID_PARAMS: InvalidParamsError,
    ErrorCode.OUT_OF_RANGE: InvalidParamsError,
}


def error_from_answer(code: int, message: str, data: Any = None) -> PanelError:
    """The exception for an error answer of the panel: the group's class for its code."""
    return _GROUPS.get(code, PanelError)(code, message, data)


class PanelConnectionError(ConnectionError):
    """No usable answer came from the panel; the connection is closed."""


class PanelNotFoundError(PanelConnectionError):
    """Nothing answers at the socket: the panel does not run, or scripting is not allowed."""


class NoAnswerError(PanelConnectionError, TimeoutError):
    """The panel did not answer in time (also a ``TimeoutError``)."""


class ProtocolError(PanelConnectionError):
    """The panel sent something that is not an answer of the protocol: not JSON-RPC, not
    UTF-8, an answer to another request, or a line longer than 1 MiB."""


class WaitTimeoutError(TimeoutError):
    """``Panel.wait_for`` ran out of time before its condition held. ``status`` is the last
    status it saw (``None`` when it saw none)."""

    def __init__(self, message: str, status: dict[str, Any] | None = None) -> None:
        super().__init__(message)
        self.status = status
