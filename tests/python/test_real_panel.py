"""The clients against the real panel program on the simulated unit: a real process, its real
control socket, the Python module and the examples as a user runs them, and the unit's state
read back through nb800-sim."""

from __future__ import annotations

import os
import stat
import sys
import unittest

import nb800
from real_panel import PANEL, SIM_TOOL, RealPanel, wait_until

if not PANEL or not SIM_TOOL:
    sys.exit("run by ctest, which names the panel program and nb800-sim (NB800_PANEL, ...)")

CTL = os.environ["NB800_CTL"]
EXAMPLES = os.environ["NB800_EXAMPLES"]
PYTHON = "/usr/bin/python3"


class ScriptingOff(unittest.TestCase):
    def test_without_it_there_is_no_socket_and_no_client_gets_in(self) -> None:
        panel = RealPanel([])
        self.addCleanup(panel.close)
        self.assertFalse(os.path.exists(panel.socket))
        done = panel.run([CTL, "status"])
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"Allow Scripting", done.stderr)


class ScriptingOn(unittest.TestCase):
    panel: RealPanel

    @classmethod
    def setUpClass(cls) -> None:
        cls.panel = RealPanel(["--scripting"])

    @classmethod
    def tearDownClass(cls) -> None:
        cls.panel.close()

    def connect(self) -> nb800.Panel:
        connection = nb800.Panel(self.panel.socket)
        self.addCleanup(connection.close)
        return connection

    def test_the_socket_is_the_users_alone(self) -> None:
        folder = os.lstat(os.path.dirname(self.panel.socket))
        self.assertTrue(stat.S_ISDIR(folder.st_mode))
        self.assertEqual(stat.S_IMODE(folder.st_mode), 0o700)
        socket = os.lstat(self.panel.socket)
        self.assertTrue(stat.S_ISSOCK(socket.st_mode))
        self.assertEqual(stat.S_IMODE(socket.st_mode) & 0o077, 0)
        self.assertEqual(socket.st_uid, os.geteuid())

    def test_describe_names_the_simulated_unit(self) -> None:
        unit = self.connect().describe()
        self.assertEqual(unit["serial"], "NB800-01234")
        self.assertEqual(unit["firmware"], "1.4.2")
        self.assertEqual(
            [led["wavelength"] for led in unit["leds"]], [385, 435, 470, 550, 635, 740]
        )

    def test_the_exposure_loop_switches_its_leds_together(self) -> None:
        done = self.panel.run(
            [
                PYTHON,
                os.path.join(EXAMPLES, "exposure_loop.py"),
                "470",
                "635nm",
                "--count",
                "2",
                "--exposure",
                "0.2",
                "--socket",
                self.panel.socket,
            ]
        )
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(done.stdout.splitlines()), 2)
        # One call switches both on (channels 1 and 3 of the simulated unit), one both off.
        self.assertTrue(
            any("(0, 0, 1, 0, 1, 0, 0)" in line for line in self.panel.calls("TurnONLEDs"))
        )
        self.assertTrue(
            any("(0, 1, 0, 1, 0, 1, 1)" in line for line in self.panel.calls("TurnOFFLEDs"))
        )
        channels = self.panel.unit()["channels"]
        self.assertFalse(channels[1]["on"] or channels[3]["on"])

    def test_the_intensity_series_reaches_the_unit_and_the_settings(self) -> None:
        done = self.panel.run(
            [
                PYTHON,
                os.path.join(EXAMPLES, "intensity_series.py"),
                "550",
                "10",
                "20.5",
                "--hold",
                "0",
                "--socket",
                self.panel.socket,
            ]
        )
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.panel.unit()["channels"][2]["intensity"], 205)
        settings = os.path.join(
            self.panel.folder, "config", "Corvane Technologies Corp", "NB800ControlPanel.conf"
        )

        def stored() -> bool:
            if not os.path.exists(settings):
                return False
            with open(settings, encoding="utf-8") as text:
                return "Intensity550=205" in text.read()

        wait_until(stored, "the intensity stored as a click stores it")

    def test_a_refusal_says_why_and_changes_nothing(self) -> None:
        panel = self.connect()

        def light_guide_back() -> None:
            self.panel.sim("lightguide", "in")
            panel.wait_for(lambda status: status["lightGuide"], timeout=5)

        self.panel.sim("lightguide", "out")
        self.addCleanup(light_guide_back)
        panel.wait_for(lambda status: not status["lightGuide"], timeout=5)
        with self.assertRaises(nb800.RefusedError) as refused:
            panel.set("740", on=True)
        self.assertEqual(refused.exception.message, "Light Guide not inserted")
        self.assertFalse(self.panel.unit()["channels"][5]["on"])
        done = self.panel.run([CTL, "set", "740", "--on"])
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"Light Guide not inserted", done.stderr)

    def test_a_knob_turned_at_the_unit_is_told_to_a_waiting_script(self) -> None:
        panel = self.connect()
        panel.wait_for(lambda status: True, timeout=5)  # subscribed from here on
        self.panel.sim("intensity", "4", "777")
        status = panel.wait_for(
            lambda status: nb800.led(status, "435")["intensity"] == 77.7, timeout=5
        )
        self.assertEqual(nb800.led(status, 4)["intensity"], 77.7)


if __name__ == "__main__":
    unittest.main()
