#!/usr/bin/env python3
"""Draws the pictures of the doll-cake decoration room and of eating the cake.

Writes assets/art/dolltoping/*.svg (with the pivot sidecars that need one) and
assets/art/eating/*.svg. The build does not run this script: the SVGs it writes are kept in the
repository, and this is how they were made. Run it from anywhere:

    python3 tools/art/dolltoping_art.py

The doll's parts (doll, bottom cakes, dresses, fillings, hair, decorations and tops) are drawn in
one shared world frame, 128 px per world unit with y going up, as they stand in the scene; each
part's SVG only picks its own window of that frame through its viewBox. That keeps every variant
of a part exactly on top of the others and every part where it meets its neighbours.
"""

import math
import os
import sys

PPU = 128  # pixels per world unit
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOLL_DIR = os.path.join(ROOT, "assets", "art", "dolltoping")
EAT_DIR = os.path.join(ROOT, "assets", "art", "eating")

# ------------------------------------------------------------------------------------------------
# Colours

WHITE = "#FFFFFF"
CREAM, DOUGH, DOUGH_DARK = "#FFF3D6", "#F9E0A8", "#E9B872"
PINK, STRAWBERRY, BERRY = "#FF7A9A", "#FF4F79", "#C72C55"
CHOC, CHOC_DARK = "#8B5A3C", "#5E3A26"
MINT, JELLY_GREEN, LILAC, ORANGE, CORAL = "#7FE0C1", "#3CC3A0", "#B89CFF", "#FFB347", "#FF6B6B"
SKY, KITCHEN, BLUSH, MINT_PALE = "#BDE7FF", "#FFF8EE", "#FFD6E5", "#C9F2D9"
METAL, METAL_DARK = "#D7DEE6", "#A9B6C4"
GOLD = "#FFCE54"
SKIN = DOUGH
EYE = CHOC_DARK

HAIR_COLOURS = {"hair-1": "#FFD56B", "hair-2": CHOC, "hair-3": "#4B3B47", "hair-4": "#E0643C",
                "hair-dummy": CREAM}


def rgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def hexc(r, g, b):
    return "#%02X%02X%02X" % (round(r), round(g), round(b))


def dk(c, f=0.55):
    """The outline shade of a fill: darkened by 45 %."""
    r, g, b = rgb(c)
    return hexc(r * f, g * f, b * f)


def lt(c, f):
    """A fill mixed towards white by the fraction f."""
    r, g, b = rgb(c)
    return hexc(r + (255 - r) * f, g + (255 - g) * f, b + (255 - b) * f)


# ------------------------------------------------------------------------------------------------
# Paths. World points are (x, y) in units with y up; they become pixels of the shared frame.


# A mapping applied to every world point and length while a part is drawn (see drawn_with):
# the hair and the tops are laid out round a smaller head and grown to fit the doll's.
MAP = None


def W(x, y):
    if MAP:
        x, y = MAP[0](x, y)
    return "%.1f %.1f" % (x * PPU, -y * PPU)


def L(v):
    return v * (MAP[1] if MAP else 1.0)


def drawn_with(mapping, fn, *args):
    """Runs fn with world points going through mapping = (point function, length factor)."""
    global MAP
    MAP = mapping
    try:
        return fn(*args)
    finally:
        MAP = None


def wd(*items):
    """A path in world units: strings are commands, tuples are points, numbers are lengths."""
    out = []
    for it in items:
        if isinstance(it, tuple):
            out.append(W(*it))
        elif isinstance(it, (int, float)):
            out.append("%.1f" % (L(it) * PPU))
        else:
            out.append(it)
    return " ".join(out)


def pd(*items):
    """A path in pixels of the picture itself."""
    out = []
    for it in items:
        if isinstance(it, tuple):
            out.append("%.1f %.1f" % it)
        elif isinstance(it, (int, float)):
            out.append("%.1f" % it)
        else:
            out.append(it)
    return " ".join(out)


def circle_px(cx, cy, r):
    return "M%.1f %.1f a%.1f %.1f 0 1 0 %.1f 0 a%.1f %.1f 0 1 0 %.1f 0 Z" % (
        cx - r, cy, r, r, 2 * r, r, r, -2 * r)


def ellipse_px(cx, cy, rx, ry):
    return "M%.1f %.1f a%.1f %.1f 0 1 0 %.1f 0 a%.1f %.1f 0 1 0 %.1f 0 Z" % (
        cx - rx, cy, rx, ry, 2 * rx, rx, ry, -2 * rx)


def wpx(x, y):
    """A world point as pixels of the shared frame (through the current mapping)."""
    if MAP:
        x, y = MAP[0](x, y)
    return x * PPU, -y * PPU


def circle_w(x, y, r):
    px, py = wpx(x, y)
    return circle_px(px, py, L(r) * PPU)


def ellipse_w(x, y, rx, ry):
    px, py = wpx(x, y)
    return ellipse_px(px, py, L(rx) * PPU, L(ry) * PPU)


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def poly_px(pts):
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


def heart_px(cx, cy, s):
    """A heart of about 2s across, centred near (cx, cy)."""
    def p(x, y):
        return "%.1f %.1f" % (cx + x * s, cy + y * s)
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        p(0, 0.95), p(-0.6, 0.55), p(-1.0, 0.15), p(-0.92, -0.38),
        p(-0.8, -0.9), p(-0.18, -0.95), p(0, -0.5),
        p(0.18, -0.95), p(0.8, -0.9), p(0.92, -0.38),
        p(1.0, 0.15), p(0.6, 0.55), p(0, 0.95)))


def flower_px(cx, cy, r, petals=5, rot=-90.0):
    """Petal circles around a centre; returns (petal paths, centre path)."""
    ps = []
    for i in range(petals):
        a = math.radians(rot + i * 360.0 / petals)
        ps.append(circle_px(cx + 0.55 * r * math.cos(a), cy + 0.55 * r * math.sin(a), 0.48 * r))
    return ps, circle_px(cx, cy, 0.36 * r)


# ------------------------------------------------------------------------------------------------
# Drawing helpers. Outlines are 12 px strokes painted under the fill, so 6 px show outside.

SW = 12


def shape(d, fill, outline=None, sw=SW, extra=""):
    o = outline or dk(fill)
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
            'stroke-linecap="round" paint-order="stroke"%s/>' % (d, fill, o, sw, extra))


def union(ds, fill, outline=None, sw=SW):
    """Several shapes as one object: all outlines first, then all fills, so no inner seams."""
    o = outline or dk(fill)
    paths = "".join('<path d="%s"/>' % d for d in ds)
    return ('<g fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" '
            'stroke-linecap="round">%s</g><g fill="%s">%s</g>' % (o, o, sw, paths, fill, paths))


def plain(d, fill, opacity=None):
    op = ' fill-opacity="%g"' % opacity if opacity is not None else ""
    return '<path d="%s" fill="%s"%s/>' % (d, fill, op)


def line(d, colour, width, opacity=None, cap="round"):
    op = ' stroke-opacity="%g"' % opacity if opacity is not None else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="%s" '
            'stroke-linejoin="round"%s/>' % (d, colour, width, cap, op))


def highlight(d, width=10, opacity=0.6, colour=WHITE):
    return line(d, colour, width, opacity)


def clipped(clip_id, clip_d, body):
    return ('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)">%s</g>'
            % (clip_id, clip_d, clip_id, "".join(body)))


def svg(w_px, h_px, comment, body, viewbox=None):
    vb = viewbox or "0 0 %d %d" % (w_px, h_px)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n'
            '  <!-- %s -->\n  %s\n</svg>\n' % (w_px, h_px, vb, comment, "\n  ".join(body)))


def world_svg(cx, cy, w, h, comment, body):
    """A picture of w x h units centred on world (cx, cy), cut from the shared frame."""
    wp, hp = round(w * PPU), round(h * PPU)
    x0, y0 = cx * PPU - wp / 2.0, -cy * PPU - hp / 2.0
    return svg(wp, hp, comment, body, "%.1f %.1f %d %d" % (x0, y0, wp, hp))


WRITTEN = []


def write(folder, name, text, pivot=None):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(text)
    WRITTEN.append(os.path.join(folder, name + ".svg"))
    if pivot is not None:
        with open(os.path.join(folder, name + ".pivot.json"), "w") as f:
            f.write('{"pivot": [%g, %g]}\n' % pivot)


# ------------------------------------------------------------------------------------------------
# Where the doll's parts stand (world units, the doll at rest). Each part: centre, width, height.

DOLL = (0.0, 2.39, 2.25, 3.375)
HAIR = (0.0, 3.15, 2.75, 2.8125)
TOP = (0.0, 4.38, 1.75, 1.125)
DRESS = (0.0, -0.65, 5.296875, 4.5)
BOTTOM = (0.0, -3.0, 6.0, 2.0)
DECO = (0.0, -3.05, 5.0, 1.5)

# The hair and the tops are laid out round a head of radius 0.7 (its hair cap: radius 0.82 round
# (0, 3.3)) and then grown by HEAD_K about the head's centre to fit the doll's big head.
HEAD_C, HEAD_R = (0.0, 3.24), 0.78
HEAD_K = HEAD_R / 0.7
CAP_C, CAP_R = (0.0, 3.3), 0.82


def cap_top(x):
    """Height of the top of the hair cap above x (where the tops sit), in the layout frame."""
    return CAP_C[1] + math.sqrt(max(0.0, CAP_R * CAP_R - x * x))


HAIR_MAP = (lambda x, y: (HEAD_K * x, HEAD_C[1] + HEAD_K * (y - HEAD_C[1])), HEAD_K)
# The tops keep their size and move up with the grown cap; x widens to follow its round.
TOP_LIFT = HEAD_C[1] + HEAD_K * (CAP_C[1] + CAP_R - HEAD_C[1]) - (CAP_C[1] + CAP_R)
TOP_MAP = (lambda x, y: (1.08 * x, y + TOP_LIFT), 1.0)


# ------------------------------------------------------------------------------------------------
# The doll: upper body, arms and head; a white blouse with puff sleeves (the dress brings the
# bodice and the skirt, the hair comes on top).


def draw_doll():
    arm_l = wd("M", (-0.42, 2.12), "Q", (-0.82, 1.95), (-0.9, 1.3))
    arm_r = wd("M", (0.42, 2.12), "Q", (0.82, 1.95), (0.9, 1.3))
    skin_o = dk(SKIN)
    body = []
    # arms behind the body: a thick outline stroke, then the skin stroke
    for a in (arm_l, arm_r):
        body.append(line(a, skin_o, 0.2 * PPU + SW))
    for a in (arm_l, arm_r):
        body.append(line(a, SKIN, 0.2 * PPU))
    body.append(union([circle_w(-0.9, 1.28, 0.125), circle_w(0.9, 1.28, 0.125)], SKIN))
    # neck
    body.append(shape(wd("M", (-0.13, 2.56), "L", (-0.13, 2.3), "L", (0.13, 2.3), "L",
                         (0.13, 2.56), "Z"), SKIN))
    # blouse with puff sleeves
    torso = wd("M", (-0.24, 2.42), "Q", (-0.42, 2.38), (-0.46, 2.24), "Q", (-0.44, 1.6),
               (-0.36, 0.84), "L", (0.36, 0.84), "Q", (0.44, 1.6), (0.46, 2.24), "Q",
               (0.42, 2.38), (0.24, 2.42), "Q", (0, 2.2), (-0.24, 2.42), "Z")
    sleeves = [ellipse_w(-0.5, 2.14, 0.2, 0.17), ellipse_w(0.5, 2.14, 0.2, 0.17)]
    body.append(union([torso] + sleeves, KITCHEN))
    body.append(line(wd("M", (-0.2, 2.36), "Q", (0, 2.16), (0.2, 2.36)), BLUSH, 7))
    body.append(line(wd("M", (-0.62, 2.08), "Q", (-0.5, 2.0), (-0.38, 2.06)), dk(KITCHEN), 4,
                     0.6))
    body.append(line(wd("M", (0.62, 2.08), "Q", (0.5, 2.0), (0.38, 2.06)), dk(KITCHEN), 4, 0.6))
    # head
    body.append(shape(circle_w(HEAD_C[0], HEAD_C[1], HEAD_R), SKIN))
    # the soft shadow: under the chin
    body.append(plain(wd("M", (-0.13, 2.5), "Q", (0, 2.4), (0.13, 2.5), "L", (0.13, 2.44),
                         "Q", (0, 2.34), (-0.13, 2.44), "Z"), skin_o, 0.25))
    # face: dot eyes with a shine, pink cheeks, a smile
    for x in (-0.28, 0.28):
        body.append(plain(ellipse_w(x, 3.17, 0.075, 0.1), EYE))
        body.append(plain(circle_w(x + 0.027, 3.21, 0.027), WHITE))
    for x in (-0.46, 0.46):
        body.append(plain(circle_w(x, 2.96, 0.11), PINK, 0.6))
    body.append(line(wd("M", (-0.16, 2.9), "Q", (0, 2.76), (0.16, 2.9)), EYE, 7))
    # one highlight, on the blouse
    body.append(highlight(wd("M", (-0.34, 1.95), "Q", (-0.33, 1.5), (-0.28, 1.15)), 9))
    write(DOLL_DIR, "doll", world_svg(*DOLL, "The doll standing in the cake: head, white blouse "
                                      "with puff sleeves and arms, without hair; the skirt of "
                                      "the dress hides her waist.", body))


# ------------------------------------------------------------------------------------------------
# Hair: five styles around the same head. No hair covers the face (the doll is drawn under it).


def cap_arc(x_left, y_left, x_right, y_right, r=0.84):
    """The round over the head, from the left side to the right side."""
    return "A%.1f %.1f 0 0 1 %s" % (L(r) * PPU, L(r) * PPU, W(x_right, y_right))


def hair_long(c):
    o = dk(c)
    main = wd("M", (-1.02, 2.06), "C", (-1.06, 2.6), (-0.98, 2.95), (-0.84, 3.3)) + " " + \
        cap_arc(-0.84, 3.3, 0.84, 3.3) + " " + \
        wd("C", (0.98, 2.95), (1.06, 2.6), (1.02, 2.06), "Q", (0.98, 1.97), (0.84, 2.03),
           "C", (0.62, 2.2), (0.6, 2.7), (0.6, 3.05), "L", (0.63, 3.36),
           "C", (0.4, 3.62), (0.0, 3.42), (-0.28, 3.4), "C", (-0.45, 3.38), (-0.58, 3.3),
           (-0.6, 3.05), "C", (-0.6, 2.7), (-0.62, 2.2), (-0.84, 2.03),
           "Q", (-0.98, 1.97), (-1.02, 2.06), "Z")
    body = [union([main], c)]
    for d in (wd("M", (-0.82, 2.9), "Q", (-0.8, 2.4), (-0.9, 2.05)),
              wd("M", (0.82, 2.9), "Q", (0.8, 2.4), (0.9, 2.05)),
              wd("M", (-0.72, 2.6), "Q", (-0.72, 2.3), (-0.76, 2.1)),
              wd("M", (0.72, 2.6), "Q", (0.72, 2.3), (0.76, 2.1)),
              wd("M", (0.5, 3.55), "Q", (0.2, 3.5), (-0.05, 3.52))):
        body.append(line(d, o, 5, 0.7))
    body.append(highlight(wd("M", (-0.62, 3.62), "Q", (-0.4, 3.95), (-0.05, 4.02)), 11, 0.55))
    return body


def hair_bob(c, fringe_points=True):
    o = dk(c)
    if fringe_points:
        fringe = []
        n = 7
        for i in range(n):
            x0 = 0.58 - 1.16 * i / n
            x1 = 0.58 - 1.16 * (i + 1) / n
            fringe += ["Q", ((x0 + x1) / 2, 3.36), (x1, 3.44)]
        fringe = wd(*fringe)
    else:
        fringe = wd("C", (0.3, 3.5), (-0.3, 3.5), (-0.58, 3.44))
    main = wd("M", (-0.95, 2.55), "C", (-1.0, 2.9), (-0.97, 3.1), (-0.84, 3.35)) + " " + \
        cap_arc(-0.84, 3.35, 0.84, 3.35) + " " + \
        wd("C", (0.97, 3.1), (1.0, 2.9), (0.95, 2.55), "Q", (0.9, 2.4), (0.72, 2.46),
           "Q", (0.6, 2.58), (0.58, 2.9), "L", (0.58, 3.44)) + " " + fringe + " " + \
        wd("L", (-0.58, 2.9), "Q", (-0.6, 2.58), (-0.72, 2.46), "Q", (-0.9, 2.4), (-0.95, 2.55),
           "Z")
    body = [union([main], c)]
    for d in (wd("M", (-0.78, 3.2), "Q", (-0.8, 2.85), (-0.74, 2.6)),
              wd("M", (0.78, 3.2), "Q", (0.8, 2.85), (0.74, 2.6))):
        body.append(line(d, o, 5, 0.6))
    body.append(highlight(wd("M", (-0.55, 3.78), "Q", (0, 4.0), (0.55, 3.78)), 12, 0.35))
    return body


def hair_pigtails(c):
    shine = lt(c, 0.3)
    cap = wd("M", (-0.84, 3.1)) + " " + cap_arc(-0.84, 3.1, 0.84, 3.1) + " " + \
        wd("L", (0.72, 2.72), "Q", (0.6, 2.78), (0.58, 3.12),
           "C", (0.48, 3.5), (0.2, 3.62), (0.0, 3.76),
           "C", (-0.2, 3.62), (-0.48, 3.5), (-0.58, 3.12),
           "Q", (-0.6, 2.78), (-0.72, 2.72), "Z")
    tails = []
    for s in (-1, 1):
        tails.append(wd("M", (s * 0.86, 3.66), "C", (s * 1.2, 3.78), (s * 1.2, 3.0),
                        (s * 1.05, 2.3), "Q", (s * 0.94, 2.6), (s * 0.96, 2.92),
                        "Q", (s * 0.94, 3.3), (s * 0.82, 3.44), "Z"))
    body = [union(tails + [cap], c)]
    for s in (-1, 1):
        body.append(line(wd("M", (s * 0.98, 3.4), "Q", (s * 1.08, 3.0), (s * 1.04, 2.55)),
                         shine, 5, 0.8))
    ties = [circle_w(-0.87, 3.55, 0.1), circle_w(0.87, 3.55, 0.1)]
    body.append(union(ties, STRAWBERRY))
    body.append(line(wd("M", (0.0, 3.76), "L", (0.0, 4.05)), shine, 5, 0.8))
    body.append(highlight(wd("M", (-0.6, 3.62), "Q", (-0.4, 3.92), (-0.1, 4.0)), 11, 0.4))
    return body


def hair_curly(c):
    o = dk(c)
    cap = wd("M", (-0.86, 3.1)) + " " + cap_arc(-0.86, 3.1, 0.86, 3.1, 0.86) + " " + \
        wd("L", (0.62, 3.05), "L", (0.58, 3.42), "L", (-0.58, 3.42), "L", (-0.62, 3.05), "Z")
    curls = []
    for i in range(9):
        a = math.radians(12 + i * 156 / 8.0)
        curls.append(circle_w(0.8 * math.cos(a), 3.3 + 0.8 * math.sin(a), 0.19))
    for s in (-1, 1):
        for y, x, r in ((3.02, 0.86, 0.2), (2.72, 0.88, 0.2), (2.42, 0.86, 0.19),
                        (2.16, 0.8, 0.16)):
            curls.append(circle_w(s * x, y, r))
    bangs = [circle_w(x, 3.52, 0.14) for x in (-0.44, -0.15, 0.15, 0.44)]
    body = [union([cap] + curls + bangs, c)]
    spirals = [(-0.44, 3.52), (0.15, 3.52), (-0.86, 2.72), (0.86, 3.02), (0.86, 2.42),
               (-0.5, 3.95), (0.3, 4.05), (0.75, 3.62), (-0.82, 3.5)]
    for x, y in spirals:
        body.append(line(wd("M", (x - 0.06, y), "A", 0.06, 0.06, "0 1 1", (x + 0.04, y + 0.04)),
                         o, 4, 0.7))
    body.append(highlight(wd("M", (-0.45, 3.72), "Q", (-0.25, 3.92), (0.0, 3.95)), 11, 0.4))
    return body


def draw_hair():
    styles = {"hair-1": (hair_long, "long straight blonde hair to below the shoulders with a "
                         "side-swept fringe"),
              "hair-2": (hair_bob, "a brown chin-length bob with a straight-cut fringe"),
              "hair-3": (hair_pigtails, "black hair parted in the middle with two pigtails "
                         "tied with pink bobbles"),
              "hair-4": (hair_curly, "a red cloud of curls"),
              "hair-dummy": (lambda c: hair_bob(c, False), "plain cream hair shown before a "
                             "choice")}
    for name, (fn, what) in styles.items():
        body = drawn_with(HAIR_MAP, fn, HAIR_COLOURS[name])
        write(DOLL_DIR, name, world_svg(*HAIR, "The doll's hair: %s. It frames the face and "
                                        "never covers it; every style stacks on the doll at "
                                        "the same place." % what, body))


# ------------------------------------------------------------------------------------------------
# Doll tops: sit on the top of the hair.


def top_crown():
    pts = [(-0.55, 4.5), (-0.28, 4.3), (0.0, 4.62), (0.28, 4.3), (0.55, 4.5)]
    d = wd("M", (-0.5, cap_top(0.5) - 0.06), "L", pts[0], "L", pts[1], "L", pts[2], "L", pts[3],
           "L", pts[4], "L", (0.5, cap_top(0.5) - 0.06), "Q", (0, cap_top(0) + 0.02),
           (-0.5, cap_top(0.5) - 0.06), "Z")
    body = [shape(d, GOLD)]
    band = wd("M", (-0.51, cap_top(0.5) + 0.04), "Q", (0, cap_top(0) + 0.14),
              (0.51, cap_top(0.5) + 0.04))
    body.append(line(band, dk(GOLD), 5, 0.7))
    body.append(union([circle_w(x, y + 0.02, 0.065) for x, y in (pts[0], pts[2], pts[4])],
                      STRAWBERRY))
    body.append(union([circle_w(-0.26, cap_top(0.26) + 0.0, 0.06),
                       circle_w(0.26, cap_top(0.26) + 0.0, 0.06)], MINT))
    body.append(union([ellipse_w(0, cap_top(0) + 0.06, 0.08, 0.1)], LILAC))
    body.append(highlight(wd("M", (-0.4, 4.05), "L", (-0.45, 4.35)), 8, 0.7))
    return body


def top_tiara():
    body = []
    # a band along the hair with five arches rising to the middle
    xs = [-0.62, -0.4, -0.17, 0.17, 0.4, 0.62]
    tips = [(-0.52, 4.18), (-0.3, 4.34), (0.0, 4.52), (0.3, 4.34), (0.52, 4.18)]
    items = ["M", (-0.64, cap_top(0.64) - 0.02)]
    for i, (tx, ty) in enumerate(tips):
        items += ["Q", (tx, ty + 0.06), (xs[i + 1], cap_top(xs[i + 1]) + 0.08)]
    items += ["L", (0.64, cap_top(0.64) - 0.02)]
    for x in (0.4, 0.0, -0.4):
        items += ["L", (x, cap_top(x) - 0.03)]
    items.append("Z")
    body.append(shape(wd(*items), METAL))
    body.append(union([circle_w(tx, ty, 0.055) for tx, ty in tips if tx != 0.0], KITCHEN))
    hx, hy = wpx(0.0, 4.36)
    body.append(shape(heart_px(hx, hy, 0.15 * PPU), STRAWBERRY))
    body.append(union([circle_w(-0.3, cap_top(0.3) + 0.06, 0.045),
                       circle_w(0.3, cap_top(0.3) + 0.06, 0.045)], LILAC))
    body.append(highlight(wd("M", (-0.07, 4.42), "Q", (-0.1, 4.38), (-0.1, 4.33)), 5, 0.9))
    return body


def top_flowers():
    body = []
    leaves = []
    for x, y, ang, ln in ((-0.26, 4.12, -40, 38), (0.26, 4.12, 40, 38), (-0.58, 3.97, -55, 26),
                          (0.58, 3.97, 55, 26)):
        px, py = wpx(x, y)
        d = 'M%.1f %.1f q%.1f %.1f %.1f %.1f q%.1f %.1f %.1f %.1f Z' % (
            px, py, 10, -ln * 0.58, 0, -ln, -10, ln * 0.42, 0, ln)
        leaves.append('<path transform="rotate(%d %.1f %.1f)" d="%s"/>' % (ang, px, py, d))
    o = dk(JELLY_GREEN)
    body.append('<g fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round">%s</g>'
                '<g fill="%s">%s</g>' % (o, o, SW, "".join(leaves), JELLY_GREEN,
                                         "".join(leaves)))
    for x, r, col in ((-0.45, 0.2, LILAC), (0.45, 0.2, MINT), (0.0, 0.27, PINK)):
        px, py = wpx(x, cap_top(x) + 0.1)
        petals, centre = flower_px(px, py, r * PPU, 5, -90 + x * 40)
        body.append(union(petals, col))
        body.append(shape(centre, ORANGE))
    body.append(highlight(wd("M", (-0.1, 4.38), "Q", (-0.05, 4.42), (0.03, 4.42)), 6, 0.8))
    return body


def top_bow():
    body = []
    ky = 4.22
    tails = [wd("M", (-0.06, ky), "L", (-0.32, 3.92), "L", (-0.18, 3.94), "L", (-0.1, 3.86),
                "L", (0.0, ky), "Z"),
             wd("M", (0.06, ky), "L", (0.32, 3.92), "L", (0.18, 3.94), "L", (0.1, 3.86),
                "L", (0.0, ky), "Z")]
    body.append(union(tails, BERRY))
    loops = [wd("M", (0, ky), "C", (-0.3, 4.62), (-0.72, 4.6), (-0.68, ky), "C", (-0.72, 3.96),
                (-0.3, 3.95), (0, ky), "Z"),
             wd("M", (0, ky), "C", (0.3, 4.62), (0.72, 4.6), (0.68, ky), "C", (0.72, 3.96),
                (0.3, 3.95), (0, ky), "Z")]
    body.append(union(loops, STRAWBERRY))
    for s in (-1, 1):
        body.append(line(wd("M", (s * 0.16, ky + 0.02), "Q", (s * 0.36, ky + 0.16),
                            (s * 0.5, ky + 0.1)), dk(STRAWBERRY), 5, 0.6))
    body.append(shape(ellipse_w(0, ky, 0.13, 0.15), STRAWBERRY))
    body.append(highlight(wd("M", (-0.56, 4.34), "Q", (-0.5, 4.46), (-0.38, 4.48)), 8, 0.6))
    return body


def draw_tops():
    tops = {"top-1": (top_crown, "a golden crown with pink, mint and lilac gems"),
            "top-2": (top_tiara, "a silver tiara with a pink heart"),
            "top-3": (top_flowers, "a crown of three flowers with green leaves"),
            "top-4": (top_bow, "a big strawberry-pink bow")}
    for name, (fn, what) in tops.items():
        body = drawn_with(TOP_MAP, fn)
        write(DOLL_DIR, name, world_svg(*TOP, "The doll's top: %s, sitting on the top of her "
                                        "hair (every top at the same place)." % what, body))


# ------------------------------------------------------------------------------------------------
# The dress: a bodice and a dome skirt (the dome cake) with a frill at the hem. Every dress has
# the same outline; the fillings share the skirt's outline.


def hem_y(x):
    return -2.3 - 0.3 * (1 - (x / 2.56) ** 2)


def skirt_d():
    return wd("M", (-0.48, 1.02), "C", (-1.5, 0.95), (-2.45, -0.4), (-2.52, -2.3),
              "Q", (0, -2.95), (2.52, -2.3), "C", (2.45, -0.4), (1.5, 0.95), (0.48, 1.02),
              "Q", (0, 1.1), (-0.48, 1.02), "Z")


def frill_d(n=12, depth=0.22):
    x0 = 2.58
    items = ["M", (-x0, hem_y(-x0) + 0.12)]
    steps = 24
    for i in range(1, steps + 1):
        x = -x0 + 2 * x0 * i / steps
        items += ["L", (x, hem_y(x) + 0.12)]
    for i in range(n):
        xa = x0 - 2 * x0 * i / n
        xb = x0 - 2 * x0 * (i + 1) / n
        xm = (xa + xb) / 2
        if i == 0:
            items += ["L", (xa, hem_y(xa) - 0.12)]
        items += ["Q", (xm, hem_y(xm) - 0.12 - depth), (xb, hem_y(xb) - 0.12)]
    items.append("Z")
    return wd(*items)


def bodice_d():
    return wd("M", (-0.44, 1.46), "Q", (-0.22, 1.58), (0, 1.44), "Q", (0.22, 1.58), (0.44, 1.46),
              "L", (0.42, 0.96), "Q", (0, 0.9), (-0.42, 0.96), "Z")


def dome_rows(n, y_top, y_bottom):
    """Heights across the skirt for rows of a pattern."""
    return [y_top + (y_bottom - y_top) * i / (n - 1) for i in range(n)]


def dress_pattern(kind, c):
    o = dk(c)
    out = []
    if kind == "dots":
        for j, y in enumerate(dome_rows(5, 0.6, -1.95)):
            for i in range(-6, 7):
                x = i * 0.5 + (0.25 if j % 2 else 0)
                out.append(circle_w(x, y, 0.09))
        out = [union(out, CREAM)]
        wave = ["M", (-1.9, -0.55)]
        for i in range(8):
            xa = -1.9 + 0.475 * i
            wave += ["Q", (xa + 0.2375, -0.75 if i % 2 == 0 else -0.35), (xa + 0.475, -0.55)]
        out.append(line(wd(*wave), CREAM, 14))
    elif kind == "ruffles":
        # two lower tiers, each a shade lighter, hanging from a scalloped seam
        for y0, n, shade in ((0.05, 8, 0.25), (-1.05, 11, 0.5)):
            half = 2.8
            items = ["M", (-half, y0)]
            for i in range(n):
                xa = -half + 2 * half * i / n
                xb = -half + 2 * half * (i + 1) / n
                items += ["Q", ((xa + xb) / 2, y0 - 0.34), (xb, y0)]
            out.append(plain(wd(*items, "L", (half, -3.2), "L", (-half, -3.2), "Z"),
                             lt(c, shade)))
            out.append(line(wd(*items), o, 6))
    elif kind == "hearts":
        for j, y in enumerate(dome_rows(5, 0.55, -1.95)):
            for i in range(-5, 6):
                x = i * 0.6 + (0.3 if j % 2 else 0)
                out.append(heart_px(x * PPU, -y * PPU, 0.12 * PPU))
        out = [union(out, BLUSH, dk(c, 0.8), 6)]
    elif kind == "stripes":
        for i in range(-6, 7):
            xt = i * 0.085
            xb = i * 0.42
            out.append(line(wd("M", (xt, 1.1), "Q", (xb * 0.9, -0.4), (xb, -2.9)), CREAM, 20))
    return out


DRESSES = {"dress-dummy": (CREAM, KITCHEN, None, "a plain cream dress shown before a choice"),
           "dress-1": (PINK, CREAM, "dots", "a pink dress with cream polka dots and a wave"),
           "dress-2": (MINT, MINT_PALE, "ruffles", "a mint dress with two tiers of ruffles"),
           "dress-3": (LILAC, BLUSH, "hearts", "a lilac dress with little pink hearts"),
           "dress-4": (ORANGE, CREAM, "stripes", "an orange dress with cream candy stripes")}


def draw_dresses():
    for name, (c, frill_c, kind, what) in DRESSES.items():
        o = dk(c)
        body = [shape(skirt_d(), c)]
        if kind:
            body.append(clipped("skirt", skirt_d(), dress_pattern(kind, c)))
        # the soft shadow on the right of the dome, the highlight on the left
        body.append(plain(wd("M", (1.3, 0.6), "C", (2.2, 0.0), (2.45, -1.2), (2.42, -2.2),
                             "Q", (2.0, -2.4), (1.7, -2.45), "C", (2.0, -1.2), (1.9, 0.0),
                             (1.3, 0.6), "Z"), o, 0.18))
        body.append(highlight(wd("M", (-1.5, 0.35), "Q", (-1.95, -0.35), (-2.12, -1.2)), 16,
                              0.5))
        body.append(shape(frill_d(), frill_c))
        body.append(line(wd("M", (-2.3, hem_y(-2.3) + 0.02), "Q", (0, hem_y(0) * 1.14 + 0.34),
                            (2.3, hem_y(2.3) + 0.02)), dk(frill_c), 4, 0.5))
        body.append(shape(bodice_d(), c))
        body.append(shape(wd("M", (-0.46, 1.04), "Q", (0, 0.98), (0.46, 1.04), "L", (0.46, 0.9),
                             "Q", (0, 0.84), (-0.46, 0.9), "Z"), frill_c))
        bow = [wd("M", (0.0, 0.97), "L", (-0.2, 1.08), "L", (-0.2, 0.84), "Z"),
               wd("M", (0.0, 0.97), "L", (0.2, 1.08), "L", (0.2, 0.84), "Z")]
        body.append(union(bow, frill_c))
        body.append(shape(circle_w(0, 0.97, 0.05), frill_c))
        write(DOLL_DIR, name, world_svg(*DRESS, "The doll's dress: %s. A bodice and a dome "
                                        "skirt with a frill at the hem; the skirt is the dome "
                                        "cake and every dress has the same outline." % what,
                                        body))


# ------------------------------------------------------------------------------------------------
# The fillings: the cream that the bottle pours over the skirt, one per bottle colour. Each is
# the skirt's dome in that colour, from the waist down to a dripping edge over the frill, on the
# dress's canvas; the pivot is the middle of the bottom edge, so a tiled sprite growing in height
# from 0 to the picture's 4.5 units fills the skirt from the hem up.

FILLS = {"fill-1": PINK, "fill-2": MINT, "fill-3": LILAC, "fill-4": ORANGE}


def cream_coat_d():
    items = ["M", (-0.47, 1.0), "C", (-1.5, 0.93), (-2.45, -0.4), (-2.52, -2.26)]
    n = 10
    x0 = 2.52
    for i in range(n):
        xa = -x0 + 2 * x0 * i / n
        xb = -x0 + 2 * x0 * (i + 1) / n
        xm = (xa + xb) / 2
        drip = 0.2 if i % 3 == 1 else 0.1
        items += ["Q", (xm, hem_y(xm) + 0.02 - drip), (xb, hem_y(xb) + 0.1)]
    items += ["C", (2.45, -0.4), (1.5, 0.93), (0.47, 1.0), "Q", (0, 1.06), (-0.47, 1.0), "Z"]
    return wd(*items)


def draw_fills():
    for name, c in FILLS.items():
        o = dk(c)
        body = [shape(cream_coat_d(), c)]
        swirls = []
        for y, half, n in ((0.45, 0.9, 4), (-0.45, 1.7, 7), (-1.4, 2.2, 9)):
            items = ["M", (-half, y)]
            for i in range(n):
                xa = -half + 2 * half * i / n
                xb = -half + 2 * half * (i + 1) / n
                items += ["Q", ((xa + xb) / 2, y + (0.18 if i % 2 == 0 else -0.18)), (xb, y)]
            swirls.append(line(wd(*items), lt(c, 0.45), 16))
        body.append(clipped("coat", cream_coat_d(), swirls))
        body.append(plain(wd("M", (1.3, 0.6), "C", (2.2, 0.0), (2.45, -1.2), (2.42, -2.1),
                             "Q", (2.0, -2.3), (1.7, -2.35), "C", (2.0, -1.2), (1.9, 0.0),
                             (1.3, 0.6), "Z"), o, 0.18))
        body.append(highlight(wd("M", (-1.45, 0.3), "Q", (-1.9, -0.35), (-2.08, -1.2)), 16, 0.55))
        write(DOLL_DIR, name, world_svg(*DRESS, "The cream that fills the skirt, in the colour "
                                        "of its bottle: the skirt's dome with piped swirls and "
                                        "a dripping edge over the frill. Drawn on the dress's "
                                        "canvas; grows from the hem up.", body),
              pivot=(0.5, 0.0))


# ------------------------------------------------------------------------------------------------
# Bottom cakes: a round tier on a plate, under the skirt.

BOTTOMS = {"bottom-dummy": (CREAM, None, "a plain cream tier shown before a choice"),
           "bottom-1": (CHOC, "drips", "a chocolate tier with cream drips"),
           "bottom-2": (PINK, "rosettes", "a strawberry tier with cream rosettes"),
           "bottom-3": (MINT, "stripes", "a mint tier with pale stripes"),
           "bottom-4": (DOUGH, "sprinkles", "a vanilla tier with coloured sprinkles")}

TIER_RX, TIER_RY, TIER_TOP, TIER_BOT = 2.72, 0.38, -2.45, -3.45


def tier_side_d():
    return wd("M", (-TIER_RX, TIER_TOP), "L", (-TIER_RX, TIER_BOT), "A", TIER_RX, TIER_RY,
              "0 0 0", (TIER_RX, TIER_BOT), "L", (TIER_RX, TIER_TOP), "Z")


def tier_front_y(x, y_centre):
    return y_centre - TIER_RY * math.sqrt(max(0.0, 1 - (x / TIER_RX) ** 2))


def bottom_pattern(kind, c):
    out = []
    if kind == "drips":
        items = ["M", (-TIER_RX - 0.1, TIER_TOP + 0.2)]
        xs = [-2.72, -2.3, -1.9, -1.4, -0.95, -0.4, 0.1, 0.55, 1.05, 1.5, 2.0, 2.4, 2.72]
        for i in range(len(xs) - 1):
            xa, xb = xs[i], xs[i + 1]
            xm = (xa + xb) / 2
            depth = 0.55 if i % 2 == 0 else 0.3
            ya = tier_front_y(xa, TIER_TOP) - 0.12
            ym = tier_front_y(xm, TIER_TOP) - depth
            items += ["L", (xa, ya), "C", (xa + 0.05, ym), (xb - 0.05, ym), (xb, ya)]
        items += ["L", (TIER_RX + 0.1, TIER_TOP + 0.2), "Z"]
        out.append(shape(wd(*items), CREAM))
    elif kind == "rosettes":
        dots = []
        for i in range(-5, 6):
            x = i * 0.46
            dots.append(circle_w(x, tier_front_y(x, -2.95) + 0.02, 0.07))
        out.append(union(dots, CREAM))
        ros = []
        for i in range(-6, 7):
            x = i * 0.43
            y = tier_front_y(x, TIER_BOT) + 0.12
            ros.append(circle_w(x, y, 0.17))
        out.append(union(ros, CREAM))
        for i in range(-6, 7):
            x = i * 0.43
            y = tier_front_y(x, TIER_BOT) + 0.12
            out.append(line(wd("M", (x - 0.08, y), "A", 0.08, 0.08, "0 1 1", (x + 0.06, y + 0.05)),
                            dk(CREAM), 4, 0.7))
    elif kind == "stripes":
        for i in range(-7, 8):
            x = i * 0.38
            out.append(line(wd("M", (x, 0), "L", (x, -4.2)), MINT_PALE, 18, None, "butt"))
    elif kind == "sprinkles":
        cols = [STRAWBERRY, JELLY_GREEN, LILAC, ORANGE, SKY, CORAL]
        k = 0
        for j, yc in enumerate((-2.75, -3.05, -3.35)):
            for i in range(-7, 8):
                x = i * 0.36 + (0.18 if j % 2 else 0) + 0.05 * math.sin(i * 1.7 + j)
                y = tier_front_y(x, yc) + 0.04 * math.cos(i * 2.3)
                ang = (i * 47 + j * 31) % 180
                px, py = x * PPU, -y * PPU
                out.append('<path transform="rotate(%d %.1f %.1f)" d="M%.1f %.1f L%.1f %.1f" '
                           'stroke="%s" stroke-width="10" stroke-linecap="round"/>' % (
                               ang, px, py, px - 9, py, px + 9, py, cols[k % len(cols)]))
                k += 1
    return out


def draw_bottoms():
    for name, (c, kind, what) in BOTTOMS.items():
        o = dk(c)
        top_c = lt(c, 0.25)
        body = [shape(ellipse_w(0, -3.5, 2.9, 0.4), METAL)]
        body.append(shape(tier_side_d(), c))
        if kind:
            body.append(clipped("side", tier_side_d(), bottom_pattern(kind, c)))
        body.append(plain(wd("M", (1.9, TIER_TOP - 0.2), "L", (TIER_RX, TIER_TOP), "L",
                             (TIER_RX, TIER_BOT), "A", TIER_RX, TIER_RY, "0 0 1",
                             (1.9, tier_front_y(1.9, TIER_BOT)), "Z"), o, 0.18))
        body.append(shape(ellipse_w(0, TIER_TOP, TIER_RX, TIER_RY), top_c, dk(c)))
        body.append(highlight(wd("M", (-2.45, -2.85), "L", (-2.45, -3.3)), 14, 0.5))
        write(DOLL_DIR, name, world_svg(*BOTTOM, "The bottom cake under the skirt: %s, on a "
                                        "plate (every bottom cake at the same place)." % what,
                                        body))


# ------------------------------------------------------------------------------------------------
# Decorations: a row around the front of the bottom tier, just under the hem of the skirt (the
# decoration is drawn below the dress, so it shows where the tier shows).


def deco_row_y(x):
    return tier_front_y(x, -2.82)


def deco_pearls():
    body = []
    pearls = []
    attach = [-2.25, -1.13, 0.0, 1.13, 2.25]
    for i in range(len(attach) - 1):
        xa, xb = attach[i], attach[i + 1]
        for k in range(10):
            t = k / 9.0
            x = xa + (xb - xa) * t
            y = deco_row_y(x) + 0.12 - 0.34 * math.sin(math.pi * t)
            pearls.append(circle_w(x, y, 0.075))
    body.append(union(pearls, KITCHEN, dk(KITCHEN)))
    drops = []
    for x in attach:
        y = deco_row_y(x) + 0.08
        drops.append(circle_w(x, y, 0.12))
    body.append(union(drops, BLUSH))
    for i in range(len(attach) - 1):
        xm = (attach[i] + attach[i + 1]) / 2
        y = deco_row_y(xm) - 0.38
        body.append(shape(heart_px(xm * PPU, -y * PPU, 0.1 * PPU), STRAWBERRY))
    for x in attach:
        y = deco_row_y(x) + 0.08
        body.append(plain(circle_w(x - 0.04, y + 0.04, 0.035), WHITE, 0.8))
    return body


def deco_flowers():
    body = []
    xs = [-2.15, -1.43, -0.72, 0.0, 0.72, 1.43, 2.15]
    leaves = []
    for i in range(len(xs) - 1):
        xm = (xs[i] + xs[i + 1]) / 2
        y = deco_row_y(xm) - 0.2
        leaves.append(ellipse_w(xm - 0.09, y, 0.11, 0.06))
        leaves.append(ellipse_w(xm + 0.09, y, 0.11, 0.06))
    body.append(union(leaves, JELLY_GREEN))
    for i, x in enumerate(xs):
        y = deco_row_y(x) - 0.22
        col = PINK if i % 2 == 0 else LILAC
        petals, centre = flower_px(x * PPU, -y * PPU, 0.22 * PPU, 5, -90 + i * 17)
        body.append(union(petals, col))
        body.append(shape(centre, ORANGE))
        body.append(plain(circle_w(x - 0.03, y + 0.03, 0.03), WHITE, 0.8))
    return body


def deco_stars():
    body = []
    xs = [-2.15, -1.43, -0.72, 0.0, 0.72, 1.43, 2.15]
    for i, x in enumerate(xs):
        y = deco_row_y(x) - 0.26
        col = ORANGE if i % 2 == 0 else MINT
        pts = star_pts(x * PPU, -y * PPU, 0.26 * PPU, 0.12 * PPU, 5, -90 + (i - 3) * 8)
        body.append(shape(poly_px(pts), col))
        body.append(plain(circle_w(x - 0.05, y + 0.06, 0.035), WHITE, 0.7))
    small = [circle_w((xs[i] + xs[i + 1]) / 2, deco_row_y((xs[i] + xs[i + 1]) / 2) - 0.12, 0.05)
             for i in range(len(xs) - 1)]
    body.append(union(small, KITCHEN))
    return body


def deco_hearts():
    body = []
    xs = [-2.15, -1.43, -0.72, 0.0, 0.72, 1.43, 2.15]
    for i, x in enumerate(xs):
        y = deco_row_y(x) - 0.26
        col = STRAWBERRY if i % 2 == 0 else PINK
        body.append(shape(heart_px(x * PPU, -y * PPU, 0.22 * PPU), col))
        body.append(highlight(wd("M", (x - 0.14, y + 0.06), "Q", (x - 0.12, y + 0.14),
                                 (x - 0.05, y + 0.15)), 6, 0.8))
    small = [circle_w((xs[i] + xs[i + 1]) / 2, deco_row_y((xs[i] + xs[i + 1]) / 2) - 0.2, 0.05)
             for i in range(len(xs) - 1)]
    body.append(union(small, KITCHEN))
    return body


def draw_decos():
    decos = {"deco-1": (deco_pearls, "garlands of sugar pearls with pink drops and hearts"),
             "deco-2": (deco_flowers, "a row of pink and lilac flowers with leaves"),
             "deco-3": (deco_stars, "a row of orange and mint stars"),
             "deco-4": (deco_hearts, "a row of pink hearts")}
    for name, (fn, what) in decos.items():
        write(DOLL_DIR, name, world_svg(*DECO, "Decoration round the cake, just under the hem "
                                        "of the skirt: %s (every decoration at the same "
                                        "place)." % what, fn()))


# ------------------------------------------------------------------------------------------------
# Cream bottles: a squeeze bottle with its nozzle leaning to the left, so that turned by 100
# degrees (anticlockwise) it points down and to the left, onto the skirt.

BOTTLES = {"bottle-1": PINK, "bottle-2": MINT, "bottle-3": LILAC, "bottle-4": ORANGE}
BW, BH = 154, 282


def draw_bottles():
    for name, c in BOTTLES.items():
        o = dk(c)
        body = []
        # nozzle: a cone from the cap, leaning 35 degrees to the left
        nozzle = '<g transform="rotate(-35 77 74)">%s</g>'
        cone = pd("M", (63, 78), "L", (71, 22), "Q", (77, 14), (83, 22), "L", (91, 78), "Z")
        body.append(nozzle % shape(cone, KITCHEN))
        body.append(nozzle % plain(circle_px(77, 20, 7), c))
        cap = pd("M", (46, 96), "L", (48, 72), "Q", (49, 64), (57, 64), "L", (97, 64), "Q",
                 (105, 64), (106, 72), "L", (108, 96), "Z")
        bottle = pd("M", (56, 96), "Q", (24, 100), (22, 136), "L", (22, 248), "Q", (22, 272),
                    (46, 272), "L", (108, 272), "Q", (132, 272), (132, 248), "L", (132, 136),
                    "Q", (130, 100), (98, 96), "Z")
        body.append(shape(bottle, c))
        body.append(shape(cap, KITCHEN))
        body.append(line(pd("M", (50, 84), "L", (104, 84)), dk(KITCHEN), 4, 0.6))
        body.append(shape(pd("M", (40, 156), "Q", (40, 146), (50, 146), "L", (104, 146), "Q",
                             (114, 146), (114, 156), "L", (114, 222), "Q", (114, 232), (104, 232),
                             "L", (50, 232), "Q", (40, 232), (40, 222), "Z"), KITCHEN))
        body.append(shape(heart_px(77, 190, 22), c))
        body.append(plain(pd("M", (116, 120), "Q", (126, 130), (126, 150), "L", (126, 246),
                             "Q", (126, 264), (108, 266), "L", (100, 266), "Q", (116, 258),
                             (116, 240), "Z"), o, 0.2))
        body.append(highlight(pd("M", (34, 140), "L", (34, 250)), 10, 0.6))
        write(DOLL_DIR, name, svg(BW, BH, "A cream squeeze bottle with a white cap and label; "
                                  "its nozzle leans left so that, turned 100 degrees "
                                  "anticlockwise, it pours down to the left.", body))


# ------------------------------------------------------------------------------------------------
# Colour bowls: a small white bowl filled with the cream's colour.

BOWLS = {"bowl-1": PINK, "bowl-2": MINT, "bowl-3": LILAC, "bowl-4": ORANGE}


def draw_bowls():
    w, h = 208, 144
    for name, c in BOWLS.items():
        body = []
        body.append(shape(ellipse_px(104, 127, 46, 8), METAL_DARK))
        body.append(shape(pd("M", (12, 58), "C", (14, 112), (56, 132), (104, 132), "C",
                             (152, 132), (194, 112), (196, 58), "Z"), KITCHEN))
        body.append(shape(ellipse_px(104, 58, 92, 28), KITCHEN))
        body.append(shape(ellipse_px(104, 60, 80, 20), c))
        body.append(shape(pd("M", (62, 60), "Q", (66, 40), (90, 40), "Q", (98, 24), (114, 30),
                             "Q", (140, 36), (144, 58), "Q", (104, 72), (62, 60), "Z"), c))
        body.append(line(pd("M", (80, 50), "Q", (96, 44), (110, 50), "Q", (122, 46), (130, 52)),
                         lt(c, 0.5), 6))
        dots = [circle_px(x, y, 6) for x, y in ((54, 96), (84, 110), (124, 110), (154, 96))]
        body.append(union(dots, c, None, 4))
        body.append(highlight(pd("M", (30, 78), "Q", (40, 104), (62, 116)), 9, 0.7))
        write(DOLL_DIR, name, svg(w, h, "A little white bowl full of cream in the colour of its "
                                  "bottle.", body))


# ------------------------------------------------------------------------------------------------
# Buttons and boards of the decoration room.


def button_disc(c, size=192, r=80, face=False):
    """A round button; with a face, a cream disc for the icon and the highlight on the rim."""
    cx = cy = size / 2
    out = [plain(ellipse_px(cx, cy + 6, r, r - 2), dk(c), 0.3), shape(circle_px(cx, cy, r), c)]
    if face:
        rr = r - 9
        a0, a1 = math.radians(196), math.radians(252)
        out.append(highlight("M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" % (
            cx + rr * math.cos(a0), cy + rr * math.sin(a0), rr, rr, cx + rr * math.cos(a1),
            cy + rr * math.sin(a1)), 8, 0.6))
        out.append(shape(circle_px(cx, cy + 2, r - 18), KITCHEN))
    else:
        out.append(highlight(pd("M", (cx - 46, cy - 34), "Q", (cx - 34, cy - 60),
                                (cx - 4, cy - 66)), 10, 0.6))
    return out


def icon_cake():
    b = []
    b.append(shape(ellipse_px(96, 138, 52, 10), METAL))
    b.append(shape(pd("M", (50, 104), "L", (50, 132), "Q", (96, 146), (142, 132), "L", (142, 104),
                      "Z"), PINK))
    b.append(shape(ellipse_px(96, 104, 46, 10), lt(PINK, 0.3)))
    b.append(shape(pd("M", (66, 76), "L", (66, 102), "Q", (96, 112), (126, 102), "L", (126, 76),
                      "Z"), CREAM))
    b.append(shape(ellipse_px(96, 76, 30, 8), KITCHEN))
    b.append(shape(circle_px(96, 62, 10), STRAWBERRY))
    b.append(line(pd("M", (96, 53), "Q", (100, 44), (108, 42)), dk(JELLY_GREEN), 4))
    return b


def icon_dress():
    b = [shape(pd("M", (84, 60), "Q", (96, 66), (108, 60), "L", (108, 84), "L", (84, 84), "Z"),
               LILAC)]
    b.append(shape(pd("M", (84, 82), "C", (60, 86), (48, 116), (46, 138), "Q", (96, 152),
                      (146, 138), "C", (144, 116), (132, 86), (108, 82), "Z"), LILAC))
    b.append(shape(pd("M", (46, 136), "Q", (58, 150), (70, 140), "Q", (83, 152), (96, 142), "Q",
                      (109, 152), (122, 140), "Q", (134, 150), (146, 136), "Q", (96, 150),
                      (46, 136), "Z"), CREAM))
    b.append(union([circle_px(x, y, 4) for x, y in ((74, 110), (96, 104), (118, 110), (84, 126),
                                                    (108, 126))], CREAM, None, 3))
    return b


def icon_hair():
    b = [shape(circle_px(96, 100, 30), SKIN)]
    hair = pd("M", (58, 132), "C", (54, 96), (58, 62), (96, 60), "C", (134, 62), (138, 96),
              (134, 132), "L", (120, 132), "L", (120, 100), "Q", (110, 86), (96, 92), "Q",
              (82, 86), (72, 100), "L", (72, 132), "Z")
    b.append(shape(hair, ORANGE))
    b.append(union([circle_px(86, 104, 3.5), circle_px(106, 104, 3.5)], EYE, EYE, 0))
    b.append(line(pd("M", (89, 114), "Q", (96, 120), (103, 114)), EYE, 4))
    bow = [pd("M", (118, 66), "L", (134, 54), "L", (136, 76), "Z"),
           pd("M", (118, 66), "L", (102, 56), "L", (104, 76), "Z")]
    b.append(union(bow, STRAWBERRY))
    return b


def icon_bottle():
    b = ['<g transform="rotate(-30 96 58)">%s</g>' % shape(
        pd("M", (90, 60), "L", (93, 36), "Q", (96, 31), (99, 36), "L", (102, 60), "Z"), KITCHEN)]
    b.append(shape(pd("M", (86, 70), "Q", (66, 72), (66, 90), "L", (66, 136), "Q", (66, 146),
                      (76, 146), "L", (116, 146), "Q", (126, 146), (126, 136), "L", (126, 90), "Q",
                      (126, 72), (106, 70), "Z"), PINK))
    b.append(shape(pd("M", (80, 72), "L", (81, 58), "L", (111, 58), "L", (112, 72), "Z"), KITCHEN))
    b.append(shape(heart_px(96, 110, 12), KITCHEN))
    return b


def icon_deco():
    b = []
    pearls = [circle_px(58 + 9.5 * i, 120 + 16 * math.sin(math.pi * i / 8), 5.5)
              for i in range(9)]
    b.append(union(pearls, KITCHEN, dk(KITCHEN), 8))
    petals, centre = flower_px(80, 84, 30, 5)
    b.append(union(petals, PINK))
    b.append(shape(centre, ORANGE))
    b.append(shape(poly_px(star_pts(122, 90, 20, 9)), ORANGE))
    return b


def icon_crown():
    d = pd("M", (58, 130), "L", (52, 72), "L", (76, 96), "L", (96, 62), "L", (116, 96), "L",
           (140, 72), "L", (134, 130), "Z")
    b = [shape(d, GOLD)]
    b.append(union([circle_px(52, 70, 7), circle_px(96, 60, 7), circle_px(140, 70, 7)],
                   STRAWBERRY))
    b.append(union([circle_px(76, 116, 6), circle_px(116, 116, 6)], MINT))
    b.append(shape(circle_px(96, 114, 7), LILAC))
    return b


def sparkle_px(cx, cy, r):
    k = 0.26 * r
    return pd("M", (cx, cy - r), "Q", (cx + k, cy - k), (cx + r, cy), "Q", (cx + k, cy + k),
              (cx, cy + r), "Q", (cx - k, cy + k), (cx - r, cy), "Q", (cx - k, cy - k),
              (cx, cy - r), "Z")


def icon_sparkles():
    return [shape(sparkle_px(84, 104, 36), GOLD), shape(sparkle_px(126, 70, 20), GOLD),
            shape(sparkle_px(124, 130, 14), GOLD)]


SELECTIONS = {"sel-1": (PINK, icon_cake, "the bottom cake (a little tiered cake)"),
              "sel-2": (LILAC, icon_dress, "the dress"),
              "sel-3": (ORANGE, icon_hair, "the hair (a little face with hair and a bow)"),
              "sel-4": (MINT, icon_bottle, "the cream colour (a cream bottle)"),
              "sel-5": (CORAL, icon_deco, "the decoration (pearls, a flower and a star)"),
              "sel-6": (SKY, icon_crown, "the doll's top (a crown)"),
              "sel-7": (DOUGH_DARK, icon_sparkles, "the sparkles")}


def draw_selections():
    for name, (c, icon, what) in SELECTIONS.items():
        body = button_disc(c, face=True)
        body += icon()
        write(DOLL_DIR, name, svg(192, 192, "Selection button for %s: a coloured disc with the "
                                  "picture on a cream face." % what, body))
    body = button_disc(METAL, face=True)
    body.append(line(pd("M", (74, 96), "L", (74, 78), "Q", (74, 54), (96, 54), "Q", (118, 54),
                        (118, 78), "L", (118, 96)), dk(METAL_DARK), 26))
    body.append(line(pd("M", (74, 96), "L", (74, 78), "Q", (74, 54), (96, 54), "Q", (118, 54),
                        (118, 78), "L", (118, 96)), METAL_DARK, 14))
    body.append(shape(pd("M", (62, 100), "Q", (62, 90), (72, 90), "L", (120, 90), "Q", (130, 90),
                         (130, 100), "L", (130, 134), "Q", (130, 144), (120, 144), "L", (72, 144),
                         "Q", (62, 144), (62, 134), "Z"), "#FFCE54"))
    body.append(shape(pd("M", (96, 106), "L", (96, 126)), dk("#FFCE54"), 10))
    body.append(shape(circle_px(96, 110, 8), dk("#FFCE54"), None, 2))
    write(DOLL_DIR, "sel-locked", svg(192, 192, "A selection button that cannot be pressed yet: "
                                      "a grey disc with a golden padlock.", body))


def draw_panel():
    w, h = 512, 1152
    body = [plain(pd("M", (30, 40), "L", (494, 40), "Q", (504, 40), (504, 50), "L", (504, 1130),
                     "Q", (504, 1142), (492, 1142), "L", (30, 1142), "Z"), dk(PINK), 0.25)]
    board = pd("M", (60, 14), "L", (452, 14), "Q", (494, 14), (494, 56), "L", (494, 1088), "Q",
               (494, 1130), (452, 1130), "L", (60, 1130), "Q", (18, 1130), (18, 1088), "L",
               (18, 56), "Q", (18, 14), (60, 14), "Z")
    body.append(shape(board, PINK))
    inner = pd("M", (72, 40), "L", (440, 40), "Q", (468, 40), (468, 68), "L", (468, 1076), "Q",
               (468, 1104), (440, 1104), "L", (72, 1104), "Q", (44, 1104), (44, 1076), "L",
               (44, 68), "Q", (44, 40), (72, 40), "Z")
    body.append(shape(inner, KITCHEN, dk(PINK), 8))
    scallop = ["M", (44, 92)]
    for i in range(8):
        xa = 44 + 53 * i
        scallop += ["Q", (xa + 26.5, 136), (xa + 53, 92)]
    body.append(plain(pd("M", (44, 68), "Q", (44, 40), (72, 40), "L", (440, 40), "Q", (468, 40),
                         (468, 68), "L", (468, 92), *scallop[2:], "L", (44, 92), "Z"), BLUSH))
    body.append(line(pd(*scallop), dk(PINK), 5, 0.5))
    body.append(highlight(pd("M", (32, 120), "L", (32, 1000)), 10, 0.6))
    write(DOLL_DIR, "panel", svg(w, h, "The board behind a panel of picture buttons: a cream "
                                 "board with a pink rim and a scalloped icing top.", body))


def draw_thumb_frame():
    s = 224
    body = [plain(ellipse_px(112, 118, 100, 98), dk(PINK), 0.25),
            shape(circle_px(112, 112, 100), PINK),
            highlight("M%.1f %.1f A92 92 0 0 1 %.1f %.1f" % (
                112 + 92 * math.cos(math.radians(196)), 112 + 92 * math.sin(math.radians(196)),
                112 + 92 * math.cos(math.radians(252)), 112 + 92 * math.sin(math.radians(252))),
                8, 0.6),
            shape(circle_px(112, 112, 82), KITCHEN, dk(PINK), 8)]
    write(DOLL_DIR, "thumb-frame", svg(s, s, "The round frame behind a picture button: a pink "
                                       "ring round a cream face.", body))


def hand_group(transform):
    """The shared white-gloved hand of the game, its finger raised."""
    return ('<g transform="%s"><g fill="#8A94A0" stroke="#8A94A0" stroke-width="12" '
            'stroke-linejoin="round"><rect x="78" y="86" width="26" height="40" rx="13"/>'
            '<rect x="98" y="94" width="24" height="36" rx="12"/><rect x="114" y="104" '
            'width="22" height="32" rx="11"/><rect x="34" y="98" width="98" height="86" rx="32"/>'
            '<rect x="18" y="122" width="52" height="28" rx="14" transform="rotate(-28 44 136)"/>'
            '<rect x="50" y="28" width="30" height="100" rx="15"/></g><g fill="#8C7580" '
            'stroke="#8C7580" stroke-width="12"><rect x="42" y="174" width="82" height="32" '
            'rx="13"/></g><g fill="#FFD6E5"><rect x="42" y="174" width="82" height="32" rx="13"/>'
            '</g><g fill="#FFFFFF"><rect x="78" y="86" width="26" height="40" rx="13"/>'
            '<rect x="98" y="94" width="24" height="36" rx="12"/><rect x="114" y="104" '
            'width="22" height="32" rx="11"/><rect x="34" y="98" width="98" height="86" rx="32"/>'
            '</g><path d="M92 180 Q128 176 130 140 Q132 166 110 178 Z" fill="#E3E9F0"/>'
            '<g fill="#FFFFFF"><rect x="18" y="122" width="52" height="28" rx="14" '
            'transform="rotate(-28 44 136)"/><rect x="50" y="28" width="30" height="100" '
            'rx="15"/></g><g fill="none" stroke="#8A94A0" stroke-width="4" '
            'stroke-linecap="round"><path d="M101 104 v14"/><path d="M118 112 v12"/>'
            '<path d="M40 146 Q54 140 66 128"/><path d="M58 44 Q65 40 72 44"/></g></g>'
            % transform)


def draw_taptap():
    s = 208
    body = [shape(poly_px(star_pts(68, 68, 56, 26)), ORANGE),
            highlight(pd("M", (54, 50), "Q", (62, 38), (68, 36)), 7, 0.8, CREAM)]
    for d in (pd("M", (12, 20), "L", (22, 30)), pd("M", (124, 14), "L", (114, 26)),
              pd("M", (8, 106), "L", (20, 100))):
        body.append(line(d, dk(ORANGE), 8))
    body.append(hand_group("translate(22 44) scale(0.76)"))
    write(DOLL_DIR, "taptap", svg(s, s, "Tap here: the game's white-gloved hand tapping a "
                                  "star.", body))


def draw_button_next():
    body = ['<g stroke-width="12" stroke-linejoin="round" stroke-linecap="round" '
            'paint-order="stroke"><circle cx="100" cy="100" r="86" fill="#3CC3A0" '
            'stroke="#216B58"/></g>',
            line("M58 100 L136 100 M104 66 L140 100 L104 134", WHITE, 24),
            highlight("M46 78 Q 56 50 84 38", 10, 0.6)]
    write(DOLL_DIR, "button-next", svg(200, 200, "The next button: a green circle with a white "
                                       "arrow.", body))


def draw_sparkle():
    body = [plain(sparkle_px(32, 32, 28), METAL_DARK),
            plain(sparkle_px(32, 32, 21), WHITE),
            plain(circle_px(32, 32, 4), lt(METAL, 0.5))]
    write(DOLL_DIR, "sparkle", svg(64, 64, "A small four-pointed sparkle for the cream; white so "
                                   "that the particle colour tints it, its rim a darker shade "
                                   "that takes the tint with it.", body))


# ------------------------------------------------------------------------------------------------
# The decoration room: 22 x 10 units, stored at half size.


def draw_background():
    def B(x, y):
        return ((x + 11) * PPU, (5 - y) * PPU)

    body = [plain("M0 0 H2816 V1280 H0 Z", "#EFE4FF")]
    # wallpaper: rows of little cream diamonds and hearts
    marks = []
    for j in range(7):
        for i in range(23):
            x = 64 + i * 128 + (64 if j % 2 else 0)
            y = 170 + j * 128
            if j % 2:
                marks.append(heart_px(x, y, 14))
            else:
                marks.append(pd("M", (x, y - 16), "L", (x + 14, y), "L", (x, y + 16), "L",
                                (x - 14, y), "Z"))
    body.append('<g fill="%s" fill-opacity="0.8">%s</g>' % (
        KITCHEN, "".join('<path d="%s"/>' % m for m in marks)))
    # lower wall panel and rail
    _, rail_y = B(0, -1.0)
    body.append(plain("M0 %.1f H2816 V1280 H0 Z" % rail_y, BLUSH))
    stripes = "".join('<path d="M%d %.1f h64 V1280 h-64 Z"/>' % (x, rail_y)
                      for x in range(0, 2816, 128))
    body.append('<g fill="%s" fill-opacity="0.5">%s</g>' % (KITCHEN, stripes))
    body.append(shape("M-20 %.1f H2836 V%.1f H-20 Z" % (rail_y - 18, rail_y + 18), KITCHEN))
    # bunting in two swags at the sides, leaving the middle free above the doll's head
    cols = [PINK, MINT, LILAC, ORANGE, SKY]
    k = 0
    for xa, xb in ((-60, 1040), (1776, 2876)):
        sag = 120
        body.append(line(pd("M", (xa, 30), "Q", ((xa + xb) / 2, 30 + 2 * sag), (xb, 30)),
                         dk(KITCHEN), 8))
        n = 8
        for i in range(n):
            t = (i + 0.5) / n
            x = xa + (xb - xa) * t
            y = 30 + 2 * sag * 2 * t * (1 - t)
            body.append(shape(pd("M", (x - 44, y - 4), "L", (x + 44, y - 4), "L", (x, y + 84),
                                 "Z"), cols[k % len(cols)]))
            k += 1
    # balloons on both sides
    for bx, by, c in ((-8.8, 2.2, PINK), (-7.9, 2.9, MINT), (-9.6, 3.0, LILAC),
                      (8.4, 2.6, ORANGE), (9.3, 2.0, PINK), (7.6, 1.9, LILAC)):
        x, y = B(bx, by)
        body.append(line(pd("M", (x, y + 100), "Q", (x - 30, y + 220), (x + 10, y + 360)),
                         dk(KITCHEN), 6))
        body.append(shape(ellipse_px(x, y, 78, 96), c))
        body.append(shape(pd("M", (x - 12, y + 110), "L", (x + 12, y + 110), "L", (x, y + 94),
                             "Z"), c))
        body.append(highlight(pd("M", (x - 44, y - 30), "Q", (x - 36, y - 66), (x - 8, y - 76)),
                              16, 0.55))
    # the table with a scalloped cloth; the cake stands on its top
    _, top_y = B(0, -3.05)
    _, edge_y = B(0, -3.95)
    body.append(shape("M-20 %.1f H2836 V%.1f H-20 Z" % (top_y, edge_y + 10), KITCHEN))
    body.append(plain("M-20 %.1f H2836 V%.1f H-20 Z" % (top_y, top_y + 40), dk(KITCHEN), 0.12))
    cloth = ["M", (-20, edge_y)]
    n = 22
    for i in range(n):
        xa = -20 + 2856 * i / n
        xb = -20 + 2856 * (i + 1) / n
        cloth += ["Q", ((xa + xb) / 2, edge_y + 90), (xb, edge_y)]
    body.append(plain(pd("M", (-20, edge_y), "L", (2836, edge_y), "L", (2836, 1300), "L",
                         (-20, 1300), "Z"), PINK))
    body.append(shape(pd(*cloth, "L", (2836, edge_y - 40), "L", (-20, edge_y - 40), "Z"), KITCHEN))
    dots = [circle_px(64 + i * 128 + (64 if j else 0), edge_y + 150 + j * 90, 14)
            for j in range(2) for i in range(22)]
    body.append('<g fill="%s" fill-opacity="0.7">%s</g>' % (
        KITCHEN, "".join('<path d="%s"/>' % d for d in dots)))
    write(DOLL_DIR, "background", svg(1408, 640, "The decoration room: a lilac party wall with "
                                      "cream diamonds and hearts, bunting, balloons at both "
                                      "sides and a table with a scalloped cloth where the doll "
                                      "cake stands. 22 x 10 world units, stored at half size.",
                                      body, "0 0 2816 1280"))


# ------------------------------------------------------------------------------------------------
# Eating.


def draw_bite():
    s = 144
    ds = [circle_px(72, 72, 52)]
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n + 0.3
        r = 52 + 3 * math.sin(i * 2.1)
        ds.append(circle_px(72 + r * math.cos(a), 72 + r * math.sin(a), 15 + 2 * math.cos(i * 1.3)))
    body = ['<g fill="#FFFFFF">%s</g>' % "".join('<path d="%s"/>' % d for d in ds)]
    write(EAT_DIR, "bite", svg(s, s, "The bite mask: a round bite with a scalloped edge of "
                               "tooth marks, opaque where the bite takes the cake away.", body))


def draw_crumb():
    s = 40
    d = pd("M", (10, 22), "Q", (8, 12), (17, 9), "Q", (24, 5), (30, 11), "Q", (35, 17), (31, 26),
           "Q", (27, 34), (18, 32), "Q", (11, 31), (10, 22), "Z")
    body = [shape(d, DOUGH_DARK), highlight(pd("M", (15, 16), "Q", (18, 12), (23, 12)), 4, 0.8,
                                            CREAM)]
    write(EAT_DIR, "crumb", svg(s, s, "A crumb of cake for the bite's crumb burst.", body))


# Letters as strokes on a 70 x 100 cell (rounded, hand-drawn).
GLYPHS = {
    "E": ("M58,4 L10,4 L10,96 L58,96 M10,50 L48,50", 72),
    "a": ("M52,50 C46,34 14,34 10,60 C6,86 38,104 52,78 M52,40 L52,96", 70),
    "t": ("M26,10 L26,82 C26,96 40,100 50,92 M8,42 L46,42", 60),
    "i": ("M18,44 L18,96", 38),
}


def draw_eat_it():
    w, h = 512, 180
    text = [("E", -5, PINK), ("a", 4, ORANGE), ("t", -3, JELLY_GREEN), (" ", 0, None),
            ("i", 4, LILAC), ("t", -4, CORAL)]
    scale = 1.24
    widths = [GLYPHS[ch][1] if ch != " " else 30 for ch, _, _ in text]
    total = sum(widths) * scale
    x = (w - total) / 2
    placed = []
    for (ch, rot, col), wid in zip(text, widths):
        if ch != " ":
            placed.append((ch, x, rot, col))
        x += wid * scale
    y0 = 26
    sw_out, sw_in = 30, 21

    def tr(ch, x, rot, dy=0):
        return "translate(%.1f %.1f) scale(%g) rotate(%d 30 50) translate(0 %g)" % (
            x, y0, scale, rot, dy)

    shadow, outl, fill, dots = [], [], [], []
    for ch, x, rot, col in placed:
        d = GLYPHS[ch][0]
        shadow.append('<path transform="%s" d="%s"/>' % (tr(ch, x, rot, 4.7), d))
        outl.append('<path transform="%s" d="%s" stroke="%s" stroke-width="%g"/>' % (
            tr(ch, x, rot), d, dk(col), sw_out / scale))
        fill.append('<path transform="%s" d="%s" stroke="%s" stroke-width="%g"/>' % (
            tr(ch, x, rot), d, col, sw_in / scale))
        if ch == "i":
            dots.append((x, rot, col))
    body = ['<g fill="none" stroke-linecap="round" stroke-linejoin="round" stroke="%s" '
            'stroke-opacity="0.25" stroke-width="%g">%s</g>' % (CHOC_DARK, sw_out / scale,
                                                                "".join(shadow)),
            '<g fill="none" stroke-linecap="round" stroke-linejoin="round">%s</g>' % "".join(outl),
            '<g fill="none" stroke-linecap="round" stroke-linejoin="round">%s</g>' % "".join(fill)]
    for x, rot, col in dots:
        body.append('<g transform="%s">%s</g>' % (
            tr("i", x, rot), shape(circle_px(18, 14, 12), col, dk(col), 9 / scale)))
    write(EAT_DIR, "eat-it", svg(w, h, '"Eat it" in round, playful shape letters of many '
                                 "colours.", body))


def fork_px(cx, top, bottom, tine_len=40, width=40):
    """A fork as strokes: three tines, the head, the handle."""
    half = width / 2
    neck = top + tine_len
    return [pd("M", (cx - half, top), "L", (cx - half, neck - 8), "Q", (cx - half, neck + 10),
               (cx, neck + 12), "Q", (cx + half, neck + 10), (cx + half, neck - 8), "L",
               (cx + half, top)),
            pd("M", (cx, top), "L", (cx, bottom))]


def draw_end_buttons():
    # replay: a circular arrow
    body = button_disc(ORANGE, 192, 80)
    arc = "M140 96 A44 44 0 1 1 124 62"
    body.append(line(arc, WHITE, 18))
    body.append(shape("M112 40 L146 52 L122 80 Z", WHITE, WHITE, 8))
    write(EAT_DIR, "button-replay", svg(192, 192, "The replay button: an orange disc with a "
                                        "white circular arrow (play again with another cake).",
                                        body))
    # eat again: a fork
    body = button_disc(LILAC, 192, 80)
    for d in fork_px(96, 44, 150):
        body.append(line(d, WHITE, 14))
    body.append(line(pd("M", (96, 50), "L", (96, 80)), WHITE, 10))
    write(EAT_DIR, "button-eat-again", svg(192, 192, "The eat-again button: a lilac disc with a "
                                           "white fork.", body))
    # reeat: a fork with a star
    body = button_disc(CORAL, 192, 80)
    for d in fork_px(84, 48, 152, 38, 36):
        body.append(line(d, WHITE, 13))
    body.append(line(pd("M", (84, 54), "L", (84, 82)), WHITE, 9))
    body.append(shape(poly_px(star_pts(130, 66, 26, 12)), GOLD))
    write(EAT_DIR, "button-reeat", svg(192, 192, "A coral disc with a white fork and a golden "
                                       "star: eat once more.", body))


def main():
    draw_doll()
    draw_hair()
    draw_tops()
    draw_dresses()
    draw_fills()
    draw_bottoms()
    draw_decos()
    draw_bottles()
    draw_bowls()
    draw_selections()
    draw_panel()
    draw_thumb_frame()
    draw_taptap()
    draw_button_next()
    draw_sparkle()
    draw_background()
    draw_bite()
    draw_crumb()
    draw_eat_it()
    draw_end_buttons()
    for p in WRITTEN:
        print(os.path.relpath(p, ROOT))


if __name__ == "__main__":
    main()
    # The backgrounds bleed past the 16:9 frame, for tablets and long phones.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bleed  # noqa: E402
    for n in ("dolltoping/background",):
        bleed.bleed_file(os.path.join(ROOT, "assets", "art", n + ".svg"))
