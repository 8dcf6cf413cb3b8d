"""Small SVG Tiny 1.2 writer for the panel's skin pictures.

Shapes are placed on whole pixels (1-px lines on half pixels) so that the pictures stay crisp
at 1x and 2x. Only features that Qt's SVG renderer draws are used: rects, paths, circles,
linear and radial gradients, opacity. No filters, masks or clip paths.
"""

import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def num(v):
    """Compact, deterministic number text: at most two decimals."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Font:
    """Glyph outlines and advances of one OpenType face, with pair kerning from GPOS."""

    def __init__(self, path):
        self.font = TTFont(path)
        self.upem = self.font["head"].unitsPerEm
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.hmtx = self.font["hmtx"]
        self.kern = self._read_kerning()

    def _read_kerning(self):
        pairs = {}
        classes = []
        if "GPOS" not in self.font:
            return pairs, classes
        gpos = self.font["GPOS"].table
        kern_lookups = set()
        for rec in gpos.FeatureList.FeatureRecord:
            if rec.FeatureTag == "kern":
                kern_lookups.update(rec.Feature.LookupListIndex)
        for index in sorted(kern_lookups):
            lookup = gpos.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 9:
                    sub = sub.ExtSubTable
                if getattr(sub, "LookupType", 2) != 2:
                    continue
                if sub.Format == 1:
                    for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                        for rec in pairset.PairValueRecord:
                            value = getattr(rec.Value1, "XAdvance", 0) or 0
                            pairs.setdefault((first, rec.SecondGlyph), value)
                elif sub.Format == 2:
                    classes.append(sub)
        return pairs, classes

    def _pair(self, left, right):
        pairs, classes = self.kern
        if (left, right) in pairs:
            return pairs[(left, right)]
        for sub in classes:
            if left not in sub.Coverage.glyphs:
                continue
            c1 = sub.ClassDef1.classDefs.get(left, 0)
            c2 = sub.ClassDef2.classDefs.get(right, 0)
            value = getattr(sub.Class1Record[c1].Class2Record[c2].Value1, "XAdvance", 0) or 0
            if value:
                return value
        return 0

    def _names(self, text):
        return [self.cmap.get(ord(ch), ".notdef") for ch in text]

    def width(self, text, size, spacing=0.0):
        names = self._names(text)
        units = sum(self.hmtx[n][0] for n in names)
        units += sum(self._pair(a, b) for a, b in zip(names, names[1:]))
        return units * size / self.upem + spacing * max(0, len(names) - 1)

    def path(self, text, size, x, baseline, spacing=0.0):
        """Outline path data of one line of text, its baseline starting at (x, baseline)."""
        scale = size / self.upem
        pen = SVGPathPen(self.glyphs, ntos=num)
        names = self._names(text)
        cursor = x
        for i, name in enumerate(names):
            self.glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, cursor, baseline)))
            cursor += self.hmtx[name][0] * scale + spacing
            if i + 1 < len(names):
                cursor += self._pair(name, names[i + 1]) * scale
        return pen.getCommands()

    def cap_height(self, size):
        return self.font["OS/2"].sCapHeight * size / self.upem


class Svg:
    def __init__(self, width, height, title):
        self.width, self.height, self.title = width, height, title
        self.defs = []
        self.body = []
        self._ids = 0

    def _id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    @staticmethod
    def _stops(stops):
        out = []
        for offset, colour, *opacity in stops:
            extra = f' stop-opacity="{num(opacity[0])}"' if opacity else ""
            out.append(f'<stop offset="{num(offset)}" stop-color="{colour}"{extra}/>')
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self._id("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" '
            f'y2="{num(y2)}"{units}>{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def vertical(self, top, bottom, *middle):
        stops = [(0, top)] + list(middle) + [(1, bottom)]
        return self.linear(stops)

    def diagonal(self, light, dark):
        return self.linear([(0, light), (1, dark)], 0, 0, 1, 1)

    def radial(self, stops, cx, cy, r, fx=None, fy=None):
        gid = self._id("r")
        focus = ""
        if fx is not None:
            focus = f' fx="{num(fx)}" fy="{num(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{num(cx)}" '
            f'cy="{num(cy)}" r="{num(r)}"{focus}>{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    @staticmethod
    def _paint(fill, stroke, width, opacity, extra):
        attrs = [f'fill="{fill or "none"}"']
        if stroke:
            attrs.append(f'stroke="{stroke}" stroke-width="{num(width)}"')
        if opacity is not None:
            attrs.append(f'opacity="{num(opacity)}"')
        if extra:
            attrs.append(extra)
        return " ".join(attrs)

    def rect(self, x, y, w, h, fill, r=0, stroke=None, width=1, opacity=None, extra=""):
        corner = f' rx="{num(r)}" ry="{num(r)}"' if r else ""
        self.body.append(
            f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{corner} '
            f'{self._paint(fill, stroke, width, opacity, extra)}/>')

    def circle(self, cx, cy, r, fill, stroke=None, width=1, opacity=None, extra=""):
        self.body.append(
            f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" '
            f'{self._paint(fill, stroke, width, opacity, extra)}/>')

    def path(self, d, fill, stroke=None, width=1, opacity=None, extra=""):
        self.body.append(f'<path d="{d}" {self._paint(fill, stroke, width, opacity, extra)}/>')

    def line(self, x1, y1, x2, y2, stroke, width=1, opacity=None, cap="butt"):
        extra = f'stroke-linecap="{cap}"' if cap != "butt" else ""
        self.body.append(
            f'<line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}" '
            f'{self._paint(None, stroke, width, opacity, extra)}/>')

    def group(self, transform):
        self.body.append(f'<g transform="{transform}">')

    def end_group(self):
        self.body.append("</g>")

    def text(self, font, text, size, x, top=None, baseline=None, fill="#000000",
             anchor="start", spacing=0.0, opacity=None):
        """Text converted to outlines. Place it by its baseline or by its cap top."""
        width = font.width(text, size, spacing)
        if anchor == "middle":
            x -= width / 2
        elif anchor == "end":
            x -= width
        if baseline is None:
            baseline = top + font.cap_height(size)
        self.path(font.path(text, size, x, baseline, spacing), fill, opacity=opacity)
        return width

    def save(self, path):
        w, h = self.width, self.height
        lines = [
            '<?xml version="1.0" encoding="UTF-8"?>',
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
            f"<title>{self.title}</title>",
        ]
        if self.defs:
            lines.append("<defs>")
            lines.extend(self.defs)
            lines.append("</defs>")
        lines.extend(self.body)
        lines.append("</svg>")
        text = "\n".join(lines) + "\n"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
