"""Building blocks shared by the skin pictures: the page background, bevels, buttons,
display windows, plates and lamps. Every block draws opaque shapes on whole pixels."""

import palette as P

PAGE_W, PAGE_H = 955, 424


# --- the page background -------------------------------------------------------------------

def background(svg, ax, ay):
    """Draws what picture 131 shows, for a picture whose top-left lies at (ax, ay) of the page,
    so that a picture carries the page's own pixels around its shape."""
    w, h = svg.width, svg.height

    def band(x, y, bw, bh, fill):
        left, top = x - ax, y - ay
        if left >= w or top >= h or left + bw <= 0 or top + bh <= 0:
            return
        # Clip to the picture so that files stay small.
        x0, y0 = max(left, 0), max(top, 0)
        x1, y1 = min(left + bw, w), min(top + bh, h)
        svg.rect(x0, y0, x1 - x0, y1 - y0, fill)

    def user_vertical(y0, y1, top, bottom):
        return svg.linear([(0, top), (1, bottom)], 0, y0 - ay, 0, y1 - ay, user=True)

    def visible(y0, y1):
        return y0 - ay < h and y1 - ay > 0

    if visible(0, P.TOP_BAND_END):
        band(0, 0, PAGE_W, P.TOP_BAND_END, user_vertical(0, P.TOP_BAND_END, *P.TOP_BAND))
    band(0, P.TOP_BAND_END, PAGE_W, 1, "#a2a7ac")
    band(0, P.TOP_BAND_END + 1, PAGE_W, 1, P.ENGRAVE_SHADOW)
    panel_top = P.TOP_BAND_END + 2
    band(0, panel_top, PAGE_W, P.BOTTOM_BAND_START - 1 - panel_top, P.PANEL)
    if visible(panel_top, panel_top + 3):
        band(0, panel_top, PAGE_W, 3,
             user_vertical(panel_top, panel_top + 3, P.PANEL_SHADOW, P.PANEL))
    band(0, P.BOTTOM_BAND_START - 1, PAGE_W, 1, P.ENGRAVE_SHADOW)
    band(0, P.BOTTOM_BAND_START, PAGE_W, 1, "#f5f6f7")
    if visible(P.BOTTOM_BAND_START + 1, PAGE_H - 1):
        band(0, P.BOTTOM_BAND_START + 1, PAGE_W, PAGE_H - 2 - P.BOTTOM_BAND_START,
             user_vertical(P.BOTTOM_BAND_START + 1, PAGE_H - 1, *P.BOTTOM_BAND))
    band(0, PAGE_H - 1, PAGE_W, 1, "#9ea3a8")


def flat(svg, colour):
    svg.rect(0, 0, svg.width, svg.height, colour)


# --- bevels ----------------------------------------------------------------------------------

def raised(svg, x, y, w, h, r, face, rim, border=P.BORDER, rim_width=1):
    """A shape standing out of its surface: dark outline, a rim lit at the top, then the face."""
    svg.rect(x, y, w, h, border, r=r)
    svg.rect(x + 1, y + 1, w - 2, h - 2, svg.vertical(*rim), r=max(r - 1, 0))
    inset = 1 + rim_width
    fill = svg.vertical(*face) if isinstance(face, tuple) else face
    svg.rect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, fill, r=max(r - inset, 0))


def sunken(svg, x, y, w, h, r, fill, edge_dark=P.ENGRAVE_SHADOW, edge_light="#6f767d"):
    """A recess: its upper edge in shadow, its lower edge catching the light."""
    svg.rect(x, y, w, h, svg.vertical(edge_dark, edge_light), r=r)
    inner = svg.vertical(*fill) if isinstance(fill, tuple) else fill
    svg.rect(x + 1, y + 1, w - 2, h - 2, inner, r=max(r - 1, 0))


def button(svg, x, y, w, h, pressed=False, r=P.R_CONTROL):
    """A grey push button. Pressed, its face sinks and darkens; the rim turns its light down."""
    if pressed:
        raised(svg, x, y, w, h, r, P.BUTTON_FACE_PRESSED, P.BUTTON_RIM_PRESSED)
        svg.rect(x + 2, y + 2, w - 4, 2, "#000000", opacity=0.25)
    else:
        raised(svg, x, y, w, h, r, P.BUTTON_FACE, P.BUTTON_RIM)
        svg.rect(x + 3, y + 2, w - 6, 1, "#ffffff", opacity=0.16)


def glass(svg, x, y, w, h, r=P.R_INNER, colours=P.GLASS):
    """Dark green display glass with a faint reflection over its upper half."""
    svg.rect(x, y, w, h, P.GLASS_EDGE, r=r)
    svg.rect(x + 1, y + 1, w - 2, h - 2, svg.vertical(*colours), r=max(r - 1, 0))
    svg.rect(x + 1, y + 1, w - 2, 2, "#000000", opacity=0.35)
    svg.rect(x + 2, y + 3, w - 4, (h - 4) // 2, "#ffffff", opacity=0.035)


def display(svg, x, y, w, h, inset=4):
    """A display window: metal bezel around dark green glass."""
    raised(svg, x, y, w, h, P.R_CONTROL, P.BEZEL_FACE, P.BEZEL_RIM)
    glass(svg, x + inset, y + inset, w - 2 * inset, h - 2 * inset)


def plate(svg, x, y, w, h):
    """A raised plate on the dark panel: the trigger and grouping columns."""
    raised(svg, x, y, w, h, P.R_PANEL, P.PLATE, P.PLATE_RIM)


def bezel_ring(svg, x, y, w, h, hole_colour=P.GLASS[1]):
    """A recessed frame on a plate into which a value well picture is dropped."""
    svg.rect(x, y, w, h, svg.vertical(P.ENGRAVE_SHADOW, "#5d646b"), r=P.R_INNER + 1)
    svg.rect(x + 1, y + 1, w - 2, h - 2, "#24282c", r=P.R_INNER)
    svg.rect(x + 2, y + 2, w - 4, h - 4, hole_colour, r=max(P.R_INNER - 1, 0))


def well(svg, x, y, w, h):
    """A square-cornered value well of dark green glass, filling its whole picture."""
    svg.rect(x, y, w, h, svg.vertical(P.GLASS_EDGE, "#14301a"))
    svg.rect(x + 1, y + 1, w - 2, h - 2, svg.vertical(*P.GLASS))
    svg.rect(x + 1, y + 1, w - 2, 2, "#000000", opacity=0.4)
    svg.rect(x + 2, y + 3, w - 4, (h - 4) // 2, "#ffffff", opacity=0.03)


def lamp(svg, x, y, w, h, colours, lit, r=4):
    """A rectangular indicator lamp: bezel, then a lens that glows when lit."""
    core, edge, dark = colours
    raised(svg, x, y, w, h, r, ("#5a6066", "#3a3f44"), ("#9aa1a8", "#33373c"))
    lx, ly, lw, lh = x + 3, y + 3, w - 6, h - 6
    if lit:
        cx, cy = lx + lw / 2, ly + lh / 2
        svg.rect(lx, ly, lw, lh, svg.radial([(0, core), (1, edge)], cx, cy, lw * 0.62,
                                            cx - lw * 0.15, cy - lh * 0.2), r=r - 2)
        svg.rect(lx + 2, ly + 1, lw - 4, 2, "#ffffff", opacity=0.55, r=1)
    else:
        svg.rect(lx, ly, lw, lh, svg.vertical(dark, "#16181b"), r=r - 2)
        svg.rect(lx + 2, ly + 1, lw - 4, 1, "#ffffff", opacity=0.12)


def engraved(svg, font, text, size, x, top, ink, shadow=P.ENGRAVE_SHADOW, anchor="start",
             spacing=0.0):
    """A caption cut into a dark surface: dark below-right, ink on top."""
    svg.text(font, text, size, x + 1, top=top + 1, fill=shadow, anchor=anchor, spacing=spacing)
    return svg.text(font, text, size, x, top=top, fill=ink, anchor=anchor, spacing=spacing)


def printed(svg, font, text, size, x, top, ink, highlight="#ffffff", anchor="start",
            spacing=0.0):
    """A caption printed on a light surface, with a light edge below it."""
    svg.text(font, text, size, x, top=top + 1, fill=highlight, anchor=anchor, spacing=spacing,
             opacity=0.7)
    return svg.text(font, text, size, x, top=top, fill=ink, anchor=anchor, spacing=spacing)
