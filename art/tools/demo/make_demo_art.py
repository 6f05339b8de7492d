#!/usr/bin/env python3
"""Writes the SVG sources of the worked demonstrations: the recorder's clear,
upload and move buttons and its six crayons, and the player's control bar,
buttons, list bar and its entries. Shapes and colours follow the scratch
pad's pictures (art/tools/make_art.py). render.sh turns them into PNGs."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "font-family='Liberation Sans, DejaVu Sans, sans-serif' font-weight='bold'"
ICON = "fill='none' stroke='#ffffff' stroke-width='6' stroke-linecap='round' stroke-linejoin='round'"


def write(name, width, height, body):
    svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{width}' height='{height}' "
           f"viewBox='0 0 {width} {height}'>\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


def round_button(name, icon, colour, dark, pressed=False, size=80, glow=False):
    """A round raised button with a white icon; pressed is darker and lower,
    glow marks a switch that is on."""
    r = size / 2 - 5
    dy = 3 if pressed else 0
    top = dark if pressed else colour
    halo = (f"<circle cx='{size/2}' cy='{size/2+1}' r='{r+3}' fill='#fff6a8' stroke='#ffd04a' stroke-width='4'/>"
            if glow else "")
    scale = size / 80
    body = (halo + f"<circle cx='{size/2}' cy='{size/2+3}' r='{r}' fill='{dark}'/>"
            f"<circle cx='{size/2}' cy='{size/2+dy}' r='{r}' fill='{top}' stroke='#ffffff' stroke-width='4'/>"
            f"<g transform='translate(0 {dy}) scale({scale})'>{icon}</g>")
    write(name, size, size + 4, body)


def pair(base, pressed, icon, colour, dark, size=80):
    round_button(base, icon, colour, dark, size=size)
    round_button(pressed, icon, colour, dark, pressed=True, size=size)


# ---- icons, drawn in an 80 x 80 box --------------------------------------------------------
TRASH = ("<path d='M24 28 H56 L52 64 H28 Z' fill='#ffffff'/>"
         "<path d='M20 24 H60' stroke='#ffffff' stroke-width='6' stroke-linecap='round'/>"
         "<path d='M34 18 H46' stroke='#ffffff' stroke-width='6' stroke-linecap='round'/>"
         "<path d='M34 36 V56 M40 36 V56 M46 36 V56' stroke='#c94444' stroke-width='3' stroke-linecap='round'/>")
UPLOAD = ("<path d='M22 54 Q12 54 12 44 Q12 34 24 34 Q26 20 40 20 Q54 20 56 32 Q68 32 68 44 Q68 54 58 54 Z' "
          "fill='#ffffff'/>"
          "<path d='M40 62 V38 M31 46 L40 37 L49 46' fill='none' stroke='#2f9a4a' stroke-width='6' "
          "stroke-linecap='round' stroke-linejoin='round'/>")
HAND = ("<path d='M26 60 Q20 50 20 40 L20 30 Q20 26 24 26 Q28 26 28 30 L28 40 L28 20 Q28 16 32 16 Q36 16 36 20 L36 38 "
        "L36 17 Q36 13 40 13 Q44 13 44 17 L44 38 L44 21 Q44 17 48 17 Q52 17 52 21 L52 48 Q52 62 40 66 L32 66 Q28 66 26 60 Z' "
        "fill='#ffffff'/>")
ARROWS = ("<path d='M40 6 L40 14 M35 10 L40 5 L45 10 M8 40 L14 40 M10 35 L5 40 L10 45 M72 40 L66 40 M70 35 L75 40 "
          "L70 45' fill='none' stroke='#ffffff' stroke-width='4' stroke-linecap='round' stroke-linejoin='round'/>")
REPLAY = ("<path d='M58 40 A18 18 0 1 1 52 26' fill='none' stroke='#ffffff' stroke-width='7' stroke-linecap='round'/>"
          "<path d='M46 14 L58 26 L42 30 Z' fill='#ffffff' stroke='#ffffff' stroke-width='3' stroke-linejoin='round'/>")
HIDE = f"<path d='M26 28 L40 42 L54 28 M26 44 L40 58 L54 44' {ICON}/>"
PAUSE = "<rect x='26' y='22' width='10' height='36' rx='3' fill='#ffffff'/><rect x='44' y='22' width='10' height='36' rx='3' fill='#ffffff'/>"
RUN = "<path d='M30 20 L60 40 L30 60 Z' fill='#ffffff' stroke='#ffffff' stroke-width='4' stroke-linejoin='round'/>"
# A tortoise for slow, a hopping hare's fast-forward arrows for quick.
TORTOISE = ("<path d='M18 50 Q20 28 40 28 Q60 28 62 50 Z' fill='#ffffff'/>"
            "<path d='M28 46 L34 36 L46 36 L52 46' fill='none' stroke='#3fae4a' stroke-width='3'/>"
            "<circle cx='66' cy='46' r='6' fill='#ffffff'/><circle cx='68' cy='44' r='1.6' fill='#333'/>"
            "<rect x='22' y='50' width='8' height='8' rx='3' fill='#ffffff'/><rect x='48' y='50' width='8' height='8' rx='3' fill='#ffffff'/>")
QUICK = ("<path d='M18 24 L40 40 L18 56 Z' fill='#ffffff' stroke='#ffffff' stroke-width='3' stroke-linejoin='round'/>"
         "<path d='M40 24 L62 40 L40 56 Z' fill='#ffffff' stroke='#ffffff' stroke-width='3' stroke-linejoin='round'/>")


def recorder():
    pair("demo_Recording_del", "demo_Recording_del-focus", TRASH, "#ff6b6b", "#c94444")
    pair("demo_Recording_save", "demo_Recording_save-focus", UPLOAD, "#3fb86a", "#26874a")
    # The move switch: blue while drawing, orange with arrows while moving.
    round_button("demo_Recording_move", HAND, "#3ca0e6", "#2474b0")
    round_button("demo_Recording_move-focus", HAND + ARROWS, "#ff8a3d", "#cc5f1a", glow=True)

    # Crayons pointing left (the recorder mirrors them into the page); the
    # one in use slides out further and glows.
    colours = ["#bd4aff", "#1f9eff", "#04af00", "#ffd200", "#ff3c3c", "#ffffff"]
    for i, c in enumerate(colours, 1):
        edge = "#9a9a9a" if c == "#ffffff" else "#ffffff"
        for name, shift, glow in ((f"Draft_color{i}", 34, False), (f"Draft_color{i}_focus", 0, True)):
            x0 = shift
            halo = (f"<path d='M{x0+134} 8 H{x0+38} L{x0+6} 28 L{x0+38} 48 H{x0+134} Z' fill='#fff6a8' "
                    f"stroke='#ffd04a' stroke-width='6' stroke-linejoin='round'/>") if glow else ""
            body = (halo +
                    f"<path d='M{x0+134} 12 H{x0+38} L{x0+10} 28 L{x0+38} 44 H{x0+134} Z' fill='{c}' stroke='{edge}' "
                    f"stroke-width='3' stroke-linejoin='round'/>"
                    f"<path d='M{x0+38} 12 L{x0+10} 28 L{x0+38} 44 Z' fill='#f3d9b1' stroke='{edge}' stroke-width='3' "
                    f"stroke-linejoin='round'/>"
                    f"<path d='M{x0+20} 22 L{x0+10} 28 L{x0+20} 34 Z' fill='{c}' stroke='{edge}' stroke-width='1'/>"
                    f"<rect x='{x0+54}' y='18' width='80' height='6' fill='#ffffff' opacity='0.35'/>")
            write(f"{name}", 134, 56, body)


def player():
    round_button("demo_player_replay", REPLAY, "#ff9a2e", "#d9761a", size=160)
    round_button("demo_player_replay-act", REPLAY, "#ff9a2e", "#d9761a", pressed=True, size=160)
    pair("demo_player_hide", "demo_player_hide-act", HIDE, "#8a8fa3", "#5f6477")
    # Switches: the "-act" picture is the look of a switch that is on.
    round_button("demo_player_slow", TORTOISE, "#3ca0e6", "#2474b0")
    round_button("demo_player_slow-act", TORTOISE, "#ff8a3d", "#cc5f1a", glow=True)
    round_button("demo_player_quick", QUICK, "#3ca0e6", "#2474b0")
    round_button("demo_player_quick-act", QUICK, "#ff8a3d", "#cc5f1a", glow=True)
    pair("demo_player_pause", "demo_player_pause-act", PAUSE, "#8f6bf0", "#6545c4")
    pair("demo_player_run", "demo_player_run-act", RUN, "#3fb86a", "#26874a")
    pair("demo_player_delete", "demo_player_delete-act", TRASH, "#ff6b6b", "#c94444")
    round_button("demo_player_delete-not", TRASH.replace("#c94444", "#9aa0a8"), "#c4c8cf", "#9aa0a8")

    # The control bar: a rounded tray along the bottom edge.
    write("demo_player_bottonBar", 560, 100,
          "<path d='M0 100 V30 Q0 4 26 4 H534 Q560 4 560 30 V100 Z' fill='#ffd04a'/>"
          "<path d='M4 100 V32 Q4 10 28 10 H532 Q556 10 556 32 V100 Z' fill='#fff6dc'/>")
    # The step-title bubble.
    write("demo_player_dialog", 900, 160,
          "<path d='M20 4 H880 Q896 4 896 20 V116 Q896 132 880 132 H140 L100 156 L106 132 H20 Q4 132 4 116 V20 Q4 4 20 4 Z' "
          "fill='#ffffff' stroke='#ffd04a' stroke-width='6'/>")

    # The list bar at the right edge: a deep blue panel with a white rim,
    # an orange header and alternating entries (orange when chosen).
    W, H = 360, 768
    write("demo_RightBar", W, H,
          f"<path d='M{W} 0 H24 Q0 0 0 24 V{H} H{W} Z' fill='#ffffff'/>"
          f"<path d='M{W} 4 H26 Q4 4 4 26 V{H} H{W} Z' fill='#24556a'/>")
    write("demo_RightBar_0", W, 90,
          f"<path d='M{W} 0 H24 Q0 0 0 24 V90 H{W} Z' fill='#ff9a2e'/>"
          f"<path d='M{W} 80 H4 V90 H{W} Z' fill='#d9761a'/>"
          "<rect x='16' y='14' width='40' height='6' rx='3' fill='#ffffff' opacity='0.5'/>")
    for n, fill in ((1, "#3ca0e6"), (2, "#2f8fd3")):
        write(f"demo_RightBar_{n}", W, 64,
              f"<rect x='6' y='3' width='{W-12}' height='58' rx='12' fill='{fill}'/>"
              f"<rect x='16' y='9' width='{W-32}' height='8' rx='4' fill='#ffffff' opacity='0.25'/>")
        write(f"demo_RightBar_{n}-focus", W, 64,
              f"<rect x='6' y='3' width='{W-12}' height='58' rx='12' fill='#ff8a3d' stroke='#fff6a8' stroke-width='4'/>"
              f"<rect x='16' y='9' width='{W-32}' height='8' rx='4' fill='#ffffff' opacity='0.3'/>")
    for name, fill, dy in (("demo_player_list_new", "#3fb86a", 0), ("demo_player_list_new-focus", "#26874a", 3)):
        write(name, 110, 56,
              "<rect x='3' y='6' width='104' height='46' rx='23' fill='#1f6b36'/>"
              f"<rect x='3' y='{3+dy}' width='104' height='46' rx='23' fill='{fill}' stroke='#ffffff' stroke-width='4'/>")
    # The tab that slides the list in and out: arrow in, or arrow out.
    lines = "<path d='M34 58 H50 M34 68 H50 M34 78 H50' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>"
    out_arrow = f"<path d='M40 20 L26 34 L40 48' {ICON}/>"
    in_arrow = f"<path d='M28 20 L42 34 L28 48' {ICON}/>"
    for name, arrow, fill in (("demo_player_list_out", out_arrow, "#ff9a2e"),
                              ("demo_player_list_out-focus", out_arrow, "#d9761a"),
                              ("demo_player_list_in", in_arrow, "#ff9a2e"),
                              ("demo_player_list_in-focus", in_arrow, "#d9761a")):
        write(name, 64, 96,
              f"<path d='M64 0 H20 Q0 0 0 20 V96 H64 Z' fill='#ffffff'/>"
              f"<path d='M64 4 H22 Q4 4 4 22 V96 H64 Z' fill='{fill}'/>" + arrow + lines)


recorder()
player()
