#!/usr/bin/env python3
"""Draws the pictures of the doll-cake creaming scene into assets/art/dollcreaming/.

The cake's parts are drawn in the scene's own world frame (the final cake at rest, before it
slides down), 128 px per world unit, y up; each SVG cuts its window out of that frame, so every
cream picture lies exactly on its sponge and every mask exactly on its cream. The drawing helpers
are the doll decoration's (tools/art/dolltoping_art.py), so both scenes look drawn by one hand.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
import dolltoping_art as A  # noqa: E402
from dolltoping_art import (PPU, WHITE, CREAM, DOUGH, DOUGH_DARK, PINK, STRAWBERRY, BERRY,  # noqa
                            CHOC, CHOC_DARK, MINT, JELLY_GREEN, LILAC, ORANGE, SKY, KITCHEN,
                            BLUSH, METAL, METAL_DARK, SKIN, EYE, dk, lt, wd, pd, circle_w,
                            ellipse_w, circle_px, ellipse_px, shape, union, plain, line, highlight,
                            clipped, svg, world_svg, heart_px)

OUT = os.path.join(ROOT, "assets", "art", "dollcreaming")
WRITTEN = []

CRUMB = "#F3C77E"        # the sponge's top, a shade more golden than its side
CREAM_LINE = "#E9D9B0"   # the cream's outline is its fill darkened; this is the soft fold shade


def write(name, text, pivot=None):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
    WRITTEN.append(name + ".svg")
    if pivot is not None:
        with open(os.path.join(OUT, name + ".pivot.json"), "w") as f:
            f.write('{"pivot": [%g, %g]}\n' % pivot)
        WRITTEN.append(name + ".pivot.json")


# ------------------------------------------------------------------------------------------------
# Where the parts stand (world units, the final cake at rest at the origin).

CX = -0.59                      # the cake's middle line
T1 = dict(cx=CX, bottom=-1.08, top=0.30, w=4.2, ry=0.26)    # the bottom tier
T2 = dict(cx=CX, bottom=0.31, top=1.56, w=3.4, ry=0.22)     # the middle tier
DOME = dict(cx=-0.58, base=1.62, waist=2.78, w=2.9, top_w=0.86)
HEAD = (-0.58, 4.12, 0.6)


def tier_side(t, grow=0.0, drop=0.0):
    """The tier's side: straight walls, a rounded front edge at the bottom, up to the top's
    middle line."""
    x0, x1 = t["cx"] - t["w"] / 2 - grow, t["cx"] + t["w"] / 2 + grow
    b, top, ry = t["bottom"] - drop, t["top"], t["ry"]
    return wd("M", (x0, top), "L", (x0, b + ry), "Q", (x0, b), (x0 + 0.25, b - 0.06 * 0),
              "C", (t["cx"] - t["w"] * 0.25, b - ry * 0.9), (t["cx"] + t["w"] * 0.25, b - ry * 0.9),
              (x1 - 0.25, b), "Q", (x1, b), (x1, b + ry), "L", (x1, top), "Z")


def tier_top(t, grow=0.0):
    return ellipse_w(t["cx"], t["top"], t["w"] / 2 + grow, t["ry"] + grow * 0.4)


def sponge(t, name, comment, window):
    body = []
    side = tier_side(t)
    body.append(shape(side, DOUGH))
    # the crust at the bottom and a few crumb holes
    crust = wd("M", (t["cx"] - t["w"] / 2, t["bottom"] + 0.32), "C",
               (t["cx"] - t["w"] * 0.25, t["bottom"] + 0.32 - t["ry"] * 0.8),
               (t["cx"] + t["w"] * 0.25, t["bottom"] + 0.32 - t["ry"] * 0.8),
               (t["cx"] + t["w"] / 2, t["bottom"] + 0.32))
    body.append(clipped(name + "-crust", side, [line(crust, DOUGH_DARK, 0.22 * PPU, 0.8)]))
    holes = []
    for i in range(9):
        x = t["cx"] - t["w"] / 2 + 0.35 + (t["w"] - 0.7) * ((i * 0.618) % 1.0)
        y = t["bottom"] + 0.45 + (t["top"] - t["bottom"] - 0.7) * ((i * 0.37 + 0.2) % 1.0)
        holes.append(plain(ellipse_w(x, y, 0.07, 0.045), DOUGH_DARK, 0.55))
    body.extend(holes)
    body.append(shape(tier_top(t), CRUMB, dk(DOUGH)))
    body.append(plain(ellipse_w(t["cx"] + t["w"] * 0.08, t["top"] + 0.02, t["w"] * 0.32,
                                t["ry"] * 0.45), DOUGH, 0.7))
    # one highlight down the left wall, one soft shadow down the right
    body.append(highlight(wd("M", (t["cx"] - t["w"] / 2 + 0.2, t["top"] - 0.25), "L",
                             (t["cx"] - t["w"] / 2 + 0.2, t["bottom"] + 0.35)), 12, 0.5))
    body.append(clipped(name + "-shade", side, [plain(
        wd("M", (t["cx"] + t["w"] / 2 - 0.45, t["top"]), "L", (t["cx"] + t["w"] / 2 + 0.1,
                                                              t["top"]),
           "L", (t["cx"] + t["w"] / 2 + 0.1, t["bottom"] - 0.4), "L",
           (t["cx"] + t["w"] / 2 - 0.45, t["bottom"] - 0.4), "Z"), CHOC, 0.1)]))
    write(name, world_svg(*window, comment, body))


def coat(t, name, comment, window, accent):
    """The tier all covered with cream: the side with drips, the top, a piped border of blobs
    round the top rim, a highlight."""
    grow = 0.1
    x0, x1 = t["cx"] - t["w"] / 2 - grow, t["cx"] + t["w"] / 2 + grow
    b = t["bottom"] - 0.02
    # down the left wall, the drip edge left to right, up the right wall
    pieces = ["M", (x0, t["top"]), "L", (x0, b + 0.12)]
    n = 10
    for i in range(n):
        xa = x0 + (x1 - x0) * i / n
        xb = x0 + (x1 - x0) * (i + 1) / n
        sag = t["ry"] * 0.9 * math.sin(math.pi * (i + 0.5) / n)
        d = 0.14 + (0.16 if i % 3 == 1 else 0.05 if i % 2 else 0.0)
        pieces += ["C", (xa, b + 0.12 - sag - d), (xb, b + 0.12 - sag - d), (xb, b + 0.12 - sag)]
    pieces += ["L", (x1, t["top"]), "Z"]
    side = wd(*pieces)
    body = [shape(side, CREAM)]
    body.append(shape(tier_top(t, grow), lt(CREAM, 0.35), dk(CREAM)))
    # piped border round the top rim (only its front half shows in front of the top)
    blobs = []
    k = 14
    for i in range(k + 1):
        a = math.pi * i / k
        x = t["cx"] - math.cos(a) * (t["w"] / 2 + grow - 0.05)
        y = t["top"] - math.sin(a) * (t["ry"] + grow * 0.4)
        blobs.append(circle_w(x, y, 0.15))
    body.append(union(blobs, CREAM))
    for i in range(0, k + 1, 2):
        a = math.pi * i / k
        x = t["cx"] - math.cos(a) * (t["w"] / 2 + grow - 0.05)
        y = t["top"] - math.sin(a) * (t["ry"] + grow * 0.4)
        body.append(plain(circle_w(x - 0.03, y + 0.05, 0.05), WHITE, 0.9))
    # little accent dots down the side: the piped pearls of the layer
    for i in range(7):
        x = t["cx"] - t["w"] / 2 + 0.45 + (t["w"] - 0.9) * i / 6
        y = (t["top"] + t["bottom"]) / 2 - 0.1 * math.sin(math.pi * i / 6)
        body.append(shape(circle_w(x, y, 0.09), accent))
    body.append(highlight(wd("M", (x0 + 0.18, t["top"] - 0.3), "L", (x0 + 0.18, b + 0.35)), 14,
                          0.7))
    body.append(clipped(name + "-shade", side, [plain(
        wd("M", (x1 - 0.42, t["top"]), "L", (x1 + 0.2, t["top"]), "L", (x1 + 0.2, b - 0.5), "L",
           (x1 - 0.42, b - 0.5), "Z"), CREAM_LINE, 0.5)]))
    write(name, world_svg(*window, comment, body))


def dome_path(d, grow=0.0, drop=0.0):
    cx, base, waist = d["cx"], d["base"] - drop, d["waist"] + grow * 0.3
    hw, tw = d["w"] / 2 + grow, d["top_w"] / 2 + grow * 0.5
    return ["M", (cx - hw, base + 0.05), "C", (cx - hw, base + 0.75), (cx - tw - 0.55, waist),
            (cx - tw, waist), "L", (cx + tw, waist), "C", (cx + tw + 0.55, waist),
            (cx + hw, base + 0.75), (cx + hw, base + 0.05)]


def draw_body():
    d = DOME
    cx = d["cx"]
    body = []
    # arms behind: shoulder to the top of the skirt
    for s in (-1, 1):
        arm = wd("M", (cx + s * 0.32, 3.42), "Q", (cx + s * 0.72, 3.25), (cx + s * 0.8, 2.72))
        body.append(line(arm, dk(SKIN), 0.18 * PPU + 12))
    for s in (-1, 1):
        arm = wd("M", (cx + s * 0.32, 3.42), "Q", (cx + s * 0.72, 3.25), (cx + s * 0.8, 2.72))
        body.append(line(arm, SKIN, 0.18 * PPU))
    body.append(union([circle_w(cx - 0.8, 2.7, 0.11), circle_w(cx + 0.8, 2.7, 0.11)], SKIN))
    # neck and blouse with puff sleeves
    body.append(shape(wd("M", (cx - 0.1, 3.66), "L", (cx - 0.1, 3.42), "L", (cx + 0.1, 3.42),
                         "L", (cx + 0.1, 3.66), "Z"), SKIN))
    torso = wd("M", (cx - 0.2, 3.56), "Q", (cx - 0.36, 3.52), (cx - 0.38, 3.4), "Q",
               (cx - 0.36, 3.0), (cx - 0.3, 2.6), "L", (cx + 0.3, 2.6), "Q", (cx + 0.36, 3.0),
               (cx + 0.38, 3.4), "Q", (cx + 0.36, 3.52), (cx + 0.2, 3.56), "Q", (cx, 3.38),
               (cx - 0.2, 3.56), "Z")
    sleeves = [ellipse_w(cx - 0.42, 3.32, 0.17, 0.14), ellipse_w(cx + 0.42, 3.32, 0.17, 0.14)]
    body.append(union([torso] + sleeves, KITCHEN))
    body.append(line(wd("M", (cx - 0.17, 3.5), "Q", (cx, 3.33), (cx + 0.17, 3.5)), BLUSH, 6))
    # hair behind the head, the head, the fringe and a bow
    body.append(shape(wd("M", (cx - 0.68, 4.2), "C", (cx - 0.78, 3.7), (cx - 0.7, 3.52),
                         (cx - 0.5, 3.52), "L", (cx + 0.5, 3.52), "C", (cx + 0.7, 3.52),
                         (cx + 0.78, 3.7), (cx + 0.68, 4.2), "Z"), CHOC))
    hx, hy, hr = HEAD
    body.append(shape(circle_w(hx, hy, hr), SKIN))
    body.append(plain(wd("M", (cx - 0.1, 3.6), "Q", (cx, 3.53), (cx + 0.1, 3.6), "L",
                         (cx + 0.1, 3.56), "Q", (cx, 3.49), (cx - 0.1, 3.56), "Z"), dk(SKIN), 0.25))
    fringe = wd("M", (hx - hr - 0.06, hy + 0.02), "C", (hx - hr, hy + 0.8), (hx + hr, hy + 0.8),
                (hx + hr + 0.06, hy + 0.02), "Q", (hx + 0.35, hy + 0.3), (hx + 0.05, hy + 0.28),
                "Q", (hx - 0.3, hy + 0.42), (hx - hr - 0.06, hy + 0.02), "Z")
    body.append(shape(fringe, CHOC))
    body.append(highlight(wd("M", (hx - 0.35, hy + 0.5), "Q", (hx - 0.1, hy + 0.62),
                             (hx + 0.2, hy + 0.56)), 8, 0.45))
    bow = [wd("M", (hx + 0.38, hy + 0.5), "L", (hx + 0.12, hy + 0.66), "L", (hx + 0.16, hy + 0.36),
              "Z"),
           wd("M", (hx + 0.38, hy + 0.5), "L", (hx + 0.64, hy + 0.66), "L", (hx + 0.6, hy + 0.36),
              "Z"),
           circle_w(hx + 0.38, hy + 0.5, 0.07)]
    body.append(union(bow, PINK))
    for s in (-1, 1):
        body.append(plain(ellipse_w(hx + s * 0.22, hy - 0.05, 0.06, 0.08), EYE))
        body.append(plain(circle_w(hx + s * 0.22 + 0.022, hy - 0.02, 0.022), WHITE))
        body.append(plain(circle_w(hx + s * 0.36, hy - 0.22, 0.09), PINK, 0.6))
    body.append(line(wd("M", (hx - 0.13, hy - 0.28), "Q", (hx, hy - 0.39), (hx + 0.13, hy - 0.28)),
                     EYE, 6))
    # the sponge dome of the upper skirt, over her waist
    dome = wd(*dome_path(d), "C", (cx + 0.6, d["base"] - 0.2), (cx - 0.6, d["base"] - 0.2),
              (cx - d["w"] / 2, d["base"] + 0.05), "Z")
    body.append(shape(dome, DOUGH))
    for i in range(7):
        x = cx - 1.0 + 2.0 * ((i * 0.618) % 1.0)
        y = d["base"] + 0.2 + 0.75 * ((i * 0.41 + 0.1) % 1.0) * (1 - abs(x - cx) / 1.6)
        body.append(plain(ellipse_w(x, y, 0.06, 0.04), DOUGH_DARK, 0.55))
    body.append(clipped("body-crust", dome, [line(
        wd("M", (cx - 1.5, d["base"] + 0.12), "C", (cx - 0.6, d["base"] - 0.08),
           (cx + 0.6, d["base"] - 0.08), (cx + 1.5, d["base"] + 0.12)), DOUGH_DARK, 0.2 * PPU,
        0.8)]))
    body.append(highlight(wd("M", (cx - 1.2, d["base"] + 0.3), "Q", (cx - 1.0, d["base"] + 0.85),
                             (cx - 0.6, d["waist"] - 0.1)), 12, 0.5))
    window = (cx, 3.175, 3.04, 3.35)
    pivot_y = (2.33 - (3.175 - 3.35 / 2)) / 3.35
    write("body", world_svg(*window, "The doll's body: her head with a brown bob and a pink bow, "
                            "a white blouse, and the sponge dome of her upper skirt, the cake's "
                            "third layer. The pivot is where the body stands on the cake.", body),
          pivot=(0.5, round(pivot_y, 4)))


def draw_dome_coat():
    d = DOME
    cx = d["cx"]
    pieces = dome_path(d, grow=0.12)
    n = 8
    x1, x0 = cx + d["w"] / 2 + 0.12, cx - d["w"] / 2 - 0.12
    y = d["base"] + 0.02
    for i in range(n):
        xa = x1 - (x1 - x0) * i / n
        xb = x1 - (x1 - x0) * (i + 1) / n
        sag = 0.16 * math.sin(math.pi * (i + 0.5) / n)
        dd = 0.12 + (0.14 if i % 3 == 1 else 0.04 if i % 2 else 0.0)
        pieces += ["C", (xa, y - sag - dd), (xb, y - sag - dd), (xb, y - sag)]
    pieces += ["Z"]
    path = wd(*pieces)
    body = [shape(path, CREAM)]
    # a ruffle at the waist and swirls of piping
    ruffle = [circle_w(cx - 0.43 + 0.86 * i / 5, d["waist"] + 0.02, 0.1) for i in range(6)]
    body.append(union(ruffle, CREAM))
    for k, (yy, amp) in enumerate(((d["base"] + 0.35, 1.2), (d["base"] + 0.7, 0.95))):
        pts = ["M", (cx - amp, yy)]
        for i in range(6):
            xa = cx - amp + 2 * amp * (i + 0.5) / 6
            xb = cx - amp + 2 * amp * (i + 1) / 6
            pts += ["Q", (xa, yy + (0.1 if i % 2 else -0.06)), (xb, yy)]
        body.append(line(wd(*pts), CREAM_LINE, 7, 0.9))
    for i in range(6):
        x = cx - 0.9 + 1.8 * i / 5
        body.append(shape(circle_w(x, d["base"] + 0.52 - 0.05 * abs(i - 2.5), 0.08), PINK))
    body.append(highlight(wd("M", (cx - 1.25, d["base"] + 0.3), "Q", (cx - 1.05, d["base"] + 0.85),
                             (cx - 0.62, d["waist"] - 0.08)), 14, 0.7))
    write("cakecrean1", world_svg(cx, 2.18, 3.4, 1.7, "The cream on the doll's upper skirt: a "
                                  "smooth cream dome with piped swirls, pink pearls and a ruffle at "
                                  "her waist.", body))


def draw_seam_cream():
    d = DOME
    cx = d["cx"]
    blobs = []
    k = 12
    for i in range(k + 1):
        a = math.pi * i / k
        x = cx - math.cos(a) * 1.5
        y = d["base"] + 0.02 - math.sin(a) * 0.12
        blobs.append(circle_w(x, y, 0.17))
    body = [union(blobs, CREAM)]
    for i in range(0, k + 1, 2):
        a = math.pi * i / k
        body.append(plain(circle_w(cx - math.cos(a) * 1.5 - 0.04, d["base"] + 0.08 -
                                   math.sin(a) * 0.12, 0.06), WHITE, 0.9))
    write("cake3cream", world_svg(cx, d["base"] - 0.02, 3.5, 0.62, "A ring of piped cream where the "
                                  "doll's skirt sits on the middle layer.", body))


def draw_cake_ready():
    cx = CX
    bottom, waist = -1.16, 2.76
    hw, tw = 2.5, 0.45
    # a full bell: a super-ellipse from the hem up to the waist
    pts = []
    n = 40
    for i in range(n + 1):
        t = i / n
        y = bottom + (waist - bottom) * t
        w = hw * (1 - t ** 2.6) ** (1 / 2.6)
        pts.append((cx - max(w, tw), y))
    right = [(cx + (cx - x), y) for x, y in reversed(pts)]
    hem = []
    m = 12
    for i in range(m):
        xa = cx + hw - 2 * hw * i / m
        xb = cx + hw - 2 * hw * (i + 1) / m
        hem += ["Q", ((xa + xb) / 2, bottom - 0.3), (xb, bottom)]
    items = ["M", pts[0]]
    for p in pts[1:]:
        items += ["L", p]
    for p in right:
        items += ["L", p]
    items += hem + ["Z"]
    skirt = wd(*items)
    body = [shape(skirt, CREAM)]
    # soft pleats, a lace hem, a ribbon at the waist, one highlight and one shadow
    for k in (-2, -1, 0, 1, 2):
        x = cx + k * 0.78
        body.append(line(wd("M", (cx + k * 0.12, waist - 0.25), "Q", (x * 0.6 + cx * 0.4,
                                                                     0.6), (x, bottom + 0.1)),
                         CREAM_LINE, 8, 0.8))
    lace = ["M", (cx - hw + 0.05, bottom + 0.2)]
    for i in range(16):
        xa = cx - hw + 0.05 + (2 * hw - 0.1) * (i + 0.5) / 16
        xb = cx - hw + 0.05 + (2 * hw - 0.1) * (i + 1) / 16
        lace += ["Q", (xa, bottom + 0.36), (xb, bottom + 0.2)]
    body.append(line(wd(*lace), WHITE, 10, 0.9))
    for i in range(9):
        x = cx - 1.9 + 3.8 * i / 8
        y = -0.2 + 0.12 * math.cos(math.pi * (i - 4) / 8)
        body.append(shape(circle_w(x, y, 0.09), PINK))
    body.append(shape(wd("M", (cx - 0.55, waist - 0.22), "L", (cx + 0.55, waist - 0.22), "L",
                         (cx + 0.52, waist + 0.04), "L", (cx - 0.52, waist + 0.04), "Z"), PINK))
    bow = [wd("M", (cx, waist - 0.09), "L", (cx - 0.32, waist + 0.1), "L", (cx - 0.3, waist - 0.3),
              "Z"),
           wd("M", (cx, waist - 0.09), "L", (cx + 0.32, waist + 0.1), "L", (cx + 0.3, waist - 0.3),
              "Z"), circle_w(cx, waist - 0.09, 0.08)]
    body.append(union(bow, STRAWBERRY))
    body.append(highlight(wd("M", (cx - 1.9, -0.6), "Q", (cx - 1.6, 1.2), (cx - 0.7, 2.35)), 16,
                          0.65))
    body.append(clipped("ready-shade", skirt, [plain(
        wd("M", (cx + 1.4, bottom - 0.4), "Q", (cx + 1.55, 1.0), (cx + 0.55, waist + 0.1), "L",
           (cx + 3, waist + 0.1), "L", (cx + 3, bottom - 0.4), "Z"), CREAM_LINE, 0.45)]))
    write("cake-ready", world_svg(cx, 0.78, 5.3, 4.4, "The shaped doll cake: the three creamed "
                                  "layers cut into one full cream skirt with a lace hem, pink "
                                  "pearls and a ribbon at the waist.", body))


def draw_plate():
    cx, cy = CX, -1.25
    body = [shape(ellipse_w(cx, cy - 0.1, 2.75, 0.4), lt(PINK, 0.25)),
            shape(ellipse_w(cx, cy, 2.6, 0.32), KITCHEN, dk(lt(PINK, 0.25))),
            plain(ellipse_w(cx, cy + 0.02, 2.1, 0.2), BLUSH, 0.6)]
    for i in range(14):
        a = math.pi * (i + 0.5) / 14
        body.append(plain(circle_w(cx - math.cos(a) * 2.55, cy - 0.22 - math.sin(a) * 0.22, 0.05),
                          WHITE, 0.9))
    write("plate", world_svg(cx, cy - 0.05, 5.8, 1.1, "The cake plate: a pink-rimmed plate with "
                             "white dots, where the doll cake is put together.", body))


# ------------------------------------------------------------------------------------------------
# Piping bags, drawn on their own: the bag's middle is the picture's middle; the nozzle's tip is
# at TIP (world units from the middle), pointing down and to the left.


TIP = (-0.78, -1.16)


def draw_bag(name, band):
    ax = math.radians(52)  # the bag's axis, from the tip up to the right
    ux, uy = math.cos(ax), math.sin(ax)
    vx, vy = -uy, ux

    def at(s, t):
        return (TIP[0] + ux * s + vx * t, TIP[1] + uy * s + vy * t)

    body = []
    # metal star nozzle
    nozzle = wd("M", at(0.0, -0.06), "L", at(0.0, 0.06), "L", at(0.32, 0.16), "L", at(0.32, -0.16),
                "Z")
    body.append(shape(nozzle, METAL))
    body.append(line(wd("M", at(0.1, -0.05), "L", at(0.28, -0.12)), METAL_DARK, 5))
    # cream peeping out of the tip
    body.append(shape(circle_w(*at(-0.02, 0), 0.09), CREAM))
    # the cloth cone, full of cream, a twist at the top
    cone = wd("M", at(0.3, -0.17), "C", at(1.0, -0.55), at(1.9, -0.72), at(2.15, -0.5), "Q",
              at(2.3, 0), at(2.15, 0.5), "C", at(1.9, 0.72), at(1.0, 0.55), at(0.3, 0.17), "Z")
    body.append(shape(cone, lt(band, 0.7)))
    body.append(clipped(name + "-cream", cone, [plain(
        wd("M", at(0.3, -0.1), "C", at(0.9, -0.35), at(1.5, -0.45), at(1.7, -0.2), "L",
           at(1.7, 0.2), "C", at(1.5, 0.45), at(0.9, 0.35), at(0.3, 0.1), "Z"), CREAM, 0.85)]))
    body.append(line(wd("M", at(0.62, -0.28), "Q", at(0.62, 0), at(0.62, 0.28)), band, 14))
    body.append(shape(wd("M", at(2.12, -0.22), "L", at(2.5, -0.3), "L", at(2.5, 0.3), "L",
                         at(2.12, 0.22), "Z"), band))
    body.append(shape(circle_w(*at(2.2, 0), 0.13), lt(band, 0.3)))
    body.append(highlight(wd("M", at(0.8, 0.3), "Q", at(1.4, 0.52), at(1.95, 0.48)), 10, 0.7))
    # pulled to the picture's middle at (0, 0)
    write(name, world_svg(0, 0, 2.9, 2.8, "A piping bag full of cream with a metal star "
                          "nozzle, held up to the right; its nozzle's tip is %.2f, %.2f from the "
                          "middle." % TIP, body))


# ------------------------------------------------------------------------------------------------
# The knife: a cake spatula, level and tilted (the frames of the shaping).


def draw_knife(name, tilt):
    a = math.radians(tilt)

    def r(x, y):
        return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))

    blade = wd("M", r(-1.25, -0.12), "L", r(0.25, -0.12), "L", r(0.3, 0.14), "L", r(-1.1, 0.14),
               "Q", r(-1.32, 0.14), r(-1.32, 0.0), "Q", r(-1.32, -0.12), r(-1.25, -0.12), "Z")
    body = [shape(blade, METAL)]
    body.append(line(wd("M", r(-1.15, 0.05), "L", r(0.15, 0.05)), WHITE, 8, 0.8))
    body.append(shape(wd("M", r(0.25, -0.05), "L", r(0.45, -0.05), "L", r(0.45, 0.07), "L",
                         r(0.25, 0.07), "Z"), METAL_DARK))
    handle = wd("M", r(0.42, -0.14), "L", r(1.2, -0.16), "Q", r(1.36, -0.16), r(1.36, 0.0), "Q",
                r(1.36, 0.17), r(1.2, 0.17), "L", r(0.42, 0.15), "Z")
    body.append(shape(handle, PINK))
    body.append(highlight(wd("M", r(0.55, 0.07), "L", r(1.15, 0.08)), 8, 0.6))
    body.append(plain(circle_w(*r(1.2, 0.0), 0.05), BERRY))
    write(name, world_svg(0, 0, 2.9, 1.1, "The cake knife, a rounded spatula with a pink handle%s."
                          % ("" if tilt == 0 else ", tilted %+d degrees as it shapes the cake"
                             % tilt), body))


def draw_button_next():
    body = ['<g stroke-width="12" stroke-linejoin="round" stroke-linecap="round" '
            'paint-order="stroke"><circle cx="100" cy="100" r="86" fill="#3CC3A0" '
            'stroke="#216B58"/></g>',
            line("M58 100 L136 100 M104 66 L140 100 L104 134", WHITE, 24),
            highlight("M46 78 Q 56 50 84 38", 10, 0.6)]
    write("button-next", svg(200, 200, "The next button: a green circle with a white arrow.",
                             body))


# ------------------------------------------------------------------------------------------------
# The room: 22 x 10 units, stored at half size. A cream-and-mint kitchen wall with a shelf of
# piping bags and sprinkles, and a long counter whose top reaches from the back edge (y -0.75)
# to the front of the screen.


def draw_background():
    def B(x, y):
        return ((x + 11) * PPU, (5 - y) * PPU)

    body = [plain("M0 0 H2816 V1280 H0 Z", "#FFF1F5")]
    # wallpaper: soft mint stripes and little cream dots
    stripes = "".join('<path d="M%d 0 h70 V1280 h-70 Z"/>' % x for x in range(0, 2816, 176))
    body.append('<g fill="%s" fill-opacity="0.35">%s</g>' % (MINT, stripes))
    dots = []
    for j in range(6):
        for i in range(17):
            x = 123 + i * 176
            y = 90 + j * 130 + (65 if i % 2 else 0)
            dots.append(circle_px(x, y, 11))
    body.append('<g fill="%s" fill-opacity="0.9">%s</g>' % (WHITE, "".join(
        '<path d="%s"/>' % d for d in dots)))
    # a shelf on the left with jars of sprinkles and a cake stand
    sx, sy = B(-8.6, 2.3)
    body.append(shape("M%.1f %.1f h620 v34 h-620 Z" % (sx, sy), DOUGH_DARK))
    for k, c in enumerate((PINK, MINT, LILAC, ORANGE)):
        jx = sx + 40 + k * 145
        body.append(shape(pd("M", (jx, sy), "L", (jx, sy - 150), "Q", (jx, sy - 170),
                             (jx + 20, sy - 170), "L", (jx + 90, sy - 170), "Q", (jx + 110,
                                                                              sy - 170),
                             (jx + 110, sy - 150), "L", (jx + 110, sy), "Z"), lt(SKY, 0.55)))
        body.append(plain(pd("M", (jx + 8, sy - 8), "L", (jx + 8, sy - 80), "L", (jx + 102, sy - 80),
                             "L", (jx + 102, sy - 8), "Z"), c, 0.85))
        for d in range(5):
            body.append(plain(circle_px(jx + 22 + (d * 37) % 70, sy - 100 - (d * 23) % 40, 7), c))
        body.append(shape("M%.1f %.1f h126 v26 h-126 Z" % (jx - 8, sy - 196), lt(c, 0.3)))
    # a round window on the right with a heart garland
    wx, wy = B(7.4, 2.4)
    body.append(shape(circle_px(wx, wy, 190), KITCHEN, dk(KITCHEN)))
    body.append(shape(circle_px(wx, wy, 160), SKY, dk(SKY)))
    for cxo, cyo, rr in ((-50, -30, 46), (0, -48, 56), (52, -30, 46), (2, -14, 40)):
        body.append(plain(circle_px(wx + cxo, wy + cyo, rr), WHITE, 0.9))
    body.append(line("M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" % (
        wx - 160, wy, wx + 160, wy, wx, wy - 160, wx, wy + 160), KITCHEN, 18))
    k = 0
    for xa, xb in ((-6.2, -2.0), (0.8, 5.0)):
        gx0, gx1 = B(xa, 4.8)[0], B(xb, 4.8)[0]
        body.append(line(pd("M", (gx0, 26), "Q", ((gx0 + gx1) / 2, 170), (gx1, 26)), dk(KITCHEN),
                         6))
        for i in range(6):
            t = (i + 0.5) / 6
            x = gx0 + (gx1 - gx0) * t
            y = 26 + 144 * 2 * t * (1 - t) + 22
            body.append(shape(heart_px(x, y, 26), (PINK, LILAC, MINT)[k % 3]))
            k += 1
    # the counter: its back edge, its top (lighter far away), its front
    _, back = B(0, -0.75)
    _, front = B(0, -4.6)
    body.append(shape("M-20 %.1f H2836 V1300 H-20 Z" % back, "#FFE3C4", dk("#FFE3C4")))
    body.append(plain("M-20 %.1f H2836 V%.1f H-20 Z" % (back, back + 70), WHITE, 0.35))
    for k in range(1, 6):
        _, y = B(0, -0.75 - k * 0.78)
        body.append(line("M-20 %.1f H2836" % y, "#F6CFA6", 6, 0.6))
    body.append(shape("M-20 %.1f H2836 V1300 H-20 Z" % front, "#F3B98C", dk("#F3B98C")))
    write("background", svg(1408, 640, "The creaming kitchen: a pink-and-mint striped wall with "
                            "a shelf of sprinkle jars, a round window and a garland of hearts, "
                            "and a long peach counter. 22 x 10 world units, stored at half "
                            "size.", body, "0 0 2816 1280"))


def main():
    sponge(T1, "cake1", "The cake's bottom layer: a round golden sponge seen a little from "
           "above, its crust at the bottom.", (CX, -0.33, 4.5, 2.0))
    coat(T1, "careem0", "The cream on the bottom layer: smooth cream with drips, a piped border "
         "round the top and pink pearls.", (CX, -0.33, 4.7, 2.5), PINK)
    sponge(T2, "cake2", "The cake's middle layer: a smaller round golden sponge.",
           (CX, 1.01, 3.7, 1.9))
    coat(T2, "careem1", "The cream on the middle layer: smooth cream with drips, a piped border "
         "and lilac pearls.", (CX, 1.01, 3.9, 2.3), LILAC)
    draw_body()
    draw_dome_coat()
    draw_seam_cream()
    draw_cake_ready()
    draw_plate()
    draw_bag("bag-1", PINK)
    draw_bag("bag-2", LILAC)
    draw_bag("bag-3", MINT)
    draw_knife("knife-1", 0)
    draw_knife("knife-2", 12)
    draw_knife("knife-3", -10)
    draw_button_next()
    draw_background()
    for p in WRITTEN:
        print(p)


if __name__ == "__main__":
    main()
    # The backgrounds bleed past the 16:9 frame, for tablets and long phones.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bleed  # noqa: E402
    for n in ("dollcreaming/background",):
        bleed.bleed_file(os.path.join(ROOT, "assets", "art", n + ".svg"))
