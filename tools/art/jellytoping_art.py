#!/usr/bin/env python3
"""Draws the pictures of the jelly-cake decoration room.

Writes assets/art/jellytoping/*.svg. The build does not run this script: the SVGs it writes are
kept in the repository, and this is how they were made. Run it from anywhere:

    python3 tools/art/jellytoping_art.py

The jellies (one per mould and flavour, plus a striped and a two-layer one per mould) and the
creams (four per mould) share one frame, 4.6 x 4.2 world units at 128 px a unit, centred on the
jelly, so that a cream laid on a jelly of the same mould sits exactly on its top.
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "jellytoping")

# The jelly frame in pixels; y goes down. The jelly stands on y = FLOOR.
W, H = 590, 540
CX, FLOOR = 295, 500

FLAVOURS = [  # name, fill, shade, light
    ("strawberry", "#F2547A", "#C93A5E", "#FF9AB3"),
    ("orange", "#FFA23A", "#E07B12", "#FFD08A"),
    ("lime", "#7CCF5B", "#4FA63A", "#BDEB9F"),
    ("blueberry", "#8E74E8", "#6750C4", "#C4B5FF"),
]
MOULDS = ["round", "heart", "star"]
CREAMS = [  # fill, outline
    ("#FFF3D6", "#8C8676"),  # vanilla
    ("#FF7A9A", "#8C4355"),  # strawberry
    ("#8B5A3C", "#4C3121"),  # chocolate
    ("#7FE0C1", "#467B6A"),  # mint
]
METAL, METAL_LINE = "#C9D3DC", "#8C99A6"


def dk(c, f=0.55):
    r, g, b = int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)
    return "#%02X%02X%02X" % (round(r * f), round(g * f), round(b * f))


def svg(name, w, h, comment, body, view=None):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n'
                % (w, h, view or "0 0 %d %d" % (w, h)))
        f.write("  <!-- %s -->\n" % comment)
        for line in body:
            f.write("  " + line + "\n")
        f.write("</svg>\n")


def pts(p):
    return " ".join("%.1f %.1f" % q for q in p)


# ------------------------------------------------------------------------------------------------
# The three mould outlines, in the jelly frame.

def round_outline():
    """A fluted dome: a wide foot, steep sides, a rounded top."""
    return ("M 60 %d L 530 %d Q 548 %d 540 %d C 528 330 500 190 430 120 "
            "C 380 72 210 72 160 120 C 90 190 62 330 50 %d Q 42 %d 60 %d Z"
            % (FLOOR, FLOOR, FLOOR, FLOOR - 22, FLOOR - 22, FLOOR, FLOOR))


def round_flutes():
    """The vertical flutes of the dome, as lines from the foot to the top."""
    out = []
    for x in (130, 212, 295, 378, 460):
        top = 96 if x == 295 else 110 + abs(x - 295) * 0.35
        bend = (x - 295) * 0.25
        out.append("M %.1f %d Q %.1f %.1f %.1f %.1f" % (x, FLOOR - 8, x + bend, 300,
                                                         295 + (x - 295) * 0.55, top))
    return out


def heart_outline():
    """A heart seen from the front, standing on its point cut flat."""
    return ("M 240 %d L 350 %d C 440 420 560 320 545 200 C 535 110 450 60 380 86 "
            "C 340 100 310 130 295 160 C 280 130 250 100 210 86 C 140 60 55 110 45 200 "
            "C 30 320 150 420 240 %d Z" % (FLOOR, FLOOR, FLOOR))


def star_points():
    cx, cy, ro, ri = CX, 288, 262, 118
    out = []
    for k in range(10):
        a = math.radians(-90 + 36 * k)
        r = ro if k % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def star_outline():
    """A five-pointed star with rounded points (each point is cut by a curve through it)."""
    p = star_points()
    d = []
    n = len(p)
    for k in range(n):
        a, b, c = p[k - 1], p[k], p[(k + 1) % n]
        t = 0.16 if k % 2 == 0 else 0.10
        s = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        e = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d.append(("M" if k == 0 else "L") + " %.1f %.1f Q %.1f %.1f %.1f %.1f" % (s + b + e))
    return " ".join(d) + " Z"


OUTLINES = {"round": round_outline, "heart": heart_outline, "star": star_outline}

# Where the top of each mould is (the stretch the cream lies along), as a path of the top edge
# and the y below which the cream ends.
HIGHLIGHT = {
    "round": "M 150 230 C 170 170 200 140 240 122",
    "heart": "M 95 230 C 85 160 130 112 190 112",
    "star": "M 250 150 L 278 80",
}


def jelly_body(mould, layers):
    """The jelly of a mould: `layers` is a list of (fill, shade, light, from_y, to_y) bands from
    the top down; the outline and the gloss take the shade and light of the first band."""
    outline = OUTLINES[mould]()
    clip = "clip-%s" % mould
    body = ['<defs><clipPath id="%s"><path d="%s"/></clipPath></defs>' % (clip, outline),
            '<path d="%s" transform="translate(0 10)" fill="%s" fill-opacity="0.25"/>'
            % (outline, dk(layers[-1][1]))]
    body.append('<g clip-path="url(#%s)">' % clip)
    for fill, shade, light, y0, y1 in layers:
        body.append('  <rect x="0" y="%d" width="%d" height="%d" fill="%s" fill-opacity="0.85"/>'
                    % (y0, W, y1 - y0, fill))
    for fill, shade, light, y0, y1 in layers[1:]:
        body.append('  <path d="M 0 %d Q 150 %d 295 %d T %d %d" fill="none" stroke="%s" '
                    'stroke-width="6" stroke-opacity="0.7"/>' % (y0, y0 - 14, y0, W, y0, shade))
    if mould == "round":
        for d in round_flutes():
            body.append('  <path d="%s" fill="none" stroke="%s" stroke-width="8" '
                        'stroke-linecap="round" stroke-opacity="0.55"/>' % (d, layers[0][1]))
    # A soft lighter stripe down the left side: the gloss.
    body.append('  <path d="M 120 470 C 100 380 110 280 150 200" fill="none" stroke="%s" '
                'stroke-width="26" stroke-linecap="round" stroke-opacity="0.55"/>' % layers[0][2])
    body.append('</g>')
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
                % (outline, layers[0][1]))
    body.append('<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="12" '
                'stroke-linecap="round" stroke-opacity="0.8"/>' % HIGHLIGHT[mould])
    return body


def jellies():
    for mould in MOULDS:
        for name, fill, shade, light in FLAVOURS:
            svg("jelly-%s-%s" % (mould, name), W, H,
                "A %s jelly in the %s mould's shape, turned out on the plate: translucent, "
                "glossy, outlined in its shade." % (name, mould),
                jelly_body(mould, [(fill, shade, light, 0, H)]))
        bands = [(f[1], f[2], f[3]) for f in FLAVOURS]
        step = (FLOOR - 60) // 4
        striped = [bands[k] + (60 + k * step if k else 0, 60 + (k + 1) * step if k < 3 else H)
                   for k in range(4)]
        svg("jelly-%s-stripes" % mould, W, H,
            "A jelly of four layers (strawberry, orange, lime, blueberry) in the %s mould's "
            "shape." % mould, jelly_body(mould, striped))
        svg("jelly-%s-duo" % mould, W, H,
            "A jelly of two layers (blueberry over orange) in the %s mould's shape." % mould,
            jelly_body(mould, [bands[3] + (0, 290), bands[1] + (290, H)]))


# ------------------------------------------------------------------------------------------------
# The creams: a cap along the top of each mould, with drips down its sides and a swirl on top.

CREAM_CAPS = {
    "round": ("M 96 230 C 120 150 190 92 295 92 C 400 92 470 150 494 230 "
              "Q 470 262 446 236 Q 420 290 392 240 Q 350 270 320 244 Q 295 300 268 244 "
              "Q 236 270 200 240 Q 172 290 146 236 Q 120 262 96 230 Z", (295, 70)),
    "heart": ("M 48 210 C 50 120 130 70 210 88 C 250 98 280 126 295 160 "
              "C 310 126 340 98 380 88 C 460 70 540 120 542 210 "
              "Q 516 240 492 212 Q 466 262 440 214 Q 410 236 380 200 Q 340 226 318 200 "
              "Q 295 250 272 200 Q 250 226 210 200 Q 180 236 150 214 Q 124 262 98 212 "
              "Q 74 240 48 210 Z", (210, 66)),
}


def star_cap():
    """The star's top point and its two upper arms, cream-covered to the inner corners."""
    p = star_points()
    up, ir, il = p[0], p[1], p[9]
    return ("M %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q 320 250 300 232 Q 295 280 270 234 "
            "Q 262 250 %.1f %.1f Z" % (il[0] - 40, il[1] + 8, up[0], up[1] - 40, ir[0] + 40,
                                       ir[1] + 8, ir[0] + 40, ir[1] + 8, il[0] - 40, il[1] + 8),
            (up[0], up[1] + 40))


def cream_body(mould, fill, line):
    d, top = star_cap() if mould == "star" else CREAM_CAPS[mould]
    x, y = top
    body = ['<path d="%s" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
            % (d, fill, line)]
    # A piped swirl: three stacked round blobs and a cherry.
    for k, (r, dy) in enumerate(((34, 40), (26, 18), (18, 0))):
        body.append('<ellipse cx="%.1f" cy="%.1f" rx="%d" ry="%d" fill="%s" stroke="%s" '
                    'stroke-width="6"/>' % (x, y + dy, r + 10, r, fill, line))
    body.append('<circle cx="%.1f" cy="%.1f" r="16" fill="#FF4F79" stroke="#8C2B43" '
                'stroke-width="6"/>' % (x, y - 22))
    body.append('<path d="M %.1f %.1f q 6 -22 22 -30" fill="none" stroke="#5E3A26" '
                'stroke-width="5" stroke-linecap="round"/>' % (x + 2, y - 36))
    body.append('<path d="M %.1f %.1f q 12 -10 24 -10" fill="none" stroke="#FFFFFF" '
                'stroke-width="8" stroke-linecap="round" stroke-opacity="0.7"/>' % (x - 30, y + 30))
    return body


def creams():
    names = ["vanilla", "strawberry", "chocolate", "mint"]
    for mould in MOULDS:
        for k, (fill, line) in enumerate(CREAMS):
            svg("cream-%s-%d" % (mould, k + 1), W, H,
                "%s cream on the top of the %s mould's jelly, with drips and a cherry."
                % (names[k].capitalize(), mould), cream_body(mould, fill, line))


# ------------------------------------------------------------------------------------------------
# Panel headings: the mould in silver (shapes) and the mould with cream on it (creams).

def titles():
    for mould in MOULDS:
        outline = OUTLINES[mould]()
        mould_body = [
            '<path d="%s" fill="%s" stroke="%s" stroke-width="14" stroke-linejoin="round"/>'
            % (outline, METAL, METAL_LINE),
            '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="18" stroke-linecap="round"/>'
            % HIGHLIGHT[mould]]
        if mould == "round":
            mould_body += ['<path d="%s" fill="none" stroke="%s" stroke-width="10" '
                           'stroke-linecap="round"/>' % (d, METAL_LINE) for d in round_flutes()]
        svg("title-shapes-%s" % mould, 295, 270, "The %s mould in silver, heading the jelly "
            "panel." % mould, mould_body, view="0 0 %d %d" % (W, H))
        cream = cream_body(mould, CREAMS[0][0], CREAMS[0][1])
        svg("title-cream-%s" % mould, 295, 270, "The %s mould's outline with vanilla cream on "
            "its top, heading the cream panel." % mould,
            ['<path d="%s" fill="#FFFFFF" fill-opacity="0.6" stroke="%s" stroke-width="14" '
             'stroke-linejoin="round" stroke-dasharray="28 22"/>' % (outline, METAL_LINE)] + cream,
            view="0 0 %d %d" % (W, H))


# ------------------------------------------------------------------------------------------------
# The panel row's round buttons: a jelly, a cream swirl, a sprinkle shaker.

def tab(name, comment, inner):
    ring = "#3CC3A0"
    body = ['<circle cx="112" cy="118" r="100" fill="%s" fill-opacity="0.25"/>' % dk(ring),
            '<circle cx="112" cy="112" r="100" fill="%s" stroke="%s" stroke-width="12"/>'
            % (ring, dk(ring)),
            '<circle cx="112" cy="112" r="80" fill="#FFF8EE" stroke="%s" stroke-width="8"/>'
            % dk(ring)] + inner
    svg(name, 224, 224, comment, body)


def tabs():
    s = 0.27
    tab("tab-shapes", "The panel row's jelly button: a wobbly pink jelly.",
        ['<g transform="translate(%.1f %.1f) scale(%.2f)">' % (112 - CX * s, 112 - 300 * s, s)]
        + ["  " + b for b in jelly_body("round", [FLAVOURS[0][1:] + (0, H)])] + ["</g>"])
    tab("tab-cream", "The panel row's cream button: a swirl of cream with a cherry.",
        ['<g transform="translate(%.1f %.1f) scale(1.1)">' % (112 - 295 * 1.1, 112 - 62 * 1.1)]
        + ["  " + b for b in cream_body("round", CREAMS[0][0], CREAMS[0][1])[1:]] + ["</g>"])
    tab("tab-sprinkles", "The panel row's sprinkle button: a shaker and coloured sprinkles.",
        ['<rect x="86" y="86" width="52" height="80" rx="16" fill="#FF4F79" stroke="#8C2B43" '
         'stroke-width="8"/>',
         '<path d="M 90 88 L 92 56 Q 112 44 132 56 L 134 88 Z" fill="#FFF8EE" stroke="#8C8883" '
         'stroke-width="8" stroke-linejoin="round"/>'] +
        ['<rect x="%d" y="%d" width="22" height="8" rx="4" fill="%s" transform="rotate(%d %d %d)"/>'
         % (x, y, c, r, x, y) for x, y, c, r in ((60, 150, "#FFCE54", 30), (150, 140, "#3CC3A0", -40),
                                                  (66, 100, "#B89CFF", -20), (156, 96, "#FF6B6B", 50))])


# ------------------------------------------------------------------------------------------------
# The room: a mint wall with bubbles, a shelf line, a wooden table; 22 x 10 units at half size.

def background():
    body = ['<rect width="2816" height="1280" fill="#C9F2D9"/>']
    bubbles = []
    for k in range(40):
        x = (k * 331) % 2816
        y = 60 + (k * 197) % 760
        r = 14 + (k * 7) % 30
        bubbles.append('<circle cx="%d" cy="%d" r="%d"/>' % (x, y, r))
    body.append('<g fill="#FFFFFF" fill-opacity="0.45">%s</g>' % "".join(bubbles))
    body.append('<path d="M 0 330 Q 1408 300 2816 330" fill="none" stroke="#7FE0C1" '
                'stroke-width="18" stroke-opacity="0.6"/>')
    for k in range(12):
        x = 120 + k * 240
        body.append('<path d="M %d 318 L %d 380 L %d 318 Z" fill="%s" stroke="%s" stroke-width="6" '
                    'stroke-linejoin="round"/>' % (x - 50, x, x + 50, FLAVOURS[k % 4][1],
                                                   FLAVOURS[k % 4][2]))
    body.append('<rect x="0" y="930" width="2816" height="350" fill="#E9B872"/>')
    body.append('<rect x="0" y="930" width="2816" height="40" fill="#F9E0A8"/>')
    body.append('<path d="M 0 968 L 2816 968" stroke="#80653E" stroke-width="8"/>')
    for x in range(180, 2816, 420):
        body.append('<path d="M %d 1010 Q %d 1120 %d 1260" fill="none" stroke="#B98B4F" '
                    'stroke-width="8" stroke-linecap="round" stroke-opacity="0.6"/>'
                    % (x, x + 30, x - 20))
    svg("background", 1408, 640, "The jelly room: a mint wall with soap-bubble dots and "
        "jelly-coloured bunting over a wooden table. 22 x 10 world units, stored at half size.",
        body, view="0 0 2816 1280")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    jellies()
    creams()
    titles()
    tabs()
    background()
    # The background bleeds past the 16:9 frame, for tablets and long phones.
    import sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import bleed  # noqa: E402
    bleed.bleed_file(os.path.join(OUT, "background.svg"))
