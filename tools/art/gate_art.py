#!/usr/bin/env python3
"""Draws the pictures of the adult's question (the parental gate).

Writes assets/art/gate/*.svg. The build does not run this script: the SVGs it writes are kept in
the repository, and this is how they were made. Run it from anywhere:

    python3 tools/art/gate_art.py

The gate spells its question out in capital letters ("SEVEN TWO FIVE") and takes the answer on a
keypad of digits. Letters and digits are round strokes on a cell 100 units high, in the game's
shape-letter style (the title, "Eat it"): a soft shadow, a dark outline, the stroke. They are drawn
white with a grey outline, so that the gate tints them: a white stroke tinted with a colour shows
that colour, and the grey outline (white darkened by 45 %) shows the colour darkened by 45 %, the
house outline. The key and the disc are tinted the same way.

NOTE: shell/ParentalGate.cpp keeps the width of every glyph (the numbers below) to lay the words
out; tests/scenes checks the pictures against it. Change both together.
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "gate")

WHITE = "#FFFFFF"
OUTLINE = "#8C8C8C"  # white darkened by 45 %
SHADOW = "#5E3A26"   # chocolate, at a quarter

# Glyphs as strokes on a cell `width` x 100 (y down); the stroke keeps about 8 from the cell's
# sides. Only the letters of the number words are drawn.
LETTERS = {
    "E": ("M54,6 L12,6 L12,94 L54,94 M12,50 L46,50", 64),
    "F": ("M52,6 L12,6 L12,94 M12,50 L44,50", 60),
    "G": ("M66,20 C60,9 50,4 39,4 C19,4 8,24 8,50 C8,77 20,96 40,96 C56,96 68,86 68,68 L68,56 "
          "L44,56", 76),
    "H": ("M12,4 L12,96 M58,4 L58,96 M12,50 L58,50", 70),
    "I": ("M14,4 L14,96", 28),
    "N": ("M12,96 L12,4 L60,96 L60,4", 72),
    "O": ("M41,4 C20,4 8,24 8,50 C8,76 20,96 41,96 C62,96 74,76 74,50 C74,24 62,4 41,4 Z", 82),
    "R": ("M12,96 L12,5 L34,5 C64,5 64,53 34,53 L12,53 M36,53 L60,96", 68),
    "S": ("M54,17 C48,8 40,4 31,4 C17,4 8,13 8,26 C8,40 20,45 32,49 C46,53 56,60 56,74 "
          "C56,88 46,96 31,96 C20,96 12,92 7,83", 64),
    "T": ("M6,6 L62,6 M34,6 L34,96", 68),
    "U": ("M12,4 L12,64 C12,85 23,96 36,96 C49,96 60,85 60,64 L60,4", 72),
    "V": ("M6,4 L37,96 L68,4", 74),
    "W": ("M6,4 L26,96 L50,28 L74,96 L94,4", 100),
    "X": ("M8,4 L62,96 M62,4 L8,96", 70),
    "Z": ("M8,6 L58,6 L8,94 L58,94", 66),
}

DIGITS = {
    "0": ("M33,4 C15,4 8,26 8,50 C8,74 15,96 33,96 C51,96 58,74 58,50 C58,26 51,4 33,4 Z", 66),
    "1": ("M10,24 L30,6 L30,96", 48),
    "2": ("M9,25 C11,11 21,4 32,4 C46,4 55,14 55,28 C55,45 41,57 9,94 L57,94", 66),
    "3": ("M9,15 C15,7 23,4 31,4 C45,4 53,13 53,26 C53,39 44,48 28,48 C46,48 56,58 56,72 "
          "C56,87 45,96 31,96 C21,96 13,92 8,84", 66),
    "4": ("M46,96 L46,6 L8,68 L60,68", 68),
    "5": ("M53,6 L16,6 L12,46 C19,41 26,39 33,39 C47,39 56,51 56,67 C56,85 45,96 31,96 "
          "C21,96 13,92 8,84", 66),
    "6": ("M50,10 C45,6 39,4 34,4 C16,4 8,29 8,59 C8,83 18,96 33,96 C48,96 57,84 57,68 "
          "C57,52 48,42 34,42 C22,42 12,50 9,60", 66),
    "7": ("M8,6 L56,6 L26,96", 64),
    "8": ("M33,48 C19,48 12,40 12,27 C12,13 21,4 33,4 C45,4 54,13 54,27 C54,40 47,48 33,48 "
          "C17,48 9,58 9,72 C9,87 20,96 33,96 C46,96 57,87 57,72 C57,58 49,48 33,48 Z", 66),
    "9": ("M16,90 C21,94 27,96 32,96 C50,96 58,71 58,41 C58,17 48,4 33,4 C18,4 9,16 9,32 "
          "C9,48 18,58 32,58 C44,58 54,50 57,40", 66),
}

CELL_H = 100
PAD = 14         # room round the cell for the outline and the shadow
STROKE = 13      # the white stroke
RING = 20        # the outline under it
SHADOW_DY = 4
SCALE = 1.5      # source pixels per cell unit (a cell is 150 px high)


def svg(w_px, h_px, viewbox, comment, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">\n'
            '  <!-- %s -->\n  %s\n</svg>\n' % (w_px, h_px, viewbox, comment, "\n  ".join(body)))


def write(name, text):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".svg")
    with open(path, "w") as f:
        f.write(text)
    print(os.path.relpath(path, ROOT))


def glyph(name, d, width, what):
    w, h = width + 2 * PAD, CELL_H + 2 * PAD
    g = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    body = [
        '<path d="%s" %s stroke="%s" stroke-opacity="0.25" stroke-width="%d" '
        'transform="translate(0 %d)"/>' % (d, g, SHADOW, RING, SHADOW_DY),
        '<path d="%s" %s stroke="%s" stroke-width="%d"/>' % (d, g, OUTLINE, RING),
        '<path d="%s" %s stroke="%s" stroke-width="%d"/>' % (d, g, WHITE, STROKE),
    ]
    write(name, svg(round(w * SCALE), round(h * SCALE), "%d %d %d %d" % (-PAD, -PAD, w, h),
                    what + " of the adult's question, a round stroke to be tinted.", body))


def draw_key():
    # A rounded square key: white face, grey outline, a soft shadow under it.
    s = 192
    body = ['<rect x="14" y="22" width="164" height="160" rx="40" fill="%s" fill-opacity="0.3"/>'
            % OUTLINE,
            '<rect x="14" y="12" width="164" height="160" rx="40" fill="%s" stroke="%s" '
            'stroke-width="10" paint-order="stroke"/>' % (WHITE, OUTLINE)]
    write("key", svg(s, s, "0 0 %d %d" % (s, s),
                     "A key of the adult's question: a rounded square to be tinted.", body))


def draw_disc():
    s = 128
    body = ['<circle cx="64" cy="64" r="64" fill="%s"/>' % WHITE]
    write("disc", svg(s, s, "0 0 %d %d" % (s, s),
                      "A plain white disc (rounded corners, dots), to be tinted.", body))


def draw_close():
    # The way back: a strawberry disc with a white cross, as the house ads' close button.
    s = 192
    body = ['<ellipse cx="96" cy="102" rx="80" ry="78" fill="#8C4355" fill-opacity="0.3"/>',
            '<circle cx="96" cy="94" r="80" fill="#FF7A9A" stroke="#8C4355" stroke-width="12" '
            'paint-order="stroke"/>',
            '<path d="M50 60 Q62 34 92 28" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" '
            'stroke-width="10" stroke-linecap="round"/>',
            '<path d="M64 62 L128 126 M128 62 L64 126" fill="none" stroke="#FFFFFF" '
            'stroke-width="22" stroke-linecap="round"/>']
    write("close", svg(s, s, "0 0 %d %d" % (s, s),
                       "The close button of the adult's question: a strawberry disc with a "
                       "white cross.", body))


def main():
    for ch, (d, w) in sorted(LETTERS.items()):
        glyph("letter-" + ch.lower(), d, w, "The capital letter " + ch)
    for ch, (d, w) in sorted(DIGITS.items()):
        glyph("digit-" + ch, d, w, "The digit " + ch)
    draw_key()
    draw_disc()
    draw_close()


if __name__ == "__main__":
    main()
