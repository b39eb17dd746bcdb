#!/usr/bin/env python3
"""Gives a background picture a bleed: the art is mirrored out past its edges, so that a screen of
another shape than the one it was drawn for (a 4:3 tablet shows more above and below, a 20:9 phone
more at the sides) still sees wall, floor and table instead of a bar.

    tools/art/bleed.py [--sides L,T,R,B] [--world-height H] FILE.svg ...

The sides are in world units (default 2 on every side); the picture is H world units high
(default 10, a background's height), which gives the viewBox units per world unit. A file already bled is left alone, so the tool may run again after its art generator.
The picture keeps its pixels per world unit: a 22 x 10 background becomes 26 x 14, and the scene
draws it at that size.
"""
import argparse
import re
import sys

MARK = "<!-- bleed:"


def attr(tag, name):
    m = re.search(r'\s%s="([^"]*)"' % name, tag)
    return m.group(1) if m else None


def num(text):
    return float(re.match(r"[-+0-9.eE]+", text).group(0))


def fmt(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def bleed(svg, sides, world_height=10):
    if MARK in svg:
        return None
    open_tag = re.search(r"<svg\b[^>]*>", svg)
    close = svg.rfind("</svg>")
    if not open_tag or close < 0:
        raise ValueError("no <svg> element")
    tag = open_tag.group(0)
    vb = attr(tag, "viewBox")
    if not vb:
        raise ValueError("the <svg> has no viewBox")
    x0, y0, vw, vh = (float(v) for v in vb.replace(",", " ").split())
    width, height = num(attr(tag, "width")), num(attr(tag, "height"))
    unit = vh / world_height  # viewBox units per world unit
    left, top, right, bottom = (s * unit for s in sides)
    x1, y1 = x0 + vw, y0 + vh
    nw, nh = vw + left + right, vh + top + bottom
    body = svg[open_tag.end():close]

    def mirror(mx, my, ox, oy, clip):
        cx, cy, cw, ch = clip
        if cw <= 0 or ch <= 0:
            return "", ""
        cid = "bleed-%d" % len(clips)
        clips.append(
            '<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>'
            % (cid, fmt(cx), fmt(cy), fmt(cw), fmt(ch)))
        return cid, ('<g clip-path="url(#%s)"><use href="#bleed-art" '
                     'transform="matrix(%d 0 0 %d %s %s)"/></g>' % (cid, mx, my, fmt(ox), fmt(oy)))

    clips, uses = [], []
    # The four strips beside the edges and the four corners, each the art mirrored across the
    # nearest edge (a corner across both). The art itself is clipped to its own box: whatever it
    # drew past its edges (a table's outline just outside) would show as a seam.
    spans_x = [(-1, x0 - left, left, 2 * x0), (1, x0, vw, 0), (-1, x1, right, 2 * x1)]
    spans_y = [(-1, y0 - top, top, 2 * y0), (1, y0, vh, 0), (-1, y1, bottom, 2 * y1)]
    for sx, cx, cw, ox in spans_x:
        for sy, cy, ch, oy in spans_y:
            if sx == 1 and sy == 1:
                continue  # the art itself
            _, use = mirror(sx, sy, ox, oy, (cx, cy, cw, ch))
            if use:
                uses.append(use)
    new_tag = tag
    new_tag = re.sub(r'\swidth="[^"]*"', ' width="%s"' % fmt(width * nw / vw), new_tag, count=1)
    new_tag = re.sub(r'\sheight="[^"]*"', ' height="%s"' % fmt(height * nh / vh), new_tag, count=1)
    new_tag = re.sub(r'\sviewBox="[^"]*"',
                     ' viewBox="%s %s %s %s"' % (fmt(x0 - left), fmt(y0 - top), fmt(nw), fmt(nh)),
                     new_tag, count=1)
    head = svg[:open_tag.start()]
    return (head + new_tag + "\n"
            + "  %s %s world units mirrored out past the left, top, right and bottom edges "
              "(tools/art/bleed.py) -->\n" % (MARK, ",".join(fmt(s) for s in sides))
            + "  <defs>\n    <g id=\"bleed-art\">" + body + "</g>\n    "
            + "\n    ".join(clips)
            + '\n    <clipPath id="bleed-own"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>'
            % (fmt(x0), fmt(y0), fmt(vw), fmt(vh))
            + "\n  </defs>\n  "
            + "\n  ".join(uses) + "\n  <g clip-path=\"url(#bleed-own)\"><use href=\"#bleed-art\"/></g>\n</svg>\n")


def bleed_file(path, sides=(2, 2, 2, 2), world_height=10):
    with open(path) as f:
        svg = f.read()
    out = bleed(svg, sides, world_height)
    if out is None:
        return False
    with open(path, "w") as f:
        f.write(out)
    return True


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--sides", default="2,2,2,2", help="L,T,R,B in world units")
    p.add_argument("--world-height", type=float, default=10, help="the picture's height")
    p.add_argument("files", nargs="+")
    a = p.parse_args()
    sides = tuple(float(v) for v in a.sides.split(","))
    if len(sides) != 4 or any(s < 0 for s in sides):
        p.error("--sides needs four numbers from 0 up")
    for path in a.files:
        try:
            print(("bled " if bleed_file(path, sides, a.world_height) else "already bled ") + path)
        except (OSError, ValueError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
