"""The module nb800 against a fake panel: the requests it sends, the answers and errors it
takes, what it makes of a panel that misbehaves, and waiting for the unit."""

from __future__ import annotations

import json
import os
import signal
import threading
import time
import unittest

import nb800
from fake_panel import CLOSE, error, notification, result
from panel_fixture import PanelTestCase


class Requests(PanelTestCase):
    """Each method sends one request line as docs/scripting.md states it, and returns the
    result as the panel gives it."""

    def test_each_method_sends_its_request_and_returns_the_result(self) -> None:
        cases = [
            (lambda p: p.describe(), "unit.describe", None),
            (lambda p: p.status(), "unit.status", None),
            (
                lambda p: p.set("470", intensity=25.0, on=True),
                "led.set",
                {"led": "470", "intensity": 25.0, "on": True},
            ),
            (lambda p: p.set(3, name="Grün 1"), "led.set", {"led": 3, "name": "Grün 1"}),
            (lambda p: p.set("GFP", on=False), "led.set", {"led": "GFP", "on": False}),
            (
                lambda p: p.switch(on=["470", 3], off=["550nm"]),
                "leds.switch",
                {"on": ["470", 3], "off": ["550nm"]},
            ),
            (lambda p: p.switch(off="470"), "leds.switch", {"off": ["470"]}),
            (lambda p: p.trigger(), "trigger.get", None),
            (
                lambda p: p.set_trigger(sequence=(1, 2, 0, 0, 0, 0)),
                "trigger.set",
                {"sequence": [1, 2, 0, 0, 0, 0]},
            ),
            (
                lambda p: p.set_trigger(sequence=[0] * 6, timeouts=[0, 5, 0, 0, 0, 65535]),
                "trigger.set",
                {"sequence": [0] * 6, "timeouts": [0, 5, 0, 0, 0, 65535]},
            ),
            (lambda p: p.grouping(), "grouping.get", None),
            (
                lambda p: p.set_grouping(groups=[[0, 1], [], (5,), []]),
                "grouping.set",
                {"groups": [[0, 1], [], [5], []]},
            ),
            (lambda p: p.set_grouping(enabled=True), "grouping.set", {"enabled": True}),
        ]
        answered = {"echo": "the result as the panel gives it", "list": [1, None, "ü"]}
        with nb800.Panel(self.path) as panel:
            for call, method, params in cases:
                self.fake.answer_with(method, lambda request: [result(request, answered)])
            for number, (call, method, params) in enumerate(cases, start=1):
                with self.subTest(method=method, params=params):
                    self.assertEqual(call(panel), answered)
                    line = self.fake.requests[-1]
                    self.assertEqual(len(self.fake.requests), number, "one line per request")
                    request = json.loads(line.decode("utf-8"))
                    expected = {"jsonrpc": "2.0", "id": number, "method": method}
                    if params is not None:
                        expected["params"] = params
                    self.assertEqual(request, expected)
        # Text goes as UTF-8, not as escapes the panel would have to undo.
        self.assertIn("Grün 1".encode("utf-8"), self.fake.requests[3])

    def test_the_fake_units_answers_come_back_as_dicts_and_lists(self) -> None:
        with nb800.Panel(self.path) as panel:
            description = panel.describe()
            self.assertEqual(description["serial"], "NB800-01234")
            self.assertEqual([led["column"] for led in description["leds"]], list(range(6)))
            entry = panel.set("470", intensity=12.7)
            self.assertEqual((entry["channel"], entry["intensity"]), (1, 12.7))
            self.assertEqual(panel.grouping(), {"groups": [[], [], [], []], "enabled": False})

    def test_python_values_the_panel_cannot_take_are_refused_before_sending(self) -> None:
        cases = [
            (TypeError, lambda p: p.set(True, on=True)),
            (TypeError, lambda p: p.set(4.0, on=True)),
            (TypeError, lambda p: p.set("470", intensity="25")),
            (TypeError, lambda p: p.set("470", on=1)),
            (TypeError, lambda p: p.set("470", name=8)),
            (ValueError, lambda p: p.set("470", intensity=float("nan"))),
            (ValueError, lambda p: p.set("470", intensity=float("inf"))),
            (TypeError, lambda p: p.switch(on=[470.0])),
            (TypeError, lambda p: p.switch(on=None)),
            (TypeError, lambda p: p.set_trigger(sequence="123456")),
            (TypeError, lambda p: p.set_trigger(timeouts=[0, 5.5, 0, 0, 0, 0])),
            (TypeError, lambda p: p.set_grouping(groups=[[0], [True], [], []])),
            (TypeError, lambda p: p.set_grouping(enabled="on")),
        ]
        with nb800.Panel(self.path) as panel:
            for exception, call in cases:
                with self.subTest(exception=exception):
                    self.assertRaises(exception, call, panel)
            self.assertEqual(self.fake.requests, [])
            # The connection is as good as before.
            self.assertIn("leds", panel.status())

    def test_binary_fractions_are_sent_as_the_tenths_meant(self) -> None:
        with nb800.Panel(self.path) as panel:
            panel.set("470", intensity=0.1 * 3 + 10)
            with self.assertRaises(nb800.InvalidParamsError):
                panel.set("470", intensity=12.75)  # not a tenth: the panel's rule decides
            panel.set("470", intensity=30)
        sent = [request["params"]["intensity"] for request in self.fake.requests_as_json()]
        self.assertEqual(sent, [10.3, 12.75, 30])
        self.assertIn(b'"intensity":30}', self.fake.requests[2])


class Errors(PanelTestCase):
    """Every error answer raises the exception of its group, with the panel's code, message
    and data, and leaves the connection usable."""

    def test_each_code_raises_its_group(self) -> None:
        groups = {
            -32001: nb800.RefusedError,
            -32002: nb800.RefusedError,
            -32003: nb800.RefusedError,
            -32007: nb800.RefusedError,
            -32008: nb800.RefusedError,
            -32000: nb800.NoUnitError,
            -32005: nb800.AmbiguousLedError,
            -32006: nb800.UnknownLedError,
            -32602: nb800.InvalidParamsError,
            -32004: nb800.InvalidParamsError,
            -32700: nb800.PanelError,
            -32600: nb800.PanelError,
            -32601: nb800.PanelError,
            -32009: nb800.PanelError,
            -12345: nb800.PanelError,
        }
        with nb800.Panel(self.path) as panel:
            for code, group in groups.items():
                data = {"channels": [1, 4], "member": "led"}
                self.fake.answer_with(
                    "led.set",
                    lambda request: [error(request, code, "Light Guide not inserted", data)],
                )
                with self.subTest(code=code):
                    with self.assertRaises(group) as raised:
                        panel.set("470", on=True)
                    self.assertIs(type(raised.exception), group)
                    self.assertEqual(raised.exception.code, code)
                    self.assertEqual(raised.exception.message, "Light Guide not inserted")
                    self.assertEqual(raised.exception.data, data)
                    self.assertIn("Light Guide not inserted", str(raised.exception))
                    self.assertIsInstance(raised.exception, nb800.PanelError)
                    self.assertNotIsInstance(raised.exception, ConnectionError)
            self.assertIn("leds", panel.status())

    def test_the_groups_a_script_catches(self) -> None:
        self.assertIsInstance(nb800.UnknownLedError(-32006, "x"), KeyError)
        self.assertIsInstance(nb800.AmbiguousLedError(-32005, "x"), nb800.LedNameError)
        self.assertEqual(
            nb800.PanelError(-32002, "x").code, nb800.ErrorCode.LIGHT_GUIDE_NOT_INSERTED
        )
        self.assertIsInstance(nb800.NoAnswerError("x"), TimeoutError)
        self.assertIsInstance(nb800.NoAnswerError("x"), ConnectionError)
        self.assertIsInstance(nb800.ProtocolError("x"), nb800.PanelConnectionError)
        self.assertIsInstance(nb800.WaitTimeoutError("x"), TimeoutError)
        self.assertNotIsInstance(nb800.WaitTimeoutError("x"), ConnectionError)

    def test_the_fake_units_own_refusals(self) -> None:
        self.fake.unit.light_guide = False
        with nb800.Panel(self.path) as panel:
            with self.assertRaises(nb800.RefusedError) as raised:
                panel.switch(on=["470", "550"])
            self.assertEqual(raised.exception.code, -32002)
            with self.assertRaises(nb800.InvalidParamsError) as raised:
                panel.set("470", intensity=100.5)
            self.assertEqual(raised.exception.data, {"member": "intensity"})
            with self.assertRaises(KeyError):
                panel.set("999nm", intensity=10)
        self.assertFalse(any(led["on"] for led in self.fake.unit.leds))

    def test_an_answer_without_id_is_the_refusal_of_the_request_awaited(self) -> None:
        self.fake.answer_with(
            "unit.status", lambda request: [error({"id": None}, -32700, "not JSON")]
        )
        with nb800.Panel(self.path) as panel:
            with self.assertRaises(nb800.PanelError) as raised:
                panel.status()
            self.assertEqual(raised.exception.code, -32700)
            self.assertIn("leds", panel.describe())


class Connecting(PanelTestCase):
    def test_where_the_socket_is_looked_for(self) -> None:
        saved = {name: os.environ.get(name) for name in ("NB800_CONTROL_SOCKET", "XDG_RUNTIME_DIR")}
        self.addCleanup(_restore_environment, saved)
        os.environ["XDG_RUNTIME_DIR"] = "/run/user/4711"
        os.environ.pop("NB800_CONTROL_SOCKET", None)
        self.assertEqual(nb800.default_socket_path(), "/run/user/4711/nb800-control-panel/control")
        os.environ["NB800_CONTROL_SOCKET"] = self.path
        self.assertEqual(nb800.default_socket_path(), self.path)
        with nb800.Panel() as panel:
            self.assertEqual(panel.path, self.path)
            self.assertIn("leds", panel.status())
        os.environ.pop("NB800_CONTROL_SOCKET")
        os.environ.pop("XDG_RUNTIME_DIR")
        with self.assertRaisesRegex(nb800.PanelNotFoundError, "XDG_RUNTIME_DIR.*--scripting=PATH"):
            nb800.Panel()

    def test_no_panel_says_what_to_do(self) -> None:
        stale = os.path.join(self.folder, "stale")
        with open(stale, "w"):
            pass  # a file, not a socket: nothing answers there
        for path in (os.path.join(self.folder, "missing"), stale):
            with self.subTest(path=path):
                with self.assertRaises(nb800.PanelNotFoundError) as raised:
                    nb800.Panel(path)
                self.assertIn("Allow Scripting", str(raised.exception))
                self.assertIn("--scripting", str(raised.exception))
                self.assertIn(path, str(raised.exception))

    def test_close_ends_the_connection_for_good(self) -> None:
        panel = nb800.Panel(self.path)
        with panel:
            panel.status()
        panel.close()
        self.assertIn("closed", repr(panel))
        with self.assertRaises(nb800.PanelConnectionError):
            panel.status()
        self.assertRaises(ValueError, nb800.Panel, self.path, timeout=0)


class MisbehavingPanel(PanelTestCase):
    """A panel that does not answer as the protocol says never hangs the script and never
    makes it read without end: each case ends in a PanelConnectionError, and the connection
    is closed."""

    def assert_connection_fails(self, replies, error=nb800.PanelConnectionError, text="") -> None:
        self.fake.answer_with("unit.status", lambda request: replies(request))
        panel = nb800.Panel(self.path, timeout=2.0)
        with self.assertRaisesRegex(error, text):
            panel.status()
        with self.assertRaisesRegex(nb800.PanelConnectionError, "closed"):
            panel.describe()
        panel.close()

    def test_a_panel_that_never_answers(self) -> None:
        self.fake.answer_with("unit.status", lambda request: [])
        panel = nb800.Panel(self.path, timeout=0.3)
        with self.assertRaisesRegex(nb800.NoAnswerError, "no answer to unit.status"):
            panel.status()
        self.assertTrue(panel._connection.closed)

    def test_a_panel_that_trickles_notifications_instead_of_answering(self) -> None:
        def trickle(request):
            def send():
                for _ in range(100):
                    self.fake.notify(notification(self.fake.unit.status(), [1]))
                    time.sleep(0.02)

            threading.Thread(target=send, daemon=True).start()
            return []

        self.fake.answer_with("unit.status", trickle)
        with nb800.Panel(self.path, timeout=0.5) as panel:
            panel.subscribe()
            with self.assertRaises(nb800.NoAnswerError):
                panel.status()

    def test_a_line_begun_and_not_ended_while_waiting_without_end(self) -> None:
        with nb800.Panel(self.path, timeout=0.3) as panel:
            panel.subscribe()
            for peer in list(self.fake._subscribers):
                peer.send([b'{"jsonrpc":"2.0","method":"unit.changed","params":{"sta'])
            with self.assertRaisesRegex(nb800.NoAnswerError, "did not end it"):
                panel.next_change(timeout=None)

    def test_a_flood_of_changes_keeps_the_newest_within_bounds(self) -> None:
        padding = "x" * (1024 * 1024 - 1000)
        sent = 40

        def flood(request):
            changes = [
                notification({"leds": [], "number": number, "padding": padding}, [0])
                for number in range(sent)
            ]
            return changes + [result(request, {"leds": []})]

        self.fake.answer_with("unit.status", flood)
        with nb800.Panel(self.path) as panel:
            panel.subscribe()
            panel.status()
            kept = []
            while True:
                try:
                    kept.append(panel.next_change(timeout=0.2)["status"]["number"])
                except nb800.WaitTimeoutError:
                    break
        self.assertLess(len(kept), sent)
        self.assertGreater(len(kept), 8)
        self.assertEqual(kept, list(range(sent - len(kept), sent)))

    def test_a_panel_that_closes_in_the_middle_of_an_answer(self) -> None:
        self.assert_connection_fails(
            lambda request: [b'{"jsonrpc":"2.0","id":1,"res', CLOSE], text="in the middle of a line"
        )
        self.assert_connection_fails(lambda request: [CLOSE], text="closed the connection")

    def test_a_line_longer_than_a_mebibyte_is_not_read_to_its_end(self) -> None:
        huge = b'{"jsonrpc":"2.0","id":1,"result":"' + b"x" * (2 * 1024 * 1024)
        self.assert_connection_fails(lambda request: [huge], nb800.ProtocolError, "1 MiB")
        ended = huge[: 1024 * 1024 - 1] + b'"}\n'
        self.assert_connection_fails(lambda request: [ended], nb800.ProtocolError, "1 MiB")

    def test_an_answer_of_almost_a_mebibyte_is_taken(self) -> None:
        text = "x" * (1024 * 1024 - 100)
        self.fake.answer_with("unit.status", lambda request: [result(request, text)])
        with nb800.Panel(self.path) as panel:
            self.assertEqual(panel.status(), text)

    def test_garbage_and_lines_that_are_not_answers(self) -> None:
        cases = {
            "not JSON": b"Hello, world\n",
            "not UTF-8": b'{"jsonrpc":"2.0","id":1,"result":"\xff\xfe"}\n',
            "not a JSON object": b"[1, 2, 3]\n",
            "not JSON-RPC 2.0": b'{"jsonrpc":"1.0","id":1,"result":{}}\n',
            "answer without id": b'{"jsonrpc":"2.0","result":{}}\n',
            "wrong id": b'{"jsonrpc":"2.0","id":7,"result":{}}\n',
            "id as a string": b'{"jsonrpc":"2.0","id":"1","result":{}}\n',
            "result and error": b'{"jsonrpc":"2.0","id":1,"result":{},"error":{"code":1,"message":"x"}}\n',
            "neither result nor error": b'{"jsonrpc":"2.0","id":1}\n',
            "error without code": b'{"jsonrpc":"2.0","id":1,"error":{"message":"x"}}\n',
            "error code true": b'{"jsonrpc":"2.0","id":1,"error":{"code":true,"message":"x"}}\n',
            "a request from the panel": b'{"jsonrpc":"2.0","id":1,"method":"unit.status"}\n',
            "change without status": b'{"jsonrpc":"2.0","method":"unit.changed","params":{}}\n',
            "nested without end": b"[" * 200000 + b"\n",
            "a huge number": b'{"jsonrpc":"2.0","id":1' + b"0" * 5000 + b',"result":{}}\n',
            "an empty line": b"\n",
        }
        for name, line in cases.items():
            with self.subTest(name):
                self.assert_connection_fails(lambda request: [line], nb800.ProtocolError)


class Interrupting(PanelTestCase):
    def test_a_request_interrupted_is_skipped_when_its_answer_comes_late(self) -> None:
        held = []
        self.fake.answer_with("unit.describe", lambda request: held.append(request) or [])

        def interrupt(signum, frame):
            raise KeyboardInterrupt

        previous = signal.signal(signal.SIGALRM, interrupt)
        self.addCleanup(signal.signal, signal.SIGALRM, previous)
        with nb800.Panel(self.path) as panel:
            signal.setitimer(signal.ITIMER_REAL, 0.2)
            with self.assertRaises(KeyboardInterrupt):
                panel.describe()
            # The late answer arrives before the next one: the script goes on regardless.
            self.fake.answer_with(
                "unit.status",
                lambda request: [result(held[0], "late"), result(request, {"leds": []})],
            )
            self.assertEqual(panel.status(), {"leds": []})
            del self.fake.overrides["unit.status"]
            self.assertIn("leds", panel.status())


def led_on(name):
    return lambda status: nb800.led(status, name)["on"]


def status_with(fake, channel, **changes):
    """The fake unit's status with one LED changed, as a notification would carry it."""
    status = fake.unit.status()
    for entry in status["leds"]:
        if entry["channel"] == channel:
            entry.update(changes)
    return status


class Waiting(PanelTestCase):
    """wait_for tries the current status, then every change the panel reports, in order."""

    def test_a_condition_true_at_once(self) -> None:
        with nb800.Panel(self.path) as panel:
            status = panel.wait_for(lambda status: not status["ledOn"], timeout=5)
            self.assertEqual(status, self.fake.unit.status())
            panel.wait_for(lambda status: status["lightGuide"], timeout=5)
        # Subscribed once, on first use.
        self.assertEqual(self.fake.methods(), ["events.subscribe", "unit.status", "unit.status"])

    def test_a_condition_that_comes_true_with_later_changes(self) -> None:
        dimmed = status_with(self.fake, 1, intensity=10.0)
        switched = status_with(self.fake, 1, intensity=10.0, on=True)
        self.fake.answer_with(
            "unit.status",
            lambda request: [
                result(request, self.fake.unit.status()),
                notification(dimmed, [1]),
                notification(switched, [1]),
                notification(self.fake.unit.status(), [1]),
            ],
        )
        with nb800.Panel(self.path) as panel:
            self.assertEqual(panel.wait_for(led_on("470"), timeout=5), switched)
            # The change after it is kept for the next wait.
            self.assertFalse(nb800.led(panel.next_change(timeout=5)["status"], "470")["on"])

    def test_changes_that_arrive_while_an_answer_is_awaited_are_kept_in_order(self) -> None:
        first = status_with(self.fake, 1, on=True)
        second = status_with(self.fake, 1, on=True, intensity=20.0)
        third = status_with(self.fake, 1, on=False, intensity=20.0)
        self.fake.answer_with(
            "led.set",
            lambda request: [
                notification(first, [1]),
                notification(second, [1]),
                result(request, self.fake.unit.entry(1)),
                notification(third, [1]),
            ],
        )
        with nb800.Panel(self.path) as panel:
            panel.subscribe()
            self.assertEqual(panel.set("470", on=True), self.fake.unit.entry(1))
            # The unit reports the LED off now, but the changes before are not lost.
            self.assertEqual(panel.wait_for(led_on("470"), timeout=5), first)
            self.assertEqual(panel.next_change(timeout=5)["status"], second)
            self.assertEqual(panel.next_change(timeout=5)["status"], third)
            with self.assertRaises(nb800.WaitTimeoutError):
                panel.next_change(timeout=0.1)

    def test_a_switch_the_unit_reports_at_its_next_poll(self) -> None:
        with nb800.Panel(self.path) as panel:
            self.assertFalse(panel.set("470", on=True)["on"])
            status = panel.wait_for(led_on("470"), timeout=5)
            self.assertTrue(nb800.led(status, 1)["on"])
            panel.switch(off=["470"])
            panel.wait_for(lambda status: not nb800.led(status, "470")["on"], timeout=5)

    def test_a_condition_that_does_not_hold_in_time(self) -> None:
        stop = threading.Event()

        def keep_changing() -> None:
            while not stop.wait(0.01):
                self.fake.notify(notification(self.fake.unit.status(), [0]))

        changer = threading.Thread(target=keep_changing, daemon=True)
        self.addCleanup(changer.join)
        self.addCleanup(stop.set)
        with nb800.Panel(self.path) as panel:
            panel.subscribe()
            changer.start()
            with self.assertRaises(nb800.WaitTimeoutError) as raised:
                panel.wait_for(led_on("470"), timeout=0.3)
            self.assertIsInstance(raised.exception, TimeoutError)
            self.assertFalse(nb800.led(raised.exception.status, "470")["on"])
            # The connection goes on.
            self.assertIn("leds", panel.status())


class Leds(unittest.TestCase):
    """nb800.led() names LEDs as the panel does."""

    status = {
        "leds": [
            {"channel": 0, "wavelength": 385, "name": "UV"},
            {"channel": 4, "wavelength": 435, "name": "435nm"},
            {"channel": 1, "wavelength": 470, "name": "GFP"},
            {"channel": 2, "wavelength": 550, "name": "470"},
            {"channel": 3, "wavelength": 635, "name": "Red light"},
            {"channel": 5, "wavelength": 550, "name": "", "present": False},
        ]
    }

    def test_each_kind_of_name(self) -> None:
        cases = [
            (0, 0),
            (4, 4),
            (5, 5),
            ("385", 0),
            ("385nm", 0),
            ("385 nm", 0),
            ("435nm", 4),
            ("635", 3),
            ("UV", 0),
            ("GFP", 1),
            ("Red light", 3),
            ("470nm", 1),
            ("470 nm", 1),  # the LED named "470" is not named so
            ("550", 2),  # the module of channel 5 is not present
        ]
        for name, channel in cases:
            with self.subTest(name=name):
                self.assertEqual(nb800.led(self.status, name)["channel"], channel)

    def test_names_that_fit_none_or_several(self) -> None:
        unknown = ["gfp", "470  nm", "470NM", " 470", "", "740", 6, -1]
        for name in unknown:
            with self.subTest(name=name):
                with self.assertRaises(nb800.UnknownLedError) as raised:
                    nb800.led(self.status, name)
                self.assertIsInstance(raised.exception, KeyError)
                self.assertEqual(raised.exception.code, -32006)
        # The LED named like another one's wavelength.
        with self.assertRaises(nb800.AmbiguousLedError) as raised:
            nb800.led(self.status, "470")
        self.assertEqual(raised.exception.code, -32005)
        self.assertEqual(raised.exception.data, {"channels": [1, 2]})

    def test_two_modules_of_one_wavelength(self) -> None:
        status = {"leds": [dict(led, present=True) for led in self.status["leds"]]}
        with self.assertRaises(nb800.AmbiguousLedError) as raised:
            nb800.led(status, "550")
        self.assertEqual(raised.exception.data, {"channels": [2, 5]})
        self.assertEqual(nb800.led(status, 5)["channel"], 5)

    def test_what_is_not_a_name(self) -> None:
        for name in (True, 1.0, None, ["470"]):
            with self.subTest(name=name):
                self.assertRaises(TypeError, nb800.led, self.status, name)
        self.assertRaises(TypeError, nb800.led, {"lightGuide": True}, "470")

    def test_command_line_names(self) -> None:
        cases = {"0": 0, "5": 5, "6": "6", "470": "470", "05": "05", "GFP": "GFP"}
        for text, expected in cases.items():
            with self.subTest(text=text):
                self.assertEqual(nb800.parse_led(text), expected)


def _restore_environment(saved: dict) -> None:
    for name, value in saved.items():
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value


if __name__ == "__main__":
    unittest.main()
