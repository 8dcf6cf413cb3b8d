#!/usr/bin/python3
"""The panel through a screen reader, end to end.

Runs the real panel on a desktop of its own (desktop_session.py) against the simulated unit and
works it from the other side of the accessibility bus, as a screen reader does, with pyatspi
(Debian's python3-pyatspi): finds the panel on the bus, reads its tree on every page (opening
the pages through the page buttons' actions) and compares names, roles, values and states with
the unit as `nb800-sim show --json` reports it; presses LED switches and an intensity arrow,
sets a slider and answers the refusal notice through the AT-SPI action and value interfaces and
checks the unit changed; and hears the value-changed event when `nb800-sim intensity` turns the
unit's knob.

    screen_reader_test.py --panel build/bin/NB800ControlPanel --sim build/bin/nb800-sim \\
        --scenario tests/a11y/ScreenReaderScenario.json
"""

import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop_session  # noqa: E402
from desktop_session import PANEL_TITLE, SessionError, wait_until  # noqa: E402

PATIENCE = 20.0  # seconds, for anything the panel is to do or show


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


# ---- What the unit says the panel shows ------------------------------------------------------

def led_label(channel):
    """The LED's wavelength and name; the wavelength alone when the name only repeats it."""
    wavelength = str(channel["wavelength"])
    name = channel["name"][:8].strip()  # a channel name holds eight characters
    bare = name.lower().replace(" ", "")
    if bare.endswith("nm"):
        bare = bare[:-2]
    return f"{wavelength} nm" if not name or bare == wavelength else f"{wavelength} nm {name}"


class UnitView:
    """Unit 0 of `nb800-sim show --json`, by the panel's columns (rising wavelength)."""

    def __init__(self, unit):
        self.unit = unit
        channels = unit["channels"]
        check(all(channel["present"] for channel in channels),
              "the scenario is to fit every module")
        self.order = sorted(range(len(channels)),
                            key=lambda index: (channels[index]["wavelength"], index))

    def channel(self, column):
        return self.unit["channels"][self.order[column]]

    def label(self, column):
        channel = self.channel(column)
        return led_label(channel) if channel["available"] else f"Column {column + 1}: no LED"

    def group(self, column):
        number = self.order[column] + 1  # the unit's rows list channels from 1
        for group, members in enumerate(self.unit["groups"]):
            if number in members:
                return group + 1
        return 0


# ---- The screen reader's side ------------------------------------------------------------------

class ScreenReader:
    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        pyatspi.Registry.registerEventListener(
            self._hear, "object:property-change:accessible-value", "object:text-changed",
            "object:state-changed:checked", "focus:")
        self.window = None

    def _hear(self, event):
        # By its source: a name read while the event is delivered may be one the panel is about
        # to change.
        self.events.append((event.type, event.source, event.any_data))

    def wait(self, done, what, seconds=PATIENCE):
        """Lets the events in while waiting for done()."""
        def pumped():
            while self.context.iteration(False):
                pass
            return done()
        return wait_until(pumped, seconds, what)

    def find_panel(self):
        """The panel's window on the accessibility bus, once it shows its main page."""
        def found():
            desktop = self.pyatspi.Registry.getDesktop(0)
            for application in desktop:
                for window in application or []:
                    if window is not None and window.name == PANEL_TITLE and window.childCount:
                        return window
            return None
        self.window = self.wait(found, "the panel's window on the accessibility bus")
        self.wait(lambda: self.find("EXIT") is not None, "the main page")

    def children(self):
        children = [child for child in self.window if child is not None]
        self.by_name = {child.name: child for child in children}
        return children

    def find(self, name):
        self.children()
        return self.by_name.get(name)

    def element(self, name):
        """The element named `name` on the page as last read (read again when it is not)."""
        found = getattr(self, "by_name", {}).get(name) or self.find(name)
        check(found is not None, f"no element named {name!r}; the page has "
              f"{list(self.by_name)}")
        return found

    def states(self, accessible):
        return accessible.getState()

    def checked(self, name):
        return self.states(self.element(name)).contains(self.pyatspi.STATE_CHECKED)

    def enabled(self, name):
        return self.states(self.element(name)).contains(self.pyatspi.STATE_ENABLED)

    def text(self, name):
        element = self.element(name)
        return element.queryText().getText(0, -1)

    def value(self, name):
        return self.element(name).queryValue().currentValue

    def act(self, name, action):
        element = self.element(name)
        actions = element.queryAction()
        names = [actions.getName(index) for index in range(actions.nActions)]
        check(action in names, f"{name!r} offers {names}, not {action!r}")
        actions.doAction(names.index(action))

    def open_page(self, button, marker):
        self.act(button, "Press")
        self.wait(lambda: self.find(marker) is not None, f"the page with {marker!r} after {button}")


# ---- The checks ---------------------------------------------------------------------------------

def shows_intensities(reader, view):
    """Whether every readout and slider shows its LED's intensity, as read from the unit."""
    for column in range(6):
        label = view.label(column)
        channel = view.channel(column)
        if not channel["available"]:
            continue
        percent = channel["intensity"] / 10
        if (reader.find(f"{label}: intensity") is None
                or reader.text(f"{label}: intensity") != f"{percent:.1f}%"
                or abs(reader.value(f"{label}: intensity slider") - percent) > 1e-6):
            return False
    return True


def check_main_page(reader, view):
    # The window is there from the start, its columns without LEDs until the unit is read; the
    # sliders take their places when the window shows.
    reader.wait(lambda: shows_intensities(reader, view), "the main page showing the unit")
    expected = ["Knob lock", "Light guide", "Alarm", "LED on"]
    for column in range(6):
        label = view.label(column)
        expected += [f"{label}: {job}" for job in ("name", "intensity", "intensity up",
                                                   "intensity down", "intensity slider", "LED")]
    expected += ["EXIT", "GROUPING", "TTL/Trigger", "MAINTENANCE", "ALARMS"]
    children = reader.children()
    check([child.name for child in children] == expected,
          f"main page children {[child.name for child in children]}, expected {expected}")
    roles = {"name": "label", "intensity": "label", "intensity up": "push button",
             "intensity down": "push button", "intensity slider": "slider", "LED": "check box"}
    for column in range(6):
        label = view.label(column)
        channel = view.channel(column)
        for job, role in roles.items():
            element = reader.element(f"{label}: {job}")
            check(element.getRoleName() == role, f"{element.name}: role {element.getRoleName()}")
            check(reader.enabled(element.name) == channel["available"],
                  f"{element.name}: enabled while the LED is available, and only then")
        if not channel["available"]:
            continue
        check(reader.text(f"{label}: name") == channel["name"][:8],
              f"{label}: name {reader.text(f'{label}: name')!r}")
        switch = reader.element(f"{label}: LED")
        check(reader.checked(switch.name) == channel["on"], f"{switch.name}: checked, unit on")
        check((switch.description == "TRIGGERED") == (channel["triggerFlag"] != 0),
              f"{switch.name}: description {switch.description!r}")
    status = view.unit["status"]
    for lamp, bit in (("Knob lock", 0x40), ("Light guide", 0x02), ("Alarm", 0x01),
                      ("LED on", 0x08)):
        check(reader.element(lamp).getRoleName() == "check box", f"{lamp}: a check box")
        check(reader.checked(lamp) == bool(status & bit), f"{lamp}: lit as unit status {status}")
        check(reader.states(reader.element(lamp)).contains(reader.pyatspi.STATE_READ_ONLY),
              f"{lamp}: read only")


def check_trigger_page(reader, view):
    reader.open_page("TTL/Trigger", "CLEAR TRIGGER")
    timeouts = view.unit["ttlTimeouts"]
    sequence = view.unit["ttlSequence"]
    for column in range(6):
        label = view.label(column)
        reader.element(f"{label}: open column")
        if not view.channel(column)["available"]:
            continue
        timeout = timeouts[view.order[column]]
        shown = f"{timeout} min" if column == 0 else f"{timeout}"
        check(reader.text(f"{label}: TTL time-out") == shown,
              f"{label}: time-out {reader.text(f'{label}: TTL time-out')!r}, unit {timeout}")
        check(reader.text(f"{label}: trigger sequence") == str(sequence[view.order[column]]),
              f"{label}: sequence {reader.text(f'{label}: trigger sequence')!r}")
    first = view.label(0)
    for job in ("TTL time-out down", "TTL time-out up", "trigger sequence down",
                "trigger sequence up"):
        check(reader.element(f"{first}: {job}").getRoleName() == "push button", job)


def check_grouping_page(reader, view):
    reader.open_page("GROUPING", "CLEAR GROUPING")
    for column in range(6):
        label = view.label(column)
        if view.channel(column)["available"]:
            check(reader.text(f"{label}: group") == str(view.group(column)),
                  f"{label}: group {reader.text(f'{label}: group')!r}, unit {view.group(column)}")
    check(reader.element("Grouping").getRoleName() == "check box", "the grouping switch")
    check(reader.checked("Grouping") == view.unit["grouping"], "grouping switch as the unit's")


def check_alarms_page(reader, view):
    reader.open_page("ALARMS", "Max Temp Exceeded")
    alarms = 0
    for channel in view.unit["channels"]:
        alarms |= channel["alarms"]
    status = view.unit["status"]
    lit = {
        "Max Temp Exceeded": bool(alarms & 0x80),
        "Light Guide Not Present": not status & 0x02,
        "LED Module Fail": bool(alarms & 0x10),
        "Comms Error": False,
        "Watchdog Timeout": False,
    }
    for tile, on in lit.items():
        check(reader.checked(tile) == on, f"alarm tile {tile}: lit {not on}, expected {on}")
    reader.open_page("RETURN TO MAIN SCREEN", "EXIT")


def check_maintenance_page(reader, view):
    reader.open_page("MAINTENANCE", "Serial number")
    serial = reader.text("Serial number")
    check(serial == "NB800-%05d" % view.unit["serial"], f"serial number {serial!r}")
    firmware = view.unit["firmware"][0]
    version = reader.text("Software versions")
    check(version.startswith(f"{firmware // 100}.{firmware // 10 % 10}.{firmware % 10}/"),
          f"version line {version!r}, firmware {firmware}")
    errors = reader.text("Errors").split("\n")
    for column in range(6):
        channel = view.channel(column)
        if channel["alarms"] & 0x80:
            check(f"LED {channel['wavelength']}nm Over Temperature" in errors, f"errors {errors}")
        if not channel["available"]:
            check(f"LED {channel['wavelength']}nm Not Present" in errors, f"errors {errors}")
    reader.open_page("RETURN TO MAIN SCREEN", "EXIT")


def check_presses(reader, session, view):
    """Switches and an arrow pressed through the action interface change the unit."""
    columns = [column for column in range(6) if view.channel(column)["available"]
               and not view.channel(column)["triggerFlag"] and not view.channel(column)["alarms"]]
    check(len(columns) >= 2, "the scenario is to hold two LEDs free to switch")
    for column, action in ((columns[0], "Press"), (columns[1], "Toggle")):
        index = view.order[column]
        was_on = view.channel(column)["on"]
        switch = f"{view.label(column)}: LED"
        reader.act(switch, action)
        reader.wait(lambda: session.unit()["channels"][index]["on"] != was_on,
                    f"the unit switching {switch} by {action}")
        reader.wait(lambda: reader.checked(switch) != was_on, f"{switch} showing the new state")

    column = columns[0]
    index = view.order[column]
    before = session.unit()["channels"][index]["intensity"]
    label = view.label(column)
    reader.act(f"{label}: intensity up", "Press")
    reader.wait(lambda: session.unit()["channels"][index]["intensity"] == before + 5,
                f"the unit taking {label}'s intensity up from {before}")
    reader.wait(lambda: reader.text(f"{label}: intensity") == f"{(before + 5) / 10:.1f}%",
                f"{label}'s readout after the arrow")

    slider = reader.element(f"{label}: intensity slider").queryValue()
    slider.currentValue = 42.5
    reader.wait(lambda: session.unit()["channels"][index]["intensity"] == 425,
                f"the unit taking the intensity {label}'s slider was set to")


def check_refusal_notice(reader, view):
    """An LED in alarm refuses its switch with a notice a screen reader reads and closes."""
    columns = [column for column in range(6) if view.channel(column)["alarms"]]
    check(columns, "the scenario is to hold an LED in alarm")
    reader.act(f"{view.label(columns[0])}: LED", "Press")
    text = "AlarmActive on LED, Proceed to maintenance screen"

    def notice():
        for window in reader.window.getApplication():
            if window is not None and window.name == text and window.childCount == 1:
                return window
        return None

    def showing(window):
        return window.getState().contains(reader.pyatspi.STATE_SHOWING)

    alert = reader.wait(lambda: (found := notice()) is not None and showing(found) and found,
                        "the refusal notice showing on the accessibility bus")
    check(alert.getRoleName() == "alert", f"the notice is an alert, not {alert.getRoleName()}")
    ok = alert.getChildAtIndex(0)
    check(ok.name == "OK" and ok.getRoleName() == "push button", "the notice's OK button")
    actions = ok.queryAction()
    actions.doAction(0)
    reader.wait(lambda: not showing(alert), "the notice closing by its OK button")


def check_knob_turn(reader, session, view):
    """Turning the unit's knob raises a value-changed event on the column's slider, and the
    readout's text changes."""
    column = max(column for column in range(6)
                 if view.channel(column)["available"] and not view.channel(column)["alarms"])
    label = view.label(column)
    slider = f"{label}: intensity slider"
    source = reader.element(slider)
    readout = reader.element(f"{label}: intensity")
    reader.events.clear()
    session.sim("intensity", str(view.order[column]), "600")

    def heard():
        kinds = {kind for kind, heard_from, _ in reader.events
                 if heard_from in (source, readout)}
        return ("object:property-change:accessible-value" in kinds
                and "object:text-changed:insert" in kinds)

    try:
        reader.wait(heard, f"the events of {slider} and its readout after the knob turned")
    except SessionError as failure:
        raise CheckFailed(f"{failure}; heard {reader.events}; the slider reads "
                          f"{reader.value(slider)}, the unit has "
                          f"{session.unit()['channels'][view.order[column]]['intensity']}")
    check(abs(reader.value(slider) - 60.0) < 1e-6, f"{slider} reads {reader.value(slider)}")
    check(reader.text(f"{label}: intensity") == "60.0%", f"{label}'s readout after the knob")


def check_focus(reader):
    """grabFocus moves the panel's keyboard focus there."""
    name = reader.children()[5].name  # the first column's readout
    reader.element(name).queryComponent().grabFocus()
    reader.wait(lambda: reader.states(reader.element(name)).contains(reader.pyatspi.STATE_FOCUSED),
                f"{name} taking the focus")


def run(arguments, root):
    session = desktop_session.DesktopSession(root, arguments.panel, arguments.sim,
                                             arguments.scenario)
    try:
        desktop_session.require_programs()
        session.start_session_bus()
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            import pyatspi  # noqa: F401
            from gi.repository import Gio
        except (ImportError, ValueError) as error:
            raise SessionError(f"pyatspi cannot be loaded ({error}); install the Debian package "
                               "python3-pyatspi and run the test with /usr/bin/python3")
        session.start_accessibility_bus(Gio.bus_get_sync(Gio.BusType.SESSION, None))
        session.start_display()
        session.start_panel()
        reader = ScreenReader()
        reader.find_panel()
        view = UnitView(session.unit())
        steps = [
            ("main page", lambda: check_main_page(reader, view)),
            ("trigger page", lambda: check_trigger_page(reader, view)),
            ("grouping page", lambda: check_grouping_page(reader, view)),
            ("alarms page", lambda: check_alarms_page(reader, view)),
            ("maintenance page", lambda: check_maintenance_page(reader, view)),
            ("presses", lambda: check_presses(reader, session, view)),
            ("refusal notice", lambda: check_refusal_notice(reader, view)),
            ("knob turn", lambda: check_knob_turn(reader, session, view)),
            ("focus", lambda: check_focus(reader)),
        ]
        for name, step in steps:
            started = time.monotonic()
            step()
            print(f"screen reader test: {name}: ok ({time.monotonic() - started:.1f} s)",
                  flush=True)
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--panel", required=True, help="the NB800ControlPanel program")
    parser.add_argument("--sim", required=True, help="the nb800-sim tool")
    parser.add_argument("--scenario", required=True, help="the simulated unit's start state")
    arguments = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="nb800-screen-reader-") as root:
        try:
            run(arguments, root)
        except (SessionError, CheckFailed) as failure:
            kind = "cannot run" if isinstance(failure, SessionError) else "failed"
            print(f"screen reader test {kind}: {failure}", file=sys.stderr)
            for log in ("panel.log", "bus-launcher.log"):
                print(f"--- {log}:\n" + session_log(root, log), file=sys.stderr)
            return 1
    return 0


def session_log(root, name):
    try:
        with open(os.path.join(root, name), "rb") as log:
            return log.read(16 * 1024).decode(errors="replace")
    except OSError:
        return "(none)"


if __name__ == "__main__":
    sys.exit(main())
