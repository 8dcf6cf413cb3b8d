"""What the clients' tests share: a fake panel in a folder of the test's own, and the clients
run as a user runs them."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from fake_panel import FakePanel

PYTHON = "/usr/bin/python3"
# The staged clients of the build tree, as they are installed (set by ctest).
CTL = os.environ.get("NB800_CTL", "")
EXAMPLES = os.environ.get("NB800_EXAMPLES", "")
VERSION = os.environ.get("NB800_VERSION", "")


class PanelTestCase(unittest.TestCase):
    """Each test with a fake panel of its own at self.path."""

    def setUp(self) -> None:
        self.folder = tempfile.mkdtemp(prefix="nb800-clients-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.path = os.path.join(self.folder, "control")
        self.fake = FakePanel(self.path)
        self.fake.__enter__()
        self.addCleanup(self.fake.__exit__, None, None, None)

    def run_client(
        self, arguments: list[str], timeout: float = 30, **options
    ) -> subprocess.CompletedProcess:
        """A client program (nb800-ctl, an example) run as a user runs it, with this test's
        environment: no socket of the user's own is ever reached."""
        environment = dict(os.environ)
        environment.pop("NB800_CONTROL_SOCKET", None)
        environment["XDG_RUNTIME_DIR"] = self.folder
        environment["PYTHONDONTWRITEBYTECODE"] = "1"
        environment.update(options.pop("env", {}))
        return subprocess.run(
            arguments, capture_output=True, timeout=timeout, env=environment, **options
        )

    def ctl(self, *arguments: str, **options) -> subprocess.CompletedProcess:
        return self.run_client([CTL, "--socket", self.path, *arguments], **options)


def require_clients() -> None:
    if not CTL or not EXAMPLES:
        sys.exit("run by ctest, which names the staged clients (NB800_CTL, NB800_EXAMPLES)")
