#!/usr/bin/env python3
"""Writes the SVG sources of the clear-ball, puzzle and memory games
(art/games-ball-puzzle-memory/*.svg) and the clear-ball shape file
(resource/game_clearballs_box2d_zero.plist); tools/art/render.sh renders the
SVGs to resource/.

Sizes matter: a ball's outline in the shape file follows its picture (circles
96 across, rectangles 150 x 84, squares 84 across, all with cut corners drawn
as in the outline); puzzle pictures are 579 x 453, so that each of their nine
pieces (193 x 151) covers one cell of the board; memory cards are 168 x 120,
so that four columns fill the middle of the screen."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
W, H = 1366, 768

COLOURS = {"blue": ("#4a90e2", "#2c6cb8"), "green": ("#5cc85a", "#38943a"), "red": ("#ef5b5b", "#c23a3a"),
           "violet": ("#a070e0", "#7446b8"), "yellow": ("#ffd23f", "#d9a400")}


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def chamfered(w, h, cut):
    """The outline of a w x h box with cut corners, centred on the origin,
    counter-clockwise with y up (the shape file's order)."""
    x, y = w / 2, h / 2
    return [(-x + cut, -y), (x - cut, -y), (x, -y + cut), (x, y - cut), (x - cut, y), (-x + cut, y),
            (-x, y - cut), (-x, -y + cut)]


def svg_points(points, w, h, inset=0.0):
    out = []
    for px, py in points:
        sx = px * (1 - inset / (w / 2)) if inset else px
        sy = py * (1 - inset / (h / 2)) if inset else py
        out.append(f"{w / 2 + sx:.1f},{h / 2 - sy:.1f}")
    return " ".join(out)


# Ball outlines in points, centred on the picture's centre.
CIRCLE_R = 46
RECT = chamfered(150, 84, 18)
SQUARE = chamfered(84, 84, 16)


def ball(kind, colour):
    light, dark = COLOURS[colour]
    if kind == "circle":
        size = (96, 96)
        shape = lambda fill, extra="": f'<circle cx="48" cy="48" r="{CIRCLE_R}" fill="{fill}" {extra}/>'
        face = '<circle cx="48" cy="50" r="30" fill="#fff" opacity="0.85"/>'
        shine = '<ellipse cx="32" cy="24" rx="13" ry="7" fill="#fff" opacity="0.55" transform="rotate(-30 32 24)"/>'
    else:
        pts = RECT if kind == "rectangle" else SQUARE
        size = (150, 84) if kind == "rectangle" else (84, 84)
        poly = svg_points(pts, *size)
        shape = lambda fill, extra="": f'<polygon points="{poly}" fill="{fill}" {extra}/>'
        inner = svg_points(pts, *size, inset=12)
        face = f'<polygon points="{inner}" fill="#fff" opacity="0.85"/>'
        shine = f'<rect x="14" y="8" width="{size[0] * 0.35:.0f}" height="7" rx="3.5" fill="#fff" opacity="0.55"/>'
    body = (shape(dark) + shape(light, 'stroke="%s" stroke-width="4"' % dark) + face + shine)
    write(f"game_clearballs_{kind}_{colour}", size[0], size[1], body)


def mask(kind):
    """A glowing ring a little larger than the ball, drawn behind it."""
    if kind == "circle":
        w = h = 112
        ring = f'<circle cx="56" cy="56" r="52" fill="#fff6a8" stroke="#ffb400" stroke-width="6"/>'
    else:
        pts = RECT if kind == "rectangle" else SQUARE
        bw, bh = (150, 84) if kind == "rectangle" else (84, 84)
        w, h = bw + 16, bh + 16
        grown = [(x * (bw + 12) / bw, y * (bh + 12) / bh) for x, y in pts]
        ring = f'<polygon points="{svg_points(grown, w, h)}" fill="#fff6a8" stroke="#ffb400" stroke-width="6"/>'
    write(f"game_clearballs_{kind}_mask", w, h, ring)


def clearball_scene():
    # The box: floor 340 points below the centre, walls 510 either side.
    floor_y = H / 2 + 340
    left, right = W / 2 - 510, W / 2 + 510
    body = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#7fd3ff"/><stop offset="1" stop-color="#d8f3ff"/></linearGradient>'
            '<linearGradient id="glass" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0.1"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" fill="url(#sky)"/>')
    for cx, cy, r in [(140, 140, 40), (1230, 110, 55), (1290, 420, 30), (90, 500, 35)]:
        body += (f'<g fill="#fff" opacity="0.8"><circle cx="{cx}" cy="{cy}" r="{r}"/>'
                 f'<circle cx="{cx + r}" cy="{cy + 8}" r="{r * 0.8:.0f}"/><circle cx="{cx - r}" cy="{cy + 10}" '
                 f'r="{r * 0.7:.0f}"/></g>')
    body += (f'<rect x="{left}" y="60" width="{right - left}" height="{floor_y - 60}" fill="url(#glass)"/>'
             f'<rect x="{left - 14}" y="60" width="14" height="{floor_y - 46}" rx="6" fill="#8a5a32"/>'
             f'<rect x="{right}" y="60" width="14" height="{floor_y - 46}" rx="6" fill="#8a5a32"/>'
             f'<rect x="{left - 14}" y="{floor_y}" width="{right - left + 28}" height="16" rx="6" fill="#8a5a32"/>'
             f'<rect x="0" y="{floor_y + 16}" width="{W}" height="{H - floor_y - 16}" fill="#7cc46a"/>')
    write("game_clearballs_background", W, H, body)
    write("game_clearballs_score", 260, 70,
          '<rect x="3" y="3" width="254" height="64" rx="32" fill="#2c6cb8" stroke="#fff" stroke-width="4"/>'
          '<path d="M48 14 L55 29 L71 31 L59 42 L62 58 L48 50 L34 58 L37 42 L25 31 L41 29 Z" fill="#ffd23f"/>'
          '<text x="84" y="46" font-family="Liberation Sans, Arial" font-size="24" font-weight="bold" '
          'fill="#fff">Score</text>')
    for name, colour in [("game_clearballs_back", "#ef8a3a"), ("game_clearballs_back_press", "#c4661c")]:
        write(name, 90, 90,
              f'<circle cx="45" cy="48" r="40" fill="#000" opacity="0.18"/>'
              f'<circle cx="45" cy="44" r="40" fill="{colour}" stroke="#fff" stroke-width="5"/>'
              '<path d="M56 24 L30 44 L56 64 Z" fill="#fff"/>'
              '<rect x="50" y="37" width="16" height="14" rx="3" fill="#fff"/>')


def plist():
    def pt(x, y):
        return f"<string>{{{x:g},{y:g}}}</string>"

    def fixture(kind_xml):
        return ("<dict>"
                "<key>density</key><real>2</real><key>friction</key><real>0.5</real>"
                "<key>restitution</key><real>0.1</real>"
                "<key>filter_categoryBits</key><integer>1</integer>"
                "<key>filter_maskBits</key><integer>65535</integer>"
                "<key>filter_groupIndex</key><integer>0</integer>"
                "<key>isSensor</key><integer>0</integer><key>userdataCbValue</key><integer>0</integer>"
                + kind_xml + "</dict>")

    bodies = ""
    for kind in ["circle", "rectangle", "square"]:
        for colour in COLOURS:
            if kind == "circle":
                fx = fixture("<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict>"
                             f"<key>radius</key><real>{CIRCLE_R}</real><key>position</key>{pt(0, 0)}</dict>")
            else:
                pts = RECT if kind == "rectangle" else SQUARE
                fx = fixture("<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array><array>"
                             + "".join(pt(x, y) for x, y in pts) + "</array></array>")
            bodies += (f"<key>game_clearballs_{kind}_{colour}</key><dict>"
                       f"<key>anchorpoint</key>{pt(0.5, 0.5)}<key>fixtures</key><array>{fx}</array></dict>\n")
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0"><dict>\n<key>bodies</key><dict>\n' + bodies +
            '</dict>\n<key>metadata</key><dict><key>format</key><integer>1</integer>'
            '<key>ptm_ratio</key><real>32</real></dict>\n</dict></plist>\n')
    with open(os.path.join(ROOT, "resource", "game_clearballs_box2d_zero.plist"), "w") as out:
        out.write(text)


# ---- Puzzle -------------------------------------------------------------
PW, PH = 579, 453
PALETTES = [("#8fd8ff", "#e6f7ff", "#74c365", "#4e9a44", "#ffd23f"),   # day
            ("#ff9a62", "#ffe0a8", "#6aa85a", "#477a3d", "#ff6f3c")]   # evening


def subject(k):
    """Ten things a child knows, drawn large around the picture's middle."""
    cx, cy = PW / 2, PH * 0.58
    if k == 0:  # house
        return (f'<rect x="{cx - 110}" y="{cy - 40}" width="220" height="150" fill="#f4d9a6" stroke="#8a5a32" '
                f'stroke-width="5"/><path d="M{cx - 135} {cy - 35} L{cx} {cy - 140} L{cx + 135} {cy - 35} Z" '
                f'fill="#d9534f" stroke="#8a3a32" stroke-width="5"/><rect x="{cx - 25}" y="{cy + 40}" width="50" '
                f'height="70" fill="#8a5a32"/><rect x="{cx - 90}" y="{cy}" width="45" height="40" fill="#bfe6ff" '
                f'stroke="#8a5a32" stroke-width="4"/><rect x="{cx + 45}" y="{cy}" width="45" height="40" '
                f'fill="#bfe6ff" stroke="#8a5a32" stroke-width="4"/>')
    if k == 1:  # tree
        return (f'<rect x="{cx - 22}" y="{cy}" width="44" height="130" fill="#8a5a32"/>'
                f'<circle cx="{cx}" cy="{cy - 40}" r="95" fill="#3f9b3a"/><circle cx="{cx - 70}" cy="{cy}" r="60" '
                f'fill="#4fb04a"/><circle cx="{cx + 70}" cy="{cy}" r="60" fill="#4fb04a"/>'
                + "".join(f'<circle cx="{cx + dx}" cy="{cy + dy}" r="13" fill="#e53935"/>'
                          for dx, dy in [(-50, -60), (30, -90), (60, -20), (-20, 10), (-80, 20)]))
    if k == 2:  # boat
        return (f'<rect x="0" y="{PH * 0.7}" width="{PW}" height="{PH * 0.3}" fill="#3f8fd8"/>'
                f'<path d="M{cx - 150} {cy + 60} L{cx + 150} {cy + 60} L{cx + 110} {cy + 120} L{cx - 110} '
                f'{cy + 120} Z" fill="#c0392b"/><rect x="{cx - 6}" y="{cy - 150}" width="12" height="210" '
                f'fill="#6b4226"/><path d="M{cx + 6} {cy - 140} L{cx + 120} {cy + 40} L{cx + 6} {cy + 40} Z" '
                f'fill="#fff"/><path d="M{cx - 6} {cy - 110} L{cx - 100} {cy + 40} L{cx - 6} {cy + 40} Z" '
                f'fill="#ffe9a8"/>')
    if k == 3:  # balloons
        out = ""
        for dx, dy, c in [(-90, -40, "#e53935"), (0, -90, "#1e88e5"), (90, -30, "#fdd835"), (-40, 20, "#8e24aa"),
                          (50, 40, "#43a047")]:
            out += (f'<path d="M{cx + dx} {cy + dy + 55} Q{cx + dx + 15} {cy + dy + 110} {cx} {cy + 150}" '
                    f'stroke="#555" stroke-width="3" fill="none"/><ellipse cx="{cx + dx}" cy="{cy + dy}" rx="45" '
                    f'ry="56" fill="{c}"/><ellipse cx="{cx + dx - 15}" cy="{cy + dy - 20}" rx="10" ry="16" '
                    f'fill="#fff" opacity="0.5"/>')
        return out
    if k == 4:  # flower
        petals = "".join(f'<ellipse cx="{cx + 70 * math.cos(a):.1f}" cy="{cy - 40 + 70 * math.sin(a):.1f}" '
                         f'rx="45" ry="30" transform="rotate({math.degrees(a):.0f} {cx + 70 * math.cos(a):.1f} '
                         f'{cy - 40 + 70 * math.sin(a):.1f})" fill="#f06292"/>'
                         for a in [i * math.pi / 4 for i in range(8)])
        return (f'<rect x="{cx - 8}" y="{cy}" width="16" height="150" fill="#388e3c"/>'
                f'<ellipse cx="{cx + 45}" cy="{cy + 80}" rx="45" ry="18" fill="#4caf50"/>' + petals +
                f'<circle cx="{cx}" cy="{cy - 40}" r="45" fill="#ffca28"/>')
    if k == 5:  # fish
        return (f'<rect x="0" y="0" width="{PW}" height="{PH}" fill="#2f9be0" opacity="0.45"/>'
                f'<ellipse cx="{cx - 20}" cy="{cy}" rx="150" ry="85" fill="#ff8f00"/>'
                f'<path d="M{cx + 110} {cy} L{cx + 210} {cy - 80} L{cx + 210} {cy + 80} Z" fill="#ff6f00"/>'
                f'<circle cx="{cx - 110}" cy="{cy - 20}" r="18" fill="#fff"/><circle cx="{cx - 112}" cy="{cy - 20}" '
                f'r="9" fill="#222"/><path d="M{cx - 40} {cy - 80} Q{cx} {cy} {cx - 40} {cy + 80}" stroke="#fff" '
                f'stroke-width="8" fill="none"/>'
                + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#fff" stroke-width="3"/>'
                          for x, y, r in [(90, 120, 12), (70, 80, 8), (100, 45, 6)]))
    if k == 6:  # rocket
        return (f'<path d="M{cx} {cy - 170} Q{cx + 70} {cy - 90} {cx + 55} {cy + 70} L{cx - 55} {cy + 70} '
                f'Q{cx - 70} {cy - 90} {cx} {cy - 170} Z" fill="#eceff1" stroke="#607d8b" stroke-width="5"/>'
                f'<circle cx="{cx}" cy="{cy - 60}" r="28" fill="#4fc3f7" stroke="#607d8b" stroke-width="5"/>'
                f'<path d="M{cx - 55} {cy + 10} L{cx - 105} {cy + 90} L{cx - 55} {cy + 70} Z" fill="#e53935"/>'
                f'<path d="M{cx + 55} {cy + 10} L{cx + 105} {cy + 90} L{cx + 55} {cy + 70} Z" fill="#e53935"/>'
                f'<path d="M{cx - 35} {cy + 70} L{cx} {cy + 160} L{cx + 35} {cy + 70} Z" fill="#ffb300"/>')
    if k == 7:  # car
        return (f'<rect x="{cx - 170}" y="{cy + 10}" width="340" height="80" rx="25" fill="#1e88e5"/>'
                f'<path d="M{cx - 100} {cy + 10} L{cx - 60} {cy - 60} L{cx + 70} {cy - 60} L{cx + 110} {cy + 10} Z" '
                f'fill="#1976d2"/><rect x="{cx - 50}" y="{cy - 48}" width="50" height="50" fill="#bbdefb"/>'
                f'<rect x="{cx + 10}" y="{cy - 48}" width="55" height="50" fill="#bbdefb"/>'
                f'<circle cx="{cx - 95}" cy="{cy + 95}" r="38" fill="#333"/><circle cx="{cx - 95}" cy="{cy + 95}" '
                f'r="15" fill="#bbb"/><circle cx="{cx + 95}" cy="{cy + 95}" r="38" fill="#333"/>'
                f'<circle cx="{cx + 95}" cy="{cy + 95}" r="15" fill="#bbb"/>')
    if k == 8:  # castle
        out = (f'<rect x="{cx - 150}" y="{cy - 50}" width="300" height="170" fill="#b0a48c" stroke="#6d6250" '
               f'stroke-width="5"/><path d="M{cx - 35} {cy + 120} L{cx - 35} {cy + 40} Q{cx} {cy} {cx + 35} '
               f'{cy + 40} L{cx + 35} {cy + 120} Z" fill="#6d4c41"/>')
        for tx in [cx - 150, cx + 90]:
            out += (f'<rect x="{tx}" y="{cy - 130}" width="60" height="250" fill="#c2b59b" stroke="#6d6250" '
                    f'stroke-width="5"/><path d="M{tx - 10} {cy - 130} L{tx + 30} {cy - 200} L{tx + 70} '
                    f'{cy - 130} Z" fill="#5c6bc0"/>')
        return out
    # rainbow
    out = ""
    for i, c in enumerate(["#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa"]):
        r = 220 - i * 24
        out += (f'<path d="M{cx - r} {cy + 110} A{r} {r} 0 0 1 {cx + r} {cy + 110}" stroke="{c}" '
                f'stroke-width="25" fill="none"/>')
    return out + (f'<circle cx="{cx - 200}" cy="{cy + 110}" r="40" fill="#fff"/>'
                  f'<circle cx="{cx + 200}" cy="{cy + 110}" r="40" fill="#fff"/>')


def puzzle_picture(n):
    k, palette = (n - 1) % 10, PALETTES[(n - 1) // 10]
    sky_top, sky_bottom, hill, hill_dark, sun = palette
    body = (f'<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky_top}"/>'
            f'<stop offset="1" stop-color="{sky_bottom}"/></linearGradient></defs>'
            f'<rect width="{PW}" height="{PH}" fill="url(#s)"/>'
            f'<circle cx="{PW - 80 if k % 2 else 80}" cy="70" r="42" fill="{sun}"/>'
            f'<path d="M0 {PH * 0.78} Q{PW * 0.3} {PH * 0.62} {PW * 0.6} {PH * 0.78} T{PW} {PH * 0.74} L{PW} {PH} '
            f'L0 {PH} Z" fill="{hill_dark}"/>'
            f'<path d="M0 {PH * 0.86} Q{PW * 0.5} {PH * 0.74} {PW} {PH * 0.86} L{PW} {PH} L0 {PH} Z" fill="{hill}"/>'
            + subject(k) +
            f'<rect x="2" y="2" width="{PW - 4}" height="{PH - 4}" fill="none" stroke="#fff" stroke-width="4"/>')
    write("game_puzzle_picture_%02d" % n, PW, PH, body)


def puzzle_scene():
    # The board's nine cells centred on (683 ± 193, 269 / 420 / 571).
    cells = ""
    for k in range(9):
        x = W / 2 - 193 + 193 * (k % 3)
        y = 0.35 * H + (0.59 * H / 3) * (k // 3)
        cells += (f'<rect x="{x - 90}" y="{H - y - 69}" width="180" height="138" rx="14" fill="#fffdf3" '
                  f'stroke="#c9b27c" stroke-width="4" stroke-dasharray="12 8"/>')
    body = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe7b3"/>'
            '<stop offset="1" stop-color="#f7c77d"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" fill="url(#g)"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.25"/>'
                      for x, y, r in [(120, 200, 60), (1250, 160, 80), (200, 640, 40), (1180, 600, 55),
                                      (80, 420, 30), (1300, 400, 35)])
            + f'<rect x="{W / 2 - 300}" y="{H - 0.35 * H - 2 * 0.59 * H / 3 - 90}" width="600" height="475" '
              f'rx="24" fill="#a4773f" stroke="#7a5428" stroke-width="6"/>' + cells
            + f'<rect x="0" y="{H - 12}" width="{W}" height="12" fill="#7a5428"/>')
    write("game_puzzle_bg", W, H, body)
    write("game_puzzle_frame", 193, 151,
          '<rect x="3" y="3" width="187" height="145" rx="10" fill="none" stroke="#fff" stroke-width="6"/>'
          '<rect x="3" y="3" width="187" height="145" rx="10" fill="none" stroke="#7a5428" stroke-width="2"/>'
          )


def memory_scene():
    body = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#c9f0d6"/>'
            '<stop offset="1" stop-color="#8fd6a8"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" fill="url(#g)"/>'
            f'<rect x="150" y="20" width="{W - 300}" height="150" rx="24" fill="#fff" opacity="0.6"/>'
            f'<rect x="{W / 2 - 360}" y="{H - 0.7 * H - 75}" width="720" height="520" rx="26" fill="#3f8f5c" '
            'opacity="0.35"/>'
            + "".join(f'<path d="M{x} {y} l8 18 20 3 -15 14 4 20 -17 -10 -17 10 4 -20 -15 -14 20 -3 Z" '
                      f'fill="#fff" opacity="0.5"/>'
                      for x, y in [(90, 300), (1270, 260), (150, 600), (1220, 640), (60, 480), (1300, 470)]))
    write("game_memory_bg", W, H, body)
    write("game_memory_default", 168, 120,
          '<rect x="3" y="3" width="162" height="114" rx="14" fill="#3b7dd8" stroke="#fff" stroke-width="5"/>'
          '<rect x="14" y="14" width="140" height="92" rx="8" fill="none" stroke="#8fc1ff" stroke-width="3" '
          'stroke-dasharray="8 6"/>'
          '<text x="84" y="78" text-anchor="middle" font-family="Liberation Sans, Arial" font-size="52" '
          'font-weight="bold" fill="#fff">?</text>')
    write("game_memory_open", 168, 120,
          '<rect x="3" y="3" width="162" height="114" rx="14" fill="#fffdf3" stroke="#f2a93b" stroke-width="5"/>'
          '<circle cx="20" cy="20" r="5" fill="#f2a93b"/><circle cx="148" cy="100" r="5" fill="#f2a93b"/>')
    for name, colour in [("game_memory_bt_back_N", "#f2a93b"), ("game_memory_bt_back_S", "#c98220")]:
        write(name, 90, 90,
              f'<circle cx="45" cy="48" r="40" fill="#000" opacity="0.18"/>'
              f'<circle cx="45" cy="44" r="40" fill="{colour}" stroke="#fff" stroke-width="5"/>'
              '<path d="M56 24 L30 44 L56 64 Z" fill="#fff"/>'
              '<rect x="50" y="37" width="16" height="14" rx="3" fill="#fff"/>')


if __name__ == "__main__":
    for kind in ["circle", "rectangle", "square"]:
        for colour in COLOURS:
            ball(kind, colour)
        mask(kind)
    clearball_scene()
    plist()
    for n in range(1, 21):
        puzzle_picture(n)
    puzzle_scene()
    memory_scene()
