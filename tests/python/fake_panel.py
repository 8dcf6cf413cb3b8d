"""A stand-in for the panel's control socket, answering as docs/scripting.md says, for the
clients' tests: a Unix socket server on threads of the test process, with a small simulated
unit of six LEDs. A test can replace the answer to a method (`answer_with`) to play a panel
that refuses, misbehaves or never answers, and reads back every request line (`requests`)."""

from __future__ import annotations

import json
import os
import re
import socket
import threading
import time
from collections.abc import Callable
from typing import Any

CLOSE = object()  # in a list of replies: close the connection here

Replies = list[Any]  # bytes to send as they are, dicts to send as JSON lines, or CLOSE


def result(request: dict[str, Any], value: Any) -> dict[str, Any]:
    return {"jsonrpc": "2.0", "id": request.get("id"), "result": value}


def error(request: dict[str, Any], code: int, message: str, data: Any = None) -> dict[str, Any]:
    body: dict[str, Any] = {"code": code, "message": message}
    if data is not None:
        body["data"] = data
    return {"jsonrpc": "2.0", "id": request.get("id"), "error": body}


def notification(status: dict[str, Any], leds: list[int], unit: bool = False) -> dict[str, Any]:
    return {
        "jsonrpc": "2.0",
        "method": "unit.changed",
        "params": {"changed": {"leds": leds, "unit": unit}, "status": status},
    }


class Refusal(Exception):
    def __init__(self, code: int, message: str, data: Any = None) -> None:
        super().__init__(message)
        self.code, self.message, self.data = code, message, data


class FakeUnit:
    """Six LEDs in channel order; the main page shows them by rising wavelength."""

    def __init__(self) -> None:
        wavelengths = [385, 470, 550, 635, 435, 740]
        self.leds = [
            {
                "channel": channel,
                "wavelength": wavelength,
                "name": f"{wavelength}nm",
                "present": True,
                "on": False,
                "intensity": 50.0,
                "alarms": [],
                "triggered": False,
            }
            for channel, wavelength in enumerate(wavelengths)
        ]
        self.light_guide = True
        self.sequence = [0] * 6
        self.timeouts = [0] * 6
        self.groups: list[list[int]] = [[], [], [], []]
        self.grouping = False
        self.pending_switches: dict[int, bool] = {}  # carried out at the next poll

    def by_column(self) -> list[dict[str, Any]]:
        return sorted(self.leds, key=lambda led: led["wavelength"])

    def status(self) -> dict[str, Any]:
        keys = ("channel", "wavelength", "name", "present", "on", "intensity", "alarms", "triggered")
        return {
            "lightGuide": self.light_guide,
            "knobLocked": False,
            "alarm": any(led["alarms"] for led in self.leds),
            "ledOn": any(led["on"] for led in self.leds),
            "leds": [{key: led[key] for key in keys} for led in self.by_column()],
        }

    def describe(self) -> dict[str, Any]:
        return {
            "serial": "NB800-01234",
            "model": "NB800",
            "firmware": "1.4.2",
            "panelVersion": "1.0.0.1",
            "leds": [
                {
                    "channel": led["channel"],
                    "column": column,
                    "wavelength": led["wavelength"],
                    "name": led["name"],
                    "present": led["present"],
                    "available": led["present"],
                    "lowestIntensity": 5.0,
                    "hours": 100 + led["channel"],
                }
                for column, led in enumerate(self.by_column())
            ],
        }

    def entry(self, channel: int) -> dict[str, Any]:
        return next(led for led in self.status()["leds"] if led["channel"] == channel)

    def find(self, name: Any) -> int:
        if isinstance(name, bool) or not isinstance(name, (int, str)):
            raise Refusal(-32602, "an LED is a channel or a string", {"member": "led"})
        if isinstance(name, int):
            if not 0 <= name <= 5:
                raise Refusal(-32004, "no such channel", {"member": "led"})
            return name
        wavelength = re.fullmatch(r"([0-9]+)(?: ?nm)?", name)
        fitting = [
            led["channel"]
            for led in self.leds
            if led["present"]
            and (led["name"] == name or (wavelength and led["wavelength"] == int(wavelength[1])))
        ]
        if not fitting:
            raise Refusal(-32006, f"no LED {name}")
        if len(fitting) > 1:
            raise Refusal(-32005, f"{name} fits several LEDs", {"channels": fitting})
        return fitting[0]

    def check_switch(self, channel: int) -> None:
        if not self.light_guide:
            raise Refusal(-32002, "Light Guide not inserted")
        if self.leds[channel]["alarms"]:
            raise Refusal(-32001, "AlarmActive on LED, Proceed to maintenance screen")


def _params(request: dict[str, Any], known: set[str]) -> dict[str, Any]:
    params = request.get("params", {})
    unknown = set(params) - known
    if unknown:
        raise Refusal(-32602, "unknown parameter", {"member": sorted(unknown)[0]})
    return params


def _tenths(value: Any) -> float:
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise Refusal(-32602, "intensity is a number", {"member": "intensity"})
    if abs(value * 10 - round(value * 10)) > 1e-9:
        raise Refusal(-32602, "intensity in tenths", {"member": "intensity"})
    if value != 0 and not 5.0 <= value <= 100.0:
        raise Refusal(-32004, "intensity out of range", {"member": "intensity"})
    return round(float(value), 1)


def _table(params: dict[str, Any], member: str, highest: int) -> list[int]:
    table = params[member]
    if not isinstance(table, list) or len(table) != 6:
        raise Refusal(-32602, f"{member} has six entries", {"member": member})
    if any(not isinstance(v, int) or not 0 <= v <= highest for v in table):
        raise Refusal(-32004, f"{member} out of range", {"member": member})
    return table


class FakePanel:
    """Listens at `path` once started (a context manager); each connection on its own thread.
    A poll thread carries out switches every 20 ms and notifies subscribers, as the panel
    reports a switched LED at the unit's next status report."""

    def __init__(self, path: str) -> None:
        self.path = path
        self.unit = FakeUnit()
        self.requests: list[bytes] = []  # every line received, in order
        self.overrides: dict[str, Callable[[dict[str, Any]], Replies]] = {}
        self.lock = threading.RLock()
        self._subscribers: list[_Peer] = []
        self._stop = threading.Event()
        self._server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._threads: list[threading.Thread] = []

    def __enter__(self) -> FakePanel:
        self._server.bind(self.path)
        self._server.listen(8)
        self._server.settimeout(0.05)
        for target in (self._accept, self._poll):
            thread = threading.Thread(target=target, daemon=True)
            thread.start()
            self._threads.append(thread)
        return self

    def __exit__(self, *exc_info: object) -> None:
        self._stop.set()
        for thread in self._threads:
            thread.join(5)
        self._server.close()
        os.unlink(self.path)

    def answer_with(self, method: str, replies: Callable[[dict[str, Any]], Replies]) -> None:
        """Replaces the panel's answer to `method` by what `replies(request)` returns."""
        self.overrides[method] = replies

    def requests_as_json(self) -> list[dict[str, Any]]:
        with self.lock:
            return [json.loads(line) for line in self.requests]

    def methods(self) -> list[str]:
        return [request.get("method") for request in self.requests_as_json()]

    def notify(self, message: dict[str, Any]) -> None:
        """Sends a notification to every subscribed connection."""
        with self.lock:
            for peer in list(self._subscribers):
                peer.send([message])

    def wait_until(self, condition: Callable[[], bool], seconds: float = 10.0) -> bool:
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            with self.lock:
                if condition():
                    return True
            time.sleep(0.01)
        return False

    def _accept(self) -> None:
        while not self._stop.is_set():
            try:
                connection, _ = self._server.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            thread = threading.Thread(target=self._serve, args=(_Peer(connection),), daemon=True)
            thread.start()
            self._threads.append(thread)

    def _serve(self, peer: _Peer) -> None:
        with peer.connection:
            buffer = b""
            while not self._stop.is_set() and not peer.closed:
                try:
                    chunk = peer.connection.recv(65536)
                except socket.timeout:
                    continue
                except OSError:
                    break
                if not chunk:
                    break
                buffer += chunk
                while b"\n" in buffer and not peer.closed:
                    line, buffer = buffer.split(b"\n", 1)
                    with self.lock:
                        self.requests.append(line)
                        replies = self._answer(line, peer)
                    peer.send(replies)
        with self.lock:
            if peer in self._subscribers:
                self._subscribers.remove(peer)

    def _answer(self, line: bytes, peer: _Peer) -> Replies:
        try:
            request = json.loads(line.decode("utf-8"))
        except ValueError:
            return [error({"id": None}, -32700, "not JSON")]
        method = request.get("method")
        if method in self.overrides:
            return self.overrides[method](request)
        try:
            value = self._carry_out(method, request, peer)
        except Refusal as refusal:
            return [error(request, refusal.code, refusal.message, refusal.data)]
        except (KeyError, TypeError):
            return [error(request, -32602, "invalid parameters")]
        return [result(request, value)] if "id" in request else []

    def _carry_out(self, method: str, request: dict[str, Any], peer: _Peer) -> Any:
        unit = self.unit
        if method in ("unit.describe", "unit.status", "trigger.get", "grouping.get"):
            _params(request, set())
        if method == "unit.describe":
            return unit.describe()
        if method == "unit.status":
            return unit.status()
        if method == "events.subscribe":
            self._subscribers.append(peer)
            return {"subscribed": True}
        if method == "led.set":
            params = _params(request, {"led", "intensity", "on", "name"})
            channel = unit.find(params["led"])
            if not {"intensity", "on", "name"} & set(params):
                raise Refusal(-32602, "led.set needs intensity, on or name")
            intensity = _tenths(params["intensity"]) if "intensity" in params else None
            if "on" in params:
                if not isinstance(params["on"], bool):
                    raise Refusal(-32602, "on is true or false", {"member": "on"})
                unit.check_switch(channel)
            if "name" in params:
                if not isinstance(params["name"], str) or len(params["name"]) > 8:
                    raise Refusal(-32004, "a name has at most 8 characters", {"member": "name"})
                unit.leds[channel]["name"] = params["name"]
            if intensity is not None:
                unit.leds[channel]["intensity"] = intensity
            if "on" in params:
                unit.pending_switches[channel] = params["on"]
            return unit.entry(channel)
        if method == "leds.switch":
            params = _params(request, {"on", "off"})
            lists = {
                member: [unit.find(led) for led in params.get(member, [])] for member in params
            }
            chosen = lists.get("on", []) + lists.get("off", [])
            if len(set(chosen)) != len(chosen):
                raise Refusal(-32602, "an LED named twice")
            for channel in chosen:
                unit.check_switch(channel)
            for member, channels in lists.items():
                for channel in channels:
                    unit.pending_switches[channel] = member == "on"
            return {"on": lists.get("on", []), "off": lists.get("off", [])}
        if method == "trigger.get":
            return {"sequence": unit.sequence, "timeouts": unit.timeouts}
        if method == "trigger.set":
            params = _params(request, {"sequence", "timeouts"})
            sequence = _table(params, "sequence", 6) if "sequence" in params else unit.sequence
            timeouts = _table(params, "timeouts", 65535) if "timeouts" in params else unit.timeouts
            unit.sequence, unit.timeouts = list(sequence), list(timeouts)
            return {"sequence": unit.sequence, "timeouts": unit.timeouts}
        if method == "grouping.get":
            return {"groups": unit.groups, "enabled": unit.grouping}
        if method == "grouping.set":
            params = _params(request, {"groups", "enabled"})
            if "groups" in params:
                groups = params["groups"]
                channels = [channel for group in groups for channel in group]
                if len(groups) != 4 or len(set(channels)) != len(channels):
                    raise Refusal(-32602, "four groups, each channel in at most one")
                unit.groups = [list(group) for group in groups]
            if "enabled" in params:
                unit.grouping = params["enabled"]
            return {"groups": unit.groups, "enabled": unit.grouping}
        raise Refusal(-32601, f"no method {method}")

    def _poll(self) -> None:
        while not self._stop.wait(0.02):
            with self.lock:
                switched = sorted(self.unit.pending_switches)
                for channel, on in self.unit.pending_switches.items():
                    self.unit.leds[channel]["on"] = on
                self.unit.pending_switches.clear()
                if switched:
                    self.notify(notification(self.unit.status(), switched))


class _Peer:
    def __init__(self, connection: socket.socket) -> None:
        self.connection = connection
        self.connection.settimeout(0.05)
        self.closed = False
        self._send_lock = threading.Lock()

    def send(self, replies: Replies) -> None:
        with self._send_lock:
            for reply in replies:
                if self.closed:
                    return
                if reply is CLOSE:
                    self.closed = True
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return
                data = reply if isinstance(reply, bytes) else _line(reply)
                try:
                    self.connection.sendall(data)
                except OSError:  # a client that stopped reading, or left
                    self.closed = True


def _line(message: dict[str, Any]) -> bytes:
    return json.dumps(message, separators=(",", ":")).encode("ascii") + b"\n"
