"""nb800-ctl run as a user runs it, against a fake panel: each command, its readable and its
JSON output, its exit status, and nothing from the panel reaching the terminal as a control
sequence."""

from __future__ import annotations

import json
import os
import subprocess
import threading
import time

from fake_panel import error, notification, result
from panel_fixture import CTL, VERSION, PanelTestCase, require_clients

require_clients()


def one_json_line(output: bytes):
    lines = output.decode("utf-8").splitlines()
    assert len(lines) == 1, output
    return json.loads(lines[0])


def strings_in(value) -> list[str]:
    if isinstance(value, str):
        return [value]
    if isinstance(value, dict):
        value = list(value.values())
    if isinstance(value, list):
        return [text for item in value for text in strings_in(item)]
    return []


class Commands(PanelTestCase):
    def test_each_command_sends_its_request_and_prints_the_result_as_one_json_line(self) -> None:
        cases = [
            (["describe"], "unit.describe", None),
            (["status"], "unit.status", None),
            (
                ["set", "470", "--intensity", "25", "--on"],
                "led.set",
                {"led": "470", "intensity": 25, "on": True},
            ),
            (
                ["set", "3", "--intensity", "12.7", "--off", "--name", "Grün"],
                "led.set",
                {"led": 3, "intensity": 12.7, "on": False, "name": "Grün"},
            ),
            (
                ["switch", "--on", "470", "0", "--off", "550nm", "GFP"],
                "leds.switch",
                {"on": ["470", 0], "off": ["550nm", "GFP"]},
            ),
            (["trigger"], "trigger.get", None),
            (
                ["trigger", "--sequence", "1,2,0,0,0,0", "--timeouts", "0,5,0,0,0,65535"],
                "trigger.set",
                {"sequence": [1, 2, 0, 0, 0, 0], "timeouts": [0, 5, 0, 0, 0, 65535]},
            ),
            (["grouping"], "grouping.get", None),
            (
                ["grouping", "--group", "1=0,1", "--group", "3=5"],
                "grouping.set",
                {"groups": [[0, 1], [], [5], []]},
            ),
            (["grouping", "--enabled", "on"], "grouping.set", {"enabled": True}),
            (
                ["grouping", "--group", "2=", "--enabled", "off"],
                "grouping.set",
                {"groups": [[], [], [], []], "enabled": False},
            ),
        ]
        answered = {"answer": ["as", "given"], "number": 12.5}
        for arguments, method, params in cases:
            self.fake.answer_with(method, lambda request: [result(request, answered)])
        for arguments, method, params in cases:
            with self.subTest(arguments=arguments):
                before = len(self.fake.requests)
                done = self.ctl("--json", *arguments)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(one_json_line(done.stdout), answered)
                request = self.fake.requests_as_json()[before:]
                self.assertEqual(len(request), 1)
                self.assertEqual(request[0].get("method"), method)
                self.assertEqual(request[0].get("params"), params)

    def test_readable_tables(self) -> None:
        self.fake.unit.leds[1]["name"] = "GFP"
        self.fake.unit.leds[1]["alarms"] = ["current", "temperature"]
        self.fake.unit.groups = [[0, 1], [], [5], []]
        self.fake.unit.timeouts = [0, 5, 0, 0, 0, 0]
        # Lines as regular expressions, columns apart by at least two spaces.
        cases = [
            (
                ["describe"],
                [
                    r"Serial +NB800-01234",
                    r"Firmware +1\.4\.2",
                    r"Panel +1\.0\.0\.1",
                    r"1 +2 +470 nm +GFP +yes +yes +5\.0 % +101",
                ],
            ),
            (
                ["status"],
                [
                    r"Light guide +in",
                    r"Alarm +yes",
                    r"1 +470 nm +GFP +off +50\.0 % +current, temperature +no",
                ],
            ),
            (["set", "GFP", "--intensity", "30.5"], [r"1 +470 nm +GFP +off +30\.5 %"]),
            (["trigger"], [r"channel +sequence +timeout \(min\)", r"1 +0 +5"]),
            (["grouping"], [r"group 1: 0, 1", r"group 2: -", r"group 3: 5", r"grouping: off"]),
            (["switch", "--on", "635"], [r"on: 3", r"off: -"]),
        ]
        for arguments, lines in cases:
            with self.subTest(arguments=arguments):
                done = self.ctl(*arguments)
                self.assertEqual(done.returncode, 0, done.stderr)
                for line in lines:
                    self.assertRegex(done.stdout.decode("utf-8"), f"(?m)^{line}")

    def test_options_go_before_or_after_the_command(self) -> None:
        done = self.run_client([CTL, "status", "--json", "--socket", self.path, "--timeout", "3"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("leds", one_json_line(done.stdout))

    def test_the_socket_from_the_environment(self) -> None:
        done = self.run_client([CTL, "--json", "status"], env={"NB800_CONTROL_SOCKET": self.path})
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_help_and_version(self) -> None:
        done = self.run_client([CTL, "--version"])
        self.assertEqual((done.returncode, done.stdout), (0, f"nb800-ctl {VERSION}\n".encode()))
        done = self.run_client([CTL, "--help"])
        self.assertEqual(done.returncode, 0)
        for command in (
            "describe",
            "status",
            "set",
            "switch",
            "trigger",
            "grouping",
            "watch",
            "wait",
        ):
            self.assertIn(command, done.stdout.decode())


class ExitStatus(PanelTestCase):
    def test_a_refusal_is_1_with_the_panels_message(self) -> None:
        self.fake.unit.light_guide = False
        done = self.ctl("set", "470", "--on")
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"Light Guide not inserted (-32002)", done.stderr)
        self.assertEqual(done.stdout, b"")
        done = self.ctl("--json", "switch", "--on", "470")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(
            one_json_line(done.stdout),
            {"error": {"code": -32002, "message": "Light Guide not inserted"}},
        )
        for arguments in (
            ["set", "999", "--on"],
            ["set", "470", "--intensity", "12.75"],
            ["trigger", "--sequence", "1,2,3"],
        ):
            with self.subTest(arguments=arguments):
                self.assertEqual(self.ctl(*arguments).returncode, 1)

    def test_a_bad_command_line_is_2_and_sends_nothing(self) -> None:
        cases = [
            [],
            ["unknown"],
            ["--frobnicate", "status"],
            ["set", "470"],
            ["set", "470", "--on", "--off"],
            ["set", "470", "--intensity", "lots"],
            ["set", "470", "--intensity", "nan"],
            ["trigger", "--sequence", "1,x"],
            ["grouping", "--group", "5=1"],
            ["grouping", "--group", "1"],
            ["grouping", "--enabled", "maybe"],
            ["watch", "--count", "two"],
            ["wait", "470"],
            ["wait", "470", "bright"],
            ["--timeout", "0", "status"],
        ]
        for arguments in cases:
            with self.subTest(arguments=arguments):
                done = self.ctl(*arguments)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertNotEqual(done.stderr, b"")
        self.assertEqual(self.fake.requests, [])

    def test_no_panel_is_2_and_says_what_to_do(self) -> None:
        done = self.run_client([CTL, "--socket", self.path + ".missing", "status"])
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"Allow Scripting", done.stderr)
        self.assertIn(b"--scripting", done.stderr)
        # Without the socket's place: the panel's own place under XDG_RUNTIME_DIR.
        done = self.run_client([CTL, "status"])
        self.assertEqual(done.returncode, 2)
        self.assertIn(f"{self.folder}/nb800-control-panel/control".encode(), done.stderr)

    def test_no_answer_in_time_is_2(self) -> None:
        self.fake.answer_with("unit.status", lambda request: [])
        done = self.ctl("--timeout", "0.3", "status")
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"no answer", done.stderr)

    def test_garbage_is_2(self) -> None:
        self.fake.answer_with("unit.status", lambda request: [b"\x1b[2J garbage\n"])
        done = self.ctl("status")
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"\\x1b[2J", done.stderr)
        self.assertNotIn(b"\x1b", done.stderr)


class TerminalSafety(PanelTestCase):
    hostile = "A\x1b]0;owned\x07\x1b[31m\x9b2J\x7f\nB\ud800"

    def test_control_characters_from_the_panel_are_escaped(self) -> None:
        self.fake.unit.leds[1]["name"] = self.hostile
        self.fake.answer_with(
            "led.set",
            lambda request: [error(request, -32001, self.hostile, {"member": self.hostile})],
        )
        for arguments in (
            ["status"],
            ["describe"],
            ["--json", "status"],
            ["set", "1", "--on"],
            ["--json", "set", "1", "--on"],
        ):
            with self.subTest(arguments=arguments):
                done = self.ctl(*arguments)
                output = done.stdout + done.stderr
                for raw in (b"\x1b", b"\x07", b"\x7f", b"\xc2\x9b", b"\xed\xa0\x80", b"\nB"):
                    self.assertNotIn(raw, output)
                if "--json" in arguments:
                    parsed = json.loads(done.stdout.decode("utf-8").splitlines()[0])
                    self.assertIn(self.hostile, strings_in(parsed))
                else:
                    self.assertIn(
                        b"A\\x1b]0;owned\\x07\\x1b[31m\\xc2\\x9b2J\\x7f\\x0aB\\xed\\xa0\\x80",
                        output,
                    )


class Following(PanelTestCase):
    def notify_soon(self, messages, after=0.3) -> None:
        def send():
            # Once the client has subscribed, and again in case it was not listening yet.
            self.fake.wait_until(lambda: "events.subscribe" in self.fake.methods())
            time.sleep(after)
            for message in messages:
                self.fake.notify(message)

        thread = threading.Thread(target=send, daemon=True)
        thread.start()
        self.addCleanup(thread.join)

    def test_watch_prints_each_change(self) -> None:
        self.fake.unit.leds[1]["name"] = "GFP"
        on = self.fake.unit.status()
        on["leds"][2]["on"] = True
        on["lightGuide"] = False
        self.notify_soon(
            [notification(on, [1], unit=True), notification(self.fake.unit.status(), [1, 3])]
        )
        done = self.ctl("watch", "--count", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(
            done.stdout.decode().splitlines(),
            [
                "LED 1 (470 nm GFP): on, 50.0 %",
                "unit: light guide out, knob unlocked, alarm no, led on no",
                "LED 1 (470 nm GFP): off, 50.0 %",
                "LED 3 (635 nm 635nm): off, 50.0 %",
            ],
        )
        self.notify_soon([notification(on, [1])])
        done = self.ctl("--json", "watch", "--count", "1")
        self.assertEqual(one_json_line(done.stdout), notification(on, [1])["params"])

    def test_wait_until_leds_are_on_and_at_an_intensity(self) -> None:
        threading.Timer(0.3, self.fake.unit.pending_switches.update, [{1: True}]).start()
        done = self.ctl("--json", "wait", "470", "on", "550", "off", "1", "50")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(one_json_line(done.stdout), self.fake.unit.status())
        done = self.ctl("--timeout", "0.5", "wait", "470", "off")
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"did not hold", done.stderr)
        done = self.ctl("wait", "UV", "on")
        self.assertEqual(done.returncode, 1)

    def test_watch_ends_quietly_when_its_reader_goes_away(self) -> None:
        watch = subprocess.Popen(
            [CTL, "--socket", self.path, "watch"],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"),
        )
        try:
            self.assertTrue(self.fake.wait_until(lambda: "events.subscribe" in self.fake.methods()))
            self.fake.notify(notification(self.fake.unit.status(), [1]))
            self.assertTrue(watch.stdout.readline().startswith(b"LED 1 "))
            watch.stdout.close()
            # Changes go on until one of them finds the pipe closed.
            for _ in range(50):
                self.fake.notify(notification(self.fake.unit.status(), [1]))
                try:
                    watch.wait(0.1)
                    break
                except subprocess.TimeoutExpired:
                    pass
            self.assertEqual(watch.wait(10), 0)
            self.assertEqual(watch.stderr.read(), b"")
        finally:
            watch.kill()
            watch.wait()
            watch.stderr.close()
