#!/usr/bin/env python3
"""Writes the painting sources (art/painting/*.svg, rendered to resource/ by
tools/art/render.sh): the sketchpad's pen and brush stamps and the gallery's
background, frame, tabs, buttons, coin frame and page dots.

Stamps are white shapes on transparency: the program tints them with the
line's colour and scales them by the line's size. Pencil stamps (types 1-21)
are small and firm, brush stamps (101-121) larger and soft; within each set
the shape changes every seven types (round, soft, grainy) and the size grows
within the seven."""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, width, height, body, defs=""):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n')
        if defs:
            out.write(f"<defs>{defs}</defs>\n")
        out.write(f"{body}\n</svg>\n")


def stamp(name, diameter, kind, seed):
    size = diameter + 2
    c = size / 2
    r = diameter / 2
    if kind == 0:  # round and firm
        write(name, size, size, f'<circle cx="{c}" cy="{c}" r="{r}" fill="#fff"/>')
    elif kind == 1:  # soft edge
        defs = (f'<radialGradient id="g"><stop offset="0" stop-color="#fff" stop-opacity="1"/>'
                f'<stop offset="0.55" stop-color="#fff" stop-opacity="0.8"/>'
                f'<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
        write(name, size, size, f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#g)"/>', defs)
    else:  # grainy, like chalk or a dry brush
        rnd = random.Random(seed)
        dots = []
        for _ in range(int(diameter * 2.5)):
            a = rnd.uniform(0, 2 * math.pi)
            d = r * math.sqrt(rnd.uniform(0, 1)) * 0.85
            dots.append(f'<circle cx="{c + d * math.cos(a):.2f}" cy="{c + d * math.sin(a):.2f}" '
                        f'r="{max(0.6, diameter / 12):.2f}" fill="#fff" opacity="{rnd.uniform(0.6, 1):.2f}"/>')
        write(name, size, size, f'<circle cx="{c}" cy="{c}" r="{r * 0.55}" fill="#fff" opacity="0.5"/>' + "".join(dots))


def stamps():
    for i in range(21):
        kind, step = divmod(i, 7)
        stamp(f"PH_StepDraw_Sketchpad_Brush_Type{i + 1}", 8 + step * 3, kind, i)
        stamp(f"PH_StepDraw_Sketchpad_Brush_Type{101 + i}", 24 + step * 8, kind, 100 + i)


def pen():
    # A pencil lying from the lower left (its point, the anchor 0.2, 0.1)
    # to the upper right; the point alone is a second picture the program
    # tints with the colour being drawn.
    w = h = 96
    tip_x, tip_y = w * 0.2, h * 0.9
    body = (f'<g transform="rotate(-45 {tip_x} {tip_y})">'
            f'<rect x="{tip_x + 22}" y="{tip_y - 9}" width="68" height="18" rx="3" fill="#f7b731" stroke="#b9770e" stroke-width="2"/>'
            f'<rect x="{tip_x + 78}" y="{tip_y - 9}" width="12" height="18" rx="3" fill="#ff8fa3" stroke="#c9566e" stroke-width="2"/>'
            f'<rect x="{tip_x + 72}" y="{tip_y - 9}" width="6" height="18" fill="#c0c0c0"/>'
            f'<path d="M{tip_x + 22} {tip_y - 9} L{tip_x} {tip_y} L{tip_x + 22} {tip_y + 9} Z" fill="#f5deb3" stroke="#b9770e" stroke-width="2"/>'
            f'</g>')
    write("PH_StepDraw_Sketchpad_pen", w, h, body)
    tip = (f'<g transform="rotate(-45 {tip_x} {tip_y})">'
           f'<path d="M{tip_x + 8} {tip_y - 3.3} L{tip_x} {tip_y} L{tip_x + 8} {tip_y + 3.3} Z" fill="#fff"/></g>')
    write("PH_StepDraw_Sketchpad_pen0", w, h, tip)


def gallery():
    W, H = 1366, 768
    defs = ('<linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fdf1d6"/>'
            '<stop offset="1" stop-color="#f6dfb0"/></linearGradient>')
    body = [f'<rect width="{W}" height="{H}" fill="url(#wall)"/>',
            f'<rect y="0" width="{W}" height="70" fill="#8ecae6"/>',
            f'<rect y="66" width="{W}" height="8" fill="#6aaed6"/>',
            f'<rect y="{H - 60}" width="{W}" height="60" fill="#c98d5a"/>',
            f'<rect y="{H - 64}" width="{W}" height="6" fill="#b07848"/>']
    # A few paint dabs on the wall, away from the frames.
    for x, y, col in ((40, 400, "#ff6b6b"), (1320, 420, "#51cf66"), (60, 620, "#339af0"), (1300, 640, "#fcc419")):
        body.append(f'<circle cx="{x}" cy="{y}" r="14" fill="{col}" opacity="0.55"/>')
    write("PH_StepDraw_Gallery_bg", W, H, "".join(body), defs)

    fw, fh = 292, 227
    defs = ('<linearGradient id="wood" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#e0a458"/>'
            '<stop offset="1" stop-color="#a8682a"/></linearGradient>')
    write("PH_StepDraw_Gallery_Frame", fw + 6, fh + 6,
          f'<rect x="5" y="6" width="{fw}" height="{fh}" rx="10" fill="#000" opacity="0.18"/>'
          f'<rect x="1" y="1" width="{fw}" height="{fh}" rx="10" fill="url(#wood)" stroke="#7a4a1c" stroke-width="2"/>'
          f'<rect x="13" y="13" width="{fw - 24}" height="{fh - 24}" fill="#fff" stroke="#7a4a1c" stroke-width="2"/>', defs)

    tw, th = 124, 60
    for name, fill, edge in (("PH_StepDraw_Gallery_tab", "#a5d8ff", "#4dabf7"),
                             ("PH_StepDraw_Gallery_tab-focus", "#ffd43b", "#f59f00")):
        write(name, tw, th, f'<path d="M2 0 H{tw - 2} V{th - 14} Q{tw - 2} {th - 2} {tw - 14} {th - 2} H14 '
                            f'Q2 {th - 2} 2 {th - 14} Z" fill="{fill}" stroke="{edge}" stroke-width="3"/>')

    for name, fill in (("PH_StepDraw_Gallery_add", "#51cf66"), ("PH_StepDraw_Gallery_add-focus", "#2f9e44")):
        write(name, 64, 64, f'<circle cx="33" cy="34" r="29" fill="#000" opacity="0.15"/>'
                            f'<circle cx="32" cy="32" r="29" fill="{fill}" stroke="#fff" stroke-width="4"/>'
                            f'<rect x="28" y="16" width="8" height="32" rx="3" fill="#fff"/>'
                            f'<rect x="16" y="28" width="32" height="8" rx="3" fill="#fff"/>')

    write("PH_StepDraw_Gallery_gold_frame", 180, 52,
          '<rect x="2" y="2" width="176" height="48" rx="24" fill="#7a4a1c" opacity="0.75" stroke="#ffd43b" stroke-width="3"/>'
          '<circle cx="152" cy="26" r="16" fill="#fcc419" stroke="#e67700" stroke-width="3"/>'
          '<text x="152" y="32" font-family="Arial" font-size="18" font-weight="bold" fill="#e67700" '
          'text-anchor="middle">$</text>')

    write("parent_pointS", 20, 20, '<circle cx="10" cy="10" r="8" fill="#f76707" stroke="#fff" stroke-width="2"/>')
    write("parent_pointN", 20, 20, '<circle cx="10" cy="10" r="7" fill="#fff" stroke="#adb5bd" stroke-width="2"/>')


if __name__ == "__main__":
    stamps()
    pen()
    gallery()
