#!/usr/bin/env python3
"""Writes the SVG sources of the learning tools: the calculator's panel,
screen and keys, and the scratch pad's paper, tool bar, pens, eraser, slider
and brushes. Shapes are shared, so one script keeps the family consistent with
the text field's keypad (art/app). render.sh turns them into PNGs."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "font-family='Liberation Sans, DejaVu Sans, sans-serif' font-weight='bold'"


def write(name, width, height, body):
    svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{width}' height='{height}' "
           f"viewBox='0 0 {width} {height}'>\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


def text(x, y, s, size, fill, anchor="middle"):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return f"<text x='{x}' y='{y}' {FONT} font-size='{size}' fill='{fill}' text-anchor='{anchor}'>{s}</text>"


# ---- calculator ----------------------------------------------------------------------------
# Key families as on the keypad of the text field: digits blue, operators
# pink, clearing and memory orange, equals green.
FAMILIES = {
    "digit": ("#ffffff", "#e9f4ff", "#5b9be0", "#2b5fa8"),
    "op": ("#fff0f7", "#ffd9ec", "#e0609f", "#b0306f"),
    "clear": ("#fff6e0", "#ffe2a8", "#e09a30", "#b86a00"),
    "equals": ("#f0fff0", "#c9f2c4", "#3fae4a", "#1f7a2a"),
}
PRESSED = ("#ffd86b", "#ffbf2e")


def key(n, label, family, w=68, h=52, size=34):
    top, bottom, edge, ink = FAMILIES[family]
    for state in ("N", "S"):
        a, b = (top, bottom) if state == "N" else PRESSED
        dy = 0 if state == "N" else 3
        body = (f"<defs><linearGradient id='k' x1='0' y1='0' x2='0' y2='1'>"
                f"<stop offset='0' stop-color='{a}'/><stop offset='1' stop-color='{b}'/></linearGradient></defs>"
                f"<rect x='2' y='5' width='{w-4}' height='{h-7}' rx='12' fill='{edge}'/>"
                f"<rect x='2' y='{2+dy}' width='{w-4}' height='{h-7}' rx='12' fill='url(#k)' stroke='{edge}' stroke-width='2.5'/>"
                + text(w / 2, (h - 7) / 2 + 2 + dy + size * 0.36, label, size, ink))
        write(f"tools_calculator_keyboard_{n}_{state}", w, h, body)


def calculator():
    W, H = 372, 560
    write("tools_calculator_bg", W, H,
          f"<rect x='3' y='3' width='{W-6}' height='{H-6}' rx='30' fill='#f0a030'/>"
          f"<rect x='3' y='3' width='{W-6}' height='{H-12}' rx='30' fill='#fff3d6' stroke='#f0a030' stroke-width='6'/>"
          f"<rect x='14' y='14' width='{W-28}' height='{H-34}' rx='22' fill='#ffe7b0'/>")
    write("tools_calculator_screen", 300, 64,
          "<rect x='2' y='2' width='296' height='60' rx='12' fill='#5d7f5a'/>"
          "<rect x='7' y='7' width='286' height='50' rx='8' fill='#e4f6dc'/>"
          "<rect x='12' y='10' width='276' height='8' rx='4' fill='#ffffff' opacity='0.6'/>")
    key(10, "0", "digit", w=148)
    key(16, "\u00b1", "op")
    key(17, "=", "equals", h=124, size=44)
    key(18, "AC", "clear", size=26)
    key(19, "MC", "clear", size=24)
    key(20, "M+", "clear", size=24)
    key(21, "M\u2212", "clear", size=24)
    key(22, "MR", "clear", size=24)
    for name, fill in (("tools_calculator_close", "#ff6b6b"), ("tools_cal_close_act", "#c93c3c")):
        write(name, 56, 56,
              f"<circle cx='29' cy='30' r='25' fill='#000' opacity='0.15'/>"
              f"<circle cx='28' cy='28' r='25' fill='{fill}' stroke='#ffffff' stroke-width='4'/>"
              "<path d='M19 19 L37 37 M37 19 L19 37' stroke='#ffffff' stroke-width='6' stroke-linecap='round'/>")


# ---- scratch pad ---------------------------------------------------------------------------

def round_button(name, icon, colour, dark, pressed=False, size=80):
    """A round raised button with a white icon; the pressed look is darker and lower."""
    r = size / 2 - 5
    dy = 3 if pressed else 0
    top = dark if pressed else colour
    body = (f"<circle cx='{size/2}' cy='{size/2+3}' r='{r}' fill='{dark}'/>"
            f"<circle cx='{size/2}' cy='{size/2+dy}' r='{r}' fill='{top}' stroke='#ffffff' stroke-width='4'/>"
            f"<g transform='translate(0 {dy})'>{icon}</g>")
    write(name, size, size + 4, body)


def pair(base, focus, icon, colour, dark):
    round_button(base, icon, colour, dark)
    round_button(focus, icon, colour, dark, pressed=True)


ICON = "fill='none' stroke='#ffffff' stroke-width='6' stroke-linecap='round' stroke-linejoin='round'"
# A broom over a swept line: clear the page.
BROOM = (f"<path d='M50 16 L36 44' {ICON}/>"
         "<path d='M24 42 L48 48 L44 64 L16 58 Z' fill='#ffffff'/>"
         "<path d='M22 58 L24 50 M30 60 L32 51 M38 62 L40 52' stroke='#7a5bd0' stroke-width='3'/>")
# An open hand: move the paper.
HAND = ("<path d='M26 60 Q20 50 20 40 L20 30 Q20 26 24 26 Q28 26 28 30 L28 40 L28 20 Q28 16 32 16 Q36 16 36 20 L36 38 "
        "L36 17 Q36 13 40 13 Q44 13 44 17 L44 38 L44 21 Q44 17 48 17 Q52 17 52 21 L52 48 Q52 62 40 66 L32 66 Q28 66 26 60 Z' "
        "fill='#ffffff'/>")
ARROWS = (f"<path d='M40 8 L40 20 M34 14 L40 8 L46 14 M40 72 L40 60 M34 66 L40 72 L46 66' {ICON.replace('6', '4', 1)}/>")


def magnifier(sign):
    lens = f"<circle cx='36' cy='36' r='16' {ICON}/><path d='M48 48 L60 60' {ICON.replace('6', '8', 1)}/>"
    bar = "<path d='M28 36 L44 36' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>"
    plus = "<path d='M36 28 L36 44' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>"
    return lens + bar + (plus if sign == "+" else "")


BACK = (f"<path d='M44 24 L28 40 L44 56' {ICON.replace('6', '8', 1)}/><path d='M30 40 L58 40' {ICON.replace('6', '8', 1)}/>")


def scratch_pad():
    # Squared paper, the size of the widest window.
    W, H = 1366, 768
    lines = "".join(f"<path d='M{x} 0 V{H}' stroke='#cfe3f2' stroke-width='1.5'/>" for x in range(3, W, 40))
    lines += "".join(f"<path d='M0 {y} H{W}' stroke='#cfe3f2' stroke-width='1.5'/>" for y in range(4, H, 40))
    write("Draft_bg", W, H, f"<rect width='{W}' height='{H}' fill='#fffdf6'/>{lines}")

    # Close (keep the drawing and go back), top-left corner; width under 150.
    for name, fill, dy in (("Draft_close", "#ff9a2e", 0), ("Draft_close_focus", "#d9761a", 3)):
        write(name, 120, 96,
              "<path d='M0 0 H108 Q118 0 118 10 V70 Q118 90 98 90 H0 Z' fill='#c9691a'/>"
              f"<path d='M0 0 H108 Q118 0 118 10 V{64+dy} Q118 {84+dy} 98 {84+dy} H0 Z' fill='{fill}' stroke='#ffffff' stroke-width='4'/>"
              f"<g transform='translate(14 {dy-2})'>{BACK}</g>")

    pair("Draft_clear", "Draft_clear_focus", BROOM, "#8f6bf0", "#6545c4")
    pair("Draft_drag", "Draft_drag_focus", HAND, "#3ca0e6", "#2474b0")
    pair("Draft_draging", "Draft_draging_focus", HAND + ARROWS, "#ff8a3d", "#cc5f1a")
    round_button("Draft_scale_off_focus", magnifier("-"), "#3fb86a", "#26874a")
    pair("Draft_scale_on", "Draft_scale_on_focus", magnifier("+"), "#ff8a3d", "#cc5f1a")
    # The calculator and demonstration keys share the question toolbox's
    # pictures (art/learning).

    # The bar toggle, bottom-left corner: hide (arrows out) and show (pencil).
    hide = f"<path d='M26 34 L40 48 L54 34 M26 50 L40 64 L54 50' {ICON}/>"
    show = ("<path d='M22 58 L24 48 L50 22 L58 30 L32 56 Z' fill='#ffffff'/>"
            "<path d='M22 58 L24 48 L32 56 Z' fill='#ffd04a'/>")
    pair("demo_Recording_hide", "demo_Recording_hide-act", hide, "#8a8fa3", "#5f6477")
    pair("demo_Recording_show", "demo_Recording_show-act", show, "#ff9a2e", "#d9761a")

    # Edge handle: a white tab with grip lines (tinted by the program).
    write("demo-Recording_handle", 140, 28,
          "<path d='M0 28 Q10 28 16 16 Q22 2 36 2 H104 Q118 2 124 16 Q130 28 140 28 Z' fill='#ffffff'/>"
          "<path d='M50 12 H90 M50 20 H90' stroke='#8a7a40' stroke-width='3' stroke-linecap='round'/>")

    # Opacity slider: a picture icon, then the track from x 90 to 230 at y 40.
    write("demo_Recording_opacity-line", 260, 80,
          "<rect x='4' y='8' width='248' height='64' rx='32' fill='#ffffff' opacity='0.85' stroke='#b9a46a' stroke-width='3'/>"
          "<rect x='22' y='22' width='44' height='36' rx='5' fill='#ffffff' stroke='#3ca0e6' stroke-width='4'/>"
          "<path d='M26 54 L40 38 L50 48 L56 42 L62 54 Z' fill='#3fb86a'/><circle cx='55' cy='31' r='4' fill='#ffd04a'/>"
          "<defs><linearGradient id='t' x1='0' y1='0' x2='1' y2='0'>"
          "<stop offset='0' stop-color='#e8e2d0'/><stop offset='1' stop-color='#3ca0e6'/></linearGradient></defs>"
          "<rect x='88' y='34' width='144' height='12' rx='6' fill='url(#t)'/>")
    for name, ring in (("demo_Recording_opacity", "#ff8a3d"), ("demo_Recording_opacity-focus", "#3ca0e6")):
        write(name, 40, 40,
              f"<circle cx='20' cy='21' r='16' fill='#000' opacity='0.2'/>"
              f"<circle cx='20' cy='19' r='16' fill='#ffffff' stroke='{ring}' stroke-width='5'/>"
              f"<circle cx='20' cy='19' r='5' fill='{ring}'/>")

    # Pens: crayons pointing right from the left edge; the pen in use slides
    # out further and glows.
    colours = ["#bd4aff", "#1f9eff", "#04af00", "#ffd200", "#ff3c3c", "#222222"]
    for i, c in enumerate(colours, 1):
        for name, shift, glow in ((f"Draft_pen{i}-act", -34, False), (f"Draft_pen{i}", 0, True)):
            x0 = shift
            halo = (f"<path d='M{x0} 8 H{x0+96} L{x0+128} 28 L{x0+96} 48 H{x0} Z' fill='#fff6a8' "
                    f"stroke='#ffd04a' stroke-width='6' stroke-linejoin='round'/>") if glow else ""
            body = (halo +
                    f"<path d='M{x0} 12 H{x0+96} L{x0+124} 28 L{x0+96} 44 H{x0} Z' fill='{c}' stroke='#ffffff' stroke-width='3' stroke-linejoin='round'/>"
                    f"<path d='M{x0+96} 12 L{x0+124} 28 L{x0+96} 44 Z' fill='#f3d9b1' stroke='#ffffff' stroke-width='3' stroke-linejoin='round'/>"
                    f"<path d='M{x0+114} 22 L{x0+124} 28 L{x0+114} 34 Z' fill='{c}'/>"
                    f"<rect x='{x0}' y='18' width='80' height='6' fill='#ffffff' opacity='0.35'/>")
            write(name, 134, 56, body)
    # Eraser: a pink block; in use it slides out and glows.
    for name, shift, glow in (("Draft_eraser", -30, False), ("Draft_eraser_focus", 0, True)):
        x0 = shift
        halo = (f"<rect x='{x0}' y='4' width='124' height='62' rx='14' fill='#fff6a8' stroke='#ffd04a' stroke-width='6'/>"
                if glow else "")
        write(name, 130, 70, halo +
              f"<rect x='{x0}' y='10' width='118' height='50' rx='10' fill='#ff8fb1' stroke='#ffffff' stroke-width='3'/>"
              f"<rect x='{x0}' y='10' width='62' height='50' rx='10' fill='#5aa7e8' stroke='#ffffff' stroke-width='3'/>"
              f"<rect x='{x0+70}' y='16' width='40' height='8' rx='4' fill='#ffffff' opacity='0.5'/>")

    # Brushes, white so that the pen colour tints them: a soft round nib and
    # a larger round eraser.
    write("demo_pen", 8, 8,
          "<defs><radialGradient id='p'><stop offset='0.55' stop-color='#fff' stop-opacity='1'/>"
          "<stop offset='1' stop-color='#fff' stop-opacity='0'/></radialGradient></defs>"
          "<circle cx='4' cy='4' r='4' fill='url(#p)'/>")
    write("demo_eraser", 40, 40, "<circle cx='20' cy='20' r='19' fill='#ffffff'/>")


calculator()
scratch_pad()
