#!/usr/bin/env python3
"""Draws the pictures of the jelly mould choice, the jelly moulding and the freezer.

Writes assets/art/jellymoulding/*.svg (the choice and the moulding) and
assets/art/jellyfreezing/*.svg (the freezer). The build does not run this script: the SVGs it
writes are kept in the repository, and this is how they were made:

    python3 tools/art/jellymoulding_art.py

The three moulds (round fluted dome, heart, star) and their jelly are drawn in the mould's own
frame, 128 px per world unit, y up, the mould's centre at the origin; every mould picture and
every jelly picture cuts the same window out of that frame, and a jelly picture's pivot is where
its object stands inside the mould, so the jelly always lies exactly in its mould. The flavour
colours are the jelly cake's: strawberry, orange, lime, blueberry, in that order.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
import dolltoping_art as A  # noqa: E402
from dolltoping_art import (PPU, WHITE, CREAM, KITCHEN, SKY, MINT_PALE, dk, lt, wd, pd,  # noqa
                            circle_w, ellipse_w, circle_px, ellipse_px, shape, union, plain, line,
                            highlight, svg, world_svg)

MOULD_DIR = os.path.join(ROOT, "assets", "art", "jellymoulding")
FREEZE_DIR = os.path.join(ROOT, "assets", "art", "jellyfreezing")

# The flavours, by flavour number: fill, shade (outline), light (highlight).
FLAVOURS = [("strawberry", "#F2547A", "#C93A5E", "#FF9AB3"),
            ("orange", "#FFA23A", "#E07B12", "#FFD08A"),
            ("lime", "#7CCF5B", "#4FA63A", "#BDEB9F"),
            ("blueberry", "#8E74E8", "#6750C4", "#C4B5FF")]
JELLY_OPACITY = 0.85
# The moulds' metal.
BODY, BODY_LINE, CAVITY = "#C9D3DC", "#8C99A6", "#A9B6C4"
GREEN, GREEN_DARK = "#3CC3A0", "#216B58"

# The window every mould and jelly picture cuts from the mould frame (centred on the origin).
WIN = 4.6
# Where the jelly object stands in the mould (its picture's pivot): the heart's is where the
# moulding and the freezer put it; the round and the star keep the scene's.
FILLING_AT = {"round": (0.0, -0.45), "heart": (0.03, 0.67), "star": (0.0, -0.45)}
SHAPES = ["round", "heart", "star"]


def write(folder, name, text, pivot=None):
    A.write(folder, name, text, pivot)


def scaled(pts, k, about):
    return [(about[0] + (x - about[0]) * k, about[1] + (y - about[1]) * k) for x, y in pts]


# ------------------------------------------------------------------------------------------------
# The three shapes as paths in the mould frame. Each gives (outer, cavity, jelly) paths.

def round_paths(k=1.0, dy=0.0):
    def p(x, y):
        return (x * k, y * k + dy)
    return wd("M", p(-1.75, -1.2), "C", p(-1.82, 0.45), p(-1.15, 1.6), p(0, 1.62),
              "C", p(1.15, 1.6), p(1.82, 0.45), p(1.75, -1.2), "Z")


def round_flange():
    return wd("M", (-2.02, -1.2), "L", (2.02, -1.2), "Q", (2.12, -1.2), (2.1, -1.32),
              "L", (2.04, -1.56), "Q", (2.0, -1.66), (1.9, -1.66), "L", (-1.9, -1.66),
              "Q", (-2.0, -1.66), (-2.04, -1.56), "L", (-2.1, -1.32), "Q", (-2.12, -1.2),
              (-2.02, -1.2), "Z")


def round_flutes(k, dy, colour, width, opacity):
    out = []
    for x in (-1.05, -0.35, 0.35, 1.05):
        top = 1.55 - 0.55 * (abs(x) / 1.2) ** 2
        bend = 0.16 * (1 if x > 0 else -1)
        out.append(line(wd("M", (x * k, -1.15 * k + dy), "Q", ((x + bend) * k, 0.3 * k + dy),
                           (x * 0.7 * k, top * k + dy)), colour, width, opacity))
    return out


def heart_path(k=1.0, about=(0.0, 0.1)):
    pts = [(0, 1.05), (0.35, 1.78), (1.95, 1.85), (1.95, 0.55), (1.95, -0.35), (0.9, -0.95),
           (0.34, -1.5), (-0.34, -1.5), (-0.9, -0.95), (-1.95, -0.35), (-1.95, 0.55),
           (-1.95, 1.85), (-0.35, 1.78), (0, 1.05)]
    q = scaled(pts, k, about)
    return wd("M", q[0], "C", q[1], q[2], q[3], "C", q[4], q[5], q[6], "L", q[7],
              "C", q[8], q[9], q[10], "C", q[11], q[12], q[13], "Z")


def star_points(r_out, r_in, c=(0.0, 0.02)):
    pts = []
    for i in range(10):
        a = math.radians(90 + i * 36)
        r = r_out if i % 2 == 0 else r_in
        pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a)))
    return pts


def star_path(r_out, r_in):
    pts = star_points(r_out, r_in)
    return wd("M", pts[0], *sum((["L", p] for p in pts[1:]), []), "Z")


def rounded_star(r_out, r_in, fill, outline, opacity=None, round_w=0.32):
    """A star whose points are rounded by a stroke of its own colour."""
    d = star_path(r_out, r_in)
    rw = round_w * PPU
    op = ' fill-opacity="%g" stroke-opacity="%g"' % (opacity, opacity) if opacity else ""
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            '<path d="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"%s/>'
            % (d, outline, outline, rw + A.SW, d, fill, fill, rw, op))


def jelly_fill(d, fill, shade):
    return ('<path d="%s" fill="%s" fill-opacity="%g" stroke="%s" stroke-width="8" '
            'stroke-linejoin="round"/>' % (d, fill, JELLY_OPACITY, shade))


def mould_body(shape_name, with_cavity=True, cavity_only=False):
    """The silver mould: its outer body and (optionally) the darker hollow inside."""
    out = []
    if shape_name == "round":
        if not cavity_only:
            out.append(union([round_paths(), round_flange()], BODY, BODY_LINE))
            out += round_flutes(1.0, 0.0, BODY_LINE, 5, 0.5)
        if with_cavity:
            out.append(shape(round_paths(0.82, -0.2), CAVITY, BODY_LINE, 6))
    elif shape_name == "heart":
        if not cavity_only:
            out.append(shape(heart_path(), BODY, BODY_LINE))
        if with_cavity:
            out.append(shape(heart_path(0.8), CAVITY, BODY_LINE, 6))
    else:
        if not cavity_only:
            out.append(rounded_star(2.0, 0.95, BODY, BODY_LINE))
        if with_cavity:
            out.append(rounded_star(1.62, 0.77, CAVITY, BODY_LINE, round_w=0.22))
    if not cavity_only:
        out.append(body_highlight(shape_name))
    return out


def body_highlight(shape_name):
    if shape_name == "round":
        return highlight(wd("M", (-1.55, -0.6), "Q", (-1.5, 0.7), (-0.7, 1.35)), 12, 0.9)
    if shape_name == "heart":
        return highlight(wd("M", (-1.7, 0.35), "Q", (-1.8, 1.45), (-0.9, 1.6)), 12, 0.9)
    return highlight(wd("M", (-0.25, 1.55), "L", (-0.05, 1.9)), 12, 0.9)


def jelly_paths(shape_name):
    if shape_name == "round":
        return round_paths(0.78, -0.22)
    if shape_name == "heart":
        return heart_path(0.76)
    return None  # the star is drawn with rounded_star


def jelly_body(shape_name, fill, shade, light):
    out = []
    if shape_name == "star":
        out.append(rounded_star(1.55, 0.73, fill, shade, JELLY_OPACITY, round_w=0.2))
        out.append(highlight(wd("M", (-0.55, 0.45), "L", (-0.2, 1.15)), 14, 0.85, light))
        out.append(highlight(wd("M", (-0.95, 0.2), "L", (-0.7, 0.2)), 10, 0.7, light))
    else:
        out.append(jelly_fill(jelly_paths(shape_name), fill, shade))
        if shape_name == "round":
            out += round_flutes(0.78, -0.22, shade, 6, 0.45)
            out.append(highlight(wd("M", (-1.0, -0.5), "Q", (-1.0, 0.5), (-0.45, 0.95)), 16,
                                 0.85, light))
        else:
            out.append(highlight(wd("M", (-1.2, 0.5), "Q", (-1.3, 1.25), (-0.7, 1.35)), 16,
                                 0.85, light))
    return out


def mould_window(comment, body, pivot_at=None):
    text = world_svg(0, 0, WIN, WIN, comment, body)
    pivot = None
    if pivot_at is not None:
        pivot = ((pivot_at[0] + WIN / 2) / WIN, (pivot_at[1] + WIN / 2) / WIN)
    return text, pivot


# ------------------------------------------------------------------------------------------------
# The moulding scene and the mould choice.

def draw_moulding():
    d = MOULD_DIR
    for s in SHAPES:
        text, _ = mould_window("The silver %s jelly mould, its hollow inside a darker grey." % s,
                               mould_body(s))
        write(d, "mould-" + s, text)
        for name, fill, shade, light in FLAVOURS:
            text, pivot = mould_window(
                "The %s jelly filling the %s mould; its pivot is where it stands in the mould."
                % (name, s), jelly_body(s, fill, shade, light), FILLING_AT[s])
            write(d, "jelly-%s-%s" % (s, name), text, pivot)

    # The bowl of jelly: a cream bowl seen a little from above, its opening at the top.
    bw, bh = 3.5, 2.3
    bowl = [plain(ellipse_w(0, -1.02, 0.9, 0.12), dk(CREAM), 0.25),
            shape(wd("M", (-1.62, 0.5), "C", (-1.6, -0.55), (-0.9, -0.98), (0, -0.98),
                     "C", (0.9, -0.98), (1.6, -0.55), (1.62, 0.5), "Z"), CREAM),
            shape(ellipse_w(0, 0.5, 1.62, 0.38), KITCHEN),
            shape(ellipse_w(0, 0.48, 1.44, 0.28), "#E8DCC2", None, 4),
            line(wd("M", (-1.3, -0.05), "Q", (0, -0.45), (1.3, -0.05)), "#FF9AB3", 14, 0.8),
            highlight(wd("M", (-1.4, 0.2), "Q", (-1.25, -0.45), (-0.7, -0.7)), 12, 0.8)]
    write(d, "bowl", world_svg(0, 0, bw, bh, "A cream bowl for the jelly, seen a little from "
                               "above; tilted anticlockwise it pours over its left rim.", bowl))
    for name, fill, shade, light in FLAVOURS:
        body = [jelly_fill(A.ellipse_w(0, 0.48, 1.4, 0.25), fill, shade),
                highlight(wd("M", (-0.8, 0.56), "Q", (-0.3, 0.66), (0.2, 0.62)), 10, 0.8, light)]
        write(d, "bowljelly-" + name,
              world_svg(0, 0.48, 3.0, 0.7, "The %s jelly in the bowl." % name, body))
        drop = [plain(circle_px(20, 20, 15), shade), plain(circle_px(20, 20, 12), fill),
                plain(circle_px(15, 15, 4), light)]
        write(d, "drop-" + name, svg(40, 40, "A drop of %s jelly for the pouring stream." % name,
                                      drop))

    # Backgrounds: the kitchen counter of the moulding and the soft room of the choice.
    write(d, "bg", kitchen_bg(KITCHEN, "#FFD6E5", "#F9E0A8", "The kitchen for the jelly: a "
                              "pink tiled wall and a honey-coloured counter."))
    write(d, "selection-bg", kitchen_bg("#FFF3D6", "#C9F2D9", "#FFD6E5", "The room where the "
                                        "jelly mould is chosen: mint tiles and a pink shelf."))
    card = [plain(pd("M", (30, 20), "L", (386, 20), "Q", (406, 20), (406, 40), "L", (406, 452),
                     "Q", (406, 472), (386, 472), "L", (30, 472), "Q", (10, 472), (10, 452),
                     "L", (10, 40), "Q", (10, 20), (30, 20), "Z"), dk("#FFF8EE"), 0.25),
            shape(pd("M", (28, 8), "L", (388, 8), "Q", (408, 8), (408, 28), "L", (408, 440),
                     "Q", (408, 460), (388, 460), "L", (28, 460), "Q", (8, 460), (8, 440),
                     "L", (8, 28), "Q", (8, 8), (28, 8), "Z"), "#FFF8EE"),
            highlight(pd("M", (36, 60), "L", (36, 160)), 10, 0.8)]
    write(d, "card", svg(416, 480, "A cream card behind each mould button.", card))
    write(d, "button-next", next_button("The next button of the jelly moulding: a green circle "
                                        "with a white arrow."))


def next_button(comment):
    body = ['<circle cx="100" cy="100" r="86" fill="%s" stroke="%s" stroke-width="12" '
            'paint-order="stroke"/>' % (GREEN, GREEN_DARK),
            line("M58 100 L136 100 M104 66 L140 100 L104 134", WHITE, 24),
            highlight("M46 78 Q 56 50 84 38", 10, 0.6)]
    return svg(200, 200, comment, body)


def kitchen_bg(wall, tile, counter, comment):
    w, h = 22 * PPU, 10 * PPU
    body = ['<rect width="%d" height="%d" fill="%s"/>' % (w, h, wall)]
    for i in range(0, 23):
        for j in range(0, 7):
            if (i + j) % 2 == 0:
                body.append('<rect x="%d" y="%d" width="118" height="118" rx="18" fill="%s" '
                            'fill-opacity="0.55"/>' % (i * PPU + 5, j * PPU + 5, tile))
    body.append('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (7.2 * PPU, w, 2.8 * PPU,
                                                                    counter))
    body.append('<rect y="%d" width="%d" height="22" fill="%s"/>' % (7.2 * PPU, w, dk(counter)))
    body.append('<rect y="%d" width="%d" height="10" fill="%s" fill-opacity="0.6"/>'
                % (7.2 * PPU + 26, w, WHITE))
    return svg(w, h, comment, body)


# ------------------------------------------------------------------------------------------------
# The freezer scene. World frame of the scene: the fridge-freezer stands at x = -0.5.

FRIDGE_X = -0.5
ICE = "#E8F6FF"
FRIDGE, FRIDGE_LINE = "#C9F2D9", "#6E8577"
INSIDE = "#9DD3F2"


def rrect(x0, y0, x1, y1, r):
    return wd("M", (x0 + r, y1), "L", (x1 - r, y1), "Q", (x1, y1), (x1, y1 - r),
              "L", (x1, y0 + r), "Q", (x1, y0), (x1 - r, y0), "L", (x0 + r, y0),
              "Q", (x0, y0), (x0, y0 + r), "L", (x0, y1 - r), "Q", (x0, y1), (x0 + r, y1), "Z")


def snowflake(x, y, r, colour=WHITE, width=7, opacity=0.95):
    out = []
    for i in range(3):
        a = math.radians(90 + i * 60)
        dx, dy = r * math.cos(a), r * math.sin(a)
        out.append(line(wd("M", (x - dx, y - dy), "L", (x + dx, y + dy)), colour, width, opacity))
    return out


def draw_freezer():
    d = FREEZE_DIR
    fx = FRIDGE_X
    # the fridge-freezer: body, the freezer's inside (seen when its door is open), the fridge door
    body = [plain(ellipse_w(fx, -4.85, 2.6, 0.18), dk(SKY), 0.35),
            shape(rrect(fx - 2.45, -4.8, fx + 2.45, 4.5, 0.35), FRIDGE, FRIDGE_LINE),
            shape(rrect(fx - 2.05, 0.8, fx + 2.05, 4.05, 0.15), INSIDE, dk(INSIDE, 0.7), 8),
            line(wd("M", (fx - 2.0, 2.0), "L", (fx + 2.0, 2.0)), WHITE, 10, 0.7),
            plain(rrect(fx - 1.95, 3.45, fx + 1.95, 3.95, 0.12), ICE, 0.8),
            shape(rrect(fx - 2.3, -4.6, fx + 2.3, 0.5, 0.25), FRIDGE, FRIDGE_LINE, 8),
            shape(rrect(fx + 1.6, -2.6, fx + 1.85, -0.2, 0.12), "#D7DEE6", "#A9B6C4", 8),
            highlight(wd("M", (fx - 2.05, -4.2), "L", (fx - 2.05, 0.1)), 12, 0.8),
            plain(ellipse_w(fx - 1.0, -4.95, 0.3, 0.08), FRIDGE_LINE, 0.5),
            plain(ellipse_w(fx + 1.0, -4.95, 0.3, 0.08), FRIDGE_LINE, 0.5)]
    write(d, "freezer", world_svg(fx, -0.2, 5.2, 9.8, "The fridge-freezer: the freezer's icy "
                                  "blue inside at the top, the fridge door below.", body))

    door = [shape(rrect(fx - 2.15, 0.62, fx + 2.15, 4.22, 0.3), FRIDGE, FRIDGE_LINE),
            shape(rrect(fx + 1.45, 1.3, fx + 1.72, 3.6, 0.13), "#D7DEE6", "#A9B6C4", 8),
            plain(rrect(fx - 1.8, 3.3, fx - 0.2, 3.75, 0.2), SKY, 0.9)]
    door += snowflake(fx - 1.45, 3.52, 0.16, WHITE, 6)
    door += [plain(circle_w(fx - 1.0, 3.52, 0.07), WHITE), plain(circle_w(fx - 0.6, 3.52, 0.07),
                                                                   WHITE),
             highlight(wd("M", (fx - 1.85, 1.0), "L", (fx - 1.85, 2.8)), 12, 0.8)]
    write(d, "door-closed", world_svg(fx, 2.42, 4.5, 3.8, "The freezer's closed door with its "
                                      "handle and a snowflake sign.", door))
    ox = 2.2
    door_open = [shape(wd("M", (ox - 0.45, 4.2), "L", (ox + 0.42, 4.5), "L", (ox + 0.42, 0.35),
                          "L", (ox - 0.45, 0.65), "Z"), "#E4EEF6", FRIDGE_LINE),
                 shape(rrect(ox - 0.2, 1.4, ox + 0.05, 3.4, 0.12), "#D7DEE6", "#A9B6C4", 8),
                 highlight(wd("M", (ox + 0.25, 0.8), "L", (ox + 0.25, 3.9)), 10, 0.7)]
    write(d, "door-open", world_svg(ox, 2.42, 1.2, 4.4, "The freezer's door swung open to the "
                                    "right, seen from its edge.", door_open))

    # Frost: crystals over the closed door's edges, and snowflakes in the cold air around it.
    frost = [plain(wd("M", (fx - 2.15, 4.22), "L", (fx + 2.15, 4.22), "L", (fx + 2.15, 3.95),
                      "Q", (fx + 1.8, 3.7), (fx + 1.5, 3.95), "Q", (fx + 1.1, 3.65),
                      (fx + 0.7, 3.9), "Q", (fx + 0.3, 3.62), (fx - 0.1, 3.92), "Q",
                      (fx - 0.5, 3.66), (fx - 0.9, 3.9), "Q", (fx - 1.3, 3.6), (fx - 1.7, 3.92),
                      "Q", (fx - 1.95, 3.7), (fx - 2.15, 3.9), "Z"), WHITE, 0.92),
             plain(wd("M", (fx - 2.15, 0.62), "L", (fx - 2.15, 1.5), "Q", (fx - 1.7, 1.2),
                      (fx - 1.5, 0.62), "Z"), WHITE, 0.85),
             plain(wd("M", (fx + 2.15, 0.62), "L", (fx + 2.15, 1.6), "Q", (fx + 1.65, 1.25),
                      (fx + 1.4, 0.62), "Z"), WHITE, 0.85)]
    for x, y, r in ((fx - 0.9, 2.4, 0.2), (fx + 0.5, 1.6, 0.16), (fx + 0.8, 2.9, 0.22),
                    (fx - 1.5, 1.9, 0.14)):
        frost += snowflake(x, y, r, "#DFF3FF", 8, 0.95)
    write(d, "frost-door", world_svg(fx, 2.42, 4.5, 3.8, "Frost over the closed freezer door: "
                                     "icicles along its top, ice in its corners.", frost))
    flakes = []
    for x, y, r in ((fx - 3.1, 3.8, 0.22), (fx - 3.4, 2.2, 0.16), (fx - 2.9, 1.0, 0.2),
                    (fx + 2.9, 4.2, 0.2), (fx + 3.3, 1.3, 0.18), (fx - 0.4, 4.75, 0.16)):
        flakes += snowflake(x, y, r, "#BDE7FF", 9, 1.0)
        flakes += snowflake(x, y, r * 0.55, WHITE, 5, 1.0)
    write(d, "frost-air", world_svg(fx, 2.9, 7.4, 4.4, "Snowflakes in the cold air around the "
                                    "freezer.", flakes))

    # The mould in parts: body, the hollow (the shape), the rim over the jelly's edge.
    for s in SHAPES:
        text, _ = mould_window("The %s mould's silver body." % s, mould_body(s, False))
        write(d, "mould-" + s, text)
        text, _ = mould_window("The hollow inside the %s mould." % s,
                               mould_body(s, True, cavity_only=True))
        write(d, "shape-" + s, text)
        text, _ = mould_window("The bright rim of the %s mould, over the jelly's edge." % s,
                               [rim(s)])
        write(d, "rim-" + s, text)
        for name, fill, shade, light in FLAVOURS:
            text, pivot = mould_window("The %s jelly in the %s mould." % (name, s),
                                       jelly_body(s, fill, shade, light), FILLING_AT[s])
            write(d, "jelly-%s-%s" % (s, name), text, pivot)
    sheen = [plain(circle_w(0, 0.05, 0.74), "#DFF3FF", 0.4),
             highlight(wd("M", (-0.45, 0.45), "Q", (-0.1, 0.7), (0.35, 0.55)), 14, 0.95)]
    sheen += snowflake(0.35, -0.2, 0.2, WHITE, 7, 0.95)
    sheen += snowflake(-0.4, -0.25, 0.12, WHITE, 5, 0.9)
    write(d, "frozen-sheen", svg(256, 256, "The frozen jelly's frosty shine, laid over the middle "
                                 "of any mould.", [world_body(sheen)]))

    bar = ['<rect x="10" y="16" width="740" height="100" rx="50" fill="%s" fill-opacity="0.25"/>'
           % dk(SKY),
           '<rect x="10" y="10" width="740" height="100" rx="50" fill="#FFF8EE" stroke="%s" '
           'stroke-width="12" paint-order="stroke"/>' % dk("#FFF8EE"),
           plain(circle_px(62, 60, 34), SKY)]
    for i in range(3):
        a = math.radians(90 + i * 60)
        dx, dy = 26 * math.cos(a), 26 * math.sin(a)
        bar.append(line(pd("M", (62 - dx, 60 - dy), "L", (62 + dx, 60 + dy)), "#4C8DB5", 8))
    bar.append('<rect x="112" y="32" width="616" height="56" rx="28" fill="%s" '
               'fill-opacity="0.45"/>' % SKY)
    write(d, "bar-frame", svg(760, 124, "The freezing bar's frame: a cream pill with a blue "
                              "snowflake on the left and a sunken track.", bar))
    write(d, "kitchen", kitchen_bg("#EAF6FF", "#BDE7FF", "#D7DEE6", "The cool kitchen of the "
                                   "freezer: sky-blue tiles and a steel counter."))


def world_body(parts):
    """Parts drawn in the mould frame, put into a 256 px picture centred on the origin."""
    return '<g transform="translate(128 128)">%s</g>' % "".join(parts)


def rim(shape_name):
    if shape_name == "round":
        d = round_paths(0.82, -0.2)
        return line(d, "#E8EEF4", 12, 0.95)
    if shape_name == "heart":
        return line(heart_path(0.8), "#E8EEF4", 12, 0.95)
    # Out to the hollow's rounded edge (its path plus the rounding stroke).
    return ('<path d="%s" fill="none" stroke="#E8EEF4" stroke-width="12" stroke-linejoin="round" '
            'stroke-opacity="0.95"/>' % star_path(1.74, 0.83))


def main():
    draw_moulding()
    draw_freezer()
    print("wrote %d files" % len(A.WRITTEN))


if __name__ == "__main__":
    main()
    # The backgrounds bleed past the 16:9 frame, for tablets and long phones.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bleed  # noqa: E402
    for n in ("jellymoulding/bg", "jellymoulding/selection-bg", "jellyfreezing/kitchen",):
        bleed.bleed_file(os.path.join(ROOT, "assets", "art", n + ".svg"))
