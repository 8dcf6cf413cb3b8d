#!/usr/bin/python3
"""Takes a number of exposures on the running NB800 control panel: for each, switches a set of
LEDs on together, waits until the unit reports them on, holds them for the exposure time,
switches them off and waits until the unit reports them off.

    exposure_loop.py 470 635 --count 10 --exposure 0.5 --pause 2

Ctrl+C stops it cleanly: the LEDs are switched off before it ends. The panel must allow
scripting (window menu: Allow Scripting). An LED is its channel 0 to 5, its wavelength (470,
470nm) or its name.
"""

import argparse
import sys
import time

import nb800


def all_leds(leds, on):
    """A condition for wait_for: every LED of `leds` reported on (or off)."""
    return lambda status: all(nb800.led(status, led)["on"] is on for led in leds)


def switch_off(panel, socket, leds):
    """Switches the LEDs off, on a new connection if the old one was broken by the stop."""
    try:
        try:
            panel.switch(off=leds)
        except nb800.PanelConnectionError:
            with nb800.Panel(socket) as fresh:
                fresh.switch(off=leds)
    except nb800.PanelError as error:
        print(f"exposure_loop: the LEDs could not be switched off: {error}", file=sys.stderr)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("leds", metavar="LED", nargs="+", help="channel 0..5, wavelength or name")
    parser.add_argument("--count", metavar="N", type=int, default=1, help="exposures (default 1)")
    parser.add_argument(
        "--exposure",
        metavar="SECONDS",
        type=float,
        default=0.1,
        help="how long the LEDs stay on (default 0.1)",
    )
    parser.add_argument(
        "--pause",
        metavar="SECONDS",
        type=float,
        default=0.0,
        help="the time between two exposures (default 0)",
    )
    parser.add_argument("--socket", metavar="PATH", help="the panel's socket")
    parser.add_argument(
        "--timeout",
        metavar="SECONDS",
        type=float,
        default=5.0,
        help="how long to wait for the unit to report a switch (default 5)",
    )
    arguments = parser.parse_args()
    leds = [nb800.parse_led(led) for led in arguments.leds]

    try:
        with nb800.Panel(arguments.socket) as panel:
            try:
                for exposure in range(1, arguments.count + 1):
                    panel.switch(on=leds)
                    panel.wait_for(all_leds(leds, True), timeout=arguments.timeout)
                    time.sleep(arguments.exposure)
                    panel.switch(off=leds)
                    panel.wait_for(all_leds(leds, False), timeout=arguments.timeout)
                    print(
                        f"exposure {exposure} of {arguments.count}: {arguments.exposure:g} s",
                        flush=True,
                    )
                    if exposure < arguments.count:
                        time.sleep(arguments.pause)
            except BaseException:
                # Whatever ended the series early (Ctrl+C, a refusal, a time-out): LEDs off.
                switch_off(panel, arguments.socket, leds)
                raise
    except KeyboardInterrupt:
        print("exposure_loop: stopped; the LEDs are switched off", file=sys.stderr)
        return 130
    except nb800.PanelError as error:
        print(f"exposure_loop: the panel refused: {error}", file=sys.stderr)
        return 1
    except (nb800.PanelConnectionError, TimeoutError) as error:
        print(f"exposure_loop: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
