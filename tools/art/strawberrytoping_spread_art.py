#!/usr/bin/env python3
"""Draws the cream spreading over the strawberry cake's top, four pictures for each cream jar.

Writes assets/art/strawberrytoping/top-<jar>-spread-<step>.svg (with their pivot sidecars). The
build does not run this script: the SVGs it writes are kept in the repository, and this is how
they were made. Run it from anywhere:

    python3 tools/art/strawberrytoping_spread_art.py

Every picture has the frame of the cake tops (top-plain.svg, top-1.svg ... top-4.svg: 627 x 205
px, pivot 0.5, 0.62), so that the flip-book lies exactly where the top lies: the plain pink top
of the creaming, and over it the jar's cream as a puddle that grows from where the stream lands
(left of the middle) until it has nearly covered the top and run into its drips; when the pour
ends, the top takes the jar's own picture (top-<jar>.svg).
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "strawberrytoping")

W, H = 627, 205
PIVOT = '{"pivot": [0.5, 0.62]}\n'

# The cake top's outline, as the tops draw it: a flat band with drips hanging from it.
TOP = (
    "M 20 70 Q 20 24 90 24 L 537 24 Q 607 24 607 70 L 607 96 Q 595.6 178 577.6 156 "
    "Q 559.6 116 548.3 96 Q 537.0 148 519.0 126 Q 501.0 86 489.6 96 Q 478.2 128 460.2 106 "
    "Q 442.2 66 430.9 96 Q 419.6 178 401.6 156 Q 383.6 116 372.2 96 Q 360.9 148 342.9 126 "
    "Q 324.9 86 313.5 96 Q 302.2 128 284.2 106 Q 266.2 66 254.8 96 Q 243.5 178 225.5 156 "
    "Q 207.5 116 196.1 96 Q 184.7 148 166.7 126 Q 148.7 86 137.4 96 Q 126.1 128 108.1 106 "
    "Q 90.1 66 78.7 96 Q 67.3 178 49.4 156 Q 31.4 116 20.0 96 Z"
)
PLAIN, PLAIN_LINE = "#FFD6E5", "#8C757D"
HIGHLIGHT = "M 70 52 Q 150 36 240 38"

# The creams of the four jars (fill, outline: the fill darkened by 45 %), as their tops have them.
CREAMS = {
    1: ("#FFF3D6", "#8C8575"),  # vanilla
    2: ("#FF7A9A", "#8C4354"),  # strawberry
    3: ("#8B5A3C", "#4C3121"),  # chocolate
    4: ("#7FE0C1", "#457B6A"),  # mint
}

# Where the stream lands on the top (px), and the puddle of each step: its half width and half
# height; the edge wobbles a little so that it reads as poured cream, not as a disc.
LAND_X, LAND_Y = 215, 56
STEPS = [(34, 12), (100, 30), (220, 64), (430, 120)]
LOBES = 9


def blob(rx, ry, lobes, wobble):
    """A closed, smooth, wobbly ellipse about the landing point, as an SVG path."""
    n = lobes * 4
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(lobes * a + 0.7)
        pts.append((LAND_X + rx * k * math.cos(a), LAND_Y + ry * k * math.sin(a)))
    # Catmull-Rom through the points, as cubic Bézier pieces.
    d = "M %.1f %.1f" % pts[0]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C %.1f %.1f %.1f %.1f %.1f %.1f" % (c1 + c2 + p2)
    return d + " Z"


def frame(jar, step):
    fill, line = CREAMS[jar]
    rx, ry = STEPS[step]
    last = step == len(STEPS) - 1
    edge = "%s" % (line if last else PLAIN_LINE)
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (W, H, W, H),
        "  <!-- The cake's top while the cream of jar %d spreads over it (step %d of %d). -->"
        % (jar, step + 1, len(STEPS)),
        '  <defs><clipPath id="top"><path d="%s"/></clipPath></defs>' % TOP,
        '  <path d="%s" fill="%s" stroke="%s" stroke-width="12" stroke-linejoin="round" '
        'stroke-linecap="round" paint-order="stroke"/>' % (TOP, PLAIN, edge),
        '  <path d="%s" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" '
        'stroke-linejoin="round" stroke-opacity="0.7"/>' % HIGHLIGHT,
        '  <g clip-path="url(#top)">',
        '    <path d="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
        % (blob(rx, ry, LOBES, 0.06 if not last else 0.04), fill, line),
        "  </g>",
    ]
    if last:
        # The cream is nearly all over: its own shine shows.
        parts.append(
            '  <path d="%s" fill="none" stroke="#FFFFFF" stroke-width="10" '
            'stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.7"/>' % HIGHLIGHT
        )
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    for jar in CREAMS:
        for step in range(len(STEPS)):
            name = os.path.join(OUT, "top-%d-spread-%d" % (jar, step + 1))
            with open(name + ".svg", "w") as f:
                f.write(frame(jar, step))
            with open(name + ".pivot.json", "w") as f:
                f.write(PIVOT)


if __name__ == "__main__":
    main()
