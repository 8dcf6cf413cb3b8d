"""The alarm tiles' symbols, drawn in a 64 x 64 box in one ink (dim or lit)."""

import math

from svgkit import num

STROKE = 'stroke-linecap="round" stroke-linejoin="round"'
W = 4  # stroke width of every symbol


def _stroke(svg, d, ink, width=W):
    svg.path(d, None, stroke=ink, width=width, extra=STROKE)


def thermometer(svg, ink, high):
    _stroke(svg, "M26,40 V12 A6,6 0 0 1 38,12 V40", ink)
    svg.circle(32, 48, 11, ink)
    level = 14 if high else 34
    svg.rect(29.5, level, 5, 46 - level, ink, r=2.5)
    for y in (16, 24, 32):
        _stroke(svg, f"M17,{y} H21", ink, 3)
    if high:
        _stroke(svg, "M52,28 V8 M45,15 L52,8 L59,15", ink)
    else:
        _stroke(svg, "M52,8 V28 M45,21 L52,28 L59,21", ink)


def led_module(svg, ink):
    _stroke(svg, "M8,34 H56 V56 H8 Z", ink)
    _stroke(svg, "M22,34 V22 A10,10 0 0 1 42,22 V34", ink)
    for x in (16, 26, 38, 48):
        svg.rect(x - 1.5, 42, 3, 7, ink)
    _stroke(svg, "M14,14 L9,9 M50,14 L55,9 M32,6 V2", ink, 3)


def bulb(svg, ink):
    _stroke(svg, "M24,40 C24,33 15,30 15,21 A17,17 0 0 1 49,21 C49,30 40,33 40,40 Z", ink)
    _stroke(svg, "M25,46 H39 M26,52 H38 M29,58 H35", ink)
    _stroke(svg, "M27,40 V28 L30,24 L34,28 L37,24 V40", ink, 2.5)


def radio_mast(svg, ink):
    _stroke(svg, "M32,20 L21,60 M32,20 L43,60 M24,49 L40,49 M27,38 L37,38 M24,49 L37,38 "
                 "M40,49 L27,38", ink, 3.5)
    svg.circle(32, 15, 4.5, ink)
    _stroke(svg, "M22,7 A12,12 0 0 0 22,23 M42,7 A12,12 0 0 1 42,23", ink, 3.5)
    _stroke(svg, "M14,2 A20,20 0 0 0 14,28 M50,2 A20,20 0 0 1 50,28", ink, 3.5)


def clock(svg, ink):
    svg.circle(32, 32, 26, None, stroke=ink, width=W)
    for i in range(12):
        a = math.radians(i * 30)
        inner = 18 if i % 3 == 0 else 20.5
        x1, y1 = 32 + inner * math.sin(a), 32 - inner * math.cos(a)
        x2, y2 = 32 + 22 * math.sin(a), 32 - 22 * math.cos(a)
        _stroke(svg, f"M{num(x1)},{num(y1)} L{num(x2)},{num(y2)}", ink, 3 if i % 3 == 0 else 2)
    _stroke(svg, "M32,32 V15 M32,32 L43,39", ink)
    svg.circle(32, 32, 3.5, ink)


def memory_chip(svg, ink):
    svg.path("M18,10 H27 A5,5 0 0 0 37,10 H46 V54 H18 Z M23,15 V49 H41 V15 H40 "
             "A8,8 0 0 1 24,15 Z", ink, extra='fill-rule="evenodd"')
    for y in (17, 25, 33, 41, 49):
        svg.rect(8, y - 2, 9, 4, ink)
        svg.rect(47, y - 2, 9, 4, ink)
    svg.rect(27, 30, 10, 10, ink)


def _gear(cx, cy, teeth, outer, inner, hole):
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = outer if i % 4 in (1, 2) else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = "M" + " L".join(f"{num(x)},{num(y)}" for x, y in points) + " Z"
    d += (f" M{num(cx - hole)},{num(cy)} A{num(hole)},{num(hole)} 0 1 0 {num(cx + hole)},"
          f"{num(cy)} A{num(hole)},{num(hole)} 0 1 0 {num(cx - hole)},{num(cy)} Z")
    return d


def gears(svg, ink):
    svg.path(_gear(25, 38, 9, 20, 15, 6.5), ink, extra='fill-rule="evenodd"')
    svg.path(_gear(48, 15, 7, 13, 9.5, 4.5), ink, extra='fill-rule="evenodd"')


SYMBOLS = {
    "thermometer-high": lambda svg, ink: thermometer(svg, ink, True),
    "thermometer-low": lambda svg, ink: thermometer(svg, ink, False),
    "led-module": led_module,
    "bulb": bulb,
    "radio-mast": radio_mast,
    "clock": clock,
    "memory-chip": memory_chip,
    "gears": gears,
}
