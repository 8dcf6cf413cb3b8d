"""A desktop of the screen reader test's own, the way a Linux desktop runs a screen reader.

A private D-Bus session bus, the accessibility bus on it (at-spi2-core's bus launcher, which
starts the registry daemon on demand), an X server in memory (Xvfb on a display it picks itself)
with a small window manager, and the panel against the simulated unit, with everything they
touch (home, settings, the unit's socket and state) in a temporary folder. Every process dies
with the test, also when its time-out kills it; every wait has a deadline; a missing program
fails with a message that names its Debian package.
"""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import time

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY_DAEMON = "/usr/libexec/at-spi2-registryd"
START_PATIENCE = 30.0  # seconds
# The window the panel shows once it has read the unit.
PANEL_TITLE = "Vyrel NIMBO/NB800 Control Panel"


class SessionError(Exception):
    """Something the test needs is missing or did not start."""


def require_programs():
    """Fails with the Debian package to install for each program that is missing."""
    needed = {
        "dbus-daemon": "dbus-daemon",
        "Xvfb": "xvfb",
        "openbox": "openbox",
        "xdotool": "xdotool",
        BUS_LAUNCHER: "at-spi2-core",
        REGISTRY_DAEMON: "at-spi2-core",
    }
    missing = sorted({package for program, package in needed.items()
                      if shutil.which(program) is None})
    if missing:
        raise SessionError("missing programs; install the Debian packages: " + " ".join(missing))


def _die_with_the_test():
    # A test killed by its time-out leaves no server, window manager or panel behind.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_until(done, seconds, what):
    """Asks done() every 50 ms until it holds; SessionError naming `what` after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        result = done()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SessionError(f"gave up waiting after {seconds:.0f} s: {what}")
        time.sleep(0.05)


class DesktopSession:
    def __init__(self, root, panel_program, sim_tool, scenario):
        self.root = root
        self.panel_program = os.path.abspath(panel_program)
        self.sim_tool = os.path.abspath(sim_tool)
        self.scenario = os.path.abspath(scenario)
        self.processes = []
        self.display = None
        for folder in ("home", "config", "cache", "state", "unit-state", "work", "runtime"):
            os.makedirs(os.path.join(root, folder), mode=0o700, exist_ok=True)

    def path(self, name):
        return os.path.join(self.root, name)

    def _start(self, command, log, environment, pass_fds=()):
        with open(self.path(log), "ab") as output:
            try:
                process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output,
                                           stderr=subprocess.STDOUT, env=environment,
                                           cwd=self.path("work"), pass_fds=pass_fds,
                                           preexec_fn=_die_with_the_test)
            except OSError as error:
                raise SessionError(f"{command[0]} cannot be started: {error}") from error
        self.processes.append(process)
        return process

    def base_environment(self):
        """The session's environment: its own bus, home and folders, nothing of the caller's
        display, accessibility bus or Qt choices."""
        environment = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "AT_SPI_BUS_ADDRESS",
                     "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "NO_AT_BRIDGE",
                     "QT_QPA_PLATFORM", "NB800_SIM_CALL_LOG"):
            environment.pop(name, None)
        environment.update({
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_STATE_HOME": self.path("state"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
        })
        if self.display:
            environment["DISPLAY"] = self.display
        return environment

    # ---- The buses ---------------------------------------------------------------------------

    def start_session_bus(self):
        """A session bus of the test's own. Its daemon is the test's child rather than
        dbus-run-session's, which would leave it running when the test is killed. The test's
        own environment takes its address and folders, for the D-Bus clients in this process."""
        read_end, write_end = os.pipe()
        try:
            self._start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end],
                        "session-bus.log", self.base_environment(), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        address = self._read_line(read_end, "the D-Bus session bus daemon", "session-bus.log")
        environment = self.base_environment()
        environment["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.clear()
        os.environ.update(environment)

    def start_accessibility_bus(self, session_bus):
        """Starts the bus launcher and, as a desktop does when a screen reader runs, sets the
        org.a11y.Status properties IsEnabled and ScreenReaderEnabled. Qt's AT-SPI bridge reads
        them when the panel starts, and only then connects to the accessibility bus: the test
        takes the path a desktop takes (not QT_LINUX_ACCESSIBILITY_ALWAYS_ON, which would
        bypass it)."""
        from gi.repository import GLib

        self._start([BUS_LAUNCHER, "--launch-immediately"], "bus-launcher.log",
                    self.base_environment())

        def owned():
            reply = session_bus.call_sync(
                "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None, 0, 5000, None)
            return reply.unpack()[0]

        wait_until(owned, START_PATIENCE, "the accessibility bus launcher (org.a11y.Bus)")
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            session_bus.call_sync(
                "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                None, 0, 5000, None)

    # ---- The X display ---------------------------------------------------------------------

    def start_display(self):
        """Xvfb on a display it picks, then openbox; returns the display name."""
        read_end, write_end = os.pipe()
        try:
            self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                         "-dpi", "96", "-nolisten", "tcp", "-noreset"], "xvfb.log",
                        self.base_environment(), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        self.display = ":" + self._read_line(read_end, "Xvfb's display number", "xvfb.log")

        self._start(["openbox", "--sm-disable"], "openbox.log", self.base_environment())
        wait_until(lambda: subprocess.run(["xdotool", "get_num_desktops"],
                                          env=self.base_environment(), capture_output=True,
                                          timeout=5).returncode == 0,
                   START_PATIENCE, "the window manager taking over the display")
        return self.display

    # ---- The panel and its simulated unit ------------------------------------------------------

    def panel_environment(self):
        environment = self.base_environment()
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "NB800_SIM_SOCKET": self.path("sim.sock"),
            "NB800_SIM_STATE_DIR": self.path("unit-state"),
            "NB800_SIM_SCENARIO": self.scenario,
            "NB800_DESKTOP_ENTRY": "nb800-control-panel-simulated",
        })
        return environment

    def start_panel(self):
        """The panel (the simulated libNB800.so lies beside it); returns once its unit answers."""
        self.panel = self._start([self.panel_program], "panel.log", self.panel_environment())

        def answering():
            if self.panel.poll() is not None:
                raise SessionError("the panel ended (exit status %d): %s"
                                   % (self.panel.returncode, self._log("panel.log")))
            return self.unit() is not None

        wait_until(answering, START_PATIENCE, "the panel's simulated unit answering")

    def sim(self, *command):
        """Runs nb800-sim on the panel's unit; its standard output."""
        run = subprocess.run([self.sim_tool, "--socket", self.path("sim.sock"), "--timeout", "3",
                              *command], env=self.panel_environment(), capture_output=True,
                             timeout=15)
        if run.returncode != 0:
            raise SessionError("nb800-sim %s: exit status %d: %s"
                               % (" ".join(command), run.returncode, run.stderr.decode()))
        return run.stdout

    def unit(self):
        """Unit 0 as `nb800-sim show --json` reports it; None while it does not answer."""
        try:
            return json.loads(self.sim("show", "--json"))["units"][0]
        except (SessionError, subprocess.TimeoutExpired, ValueError, KeyError, IndexError):
            return None

    def _read_line(self, descriptor, what, log):
        """The first line a child writes to `descriptor` (at most 4 KiB), without its newline."""
        text = b""
        deadline = time.monotonic() + START_PATIENCE
        os.set_blocking(descriptor, False)
        try:
            while not text.endswith(b"\n"):
                if time.monotonic() > deadline or len(text) > 4096:
                    raise SessionError(f"no answer from {what}: {self._log(log)}")
                try:
                    chunk = os.read(descriptor, 4096)
                except BlockingIOError:
                    time.sleep(0.05)
                    continue
                if chunk == b"":
                    raise SessionError(f"{what} ended: {self._log(log)}")
                text += chunk
        finally:
            os.close(descriptor)
        return text.decode(errors="replace").strip()

    def _log(self, name):
        try:
            with open(self.path(name), "rb") as log:
                return log.read(64 * 1024).decode(errors="replace")
        except OSError:
            return "(no log)"

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
