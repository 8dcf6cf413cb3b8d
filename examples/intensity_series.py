#!/usr/bin/python3
"""Steps one LED through a series of intensities on the running NB800 control panel, waits at
each step until the panel shows the intensity, and prints a line per step.

    intensity_series.py 470 10 20 30.5 --hold 2

The panel must allow scripting (window menu: Allow Scripting). The LED is its channel 0 to 5,
its wavelength (470, 470nm) or its name; intensities are percentages with one decimal.
"""

import argparse
import sys
import time

import nb800


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("led", metavar="LED", help="channel 0..5, wavelength or name")
    parser.add_argument("intensities", metavar="PERCENT", type=float, nargs="+")
    parser.add_argument(
        "--hold",
        metavar="SECONDS",
        type=float,
        default=1.0,
        help="how long each intensity is held once shown (default 1)",
    )
    parser.add_argument("--socket", metavar="PATH", help="the panel's socket")
    parser.add_argument(
        "--timeout",
        metavar="SECONDS",
        type=float,
        default=5.0,
        help="how long to wait for the panel to show a step (default 5)",
    )
    arguments = parser.parse_args()
    led = nb800.parse_led(arguments.led)

    try:
        with nb800.Panel(arguments.socket) as panel:
            for step, intensity in enumerate(arguments.intensities, start=1):
                started = time.monotonic()
                panel.set(led, intensity=intensity)
                status = panel.wait_for(
                    lambda status: nb800.led(status, led)["intensity"] == round(intensity, 1),
                    timeout=arguments.timeout,
                )
                shown = nb800.led(status, led)
                print(
                    f"step {step}: {shown['wavelength']} nm {shown['name']!r} at "
                    f"{shown['intensity']:.1f} %, shown after {time.monotonic() - started:.2f} s",
                    flush=True,
                )
                time.sleep(arguments.hold)
    except nb800.PanelError as error:
        print(f"intensity_series: the panel refused: {error}", file=sys.stderr)
        return 1
    except (nb800.PanelConnectionError, TimeoutError) as error:
        print(f"intensity_series: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
