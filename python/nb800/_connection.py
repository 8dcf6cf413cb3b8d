"""One connection to the panel's control socket: JSON-RPC 2.0 requests out, one JSON object
per line; answers and the panel's notifications in, each line read within a deadline and
never longer than 1 MiB."""

from __future__ import annotations

import collections
import json
import os
import socket
import time
from typing import Any

from .errors import (
    NoAnswerError,
    PanelConnectionError,
    PanelNotFoundError,
    ProtocolError,
    error_from_answer,
)

LONGEST_LINE = 1024 * 1024  # bytes of one line from the panel, without its newline
# unit.changed notifications kept for wait_for, by the length of their lines: a panel that
# floods the script with changes it does not take costs it no more; the oldest go first.
MOST_KEPT_CHANGE_BYTES = 16 * 1024 * 1024
ALLOW_SCRIPTING = (
    "is scripting allowed in the panel? window menu: Allow Scripting, or start it with --scripting"
)


def _connect(path: str, timeout: float) -> socket.socket:
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        sock.settimeout(timeout)
        sock.connect(path)
    except (FileNotFoundError, ConnectionRefusedError) as error:
        sock.close()
        reason = "no socket" if isinstance(error, FileNotFoundError) else "nothing answers"
        raise PanelNotFoundError(f"no panel at {path} ({reason}): {ALLOW_SCRIPTING}") from None
    except socket.timeout:
        sock.close()
        raise NoAnswerError(f"the panel at {path} did not take the connection in time") from None
    except OSError as error:
        sock.close()
        raise PanelConnectionError(f"cannot connect to {path}: {error.strerror or error}") from None
    return sock


class _TimeUp(Exception):
    """The deadline passed before a whole line came."""


class Connection:
    """Requests one at a time, answers matched by id, notifications kept in order."""

    def __init__(self, path: str, timeout: float) -> None:
        self.path = path
        self.timeout = timeout
        self._sock: socket.socket | None = _connect(path, timeout)
        self._buffer = bytearray()
        self._scanned = 0  # bytes of _buffer known to hold no newline
        self._line_deadline: float | None = None  # when the line begun in _buffer must end
        self._next_id = 1
        self._abandoned: set[int] = set()  # requests given up by an interruption
        self._closed_because = "the connection is closed"
        self._changes: collections.deque[tuple[int, dict[str, Any]]] = collections.deque()
        self._kept_change_bytes = 0

    def close(self, because: str = "the connection is closed") -> None:
        if self._sock is not None:
            self._sock.close()
            self._sock = None
            self._closed_because = because

    @property
    def closed(self) -> bool:
        return self._sock is None

    def call(self, method: str, params: dict[str, Any] | None = None) -> Any:
        """Sends one request and returns its result; raises the panel's error as a PanelError."""
        sock = self._open_socket()
        request_id = self._next_id
        self._next_id += 1
        request: dict[str, Any] = {"jsonrpc": "2.0", "id": request_id, "method": method}
        if params is not None:
            request["params"] = params
        line = json.dumps(request, ensure_ascii=False, allow_nan=False, separators=(",", ":"))
        try:
            sock.settimeout(self.timeout)
            sock.sendall(line.encode("utf-8") + b"\n")
        except socket.timeout:
            self._fail(NoAnswerError(f"the panel at {self.path} takes no requests (time-out)"))
        except OSError as error:
            self._fail(PanelConnectionError(f"cannot send to the panel: {error.strerror or error}"))
        except BaseException:
            # Interrupted in the middle of a line: the panel would read it joined to the next.
            self.close("the connection was closed when a request was interrupted")
            raise
        deadline = time.monotonic() + self.timeout
        try:
            while True:
                try:
                    message = self._read_message(deadline)
                except _TimeUp:
                    self._fail(
                        NoAnswerError(
                            f"no answer to {method} from the panel within {self.timeout:g} s"
                        )
                    )
                if "method" in message:
                    continue
                answer_id = message["id"]
                if _same_id(answer_id, request_id):
                    break
                if answer_id is None and "error" in message:
                    break  # the panel could not read the request, so could not name its id
                self._unasked_answer(message, f" to request {request_id}")
        except (KeyboardInterrupt, InterruptedError):
            # The answer may still come: it is skipped then, and the connection goes on.
            self._abandoned.add(request_id)
            raise
        if "error" in message:
            error = message["error"]
            raise error_from_answer(error["code"], error["message"], error.get("data"))
        return message["result"]

    def next_change(self, deadline: float | None) -> dict[str, Any] | None:
        """The oldest unit.changed notification kept, or the next one to come before the
        deadline (a time.monotonic() value; None waits without end); None when none came."""
        while not self._changes:
            try:
                message = self._read_message(deadline)
            except _TimeUp:
                return None
            if "method" not in message:
                self._unasked_answer(message)
        size, change = self._changes.popleft()
        self._kept_change_bytes -= size
        return change

    def _keep_change(self, change: dict[str, Any], size: int) -> None:
        self._changes.append((size, change))
        self._kept_change_bytes += size
        while self._kept_change_bytes > MOST_KEPT_CHANGE_BYTES:
            dropped, _ = self._changes.popleft()
            self._kept_change_bytes -= dropped

    def _unasked_answer(self, message: dict[str, Any], instead: str = "") -> None:
        """An answer that is not the one awaited: one to a request given up is skipped; an
        error the panel sends unasked (too many connections) is raised; anything else is a
        fault of the panel."""
        answer_id = message["id"]
        if type(answer_id) is int and answer_id in self._abandoned:
            self._abandoned.discard(answer_id)
            return
        if answer_id is None and "error" in message:
            error = message["error"]
            self.close(f"the connection was closed: {error['message']}")
            raise error_from_answer(error["code"], error["message"], error.get("data"))
        self._fail(ProtocolError(f"the panel answered request {answer_id!r}{instead}"))

    def _open_socket(self) -> socket.socket:
        if self._sock is None:
            raise PanelConnectionError(self._closed_because)
        return self._sock

    def _fail(self, error: PanelConnectionError) -> None:
        self.close(f"the connection was closed: {error}")
        raise error

    def _read_message(self, deadline: float | None) -> dict[str, Any]:
        """Reads one line and checks it is an answer or a notification; keeps unit.changed."""
        line = self._read_line(deadline)
        try:
            message = json.loads(line.decode("utf-8"))
        except UnicodeDecodeError:
            self._fail(ProtocolError("the panel sent a line that is not UTF-8"))
        except (ValueError, RecursionError):
            self._fail(ProtocolError(f"the panel sent a line that is not JSON: {_excerpt(line)}"))
        problem = _problem_with(message)
        if problem:
            self._fail(ProtocolError(f"the panel sent {problem}: {_excerpt(line)}"))
        if message.get("method") == "unit.changed":
            self._keep_change(message["params"], len(line))
        return message

    def _read_line(self, deadline: float | None) -> bytes:
        """The next line, read before `deadline` (None: no end); _TimeUp when it passes. A line
        once begun must end within the timeout, however long the caller would wait."""
        sock = self._open_socket()
        while True:
            newline = self._buffer.find(b"\n", self._scanned)
            if newline >= 0:
                line = bytes(self._buffer[:newline])
                self._scanned = 0
                del self._buffer[: newline + 1]
                self._line_deadline = time.monotonic() + self.timeout if self._buffer else None
                if len(line) > LONGEST_LINE:
                    self._fail(ProtocolError("the panel sent a line longer than 1 MiB"))
                return line[:-1] if line.endswith(b"\r") else line
            self._scanned = len(self._buffer)
            if len(self._buffer) > LONGEST_LINE + 1:
                self._fail(ProtocolError("the panel sent a line longer than 1 MiB"))
            line_ends_first = self._line_deadline is not None and (
                deadline is None or self._line_deadline < deadline
            )
            wait_until = self._line_deadline if line_ends_first else deadline
            try:
                if wait_until is None:
                    sock.settimeout(None)
                else:
                    remaining = wait_until - time.monotonic()
                    if remaining <= 0:
                        raise socket.timeout
                    sock.settimeout(remaining)
                chunk = sock.recv(min(65536, LONGEST_LINE + 2 - len(self._buffer)))
            except socket.timeout:
                if line_ends_first:
                    self._fail(
                        NoAnswerError(
                            f"the panel began a line and did not end it within "
                            f"{self.timeout:g} s"
                        )
                    )
                raise _TimeUp from None
            except OSError as error:
                self._fail(PanelConnectionError(f"the connection to the panel failed: {error}"))
            if not chunk:
                where = " in the middle of a line" if self._buffer else ""
                self._fail(PanelConnectionError(f"the panel closed the connection{where}"))
            if not self._buffer:
                self._line_deadline = time.monotonic() + self.timeout
            self._buffer += chunk


def _same_id(answer_id: Any, request_id: int) -> bool:
    return (
        isinstance(answer_id, (int, float))
        and not isinstance(answer_id, bool)
        and answer_id == request_id
    )


def _problem_with(message: Any) -> str:
    """What makes `message` no JSON-RPC 2.0 answer or notification; empty when it is one."""
    if not isinstance(message, dict):
        return "a line that is not a JSON object"
    if message.get("jsonrpc") != "2.0":
        return "a line that is not JSON-RPC 2.0"
    if "method" in message:
        if not isinstance(message["method"], str) or "id" in message:
            return "a request, not an answer"
        if message["method"] == "unit.changed":
            params = message.get("params")
            if not isinstance(params, dict) or not isinstance(params.get("status"), dict):
                return "a change of the unit without its status"
        return ""
    if "id" not in message:
        return "an answer without id"
    if ("result" in message) == ("error" in message):
        return "an answer without exactly one of result and error"
    if "error" in message:
        error = message["error"]
        if (
            not isinstance(error, dict)
            or not isinstance(error.get("code"), int)
            or isinstance(error.get("code"), bool)
            or not isinstance(error.get("message"), str)
        ):
            return "an error without code and message"
    return ""


def _excerpt(line: bytes) -> str:
    text = line[:80].decode("utf-8", errors="backslashreplace")
    return text + ("..." if len(line) > 80 else "")


def default_socket_path() -> str:
    """Where the panel opens its socket: NB800_CONTROL_SOCKET when set, else
    $XDG_RUNTIME_DIR/nb800-control-panel/control."""
    explicit = os.environ.get("NB800_CONTROL_SOCKET")
    if explicit:
        return explicit
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if not runtime:
        raise PanelNotFoundError(
            "XDG_RUNTIME_DIR is not set, so the panel opens no socket of its own: start it with "
            "--scripting=PATH and give the same PATH (Panel(path), --socket PATH, "
            "or NB800_CONTROL_SOCKET)"
        )
    return os.path.join(runtime, "nb800-control-panel", "control")
