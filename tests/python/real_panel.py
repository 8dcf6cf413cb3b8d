"""The real panel program against the simulated unit library, in a folder of its own: its
runtime folder (where its control socket goes), settings, the simulated unit's socket and saved
state, and the working folder where a dump would land."""

from __future__ import annotations

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

PANEL = os.environ.get("NB800_PANEL", "")
SIM_TOOL = os.environ.get("NB800_SIM_TOOL", "")
WAIT_SECONDS = 20


def wait_until(condition, what: str, seconds: float = WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what}")
        time.sleep(0.02)


class RealPanel:
    """NB800ControlPanel started with `arguments`, offscreen, until close()."""

    def __init__(self, arguments: list[str]) -> None:
        self.folder = tempfile.mkdtemp(prefix="nb800-real-panel-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = os.path.join(self.runtime, "nb800-control-panel", "control")
        self.environment = dict(os.environ)
        self.environment.update(
            {
                "QT_QPA_PLATFORM": "offscreen",
                "XDG_RUNTIME_DIR": self.runtime,
                "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
                "NB800_SIM_SOCKET": os.path.join(self.folder, "sim.sock"),
                "NB800_SIM_STATE_DIR": os.path.join(self.folder, "state"),
                "NB800_SIM_CALL_LOG": os.path.join(self.folder, "calls.log"),
                "NB800_REPORT_MAIN_WINDOW_RESTORED": "1",
                "PYTHONDONTWRITEBYTECODE": "1",
            }
        )
        for name in ("NB800_CONTROL_SOCKET", "NB800_SIM_SCENARIO"):
            self.environment.pop(name, None)
        self.errors_file = open(os.path.join(self.folder, "panel.err"), "w+b")
        self.process = subprocess.Popen(
            [PANEL, *arguments],
            cwd=self.folder,
            env=self.environment,
            stdout=subprocess.DEVNULL,
            stderr=self.errors_file,
        )
        try:
            wait_until(lambda: b"main window restored" in self.errors(), "the unit read")
        except AssertionError:
            self.close()
            raise

    def errors(self) -> bytes:
        self.errors_file.seek(0)
        return self.errors_file.read()

    def sim(self, *arguments: str) -> str:
        done = subprocess.run(
            [SIM_TOOL, "--socket", self.environment["NB800_SIM_SOCKET"], *arguments],
            capture_output=True,
            timeout=WAIT_SECONDS,
        )
        if done.returncode != 0:
            raise AssertionError(f"nb800-sim {' '.join(arguments)}: {done.stderr.decode()}")
        return done.stdout.decode()

    def calls(self, name: str) -> list[str]:
        """The lines of the simulated library's call log for the entry point `name`."""
        with open(
            self.environment["NB800_SIM_CALL_LOG"], encoding="utf-8", errors="replace"
        ) as log:
            return [line.rstrip("\n") for line in log if line.startswith(name + "(")]

    def unit(self) -> dict:
        """Unit 0 as nb800-sim reports it."""
        return json.loads(self.sim("show", "--json"))["units"][0]

    def run(self, arguments: list[str], timeout: float = 60) -> subprocess.CompletedProcess:
        """A client run as a user runs it, in the panel's environment."""
        return subprocess.run(arguments, capture_output=True, timeout=timeout, env=self.environment)

    def close(self) -> None:
        # The way a session ends the panel: it puts the unit in order and ends. What it said
        # on stderr stays in the test's output when it said anything unexpected.
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors_file.close()
        shutil.rmtree(self.folder, ignore_errors=True)
