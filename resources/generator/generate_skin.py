#!/usr/bin/env python3
"""Writes every skin picture of the panel into resources/skin/ as SVG.

The committed SVG files are what the panel embeds and what a designer edits; this script
reproduces them from one palette and one set of building blocks. It outlines the few texts
that are part of pictures with the embedded bold face, so run scripts/fetch-font first.
Needs fontTools (Debian: python3-fonttools).

    resources/generator/generate_skin.py [--check]

--check prints where the panel's texts fall on the buttons and windows they belong to.
"""

import os
import sys

import palette as P
import parts
from svgkit import Font, Svg, num
from symbols import SYMBOLS

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
SKIN = os.path.join(RESOURCES, "skin")
FONT = Font(os.path.join(RESOURCES, "font", "fetched", "SourceSans3-Bold.otf"))

# The panel draws its texts with cells of these heights; the face's cell is 1.326 em.
CELL_TO_EM = 1.0 / 1.326
LABEL_EM = 20 * CELL_TO_EM

PICTURES = []


def picture(number, name, width, height):
    def register(draw):
        PICTURES.append((number, name, width, height, draw))
        return draw
    return register


# --- page background and status bar ----------------------------------------------------------

@picture(131, "background", 955, 424)
def background(svg):
    parts.background(svg, 0, 0)
    # The unit's name, printed at the right end of the status band.
    parts.printed(svg, FONT, "NIMBO/NB800", 12, 946, 5, "#8b9196", anchor="end", spacing=0.5)


STATUS_LAMPS = [
    (134, 135, "alarm", P.RED_LAMP, 512),
    (136, 137, "light-guide", P.BLUE_LAMP, 269),
    (138, 139, "led-on", P.GREEN_LAMP, 755),
    (140, 141, "knob-lock", P.AMBER_LAMP, 20),
]


def _status_lamp(colours, x, lit):
    def draw(svg):
        parts.background(svg, x, 0)
        parts.lamp(svg, 2, 1, 27, 16, colours, lit)
    return draw


for _dark, _lit, _name, _colours, _x in STATUS_LAMPS:
    picture(_dark, f"{_name}-lamp-dark", 31, 18)(_status_lamp(_colours, _x, False))
    picture(_lit, f"{_name}-lamp-lit", 31, 18)(_status_lamp(_colours, _x, True))


# --- bottom bar ------------------------------------------------------------------------------

# The labels are drawn by the panel at fixed points, a little left of the buttons' middles.
# Each button carries a small sign at its right end (go to a page, go home, clear), which
# moves the middle of its free face under its labels.
SIGN_WIDTH = {"chevron": 12, "home": 18, "clear": 14}
# Where each sign's centre sits, left of the face's right edge.
SIGN_INSET = {"chevron": 9, "home": 11, "clear": 10}


def _bottom_button(width, x, pressed, sign):
    def draw(svg):
        parts.background(svg, x, 359)
        parts.button(svg, 2, 2, width - 4, 47, pressed)
        _sign(svg, sign, width - 2 - SIGN_INSET[sign], 25.5, pressed)
    return draw


def _sign(svg, sign, cx, cy, pressed):
    """A button's small sign, centred on (cx, cy)."""
    shift = 1 if pressed else 0
    half = {"chevron": (2.5, 6), "home": (6, 6), "clear": (4, 4)}[sign]
    for dx, ink in ((1, P.ENGRAVE_SHADOW), (0, P.SIGN_INK)):
        l, t = cx - half[0] + dx + shift, cy - half[1] + dx + shift
        r, b = l + 2 * half[0], t + 2 * half[1]
        if sign == "chevron":
            d = f"M{num(l)},{num(t)} L{num(r)},{num(cy + dx + shift)} L{num(l)},{num(b)}"
        elif sign == "home":
            d = f"M{num(l)},{num(t + 6)} L{num(l + 6)},{num(t)} L{num(r)},{num(t + 6)} " \
                f"M{num(l + 2)},{num(t + 4.5)} V{num(b)} H{num(r - 2)} V{num(t + 4.5)}"
        else:
            d = f"M{num(l)},{num(t)} L{num(r)},{num(b)} M{num(r)},{num(t)} L{num(l)},{num(b)}"
        svg.path(d, None, stroke=ink, width=2.5,
                 extra='stroke-linecap="round" stroke-linejoin="round"')


picture(132, "button", 142, 51)(_bottom_button(142, 321, False, "chevron"))
picture(133, "button-pressed", 142, 51)(_bottom_button(142, 321, True, "chevron"))
picture(202, "wide-button", 342, 51)(_bottom_button(342, 17, False, "home"))
picture(170, "wide-button-pressed", 342, 51)(_bottom_button(342, 17, True, "home"))


def exit_body_right():
    """The EXIT body ends where the label "EXIT" (at x 88 of the picture) sits centred on the
    part of the body that the disc leaves visible."""
    label_centre = 88 + FONT.width("EXIT", LABEL_EM) / 2
    return min(164, round(2 * label_centre - 62))


@picture(271, "exit", 166, 64)
def exit_button(svg):
    parts.background(svg, 7, 353)
    right = exit_body_right()
    parts.button(svg, 30, 6, right - 30, 51)
    # The green disc: dark outline, lit rim, domed face, power sign.
    svg.circle(32, 32, 31, P.BORDER)
    svg.circle(32, 32, 30, svg.vertical("#9fe8b0", "#145c27"))
    svg.circle(32, 32, 27, svg.radial([(0, "#7ff09a"), (0.55, "#2fb451"), (1, "#157a30")],
                                      32, 32, 28, 22, 20))
    svg.path("M20,8 A26,20 0 0 1 44,8 A24,16 0 0 0 20,8 Z", "#ffffff", opacity=0.25)
    power = 'stroke-linecap="round"'
    for dx, ink in ((1, "#0c4019"), (0, "#f0fff3")):
        svg.path(f"M{num(24.5 + dx)},{num(23 + dx)} A12,12 0 1 0 {num(39.5 + dx)},{num(23 + dx)}",
                 None, stroke=ink, width=4.5, extra=power)
        svg.line(32 + dx, 16 + dx, 32 + dx, 31 + dx, ink, width=4.5, cap="round")


# --- main page columns -------------------------------------------------------------------------

@picture(163, "name-window", 156, 60)
def name_window(svg):
    parts.flat(svg, P.PANEL)
    parts.display(svg, 2, 2, 152, 56)


@picture(143, "intensity-window", 92, 58)
def intensity_window(svg):
    parts.flat(svg, P.PANEL)
    parts.display(svg, 2, 2, 88, 54)


def _arrow(svg, cx, cy, half_width, height, up, ink):
    tip, base = (cy - height / 2, cy + height / 2) if up else (cy + height / 2, cy - height / 2)
    svg.path(f"M{num(cx - half_width)},{num(base)} L{num(cx + half_width)},{num(base)} "
             f"L{num(cx)},{num(tip)} Z", ink, extra='stroke-linejoin="round"')


def _arrow_button(width, height, up, pressed, margin, half_width, arrow_height):
    def draw(svg):
        parts.flat(svg, P.PLATE if margin == 1 else P.PANEL)
        parts.button(svg, margin, margin, width - 2 * margin, height - 2 * margin, pressed)
        cx, cy = width / 2, height / 2
        shift = 1 if pressed else 0
        _arrow(svg, cx + 1 + shift, cy + 1 + shift, half_width, arrow_height, up, P.ENGRAVE_SHADOW)
        _arrow(svg, cx + shift, cy + shift, half_width, arrow_height, up,
               "#aab2b4" if pressed else P.BUTTON_SYMBOL)
    return draw


picture(168, "up-arrow", 92, 70)(_arrow_button(92, 70, True, False, 2, 16, 18))
picture(169, "up-arrow-pressed", 92, 70)(_arrow_button(92, 70, True, True, 2, 16, 18))
picture(166, "down-arrow", 92, 70)(_arrow_button(92, 70, False, False, 2, 16, 18))
picture(167, "down-arrow-pressed", 92, 70)(_arrow_button(92, 70, False, True, 2, 16, 18))

# The slider: the knob's centre line runs from y 13 (100 %) to y 145 (0 %) of the track.
TRACK_TOP, TRACK_BOTTOM = 13, 145
TRACK_CENTRE_X = 29.5


def _scale_caption(text):
    def draw(svg):
        parts.flat(svg, P.PANEL)
        parts.engraved(svg, FONT, text, 13, TRACK_CENTRE_X, 6, P.SCALE_INK, anchor="middle")
    return draw


picture(232, "scale-100", 64, 20)(_scale_caption("100"))
picture(231, "scale-0", 64, 20)(_scale_caption("0"))


@picture(144, "slider-track", 64, 158)
def slider_track(svg):
    parts.flat(svg, P.PANEL)
    for i in range(11):
        y = round(TRACK_TOP + (TRACK_BOTTOM - TRACK_TOP) * i / 10)
        major = i in (0, 5, 10)
        left, right = (8, 51) if major else (13, 46)
        svg.rect(left, y, 21 - left, 1, P.SCALE_INK)
        svg.rect(38, y, right - 38, 1, P.SCALE_INK)
        svg.rect(left, y + 1, 21 - left, 1, "#000000", opacity=0.35)
        svg.rect(38, y + 1, right - 38, 1, "#000000", opacity=0.35)
    parts.sunken(svg, 23, 3, 13, 152, 6, "#0d0f11", P.ENGRAVE_SHADOW, "#5f666d")
    svg.rect(27, 8, 5, 142, svg.linear([(0, "#17692c"), (0.5, "#73f590"), (1, "#17692c")],
                                       0, 0, 1, 0), r=2.5)


@picture(145, "slider-knob", 59, 26)
def slider_knob(svg):
    parts.flat(svg, P.PANEL)
    metal = svg.linear([(0, "#f2f4f5"), (0.45, "#c9cdd2"), (0.55, "#b6bcc2"), (1, "#9ba2a9")])
    svg.rect(0, 0, 59, 26, P.BORDER, r=4)
    svg.rect(1, 1, 57, 24, svg.vertical("#ffffff", "#6d747b"), r=3)
    svg.rect(2, 2, 55, 22, metal, r=2)
    for y in (5, 7, 18, 20):
        svg.rect(8, y, 43, 1, "#7d848b")
        svg.rect(8, y + 1, 43, 1, "#ffffff", opacity=0.8)
    svg.rect(3, 11, 53, 4, "#2a2e33", r=1)
    svg.rect(4, 12, 51, 2, P.LED_GREEN)


def _rocker(width, height, on):
    """A two-way rocker: OFF on the left, ON on the right; the side pressed in is the state."""
    def draw(svg):
        parts.flat(svg, P.PANEL)
        parts.raised(svg, 2, 2, width - 4, height - 4, P.R_CONTROL, P.BEZEL_FACE, P.BEZEL_RIM)
        x0, y0, x1, y1 = 7, 7, width - 7, height - 7
        mid = (x0 + x1) // 2
        svg.rect(x0, y0, x1 - x0, y1 - y0, P.BORDER, r=P.R_INNER)
        halves = [(x0 + 1, mid, "OFF", not on), (mid + 1, x1 - 1, "ON", on)]
        size = 18
        for left, right, label, pressed in halves:
            w, h = right - left, y1 - y0 - 2
            if pressed and label == "ON":
                face = svg.vertical("#1d7a37", "#3fc462")
                ink, shadow = "#f2fff5", "#0d4019"
            elif pressed:
                face = svg.vertical("#23272c", "#3a3f45")
                ink, shadow = "#e4e8ea", P.ENGRAVE_SHADOW
            else:
                face = svg.vertical("#7c838a", "#50565d")
                ink, shadow = "#2c3035", "#a3aab0"
            svg.rect(left, y0 + 1, w, h, face, r=2)
            if pressed:
                svg.rect(left, y0 + 1, w, 3, "#000000", opacity=0.3)
            else:
                svg.rect(left + 1, y0 + 1, w - 2, 1, "#ffffff", opacity=0.3)
            cx = left + w / 2
            top = y0 + 1 + (h - FONT.cap_height(size)) / 2
            svg.text(FONT, label, size, cx + 1, top=top + 1, fill=shadow, anchor="middle")
            svg.text(FONT, label, size, cx, top=top, fill=ink, anchor="middle")
        svg.rect(mid, y0 + 1, 1, y1 - y0 - 2, P.BORDER)
    return draw


picture(164, "switch-off", 156, 60)(_rocker(156, 60, False))
picture(165, "switch-on", 156, 60)(_rocker(156, 60, True))
picture(173, "grouping-switch-off", 153, 67)(_rocker(153, 67, False))
picture(174, "grouping-switch-on", 153, 67)(_rocker(153, 67, True))


def _triggered_plate(lit):
    def draw(svg):
        parts.flat(svg, P.PANEL)
        parts.raised(svg, 2, 2, 152, 56, P.R_CONTROL, P.BEZEL_FACE, P.BEZEL_RIM)
        glow = ("#3a2a0c", "#1a1205") if lit else ("#1e1a12", "#100d08")
        parts.glass(svg, 7, 7, 142, 46, colours=glow)
        size, top = 18, 30 - FONT.cap_height(18) / 2
        if lit:
            svg.rect(14, 14, 128, 32, svg.radial([(0, "#ff9d00", 0.45), (1, "#ff9d00", 0)],
                                                 78, 30, 64), r=P.R_INNER)
            svg.text(FONT, "TRIGGERED", size, 78, top=top, fill="#ffc857", anchor="middle",
                     spacing=1.5)
        else:
            svg.text(FONT, "TRIGGERED", size, 78, top=top, fill="#4e4329", anchor="middle",
                     spacing=1.5)
    return draw


# 178 is the dark plate and 129 the lit one; the main page draws 178 for a triggered LED that
# is on and 129 for one that is off.
picture(178, "triggered-dark", 156, 60)(_triggered_plate(False))
picture(129, "triggered-lit", 156, 60)(_triggered_plate(True))


# --- message popup -----------------------------------------------------------------------------

OK_AREA = (137, 145, 267, 187)  # inclusive bounds of the drawn OK button


@picture(223, "popup", 403, 203)
def popup(svg):
    svg.rect(0, 0, 403, 203, P.BORDER)
    svg.rect(1, 1, 401, 201, svg.vertical("#e0473a", "#7f150e"))
    svg.rect(2, 1, 399, 1, "#ffffff", opacity=0.35)
    svg.rect(6, 6, 391, 191, "#120607")
    svg.rect(7, 7, 389, 189, svg.vertical("#30353a", "#1d2024"))
    svg.rect(7, 7, 389, 3, "#000000", opacity=0.4)
    left, top, right, bottom = OK_AREA
    parts.button(svg, left, top, right - left + 1, bottom - top + 1)
    size = 22
    cx, ctop = (left + right + 1) / 2, (top + bottom + 1) / 2 - FONT.cap_height(size) / 2
    svg.text(FONT, "OK", size, cx + 1, top=ctop + 1, fill=P.ENGRAVE_SHADOW, anchor="middle")
    svg.text(FONT, "OK", size, cx, top=ctop, fill="#eef2f3", anchor="middle")


# --- trigger and grouping columns -------------------------------------------------------------

def _column_plate(svg, width, height):
    parts.flat(svg, P.PANEL)
    parts.plate(svg, 0, 0, width - 2, height - 1)
    # The column header: a display strip across the top that carries the channel's name.
    parts.glass(svg, 2, 2, 83, 54, r=P.R_CONTROL)


# Each ring holds the value well exactly where the pages drop the well pictures (284 in a
# narrow column, 200 in the selected one) to clear a value, so that a value drawn afresh over
# its well looks the same as one drawn with the whole page.
def _narrow_wells(svg, rows):
    for caption, top in rows:
        parts.engraved(svg, FONT, caption, 11, 43, top - 14, P.CAPTION_ON_DARK, anchor="middle")
        parts.bezel_ring(svg, 3, top - 3, 80, 51)
        parts.well(svg, 8, top, 72, 45)


def _wide_rows(svg, rows):
    for caption, top, well_top in rows:
        parts.engraved(svg, FONT, caption, 13, 20, top - 14, P.CAPTION_ON_DARK)
        parts.bezel_ring(svg, 17, top, 138, 52)
        parts.well(svg, 20, well_top, 132, 46)


@picture(273, "trigger-column", 89, 217)
def trigger_column(svg):
    _column_plate(svg, 89, 217)
    _narrow_wells(svg, [("Timeout", 83), ("Sequence", 156)])


@picture(274, "trigger-column-selected", 359, 223)
def trigger_column_selected(svg):
    _column_plate(svg, 359, 223)
    _wide_rows(svg, [("TTL Timeout", 85, 88), ("Trigger Sequence", 158, 162)])


@picture(281, "grouping-column", 89, 144)
def grouping_column(svg):
    _column_plate(svg, 89, 144)
    _narrow_wells(svg, [("Group", 83)])


@picture(280, "grouping-column-selected", 359, 149)
def grouping_column_selected(svg):
    _column_plate(svg, 359, 149)
    _wide_rows(svg, [("Group Number", 85, 88)])


def _clear_button(pressed):
    def draw(svg):
        parts.flat(svg, P.PLATE)
        parts.button(svg, 1, 1, 244, 48, pressed)
        _sign(svg, "clear", 245 - SIGN_INSET["clear"], 25, pressed)
    return draw


picture(278, "clear-button", 246, 50)(_clear_button(False))


picture(182, "step-down", 87, 49)(_arrow_button(87, 49, False, False, 1, 14, 14))
picture(183, "step-down-pressed", 87, 49)(_arrow_button(87, 49, False, True, 1, 14, 14))
picture(184, "step-up", 87, 49)(_arrow_button(87, 49, True, False, 1, 14, 14))
picture(185, "step-up-pressed", 87, 49)(_arrow_button(87, 49, True, True, 1, 14, 14))


@picture(200, "value-well", 132, 46)
def value_well(svg):
    parts.well(svg, 0, 0, 132, 46)


@picture(284, "narrow-value-well", 72, 45)
def narrow_value_well(svg):
    parts.well(svg, 0, 0, 72, 45)


# --- alarms page -----------------------------------------------------------------------------

@picture(282, "alarms-field", 790, 312)
def alarms_field(svg):
    parts.background(svg, 5, 29)
    _light_panel(svg, 790, 312)


def _light_panel(svg, width, height):
    parts.raised(svg, 0, 0, width, height, P.R_PANEL, P.LIGHT_FIELD, P.LIGHT_FIELD_RIM,
                 rim_width=3)
    svg.rect(4, 4, width - 8, 1, "#9fa5ab")
    svg.rect(4, 4, 1, height - 8, "#b5babf")


ALARM_TILES = [
    (152, 153, "thermometer-high"),
    (154, 155, "thermometer-low"),
    (148, 149, "led-module"),
    (150, 151, "bulb"),
    (146, None, "radio-mast"),
    (213, None, "clock"),
    (156, 210, "memory-chip"),
    (211, 212, "gears"),
]


def _alarm_tile(symbol, lit):
    def draw(svg):
        parts.flat(svg, P.LIGHT_FIELD)
        parts.raised(svg, 1, 1, 99, 105, P.R_PANEL, P.TILE_FACE, ("#8a9198", "#1c1f22"))
        svg.rect(4, 3, 93, 1, "#ffffff", opacity=0.12)
        if lit:
            svg.rect(3, 3, 95, 101, svg.radial([(0, P.SYMBOL_GLOW, 0.5), (1, P.SYMBOL_GLOW, 0)],
                                               50.5, 53.5, 48), r=P.R_PANEL - 2)
        svg.group("translate(18 21)")
        SYMBOLS[symbol](svg, P.SYMBOL_LIT if lit else P.SYMBOL_DIM)
        svg.end_group()
    return draw


for _dim, _lit, _symbol in ALARM_TILES:
    picture(_dim, f"alarm-{_symbol}-dim", 101, 107)(_alarm_tile(_symbol, False))
    if _lit is not None:
        picture(_lit, f"alarm-{_symbol}-lit", 101, 107)(_alarm_tile(_symbol, True))


# --- maintenance page -----------------------------------------------------------------------

@picture(199, "maintenance-card", 408, 312)
def maintenance_card(svg):
    parts.background(svg, 5, 29)
    _light_panel(svg, 408, 312)


def _paper_box(width, height):
    def draw(svg):
        parts.flat(svg, P.LIGHT_FIELD)
        parts.sunken(svg, 1, 1, width - 2, height - 2, P.R_INNER + 1, P.PAPER, "#8d9399",
                     "#f7f8f9")
    return draw


picture(230, "error-box", 370, 162)(_paper_box(370, 162))
picture(221, "value-field", 144, 45)(_paper_box(144, 45))


# --- start-up title and application icon -------------------------------------------------

SPECTRUM = ["#7b3fe4", "#2f6fe8", "#19b5d6", "#2fbf4f", "#f0a020", "#e0352b"]


@picture(130, "title", 800, 480)
def title(svg):
    svg.rect(0, 0, 800, 480, "#ffffff")
    svg.rect(0.5, 0.5, 799, 479, None, stroke="#c4c9ce")
    svg.text(FONT, "Vyrel", 40, 400, top=112, fill="#596067", anchor="middle", spacing=8)
    wordmark = svg.text(FONT, "NIMBO/NB800", 96, 400, baseline=268, fill="#1c2025",
                        anchor="middle", spacing=2)
    segment = round(wordmark / len(SPECTRUM))
    left = 400 - segment * len(SPECTRUM) // 2
    for i, colour in enumerate(SPECTRUM):
        svg.rect(left + i * segment, 292, segment, 6, colour)
    svg.text(FONT, "Six-Channel LED Light Source", 26, 400, top=330, fill="#656c73",
             anchor="middle", spacing=0.5)
    svg.text(FONT, "Control Panel", 20, 400, top=372, fill="#8a9096", anchor="middle",
             spacing=3)


@picture(267, "icon", 48, 48)
def icon(svg):
    svg.rect(0, 0, 48, 48, "#1c1f23")
    svg.rect(1, 1, 46, 46, svg.vertical("#5d646b", "#24282c"), r=7)
    svg.rect(3, 3, 42, 42, svg.vertical("#3a3f45", "#24282c"), r=5)
    import math
    for i, colour in enumerate(SPECTRUM):
        a = math.radians(-90 + 60 * i)
        cx, cy = 24 + 12.5 * math.cos(a), 24 + 12.5 * math.sin(a)
        svg.circle(cx, cy, 5.5, "#111316")
        svg.circle(cx, cy, 4.5, svg.radial([(0, "#ffffff"), (0.35, colour), (1, colour)],
                                           cx - 1, cy - 1.5, 5.5))
    svg.circle(24, 24, 6, svg.radial([(0, "#ffffff"), (1, "#c9d2da")], 23, 22, 7))


# --- output ------------------------------------------------------------------------------------

def write_all():
    wanted = set()
    for number, name, width, height, draw in sorted(PICTURES):
        svg = Svg(width, height, f"{number} {name}")
        draw(svg)
        filename = f"{number}-{name}.svg"
        svg.save(os.path.join(SKIN, filename))
        wanted.add(filename)
    for stale in sorted(set(os.listdir(SKIN)) - wanted):
        if stale.endswith(".svg"):
            os.remove(os.path.join(SKIN, stale))
    print(f"{len(wanted)} pictures in {os.path.relpath(SKIN)}")


def check_labels():
    """Prints how far each label's centre lies from the centre of the button it is drawn on."""
    narrow = 140 - SIGN_WIDTH["chevron"]
    wide = 340 - SIGN_WIDTH["home"]
    clear = 245 - SIGN_WIDTH["clear"]
    buttons = [
        ("EXIT", 95, 7 + 62, 7 + exit_body_right()),
        ("GROUPING", 354, 321 + 2, 321 + narrow), ("TTL/Trigger", 510, 482 + 2, 482 + narrow),
        ("MAINTENANCE", 658, 643 + 2, 643 + narrow), ("ALARMS", 845, 804 + 2, 804 + narrow),
        ("GROUPING", 510, 482 + 2, 482 + narrow),
        ("RETURN TO MAIN SCREEN", 95, 17 + 2, 17 + wide),
        ("CLEAR TRIGGER", 167, 104 + 1, 104 + clear), ("CLEAR GROUPING", 162, 104 + 1, 104 + clear),
    ]
    for text, x, left, right in buttons:
        centre = x + FONT.width(text, LABEL_EM) / 2
        middle = (left + right) / 2
        print(f"{text:24} label centre {centre:6.1f}  free face centre {middle:6.1f}"
              f"  off by {centre - middle:+5.1f}")


if __name__ == "__main__":
    if "--check" in sys.argv:
        check_labels()
    else:
        write_all()
