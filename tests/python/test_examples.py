"""The examples run as they are, against a fake panel, for a short series."""

from __future__ import annotations

import os
import signal
import subprocess

from panel_fixture import EXAMPLES, PanelTestCase, require_clients

require_clients()


def example(name: str) -> str:
    return os.path.join(EXAMPLES, name)


class IntensitySeries(PanelTestCase):
    def test_steps_one_led_and_waits_for_each_intensity(self) -> None:
        done = self.run_client(
            [
                example("intensity_series.py"),
                "470",
                "10",
                "20.5",
                "5",
                "--hold",
                "0",
                "--socket",
                self.path,
            ]
        )
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().splitlines()
        self.assertEqual(len(lines), 3, lines)
        for line, shown in zip(lines, ("10.0 %", "20.5 %", "5.0 %")):
            self.assertRegex(line, f"^step [123]: 470 nm '470nm' at {shown}, shown after")
        sets = [r["params"] for r in self.fake.requests_as_json() if r["method"] == "led.set"]
        self.assertEqual(sets, [{"led": "470", "intensity": value} for value in (10.0, 20.5, 5.0)])
        self.assertEqual(self.fake.unit.leds[1]["intensity"], 5.0)

    def test_a_refused_step_ends_it_with_status_1(self) -> None:
        done = self.run_client(
            [
                example("intensity_series.py"),
                "470",
                "10",
                "150",
                "20",
                "--hold",
                "0",
                "--socket",
                self.path,
            ]
        )
        self.assertEqual(done.returncode, 1)
        self.assertEqual(len(done.stdout.decode().splitlines()), 1)
        self.assertIn(b"refused", done.stderr)


class ExposureLoop(PanelTestCase):
    def switches(self) -> list[dict]:
        return [r["params"] for r in self.fake.requests_as_json() if r["method"] == "leds.switch"]

    def test_switches_the_leds_on_and_off_for_each_exposure(self) -> None:
        done = self.run_client(
            [
                example("exposure_loop.py"),
                "470",
                "3",
                "--count",
                "3",
                "--exposure",
                "0.05",
                "--socket",
                self.path,
            ]
        )
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(
            done.stdout.decode().splitlines(),
            [f"exposure {n} of 3: 0.05 s" for n in (1, 2, 3)],
        )
        self.assertEqual(self.switches(), [{"on": ["470", 3]}, {"off": ["470", 3]}] * 3)
        # Between two switches, the script waited for the unit's report.
        methods = [m for m in self.fake.methods() if m != "events.subscribe"]
        self.assertEqual(methods, ["leds.switch", "unit.status"] * 6)
        self.assertFalse(any(led["on"] for led in self.fake.unit.leds))

    def test_ctrl_c_switches_the_leds_off(self) -> None:
        environment = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        loop = subprocess.Popen(
            [
                example("exposure_loop.py"),
                "470",
                "GFP2",
                "--count",
                "5",
                "--exposure",
                "60",
                "--socket",
                self.path,
            ],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=environment,
        )
        self.fake.unit.leds[3]["name"] = "GFP2"
        try:
            both_on = lambda: self.fake.unit.leds[1]["on"] and self.fake.unit.leds[3]["on"]
            self.assertTrue(self.fake.wait_until(both_on))
            loop.send_signal(signal.SIGINT)
            out, err = loop.communicate(timeout=30)
        finally:
            loop.kill()
            loop.wait()
        self.assertEqual(loop.returncode, 130, err)
        self.assertIn(b"stopped; the LEDs are switched off", err)
        self.assertEqual(self.switches(), [{"on": ["470", "GFP2"]}, {"off": ["470", "GFP2"]}])
        self.assertTrue(
            self.fake.wait_until(lambda: not any(led["on"] for led in self.fake.unit.leds))
        )

    def test_a_refusal_leaves_no_led_on(self) -> None:
        self.fake.unit.leds[3]["alarms"] = ["temperature"]
        done = self.run_client([example("exposure_loop.py"), "470", "635", "--socket", self.path])
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"AlarmActive on LED", done.stderr)
        self.assertFalse(any(led["on"] for led in self.fake.unit.leds))
