#!/usr/bin/env python3
"""Writes the SVG sources of the maths widgets' pictures into this folder:
base-ten blocks, the number model's picture sets, counting sticks, the bead
frame, and the cubes and squares of the solid graph. The blocks share one
oblique drawing (cell 16, each cell of depth 3.4 right and 1.7 up), so a ten
is ten units, a hundred ten tens and a thousand ten hundreds.
render.sh turns the SVGs into PNGs in resource/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#3b2f5c"


def write(name, width, height, body):
    svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{width}' height='{height}' "
           f"viewBox='0 0 {width} {height}'>\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


# ---- base-ten blocks ------------------------------------------------------------------------

CELL, DX, DY = 16.0, 3.4, 1.7


def block(name, nx, ny, nz, face, top, side, line):
    """nx cells wide, ny high and nz deep, front face at the lower left."""
    m = 1.0
    w = CELL * nx + DX * nz + 2 * m
    h = CELL * ny + DY * nz + 2 * m
    fx0, fy0 = m, m + DY * nz              # front face's top-left corner
    fx1, fy1 = fx0 + CELL * nx, fy0 + CELL * ny
    dx, dy = DX * nz, DY * nz
    parts = [
        f"<rect x='{f(fx0)}' y='{f(fy0)}' width='{f(CELL * nx)}' height='{f(CELL * ny)}' fill='{face}'/>",
        f"<polygon points='{f(fx0)},{f(fy0)} {f(fx0 + dx)},{f(fy0 - dy)} {f(fx1 + dx)},{f(fy0 - dy)} "
        f"{f(fx1)},{f(fy0)}' fill='{top}'/>",
        f"<polygon points='{f(fx1)},{f(fy0)} {f(fx1 + dx)},{f(fy0 - dy)} {f(fx1 + dx)},{f(fy1 - dy)} "
        f"{f(fx1)},{f(fy1)}' fill='{side}'/>",
    ]
    grid = []
    for i in range(1, nx):      # columns on the front and the top
        x = fx0 + CELL * i
        grid.append(f"M{f(x)} {f(fy1)} V{f(fy0)} L{f(x + dx)} {f(fy0 - dy)}")
    for j in range(1, ny):      # rows on the front and the side
        y = fy0 + CELL * j
        grid.append(f"M{f(fx0)} {f(y)} H{f(fx1)} L{f(fx1 + dx)} {f(y - dy)}")
    for k in range(1, nz):      # depth lines on the top and the side
        ox, oy = DX * k, DY * k
        grid.append(f"M{f(fx0 + ox)} {f(fy0 - oy)} H{f(fx1 + ox)} V{f(fy1 - oy)}")
    if grid:
        parts.append(f"<path d='{' '.join(grid)}' stroke='{line}' stroke-width='0.8' fill='none' opacity='0.75'/>")
    outline = (f"M{f(fx0)} {f(fy0)} L{f(fx0 + dx)} {f(fy0 - dy)} H{f(fx1 + dx)} V{f(fy1 - dy)} L{f(fx1)} {f(fy1)} "
               f"H{f(fx0)} Z M{f(fx0)} {f(fy0)} H{f(fx1)} L{f(fx1 + dx)} {f(fy0 - dy)} M{f(fx1)} {f(fy0)} V{f(fy1)}")
    parts.append(f"<path d='{outline}' stroke='{line}' stroke-width='1.4' fill='none' stroke-linejoin='round'/>")
    write(name, round(w), round(h), "\n".join(parts))


block("widget_block_unit", 1, 1, 1, "#ffca28", "#ffe082", "#f9a825", "#8d5a00")
block("widget_block_ten", 1, 10, 1, "#42a5f5", "#90caf9", "#1e88e5", "#0d3c78")
block("widget_block_hundred", 1, 10, 10, "#66bb6a", "#a5d6a7", "#43a047", "#1b5e20")
block("widget_block_thousand", 10, 10, 10, "#ef5350", "#ef9a9a", "#e53935", "#7f1010")


# ---- number model: drawn at twice the size shown --------------------------------------------

NC = 16.8  # one cell


def grid_card(name, cols, rows, cell_body, card_fill, card_line):
    w, h = round(NC * cols) + 2, round(NC * rows) + 2
    body = [f"<rect x='1' y='1' width='{w - 2}' height='{h - 2}' rx='2' fill='{card_fill}' stroke='{card_line}' "
            f"stroke-width='2'/>"]
    for r in range(rows):
        for c in range(cols):
            body.append(cell_body(1 + NC * c, 1 + NC * r))
    write(name, w, h, "\n".join(body))


def square_cell(fill, line):
    return lambda x, y: (f"<rect x='{f(x + 1)}' y='{f(y + 1)}' width='{f(NC - 2)}' height='{f(NC - 2)}' "
                         f"fill='{fill}' stroke='{line}' stroke-width='1.2'/>")


def dot_cell(fill, line):
    return lambda x, y: (f"<circle cx='{f(x + NC / 2)}' cy='{f(y + NC / 2)}' r='{f(NC / 2 - 2)}' fill='{fill}' "
                         f"stroke='{line}' stroke-width='1.2'/>")


# style 1: flat base-ten pieces; style 2: counters on cards
grid_card("widget_numModel_hundred_1", 10, 10, square_cell("#66bb6a", "#1b5e20"), "#1b5e20", "#1b5e20")
grid_card("widget_numModel_tens_1", 1, 10, square_cell("#42a5f5", "#0d3c78"), "#0d3c78", "#0d3c78")
grid_card("widget_numModel_ones_1", 1, 1, square_cell("#ffca28", "#8d5a00"), "#8d5a00", "#8d5a00")
grid_card("widget_numModel_hundred_2", 10, 10, dot_cell("#ef5350", "#8e1b1b"), "#fff6e0", "#8d6e63")
grid_card("widget_numModel_tens_2", 1, 10, dot_cell("#ef5350", "#8e1b1b"), "#fff6e0", "#8d6e63")
grid_card("widget_numModel_ones_2", 1, 1, dot_cell("#ef5350", "#8e1b1b"), "#fff6e0", "#8d6e63")


# ---- counting sticks ------------------------------------------------------------------------

WOOD, WOOD_LINE, TIP = "#f6d28b", "#8d5a1e", "#e57373"


def stick(x, y, w, length, lying=False):
    """One stick with a coloured tip at each end."""
    if lying:
        return (f"<rect x='{f(x)}' y='{f(y)}' width='{f(length)}' height='{f(w)}' rx='{f(w / 2)}' fill='{WOOD}' "
                f"stroke='{WOOD_LINE}' stroke-width='1'/>"
                f"<rect x='{f(x)}' y='{f(y)}' width='{f(w * 1.6)}' height='{f(w)}' rx='{f(w / 2)}' fill='{TIP}'/>"
                f"<rect x='{f(x + length - w * 1.6)}' y='{f(y)}' width='{f(w * 1.6)}' height='{f(w)}' "
                f"rx='{f(w / 2)}' fill='{TIP}'/>")
    return (f"<rect x='{f(x)}' y='{f(y)}' width='{f(w)}' height='{f(length)}' rx='{f(w / 2)}' fill='{WOOD}' "
            f"stroke='{WOOD_LINE}' stroke-width='1'/>"
            f"<rect x='{f(x)}' y='{f(y)}' width='{f(w)}' height='{f(w * 1.6)}' rx='{f(w / 2)}' fill='{TIP}'/>"
            f"<rect x='{f(x)}' y='{f(y + length - w * 1.6)}' width='{f(w)}' height='{f(w * 1.6)}' rx='{f(w / 2)}' "
            f"fill='{TIP}'/>")


def bundle(lying):
    n, sw, gap, length, margin = 10, 4.2, 0.8, 228, 3
    across = n * sw + (n - 1) * gap + 2 * margin + 4   # 56
    along = length + 12                                 # 240
    body = []
    for i in range(n):
        p = margin + 2 + i * (sw + gap)
        body.append(stick(6, p, sw, length, True) if lying else stick(p, 6, sw, length))
    band = 22
    if lying:
        body.append(f"<rect x='{f(along / 2 - band / 2)}' y='{margin}' width='{band}' height='{f(across - 2 * margin)}' "
                    f"rx='3' fill='#e53935' stroke='#8e1b1b' stroke-width='1.2'/>")
        write("widget_rod_ten_lying", round(along), round(across), "\n".join(body))
    else:
        body.append(f"<rect x='{margin}' y='{f(along / 2 - band / 2)}' width='{f(across - 2 * margin)}' height='{band}' "
                    f"rx='3' fill='#e53935' stroke='#8e1b1b' stroke-width='1.2'/>")
        write("widget_rod_ten", round(across), round(along), "\n".join(body))


bundle(False)
bundle(True)
write("widget_rod_unit", 16, 240, stick(5, 6, 6, 228))
write("widget_rod_unit_lying", 240, 16, stick(6, 5, 6, 228, True))


# ---- bead frame -----------------------------------------------------------------------------

# One rod: 66 wide, 344 high. From the bottom: the place-name plate (0-44), the
# bottom bar (44-50), nine beads' room (50-302), the rod up to the top bar.
write("widget_soroban_board", 66, 344, "\n".join([
    "<rect x='0' y='0' width='66' height='24' fill='#8d5a2b'/>",
    "<rect x='0' y='20' width='66' height='4' fill='#6d4320'/>",
    "<rect x='30' y='24' width='6' height='272' fill='#b0bec5' stroke='#607d8b' stroke-width='1'/>",
    "<rect x='0' y='294' width='66' height='6' fill='#8d5a2b'/>",
    "<rect x='3' y='302' width='60' height='40' rx='6' fill='#fff6e0' stroke='#8d6e63' stroke-width='2'/>",
]))
# A light bead the frame tints with its place's colour.
write("widget_soroban_stone", 56, 28, "\n".join([
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#ffffff'/><stop offset='0.55' stop-color='#e6e6e6'/>"
    "<stop offset='1' stop-color='#9a9a9a'/></linearGradient></defs>",
    "<path d='M3 14 Q10 2 28 2 Q46 2 53 14 Q46 26 28 26 Q10 26 3 14 Z' fill='url(#g)' stroke='#5a5a5a' "
    "stroke-width='1.6'/>",
    "<ellipse cx='22' cy='8.5' rx='10' ry='2.6' fill='#ffffff' opacity='0.8'/>",
]))


# ---- solid graph ----------------------------------------------------------------------------

# A unit cube: front face 64 x 64 at the lower left, top and right faces 16 deep.
write("widget_graph_unit3D", 80, 80, "\n".join([
    "<rect x='1' y='16' width='63' height='63' fill='#4fc3f7'/>",
    "<polygon points='1,16 16,1 79,1 64,16' fill='#b3e5fc'/>",
    "<polygon points='64,16 79,1 79,64 64,79' fill='#0288d1'/>",
    f"<path d='M1 16 L16 1 H79 V64 L64 79 H1 Z M1 16 H64 L79 1 M64 16 V79' stroke='{INK}' stroke-width='2' "
    "fill='none' stroke-linejoin='round'/>",
]))
write("widget_graph_unit2D", 30, 30,
      f"<rect x='1' y='1' width='28' height='28' fill='#81d4fa' stroke='{INK}' stroke-width='2'/>")
