#!/usr/bin/env python3
"""Writes the painting editors' and views' sources (art/painting/editor/*.svg,
rendered to resource/ by tools/art/render.sh): the tool column's buttons
(pencil and brush layers, colour, clear, undo, save) with their pressed
pictures, the colour swatch, the board behind the colours and types, the
colour dot, the custom-colour button, the cell behind each type, the brush
board's icons, and the own painting view's bottom bar and buttons.

Buttons follow the gallery's look: a round tile with a white rim and a soft
shadow, a white symbol, the pressed picture a darker tile. The colour dot,
the swatch and the brush icons are white: the program tints them."""
import math
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "editor")
os.makedirs(HERE, exist_ok=True)


def write(name, width, height, body, defs=""):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n')
        if defs:
            out.write(f"<defs>{defs}</defs>\n")
        out.write(f"{body}\n</svg>\n")


TILE = 80


def tile(fill, symbol):
    return (f'<rect x="6" y="7" width="70" height="70" rx="18" fill="#000" opacity="0.18"/>'
            f'<rect x="4" y="4" width="70" height="70" rx="18" fill="{fill}" stroke="#fff" stroke-width="4"/>'
            f'{symbol}')


PENCIL = ('<g transform="rotate(-45 39 39)"><rect x="17" y="32" width="36" height="14" rx="2" fill="#fff"/>'
          '<rect x="49" y="32" width="8" height="14" rx="2" fill="#ffc9c9"/>'
          '<path d="M17 32 L7 39 L17 46 Z" fill="#fff"/><path d="M11 36 L7 39 L11 42 Z" fill="#343a40"/></g>')
BRUSH = ('<g transform="rotate(-45 39 39)"><rect x="30" y="35" width="32" height="8" rx="3" fill="#fff"/>'
         '<rect x="24" y="33" width="8" height="12" fill="#dee2e6"/>'
         '<path d="M24 33 Q10 33 8 39 Q10 45 24 45 Z" fill="#fff"/></g>')
PALETTE = ('<path d="M39 14 C22 14 13 26 13 38 C13 52 24 63 38 63 C44 63 45 58 42 55 C39 52 41 47 47 47 '
           'L53 47 C60 47 65 42 65 35 C65 22 53 14 39 14 Z" fill="#fff"/>'
           '<circle cx="27" cy="32" r="5" fill="#ff6b6b"/><circle cx="38" cy="24" r="5" fill="#fcc419"/>'
           '<circle cx="51" cy="29" r="5" fill="#51cf66"/><circle cx="25" cy="46" r="5" fill="#339af0"/>')
CLEAR = ('<path d="M24 28 H54 L51 62 Q50 66 46 66 H32 Q28 66 27 62 Z" fill="#fff"/>'
         '<rect x="20" y="21" width="38" height="6" rx="3" fill="#fff"/><rect x="33" y="15" width="12" height="6" rx="2" fill="#fff"/>'
         '<rect x="33" y="34" width="3" height="25" rx="1.5" fill="#adb5bd"/><rect x="42" y="34" width="3" height="25" rx="1.5" fill="#adb5bd"/>')
UNDO = ('<path d="M30 22 L14 34 L30 46 Z" fill="#fff"/>'
        '<path d="M26 34 H46 Q62 34 62 49 Q62 64 46 64 H34" fill="none" stroke="#fff" stroke-width="8" '
        'stroke-linecap="round"/>')
SAVE = ('<rect x="17" y="16" width="44" height="46" rx="6" fill="#fff"/>'
        '<rect x="26" y="16" width="24" height="14" fill="#ced4da"/><rect x="43" y="19" width="5" height="8" fill="#fff"/>'
        '<rect x="24" y="40" width="30" height="18" rx="2" fill="#74c0fc"/>')

BUTTONS = [
    ("PH_StepDraw_Sketchpad_pencil", "#ff922b", "#d9480f", PENCIL),
    ("PH_StepDraw_Sketchpad_brush", "#cc5de8", "#862e9c", BRUSH),
    ("PH_StepDraw_Sketchpad_color", "#20c997", "#087f5b", PALETTE),
    ("PH_StepDraw_Sketchpad_clear", "#ff6b6b", "#c92a2a", CLEAR),
    ("PH_StepDraw_Sketchpad_undo", "#4dabf7", "#1864ab", UNDO),
    ("PH_StepDraw_Sketchpad_save", "#51cf66", "#2b8a3e", SAVE),
]


def tool_buttons():
    for name, fill, pressed, symbol in BUTTONS:
        write(name, TILE, TILE, tile(fill, symbol))
        write(name + "-focus", TILE, TILE, tile(pressed, symbol))
    # The swatch over the colour button: a white drop the program tints with
    # the pen colour, ringed so a white pen still shows.
    write("PH_StepDraw_Sketchpad_color-act", 64, 64,
          '<circle cx="32" cy="32" r="28" fill="#fff" stroke="#868e96" stroke-width="3"/>')


def boards():
    w, h = 760, 300
    write("PH_StepDraw_Sketchpad_colorboard", w, h,
          f'<rect x="8" y="10" width="{w - 12}" height="{h - 14}" rx="28" fill="#000" opacity="0.2"/>'
          f'<rect x="4" y="4" width="{w - 12}" height="{h - 14}" rx="28" fill="#fff8e7" stroke="#e0a458" '
          f'stroke-width="6"/>'
          f'<rect x="20" y="20" width="{w - 44}" height="{h - 46}" rx="18" fill="none" stroke="#f3d9a4" '
          f'stroke-width="3" stroke-dasharray="10 8"/>')
    # One colour: a white paint blob the program tints.
    write("PH_StepDraw_Sketchpad_systemColor", 72, 72,
          '<circle cx="37" cy="38" r="30" fill="#000" opacity="0.15"/>'
          '<circle cx="36" cy="36" r="30" fill="#fff" stroke="#dee2e6" stroke-width="2"/>'
          '<circle cx="26" cy="25" r="7" fill="#fff" opacity="0.6"/>')
    # The custom colour button: a rainbow ring around a white centre that
    # carries its caption.
    stops = "".join(f'<stop offset="{k / 6:.3f}" stop-color="hsl({k * 60},90%,60%)"/>' for k in range(7))
    for name, centre in (("PH_StepDraw_Sketchpad_customColor", "#ffffff"),
                         ("PH_StepDraw_Sketchpad_customColor-focus", "#ffe8cc")):
        defs = f'<linearGradient id="r" x1="0" y1="0" x2="1" y2="0">{stops}</linearGradient>'
        write(name, 140, 72, '<rect x="4" y="6" width="132" height="62" rx="31" fill="#000" opacity="0.15"/>'
                             '<rect x="2" y="2" width="132" height="62" rx="31" fill="url(#r)"/>'
                             f'<rect x="10" y="10" width="116" height="46" rx="23" fill="{centre}"/>', defs)
    # The cell behind a type.
    write("PH_StepDraw_Sketchpad_Brush_Type_BG", 84, 84,
          '<rect x="4" y="4" width="76" height="76" rx="16" fill="#fff" stroke="#e9ecef" stroke-width="3"/>')


def brush_icons():
    # Icons of the 21 brush types, white for tinting: the brush's stroke as
    # it paints, round, soft or grainy like its stamp, thicker within each
    # seven.
    for i in range(21):
        kind, step = divmod(i, 7)
        width = 5 + step * 2.5
        path = "M16 48 C26 24 42 52 56 26"
        if kind == 0:
            body = f'<path d="{path}" fill="none" stroke="#fff" stroke-width="{width}" stroke-linecap="round"/>'
            defs = ""
        elif kind == 1:
            defs = '<filter id="s"><feGaussianBlur stdDeviation="2.5"/></filter>'
            body = (f'<path d="{path}" fill="none" stroke="#fff" stroke-width="{width + 3}" stroke-linecap="round" '
                    f'opacity="0.8" filter="url(#s)"/>')
        else:
            defs = ""
            dots = []
            for k in range(60):
                t = k / 59
                x = (1 - t) ** 3 * 16 + 3 * (1 - t) ** 2 * t * 26 + 3 * (1 - t) * t * t * 42 + t ** 3 * 56
                y = (1 - t) ** 3 * 48 + 3 * (1 - t) ** 2 * t * 24 + 3 * (1 - t) * t * t * 52 + t ** 3 * 26
                a = k * 2.4
                r = width * 0.35 * ((k * 37) % 10) / 10
                dots.append(f'<circle cx="{x + r * math.cos(a):.1f}" cy="{y + r * math.sin(a):.1f}" '
                            f'r="{1.2 + width / 10:.1f}" fill="#fff" opacity="{0.6 + ((k * 13) % 5) / 12:.2f}"/>')
            body = "".join(dots)
        write(f"PH_StepDraw_NewPainting_Brush_Type{101 + i}", 72, 72, body, defs)


def view_bar():
    w, h = 840, 110
    write("PH_StepDraw_MyPainting_BottomBar", w, h,
          f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="24" fill="#7a4a1c" stroke="#ffd43b" stroke-width="4"/>')
    for name, fill, edge in (("PH_StepDraw_MyPainting_Button", "#ffa94d", "#fff"),
                             ("PH_StepDraw_MyPainting_Button-focus", "#e8590c", "#ffe8cc")):
        write(name, 132, 54, f'<rect x="3" y="5" width="126" height="46" rx="23" fill="#000" opacity="0.2"/>'
                             f'<rect x="2" y="2" width="126" height="46" rx="23" fill="{fill}" stroke="{edge}" '
                             f'stroke-width="3"/>')


if __name__ == "__main__":
    tool_buttons()
    boards()
    brush_icons()
    view_bar()
