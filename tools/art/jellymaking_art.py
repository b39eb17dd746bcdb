#!/usr/bin/env python3
"""Draws the pictures of the jelly-making kitchen (the scene "jellycakemaking").

Writes assets/art/jellymaking/*.svg (and the pivot sidecars that need one). The build does not
run this script: the SVGs it writes are kept in the repository, and this is how they were made.

    python3 tools/art/jellymaking_art.py

128 px per world unit. The four flavours, in the order every jelly scene uses:
strawberry, orange, lime, blueberry. Jelly is a flat fill at 85 % opacity with a lighter
highlight stripe and an outline in the flavour's shade.
"""

import math
import os
import sys

PPU = 128
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "jellymaking")

FLAVOURS = [  # name, fill, shade, light
    ("strawberry", "#F2547A", "#C93A5E", "#FF9AB3"),
    ("orange", "#FFA23A", "#E07B12", "#FFD08A"),
    ("lime", "#7CCF5B", "#4FA63A", "#BDEB9F"),
    ("blueberry", "#8E74E8", "#6750C4", "#C4B5FF"),
]

CREAM, DOUGH, DOUGH_DARK = "#FFF3D6", "#F9E0A8", "#E9B872"
PINK, BERRY = "#FF7A9A", "#C72C55"
SKY, KITCHEN, MINT_PALE = "#BDE7FF", "#FFF8EE", "#C9F2D9"
METAL, METAL_DARK = "#D7DEE6", "#A9B6C4"
WOOD, WOOD_DARK = "#E9B872", "#C98F4E"
STOVE, STOVE_DARK = "#FF7A9A", "#C72C55"
LEAF = "#3CC3A0"


def rgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def dk(c, f=0.55):
    """The outline shade of a fill: darkened by 45 %."""
    r, g, b = rgb(c)
    return "#%02X%02X%02X" % (round(r * f), round(g * f), round(b * f))


def svg(name, w_units, h_units, body, comment, pivot=None):
    w, h = round(w_units * PPU), round(h_units * PPU)
    path = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n' % (w, h, w, h))
        f.write("  <!-- %s -->\n" % comment)
        f.write(body)
        f.write("</svg>\n")
    pv = os.path.join(OUT, name + ".pivot.json")
    if pivot:
        with open(pv, "w") as f:
            f.write('{"pivot": [%.4f, %.4f]}\n' % pivot)
    elif os.path.exists(pv):
        os.remove(pv)


def outlined(shape, fill, stroke=None, width=12, extra=""):
    stroke = stroke or dk(fill)
    return ('  <g stroke="%s" stroke-width="%d" stroke-linejoin="round" stroke-linecap="round" '
            'paint-order="stroke" fill="%s" %s>%s</g>\n' % (stroke, width, fill, extra, shape))


# ------------------------------------------------------------------------------------------------
# The kitchen: a mint wall with cream tiles, a window on the right, a shelf with jelly jars on
# the left above the bottle panel, and a wooden counter along the bottom (top edge at world y
# -2.45, level with the hob). 22 x 10 world units, stored at half size.

def kitchen():
    W, H = 22 * 64, 10 * 64  # half size
    s = ['  <rect width="%d" height="%d" fill="%s"/>\n' % (W, H, MINT_PALE)]
    tiles = []
    for row in range(0, 8):
        for col in range(0, 30):
            x = col * 48 + (24 if row % 2 else 0) + 4
            y = row * 48 + 4
            tiles.append('<rect x="%d" y="%d" width="40" height="40" rx="10"/>' % (x, y))
    s.append('  <g fill="%s" fill-opacity="0.55">%s</g>\n' % (KITCHEN, "".join(tiles)))
    # window on the right
    s.append(outlined('<rect x="1010" y="70" width="250" height="200" rx="24"/>', SKY, "#687F8C", 8))
    s.append('  <path d="M1135 70 V270 M1010 170 H1260" stroke="%s" stroke-width="12"/>\n' % KITCHEN)
    s.append('  <ellipse cx="1070" cy="120" rx="34" ry="16" fill="#FFFFFF" fill-opacity="0.85"/>\n')
    s.append('  <ellipse cx="1195" cy="210" rx="30" ry="14" fill="#FFFFFF" fill-opacity="0.85"/>\n')
    # shelf with little jelly jars on the left, high up
    s.append(outlined('<rect x="120" y="150" width="300" height="18" rx="9"/>', WOOD, None, 8))
    for i, (_, fill, shade, light) in enumerate(FLAVOURS):
        x = 140 + i * 70
        s.append(outlined('<rect x="%d" y="96" width="50" height="54" rx="14"/>' % x,
                          fill, shade, 6, 'fill-opacity="0.85"'))
        s.append(outlined('<rect x="%d" y="86" width="42" height="14" rx="6"/>' % (x + 4),
                          CREAM, None, 6))
        s.append('  <rect x="%d" y="106" width="8" height="30" rx="4" fill="%s"/>\n' % (x + 10, light))
    # counter
    top = int((5 + 2.45) * 64)
    s.append(outlined('<rect x="-20" y="%d" width="%d" height="%d"/>' % (top + 10, W + 40, H - top),
                      DOUGH, None, 8))
    s.append(outlined('<rect x="-20" y="%d" width="%d" height="24" rx="10"/>' % (top, W + 40),
                      WOOD, None, 8))
    s.append('  <g stroke="%s" stroke-width="5" stroke-linecap="round">' % DOUGH_DARK +
             "".join('<path d="M%d %d h60"/>' % (x, top + 70 + (x % 3) * 40)
                     for x in range(40, W, 190)) + "</g>\n")
    svg("kitchen", 11, 5, "".join(s).replace('viewBox', 'viewBox'),
        "The jelly kitchen: a mint wall with cream tiles, a window, a shelf of jelly jars and the "
        "wooden counter the stove stands on. 22 x 10 world units, stored at half size.")


# ------------------------------------------------------------------------------------------------
# The stove: a pink cooker body with a dark hob on top (the pot stands on it at world y -2.45)
# and a round recess for the knob. 6 x 2.8 units; the scene puts it at (0, -3.75).

def stove():
    w, h = 6 * PPU, 2.8 * PPU
    s = outlined('<rect x="14" y="40" width="%d" height="%d" rx="40"/>' % (w - 28, h - 54), STOVE)
    s += outlined('<rect x="40" y="14" width="%d" height="44" rx="20"/>' % (w - 80), "#5E4A55",
                  "#3A2D34", 10)
    s += '  <rect x="70" y="22" width="%d" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.25"/>\n' % (w - 140)
    s += outlined('<circle cx="%d" cy="%d" r="104"/>' % (w / 2, h / 2 + 12), "#FFD6E5", None, 8)
    # two little lamps
    s += outlined('<circle cx="110" cy="%d" r="22"/>' % (h / 2 + 12), "#FFCE54", None, 6)
    s += outlined('<circle cx="%d" cy="%d" r="22"/>' % (w - 110, h / 2 + 12), "#7FE0C1", None, 6)
    svg("stove", 6, 2.8, s, "The stove: a pink cooker with a dark hob on top and a round place "
        "for the knob (the knob is its own picture, 'knob').")


def knob():
    d = 1.5 * PPU
    c = d / 2
    s = outlined('<circle cx="%d" cy="%d" r="%d"/>' % (c, c, c - 10), "#FFFFFF", "#8C99A6", 12)
    s += outlined('<rect x="%d" y="22" width="34" height="%d" rx="17"/>' % (c - 17, c - 10),
                  BERRY, None, 8)
    s += '  <path d="M%d %d a%d %d 0 0 1 %d %d" fill="none" stroke="#E3E9F0" stroke-width="12" stroke-linecap="round"/>\n' % (
        c - 50, c + 40, 60, 60, 100, 0)
    svg("knob", 1.5, 1.5, s, "The stove knob: a white dial with a red pointer (upright when off).")


def fire(i):
    w, h = 4.6 * PPU, 1.0 * PPU
    parts = []
    n = 9
    for k in range(n):
        x = 30 + k * (w - 60) / (n - 1)
        tall = 0.55 + 0.4 * abs(math.sin((k + i * 1.7) * 1.3))
        top = h - 12 - (h - 30) * tall
        parts.append('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>' % (
            x - 26, h - 12, x - 26 + (6 if i else -6), top + 30, x, top,
            x + 26 - (6 if i else -6), top + 30, x + 26, h - 12))
    s = outlined("".join(parts), "#FFB347", "#E07B12", 8)
    inner = []
    for k in range(n):
        x = 30 + k * (w - 60) / (n - 1)
        inner.append('<ellipse cx="%.1f" cy="%.1f" rx="11" ry="%d"/>' % (x, h - 34, 16 + 6 * ((k + i) % 2)))
    s += '  <g fill="#FFE28A">%s</g>\n' % "".join(inner)
    svg("fire-%d" % (i + 1), 4.6, 1.0, s, "The burner's flames, frame %d of 2." % (i + 1))


# ------------------------------------------------------------------------------------------------
# The pot: a round silver pot with two handles; its mouth is an ellipse centred on world (0, 0)
# (rx 2.3, ry 0.55). pot-back is the inside seen over the rim (drawn behind the liquid),
# pot-front the body and the front lip (drawn over the liquid and the spoon's bowl).
# Both are 6 x 3.4 units; the scene puts them at (0, -1.2), so the mouth is 1.2 units above the
# pictures' middle.

POT_W, POT_H = 6.0, 3.4
MOUTH_Y = 1.2  # above the picture's middle


def pot_px(x, y):
    """World units relative to the mouth's centre into pixels of the pot pictures."""
    return (POT_W / 2 + x) * PPU, (POT_H / 2 - MOUTH_Y - y) * PPU


def pot_back():
    cx, cy = pot_px(0, 0)
    s = outlined('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"/>' % (cx, cy, 2.3 * PPU, 0.55 * PPU),
                 "#8C99A6", "#5B6570", 12)
    s += '  <ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#6F7B87"/>\n' % (
        cx, cy + 10, 2.1 * PPU, 0.45 * PPU)
    svg("pot-back", POT_W, POT_H, s, "The pot's inside over the rim (drawn behind the liquid).")


def pot_front():
    cx, cy = pot_px(0, 0)
    rx, ry = 2.3 * PPU, 0.55 * PPU
    bottom = pot_px(0, -2.35)[1]
    body = ('<path d="M%.1f %.1f A%.1f %.1f 0 0 0 %.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f '
            'L%.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>' % (
                cx - rx, cy, rx, ry, cx + rx, cy,
                cx + rx - 16, bottom - 50, cx + rx - 20, bottom, cx + rx - 90, bottom,
                cx - rx + 90, bottom, cx - rx + 20, bottom, cx - rx + 16, bottom - 50))
    handles = ('<rect x="%.1f" y="%.1f" width="90" height="40" rx="20"/>'
               '<rect x="%.1f" y="%.1f" width="90" height="40" rx="20"/>' % (
                   cx - rx - 70, cy + 30, cx + rx - 20, cy + 30))
    s = outlined(handles, "#8C99A6", "#5B6570", 10)
    s += outlined(body, "#C9D3DC", "#8C99A6", 12)
    # the front lip of the rim
    s += ('  <path d="M%.1f %.1f A%.1f %.1f 0 0 0 %.1f %.1f" fill="none" stroke="#E3E9F0" '
          'stroke-width="18" stroke-linecap="round"/>\n' % (cx - rx + 8, cy, rx - 8, ry - 6, cx + rx - 8, cy))
    s += ('  <path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="#FFFFFF" '
          'stroke-opacity="0.8" stroke-width="22" stroke-linecap="round"/>\n' % (
              cx - rx + 70, cy + 110, cx - rx + 60, cy + 190, cx - rx + 110, bottom - 40))
    s += '  <path d="M%.1f %.1f h%.1f" stroke="#A9B6C4" stroke-width="10" stroke-linecap="round"/>\n' % (
        cx - rx + 60, bottom - 30, 2 * rx - 120)
    svg("pot-front", POT_W, POT_H, s, "The pot's body and front lip (drawn over the liquid).")


# The liquid in the pot: the mouth's ellipse, a little smaller, centred on the picture.
LIQ_W, LIQ_H = 4.4, 1.1


def liquid(fill, shade, light, swirl=None, opacity=0.85):
    w, h = LIQ_W * PPU, LIQ_H * PPU
    cx, cy = w / 2, h / 2
    s = outlined('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"/>' % (cx, cy, cx - 10, cy - 10),
                 fill, shade, 10, 'fill-opacity="%.2f"' % opacity)
    s += ('  <path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="16" '
          'stroke-linecap="round" stroke-opacity="0.9"/>\n' % (cx - 170, cy - 22, cx - 60, cy - 44, cx + 60, cy - 40, light))
    if swirl is not None:
        a = swirl * math.pi / 2
        pts = []
        for k in range(40):
            t = k / 39 * 3.2 * math.pi
            r = 14 + t * 18
            pts.append((cx + r * math.cos(t + a) * 1.25, cy + r * math.sin(t + a) * 0.42))
        d = "M" + " L".join("%.1f %.1f" % p for p in pts)
        s += ('  <path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
              'stroke-opacity="0.8"/>\n' % (d, shade))
        s += '  <g fill="%s">' % light + "".join(
            '<circle cx="%.1f" cy="%.1f" r="%d"/>' % (cx + 120 * math.cos(a + k * 2.1) * 1.4,
                                                      cy + 30 * math.sin(a + k * 2.1), 9 + k * 2)
            for k in range(3)) + "</g>\n"
    return s


def layers():
    svg("water", LIQ_W, LIQ_H, liquid("#BDE7FF", "#7FB6D6", "#FFFFFF", opacity=0.8),
        "The water in the pot, seen from a little above.")
    for name, fill, shade, light in FLAVOURS:
        svg("layer-" + name, LIQ_W, LIQ_H, liquid(fill, shade, light),
            "The %s jelly in the pot, before it is stirred." % name)
        for i in (1, 2):
            svg("stir-%s/%d" % (name, i), LIQ_W, LIQ_H, liquid(fill, shade, light, swirl=i),
                "The %s jelly being stirred, frame %d." % (name, i))
        # frame "3": stirred smooth, glossy, with a sparkle
        w, h = LIQ_W * PPU, LIQ_H * PPU
        s = liquid(fill, shade, light)
        s += ('  <path d="M%.1f %.1f l10 -24 l10 24 l24 10 l-24 10 l-10 24 l-10 -24 l-24 -10 Z" '
              'fill="#FFFFFF" fill-opacity="0.9"/>\n' % (w / 2 + 150, h / 2 - 20))
        svg("stir-%s/3" % name, LIQ_W, LIQ_H, s,
            "The %s jelly stirred smooth: the last stirring picture (its name, 3, ends the "
            "stirring)." % name)


# ------------------------------------------------------------------------------------------------
# The water jug: a glass jug with a handle on the right and its spout on the upper left, so
# that tilted 20 degrees to the left it pours into the pot below. 1.8 x 2.1 units.

def jug(full=True):
    w, h = 1.8 * PPU, 2.1 * PPU
    glass = ('<path d="M40 40 L30 18 Q60 26 88 30 L176 30 Q184 30 184 40 L178 236 Q176 256 156 256 '
             'L64 256 Q44 256 42 236 Z"/>')
    s = outlined('<path d="M176 70 Q222 70 222 130 Q222 190 176 196" fill="none" stroke-width="26"/>',
                 "none", "#A9B6C4", 12)
    s += outlined(glass, "#EAF6FF", "#7F8C99", 12, 'fill-opacity="0.9"')
    s += ('  <path d="M56 110 L172 110 L168 232 Q166 244 154 244 L66 244 Q56 244 54 232 Z" '
          'fill="#7FC8F2" fill-opacity="0.85"/>\n')
    s += '  <path d="M58 112 Q115 124 170 112" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>\n'
    s += '  <rect x="68" y="130" width="14" height="96" rx="7" fill="#FFFFFF" fill-opacity="0.7"/>\n'
    svg("jug", 1.8, 2.1, s, "The water jug: glass with blue water, spout on the upper left, "
        "handle on the right.")


def stream():
    w, h = 0.56 * PPU, 2.9 * PPU
    s = ('  <path d="M10 0 L62 0 Q56 %d 58 %d Q36 %d 14 %d Q16 %d 10 0 Z" fill="#7FC8F2" '
         'fill-opacity="0.85" stroke="#5A9CC4" stroke-width="6" stroke-linejoin="round"/>\n' % (
             h * 0.5, h - 14, h, h - 14, h * 0.5))
    s += '  <path d="M26 10 V%d" stroke="#FFFFFF" stroke-width="7" stroke-linecap="round" stroke-opacity="0.8"/>\n' % (h - 40)
    svg("stream", 0.56, 2.9, s, "The jug's stream of water; its pivot is its top (the spout), so "
        "it grows downwards.", pivot=(0.5, 1.0))


# ------------------------------------------------------------------------------------------------
# The spoon: a long wooden spoon, bowl end down. 0.9 x 3.0 units, pivot in the middle.

def spoon(inside):
    w, h = 0.9 * PPU, 3.0 * PPU
    cx = w / 2
    handle = '<rect x="%.1f" y="16" width="34" height="%d" rx="17"/>' % (cx - 17, h - 140)
    bowl = '<ellipse cx="%.1f" cy="%.1f" rx="44" ry="62"/>' % (cx, h - 76)
    s = outlined(handle + bowl, WOOD, None, 12)
    s += '  <rect x="%.1f" y="40" width="8" height="%d" rx="4" fill="%s"/>\n' % (cx - 8, h - 220, CREAM)
    s += '  <ellipse cx="%.1f" cy="%.1f" rx="22" ry="34" fill="%s"/>\n' % (cx + 6, h - 72, WOOD_DARK)
    if inside:
        # the bowl end is under the jelly: the spoon is cut off where it goes in, with a wet line
        cut = h - 40
        s = ('  <defs><clipPath id="above"><rect x="0" y="0" width="%d" height="%d"/></clipPath>'
             '</defs>\n  <g clip-path="url(#above)">\n%s  </g>\n' % (w, cut, s))
        s += ('  <path d="M%.1f %d q20 10 40 0 q20 -10 40 0" fill="none" stroke="%s" stroke-width="10" '
              'stroke-linecap="round"/>\n' % (cx - 40, cut - 2, WOOD_DARK))
    # Dipped, it is drawn lower (its pivot higher up the handle): the bowl end goes under the
    # jelly's surface while the spoon keeps to the rim line.
    svg("spoon-in" if inside else "spoon-out", 0.9, 3.0, s,
        "The wooden spoon %s." % ("dipped in the jelly (its bowl end hidden)" if inside else
                                   "out of the pot"), pivot=(0.5, 0.65) if inside else None)


# ------------------------------------------------------------------------------------------------
# The flavour bottles: a round glass bottle of coloured jelly syrup with a cork and a label that
# shows the fruit. 1.2 x 2.0 units; the neck is up (tipped over the pot it pours downwards).

def fruit(name, cx, cy):
    if name == "strawberry":
        return (outlined('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"/>' % (
            cx - 26, cy - 10, cx - 26, cy + 30, cx, cy + 34, cx + 26, cy + 30, cx + 26, cy - 10),
            "#FF4F79", None, 6) +
            outlined('<path d="M%.1f %.1f l12 -14 l10 10 l10 -10 l12 14 Z"/>' % (cx - 22, cy - 8),
                     LEAF, None, 5) +
            '  <g fill="#FFF3D6"><circle cx="%.1f" cy="%.1f" r="3"/><circle cx="%.1f" cy="%.1f" r="3"/>'
            '<circle cx="%.1f" cy="%.1f" r="3"/></g>\n' % (cx - 10, cy + 6, cx + 8, cy + 10, cx, cy + 22))
    if name in ("orange", "lime"):
        fill = "#FFA23A" if name == "orange" else "#7CCF5B"
        flesh = "#FFD08A" if name == "orange" else "#BDEB9F"
        spokes = "".join('<path d="M%.1f %.1f L%.1f %.1f"/>' % (
            cx, cy, cx + 20 * math.cos(k * math.pi / 3), cy + 20 * math.sin(k * math.pi / 3))
            for k in range(6))
        return (outlined('<circle cx="%.1f" cy="%.1f" r="30"/>' % (cx, cy), fill, None, 6) +
                '  <circle cx="%.1f" cy="%.1f" r="22" fill="%s"/>\n' % (cx, cy, flesh) +
                '  <g stroke="%s" stroke-width="4">%s</g>\n' % (fill, spokes))
    berries = "".join('<circle cx="%.1f" cy="%.1f" r="15"/>' % p
                      for p in ((cx - 14, cy + 8), (cx + 14, cy + 8), (cx, cy - 14)))
    return outlined(berries, "#6750C4", None, 6) + '  <g fill="#C4B5FF">' + "".join(
        '<circle cx="%.1f" cy="%.1f" r="4"/>' % p for p in ((cx - 18, cy + 4), (cx + 10, cy + 4),
                                                            (cx - 4, cy - 18))) + "</g>\n"


def bottle(name, fill, shade, light):
    w, h = 1.2 * PPU, 2.0 * PPU
    cx = w / 2
    glass = ('<path d="M%.1f 44 L%.1f 44 L%.1f 90 Q%.1f 104 %.1f 140 L%.1f 230 Q%.1f 246 %.1f 246 '
             'L%.1f 246 Q%.1f 246 %.1f 230 L%.1f 140 Q%.1f 104 %.1f 90 Z"/>' % (
                 cx - 20, cx + 20, cx + 20, cx + 62, cx + 64, cx + 64, cx + 62, cx + 46,
                 cx - 46, cx - 62, cx - 64, cx - 64, cx - 62, cx - 20))
    syrup = ('<path d="M%.1f 118 Q%.1f 128 %.1f 140 L%.1f 228 Q%.1f 236 %.1f 236 L%.1f 236 '
             'Q%.1f 236 %.1f 228 L%.1f 140 Q%.1f 128 %.1f 118 Z"/>' % (
                 cx - 40, cx - 52, cx - 52, cx - 52, cx - 50, cx - 40, cx + 40, cx + 50, cx + 52,
                 cx + 52, cx + 52, cx + 40))
    s = outlined(glass, "#EAF6FF", "#7F8C99", 12, 'fill-opacity="0.9"')
    s += '  <g fill="%s" fill-opacity="0.85">%s</g>\n' % (fill, syrup)
    s += '  <rect x="%.1f" y="126" width="12" height="96" rx="6" fill="%s"/>\n' % (cx - 44, light)
    s += outlined('<rect x="%.1f" y="14" width="48" height="36" rx="12"/>' % (cx - 24), WOOD, None, 10)
    s += outlined('<rect x="%.1f" y="150" width="92" height="70" rx="22"/>' % (cx - 46), CREAM, shade, 8)
    s += fruit(name, cx, 185)
    svg("bottle-" + name, 1.2, 2.0, s, "The %s flavour bottle: %s jelly syrup, a cork, a label "
        "with the fruit." % (name, name))


def drop():
    s = outlined('<path d="M32 6 Q52 34 52 42 A20 20 0 0 1 12 42 Q12 34 32 6 Z"/>', "#FFFFFF",
                 "#D7DEE6", 6)
    svg("drop", 0.5, 0.5, s, "A drop of syrup (white: the pour tints it the bottle's colour).")


def panel():
    w, h = 3.6 * PPU, 5.8 * PPU
    s = outlined('<rect x="14" y="14" width="%d" height="%d" rx="56"/>' % (w - 28, h - 28), "#FFF3D6",
                 "#C98F4E", 14)
    s += outlined('<rect x="40" y="%d" width="%d" height="22" rx="11"/>' % (h / 2 + 6, w - 80), WOOD,
                  None, 8)
    s += outlined('<rect x="40" y="%d" width="%d" height="22" rx="11"/>' % (h - 70, w - 80), WOOD,
                  None, 8)
    svg("panel", 3.6, 5.8, s, "The board the four flavour bottles stand on: two shelves.")


def main():
    kitchen()
    stove()
    knob()
    fire(0)
    fire(1)
    pot_back()
    pot_front()
    layers()
    jug()
    stream()
    spoon(False)
    spoon(True)
    for f in FLAVOURS:
        bottle(*f)
    drop()
    panel()


if __name__ == "__main__":
    main()
    # The backgrounds bleed past the 16:9 frame, for tablets and long phones.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bleed  # noqa: E402
    for n in ("jellymaking/kitchen",):
        bleed.bleed_file(os.path.join(ROOT, "assets", "art", n + ".svg"))
