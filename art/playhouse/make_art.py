#!/usr/bin/env python3
"""Writes the play-house sources: the SVG pictures of the rooms, their
furniture, things and the cat (art/playhouse/*.svg, rendered to resource/ by
tools/art/render.sh) and the ten first-use documents (resource/ph_*.json).

The documents are written here, from the same numbers as the pictures, so a
table's surface lies on the table's top and a shelf inside its cupboard. The
layout is for a 1366 x 768 screen (the install shifts it onto narrower and
wider ones). Document coordinates have y upwards; SVG y runs down.

Authoring rules the program relies on:
- every quad is listed P0 lower left, P1 upper left, P2 upper right, P3 lower
  right, with its front edge never rising to the right (P0.y >= P3.y);
- every surface has a "height" above its top;
- every switch (replaceable item) has an "open_name";
- a character has 7 pictures and 3 voices;
- furniture that carries doors and shelves has an id of 100, 200, ...; its
  doors 101, 201, ... and its shelves the furniture's own id; other things
  have no id (0);
- nothing stands near the bottom right corner, where the home icon sits
  (x from 1080 on, y below 110, in this layout: the icon is 60 from the
  screen's right edge, whatever its width), and what a pupil needs lies
  between x 171 and 1195, the part a 1024-wide screen shows."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "resource")
W, H = 1366, 768
SHADOW = '<{shape} fill="#000" opacity="0.15" transform="translate(3 4)"/>'


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def document(name, doc):
    with open(os.path.join(RES, name), "w") as out:
        json.dump(doc, out, indent=3)
        out.write("\n")


def quad(x0, y0, x1, y1, x2, y2, x3, y3):
    assert y0 >= y3, "a quad's front edge must not rise to the right"
    return [x0, y0, x1, y1, x2, y2, x3, y3]


def box(left, bottom, right, top):
    """An upright rectangle as a quad, y up."""
    return quad(left, bottom, left, top, right, top, right, bottom)


# ---------------------------------------------------------------- rooms
ROOMS = {
    "parlour": {"wall": "#f6d9a8", "side": "#e9c58c", "floor": "#c98d5a", "board": "#b07848", "trim": "#fff4dc"},
    "bedroom": {"wall": "#cfe3f7", "side": "#b6d0ec", "floor": "#d9a86e", "board": "#bf8f58", "trim": "#ffffff"},
    "abovestairs": {"wall": "#e3d7f3", "side": "#cfc0e8", "floor": "#c79a6b", "board": "#ad8255", "trim": "#fff"},
    "computerroom": {"wall": "#d6efd4", "side": "#bfe2bc", "floor": "#bfa27c", "board": "#a68963", "trim": "#fff"},
    "kitchen": {"wall": "#fff0b8", "side": "#f3df95", "floor": "#e8e1d3", "board": "#cfc6b3", "trim": "#fff"},
    "bashroom": {"wall": "#cdeff2", "side": "#b1e2e7", "floor": "#e6f4f6", "board": "#c2dde2", "trim": "#fff"},
    "garage": {"wall": "#d9d9d9", "side": "#c4c4c4", "floor": "#9e9e9e", "board": "#8a8a8a", "trim": "#eeeeee"},
}
BACK_Y = 290          # the back edge of the floor, y up
FRONT_Y = 20          # the front edge of the floor
INSET = 80            # how far the back corners of the floor lie inside


def svg_y(y):
    return H - y


def window(cx, cy, w, h):
    x, y = cx - w / 2, svg_y(cy) - h / 2
    return (f'<rect x="{x - 12}" y="{y - 12}" width="{w + 24}" height="{h + 24}" rx="8" fill="#ffffff"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#sky)"/>'
            f'<circle cx="{x + w * 0.75}" cy="{y + h * 0.3}" r="{min(w, h) * 0.12}" fill="#ffe066"/>'
            f'<ellipse cx="{x + w * 0.3}" cy="{y + h * 0.35}" rx="{w * 0.16}" ry="{h * 0.07}" fill="#fff" opacity="0.9"/>'
            f'<rect x="{cx - 5}" y="{y}" width="10" height="{h}" fill="#ffffff"/>'
            f'<rect x="{x}" y="{svg_y(cy) - 5}" width="{w}" height="10" fill="#ffffff"/>')


def background(room, extra=""):
    c = ROOMS[room]
    fy, by = svg_y(FRONT_Y), svg_y(BACK_Y)
    boards = "".join(
        f'<line x1="{INSET + (W - 2 * INSET) * k / 12}" y1="{by}" x2="{W * k / 12}" y2="{H}" '
        f'stroke="{c["board"]}" stroke-width="3"/>' for k in range(1, 12))
    body = (
        '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#dff3ff"/></linearGradient></defs>'
        f'<rect width="{W}" height="{H}" fill="{c["wall"]}"/>'
        f'<polygon points="0,0 {INSET},40 {INSET},{by} 0,{fy}" fill="{c["side"]}"/>'
        f'<polygon points="{W},0 {W - INSET},40 {W - INSET},{by} {W},{fy}" fill="{c["side"]}"/>'
        f'<rect width="{W}" height="40" fill="{c["trim"]}" opacity="0.8"/>'
        f'<polygon points="0,{fy} {INSET},{by} {W - INSET},{by} {W},{fy} {W},{H} 0,{H}" fill="{c["floor"]}"/>'
        f'{boards}'
        f'<rect x="{INSET}" y="{by - 14}" width="{W - 2 * INSET}" height="14" fill="{c["trim"]}"/>'
        f'{extra}')
    write(f"ph_{room}_bg", W, H, body)


# ---------------------------------------------------------------- furniture
def sofa():
    w, h = 360, 190
    body = (f'<rect x="6" y="20" width="{w - 12}" height="100" rx="30" fill="#000" opacity="0.15"/>'
            f'<rect x="20" y="10" width="{w - 40}" height="110" rx="28" fill="#e8615a"/>'
            f'<rect x="0" y="70" width="60" height="100" rx="24" fill="#d24c46"/>'
            f'<rect x="{w - 60}" y="70" width="60" height="100" rx="24" fill="#d24c46"/>'
            f'<rect x="40" y="95" width="{w - 80}" height="55" rx="16" fill="#f17c74"/>'
            f'<rect x="50" y="150" width="{w - 100}" height="20" fill="#c2433d"/>'
            f'<rect x="40" y="170" width="18" height="20" rx="4" fill="#7a4a2a"/>'
            f'<rect x="{w - 58}" y="170" width="18" height="20" rx="4" fill="#7a4a2a"/>')
    write("ph_parlour_sofa", w, h, body)


def table(name, w, h, top, leg):
    body = (f'<rect x="0" y="0" width="{w}" height="22" rx="8" fill="{top}"/>'
            f'<rect x="6" y="18" width="{w - 12}" height="10" fill="#000" opacity="0.12"/>'
            f'<rect x="16" y="22" width="16" height="{h - 22}" rx="4" fill="{leg}"/>'
            f'<rect x="{w - 32}" y="22" width="16" height="{h - 22}" rx="4" fill="{leg}"/>'
            f'<rect x="{w / 2 - 8}" y="22" width="16" height="{h - 40}" rx="4" fill="{leg}" opacity="0.6"/>')
    write(name, w, h, body)


def cupboard(name, w, h, colour, dark, shelves):
    body = (f'<rect x="4" y="6" width="{w - 4}" height="{h - 6}" rx="6" fill="#000" opacity="0.15"/>'
            f'<rect x="0" y="0" width="{w - 4}" height="{h - 4}" rx="6" fill="{colour}"/>'
            f'<rect x="10" y="15" width="{w - 24}" height="{h - 40}" fill="{dark}"/>')
    for sy in shelves:  # shelf boards, y up from the picture's bottom
        body += f'<rect x="10" y="{h - sy - 8}" width="{w - 24}" height="8" fill="{colour}"/>'
    write(name, w, h, body)


def door(name, w, h, colour, knob_left):
    kx = 18 if knob_left else w - 18
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" rx="6" fill="{colour}" stroke="#ffffff" stroke-width="4"/>'
            f'<rect x="18" y="18" width="{w - 36}" height="{h / 2 - 30}" rx="6" fill="#ffffff" opacity="0.25"/>'
            f'<rect x="18" y="{h / 2 + 12}" width="{w - 36}" height="{h / 2 - 30}" rx="6" fill="#ffffff" opacity="0.25"/>'
            f'<circle cx="{kx}" cy="{h / 2}" r="8" fill="#ffd23f" stroke="#b8860b" stroke-width="2"/>')
    write(name, w, h, body)


def lamp(on):
    w, h = 80, 260
    glow = '<circle cx="40" cy="45" r="40" fill="#fff3a0" opacity="0.8"/>' if on else ""
    shade = "#ffe066" if on else "#e0c890"
    body = (f'{glow}<path d="M14 80 L26 10 L54 10 L66 80 Z" fill="{shade}" stroke="#ffffff" stroke-width="3"/>'
            f'<rect x="37" y="80" width="6" height="165" fill="#7a5a3a"/>'
            f'<ellipse cx="40" cy="250" rx="30" ry="9" fill="#7a5a3a"/>')
    write("ph_parlour_lamp_" + ("on" if on else "off"), w, h, body)


def curtain(name, right):
    w, h = 150, 250
    folds = "".join(f'<rect x="{12 + 30 * k}" y="0" width="10" height="{h}" fill="#000" opacity="0.08"/>'
                    for k in range(5))
    tie = w - 20 if right else 20
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" fill="#7fb7e8"/>{folds}'
            f'<rect x="0" y="0" width="{w}" height="16" fill="#5a93c8"/>'
            f'<circle cx="{tie}" cy="{h * 0.6}" r="9" fill="#ffd23f"/>')
    write(name, w, h, body)


def fishtank():
    w, h = 200, 140
    body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="10" fill="#8fd3ff" opacity="0.7" '
            f'stroke="#ffffff" stroke-width="6"/>'
            f'<rect x="4" y="{h - 30}" width="{w - 8}" height="26" rx="6" fill="#f2d28b"/>'
            f'<path d="M30 {h - 30} q8 -40 0 -70 M40 {h - 30} q-6 -30 4 -55" stroke="#4caf50" stroke-width="6" '
            f'fill="none"/>'
            f'<circle cx="150" cy="40" r="5" fill="#fff" opacity="0.8"/><circle cx="160" cy="25" r="3" fill="#fff"/>')
    write("ph_parlour_fishtank", w, h, body)


def fish(name, colour):
    body = (f'<ellipse cx="16" cy="12" rx="15" ry="10" fill="{colour}"/>'
            f'<path d="M28 12 L40 2 L40 22 Z" fill="{colour}"/><circle cx="9" cy="9" r="3" fill="#222"/>')
    write(name, 40, 24, body)


def bed():
    w, h = 380, 170
    body = (f'<rect x="0" y="10" width="40" height="160" rx="10" fill="#8d5a3b"/>'
            f'<rect x="{w - 30}" y="60" width="30" height="110" rx="10" fill="#8d5a3b"/>'
            f'<rect x="20" y="80" width="{w - 40}" height="60" rx="12" fill="#ffffff"/>'
            f'<rect x="130" y="70" width="{w - 150}" height="60" rx="14" fill="#7fb7e8"/>'
            f'<ellipse cx="85" cy="80" rx="45" ry="18" fill="#fff7e0" stroke="#e0d6c0" stroke-width="3"/>'
            f'<rect x="30" y="140" width="{w - 60}" height="16" fill="#6e432a"/>')
    write("ph_bedroom_bed", w, h, body)


def computer(on):
    w, h = 120, 110
    screen = "#8fd3ff" if on else "#2e3a46"
    extra = '<path d="M25 55 L45 35 L60 50 L80 25 L95 45" stroke="#fff" stroke-width="5" fill="none"/>' if on else ""
    body = (f'<rect x="5" y="0" width="{w - 10}" height="80" rx="8" fill="#5c6b78"/>'
            f'<rect x="13" y="8" width="{w - 26}" height="64" rx="4" fill="{screen}"/>{extra}'
            f'<rect x="{w / 2 - 8}" y="80" width="16" height="18" fill="#5c6b78"/>'
            f'<rect x="{w / 2 - 35}" y="98" width="70" height="12" rx="4" fill="#5c6b78"/>')
    write("ph_computer_" + ("on" if on else "off"), w, h, body)


# ---------------------------------------------------------------- things
def things():
    write("ph_thing_teddy", 80, 90,
          '<circle cx="20" cy="16" r="13" fill="#a86b3c"/><circle cx="60" cy="16" r="13" fill="#a86b3c"/>'
          '<circle cx="40" cy="34" r="26" fill="#c48550"/><ellipse cx="40" cy="70" rx="28" ry="22" fill="#c48550"/>'
          '<ellipse cx="40" cy="42" rx="11" ry="8" fill="#f0d2a8"/><circle cx="31" cy="30" r="3.5" fill="#222"/>'
          '<circle cx="49" cy="30" r="3.5" fill="#222"/><circle cx="40" cy="40" r="3" fill="#222"/>'
          '<path d="M30 54 L40 60 L50 54" fill="#ef5b5b"/>')
    write("ph_thing_ball", 56, 56,
          '<circle cx="28" cy="28" r="26" fill="#4a90e2" stroke="#ffffff" stroke-width="3"/>'
          '<path d="M2 28 Q28 14 54 28" stroke="#ffd23f" stroke-width="8" fill="none"/>'
          '<ellipse cx="20" cy="14" rx="7" ry="4" fill="#fff" opacity="0.6"/>')
    write("ph_thing_apple", 44, 48,
          '<path d="M22 12 C6 4 0 22 4 32 C8 44 18 48 22 44 C26 48 36 44 40 32 C44 22 38 4 22 12 Z" fill="#ef5b5b"/>'
          '<path d="M22 12 Q24 4 28 0" stroke="#7a4a2a" stroke-width="3" fill="none"/>'
          '<ellipse cx="30" cy="6" rx="6" ry="3" fill="#5cc85a"/>'
          '<ellipse cx="13" cy="22" rx="4" ry="6" fill="#fff" opacity="0.5"/>')
    write("ph_thing_cup", 48, 44,
          '<path d="M4 6 L36 6 L32 42 L8 42 Z" fill="#ffffff" stroke="#4a90e2" stroke-width="3"/>'
          '<path d="M36 12 Q48 14 44 26 Q42 32 34 32" stroke="#4a90e2" stroke-width="4" fill="none"/>'
          '<circle cx="20" cy="22" r="6" fill="#ef8a3a"/>')
    write("ph_thing_books", 70, 56,
          '<rect x="2" y="36" width="66" height="18" rx="3" fill="#5cc85a"/>'
          '<rect x="6" y="18" width="58" height="18" rx="3" fill="#ef8a3a"/>'
          '<rect x="10" y="2" width="50" height="16" rx="3" fill="#a070e0"/>'
          '<rect x="12" y="6" width="40" height="3" fill="#fff" opacity="0.7"/>')
    write("ph_thing_plant", 70, 110,
          '<path d="M35 60 Q10 40 8 14 Q30 24 35 60 Q40 20 58 6 Q62 40 35 60 Q60 44 68 40 Q60 64 35 64" '
          'fill="#5cc85a"/><path d="M14 64 L56 64 L50 108 L20 108 Z" fill="#ef8a3a"/>'
          '<rect x="10" y="60" width="50" height="10" rx="3" fill="#d9722a"/>')
    write("ph_thing_duck", 56, 46,
          '<ellipse cx="26" cy="32" rx="24" ry="13" fill="#ffd23f"/><circle cx="38" cy="14" r="12" fill="#ffd23f"/>'
          '<path d="M48 14 L56 17 L48 20 Z" fill="#ef8a3a"/><circle cx="41" cy="11" r="2.5" fill="#222"/>')
    write("ph_thing_box", 90, 70,
          '<rect x="2" y="10" width="86" height="58" rx="4" fill="#d9a35f"/>'
          '<polygon points="2,10 20,0 70,0 88,10" fill="#e8bb7a"/>'
          '<rect x="38" y="10" width="14" height="58" fill="#c48a46"/>')
    write("ph_parlour_picture", 110, 90,
          '<rect x="0" y="0" width="110" height="90" rx="6" fill="#ffd23f"/>'
          '<rect x="10" y="10" width="90" height="70" fill="#dff3ff"/>'
          '<path d="M10 80 L40 45 L60 65 L75 50 L100 80 Z" fill="#5cc85a"/>'
          '<circle cx="80" cy="28" r="9" fill="#ef8a3a"/>')
    write("ph_parlour_clock", 80, 80,
          '<circle cx="40" cy="40" r="38" fill="#ffffff" stroke="#a070e0" stroke-width="6"/>'
          '<path d="M40 40 L40 16 M40 40 L56 48" stroke="#333" stroke-width="5" stroke-linecap="round"/>'
          '<circle cx="40" cy="40" r="4" fill="#333"/>')
    write("ph_towel", 70, 100,
          '<rect x="5" y="0" width="60" height="8" rx="4" fill="#8a8a8a"/>'
          '<rect x="10" y="6" width="50" height="92" rx="6" fill="#ef8fb0"/>'
          '<rect x="10" y="76" width="50" height="8" fill="#ffffff" opacity="0.7"/>')


def cat():
    """The parlour's cat: standing, two eating frames, lying and sitting."""
    fur, dark = "#f0a04b", "#c97a2a"

    def head(cx, cy):
        return (f'<polygon points="{cx - 22},{cy - 10} {cx - 16},{cy - 32} {cx - 4},{cy - 16}" fill="{fur}"/>'
                f'<polygon points="{cx + 22},{cy - 10} {cx + 16},{cy - 32} {cx + 4},{cy - 16}" fill="{fur}"/>'
                f'<circle cx="{cx}" cy="{cy}" r="22" fill="{fur}"/>'
                f'<circle cx="{cx - 8}" cy="{cy - 3}" r="3.5" fill="#222"/>'
                f'<circle cx="{cx + 8}" cy="{cy - 3}" r="3.5" fill="#222"/>'
                f'<path d="M{cx - 4} {cy + 6} L{cx + 4} {cy + 6} L{cx} {cy + 10} Z" fill="#ef5b5b"/>')

    tail = f'<path d="M12 70 Q0 40 14 28" stroke="{dark}" stroke-width="9" fill="none" stroke-linecap="round"/>'
    write("ph_cat_stand", 110, 100,
          tail + f'<ellipse cx="55" cy="66" rx="40" ry="20" fill="{fur}"/>'
          f'<rect x="24" y="70" width="12" height="28" rx="5" fill="{dark}"/>'
          f'<rect x="72" y="70" width="12" height="28" rx="5" fill="{dark}"/>' + head(84, 40))
    for k, dy in ((1, 0), (2, 8)):
        write(f"ph_cat_eat{k}", 110, 100,
              tail + f'<ellipse cx="50" cy="66" rx="40" ry="20" fill="{fur}"/>'
              f'<rect x="20" y="70" width="12" height="28" rx="5" fill="{dark}"/>'
              f'<rect x="66" y="70" width="12" height="28" rx="5" fill="{dark}"/>' + head(84, 56 + dy) +
              '<ellipse cx="92" cy="94" rx="16" ry="5" fill="#4a90e2"/>')
    write("ph_cat_lie", 150, 70,
          f'<ellipse cx="70" cy="48" rx="58" ry="18" fill="{fur}"/>'
          f'<path d="M14 52 Q0 60 10 68" stroke="{dark}" stroke-width="9" fill="none" stroke-linecap="round"/>'
          + head(124, 40).replace('r="3.5" fill="#222"', 'r="1.8" fill="#222"'))
    write("ph_cat_sit", 100, 110,
          f'<path d="M20 104 Q0 90 16 70" stroke="{dark}" stroke-width="9" fill="none" stroke-linecap="round"/>'
          f'<ellipse cx="50" cy="80" rx="30" ry="28" fill="{fur}"/>'
          f'<rect x="34" y="92" width="10" height="18" rx="4" fill="{dark}"/>'
          f'<rect x="56" y="92" width="10" height="18" rx="4" fill="{dark}"/>' + head(50, 38))


def icons():
    write("ph_icon_allhome", 90, 90,
          '<circle cx="48" cy="49" r="40" fill="#000" opacity="0.15"/>'
          '<circle cx="45" cy="45" r="40" fill="#ef8a3a" stroke="#ffffff" stroke-width="5"/>'
          '<path d="M22 46 L45 24 L68 46 Z" fill="#ffffff"/><rect x="29" y="44" width="32" height="24" fill="#ffffff"/>'
          '<rect x="40" y="52" width="10" height="16" fill="#ef8a3a"/>')
    write("ph_placeholder", 64, 64,
          '<rect x="3" y="3" width="58" height="58" rx="12" fill="#ffffff" stroke="#a070e0" stroke-width="5" '
          'stroke-dasharray="10 6"/><circle cx="32" cy="32" r="10" fill="#ffd23f"/>')
    for state, fill in (("N", "#3fc1a8"), ("S", "#2e9c86")):
        write(f"ph_homeview_bt_back_{state}", 96, 96,
              f'<circle cx="51" cy="51" r="42" fill="#000" opacity="0.15"/>'
              f'<circle cx="48" cy="48" r="42" fill="{fill}" stroke="#ffffff" stroke-width="5"/>'
              '<path d="M58 26 L32 48 L58 70 Z" fill="#ffffff"/>')


# ---------------------------------------------------------------- the hub picture
# Seven rooms in a cut-away house, house-index order: 0 bedroom, 1 upstairs
# room, 2 parlour, 3 computer room, 4 kitchen, 5 bathroom, 6 garage. Boxes in
# document coordinates (left, bottom, right, top).
HOUSE_ROOMS = [
    ("bedroom", (293, 330, 553, 520)),
    ("abovestairs", (463, 530, 903, 650)),
    ("parlour", (293, 110, 683, 320)),
    ("computerroom", (563, 330, 813, 520)),
    ("kitchen", (693, 110, 1073, 320)),
    ("bashroom", (823, 330, 1073, 520)),
    ("garage", (1083, 110, 1323, 280)),
]
ROOM_ICONS = {
    "bedroom": '<rect x="-40" y="0" width="80" height="22" rx="6" fill="#7fb7e8"/>'
               '<rect x="-46" y="-16" width="12" height="40" rx="4" fill="#8d5a3b"/>',
    "abovestairs": '<rect x="-40" y="-20" width="80" height="44" rx="4" fill="#a070e0"/>'
                   '<rect x="-32" y="-12" width="14" height="30" fill="#ffd23f"/>'
                   '<rect x="-14" y="-12" width="14" height="30" fill="#5cc85a"/>',
    "parlour": '<rect x="-50" y="-10" width="100" height="34" rx="12" fill="#e8615a"/>'
               '<rect x="-58" y="0" width="18" height="30" rx="7" fill="#d24c46"/>'
               '<rect x="40" y="0" width="18" height="30" rx="7" fill="#d24c46"/>',
    "computerroom": '<rect x="-34" y="-24" width="68" height="44" rx="5" fill="#5c6b78"/>'
                    '<rect x="-28" y="-18" width="56" height="32" fill="#8fd3ff"/>',
    "kitchen": '<rect x="-40" y="-30" width="50" height="60" rx="6" fill="#ffffff" stroke="#9ec9e0" '
               'stroke-width="3"/><circle cx="36" cy="10" r="20" fill="#ef5b5b"/>',
    "bashroom": '<path d="M-50 0 L50 0 Q48 30 0 30 Q-48 30 -50 0 Z" fill="#ffffff" stroke="#9ec9e0" '
                'stroke-width="3"/><circle cx="-20" cy="-10" r="8" fill="#bfe9ff"/>'
                '<circle cx="0" cy="-18" r="6" fill="#bfe9ff"/>',
    "garage": '<rect x="-50" y="-8" width="100" height="28" rx="10" fill="#ef5b5b"/>'
              '<rect x="-30" y="-26" width="56" height="22" rx="8" fill="#ef5b5b"/>'
              '<circle cx="-28" cy="22" r="11" fill="#333"/><circle cx="28" cy="22" r="11" fill="#333"/>',
}


def homeview():
    body = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#dff3ff"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
            f'<ellipse cx="200" cy="{H}" rx="420" ry="170" fill="#9ee07a"/>'
            f'<ellipse cx="1180" cy="{H}" rx="480" ry="190" fill="#88d36a"/>'
            f'<rect x="0" y="{svg_y(110)}" width="{W}" height="110" fill="#88d36a"/>'
            '<ellipse cx="150" cy="110" rx="80" ry="28" fill="#fff" opacity="0.9"/>'
            '<ellipse cx="1200" cy="90" rx="90" ry="30" fill="#fff" opacity="0.9"/>'
            # the house body and roof
            f'<rect x="278" y="{svg_y(662)}" width="810" height="{662 - 100}" fill="#f7e3c4" stroke="#ffffff" '
            f'stroke-width="6"/>'
            f'<polygon points="250,{svg_y(530)} 683,{svg_y(740)} 1116,{svg_y(530)}" fill="#e8615a" '
            f'stroke="#ffffff" stroke-width="6"/>'
            f'<rect x="1078" y="{svg_y(295)}" width="255" height="{295 - 100}" fill="#d9d9d9" stroke="#ffffff" '
            f'stroke-width="6"/>')
    for name, (l, b, r, t) in HOUSE_ROOMS:
        c = ROOMS[name]
        body += (f'<rect x="{l}" y="{svg_y(t)}" width="{r - l}" height="{t - b}" rx="8" fill="{c["wall"]}" '
                 f'stroke="#ffffff" stroke-width="4"/>'
                 f'<rect x="{l}" y="{svg_y(b) - 24}" width="{r - l}" height="24" fill="{c["floor"]}"/>'
                 f'<g transform="translate({(l + r) / 2} {svg_y((b + t) / 2) + 6})">{ROOM_ICONS[name]}</g>')
    write("ph_homeview_bg", W, H, body)


# ---------------------------------------------------------------- documents
def floor_surface(name="floor"):
    return {"id": 0, "name": name, "type": "a0", "limitedby": -1, "height": 740,
            "points": quad(0, FRONT_Y, INSET, BACK_Y, W - INSET, BACK_Y, W, FRONT_Y)}


def thing(picture, x, y, **more):
    entry = {"name": picture, "type": "", "anchor": [0.5, 0], "pos": [x, y], "zorder": 1, "response": "",
             "voice": [], "hang": False, "delete": 0}
    entry.update(more)
    return entry


CAT = ["ph_cat_stand.png", "ph_cat_stand.png", "ph_cat_eat1.png", "ph_cat_eat2.png", "ph_cat_lie.png",
       "ph_cat_lie.png", "ph_cat_sit.png"]
CAT_VOICES = ["ph_cat_purr.mp3", "ph_cat_eat.mp3", "ph_cat_meow.mp3"]


def the_cat(x, y):
    return thing("ph_cat_stand.png", x, y, type="h0", imgNames=CAT, response="a0", voice=CAT_VOICES, delete=1,
                 sitAnchor=[0.5, 0.15], lieAnchor=[0.5, 0])


def settled(picture, x, y, z, anchor=(0, 0)):
    return {"name": picture, "anchor": list(anchor), "pos": [x, y], "zorder": z}


def parlour():
    background("parlour",
               window(804, 568, 240, 200) +
               f'<ellipse cx="620" cy="{svg_y(80)}" rx="330" ry="55" fill="#7fb7e8"/>'
               f'<ellipse cx="620" cy="{svg_y(80)}" rx="270" ry="38" fill="#a9d0f2"/>')
    sofa()
    table("ph_parlour_table", 260, 130, "#b07848", "#8d5a3b")
    cupboard("ph_parlour_cupboard", 220, 330, "#a0c878", "#6f9a4c", (40, 180))
    door("ph_parlour_cupboard_door", 196, 300, "#8fbf62", knob_left=False)
    door("ph_parlour_cupboard_door_open", 196, 300, "#6f9a4c", knob_left=True)
    lamp(False)
    lamp(True)
    curtain("ph_parlour_curtain_l", False)
    curtain("ph_parlour_curtain_r", True)
    fishtank()
    fish("ph_parlour_fish_a", "#ef8a3a")
    fish("ph_parlour_fish_b", "#ffd23f")
    write("ph_parlour_wallshelf", 230, 20, '<rect x="0" y="0" width="230" height="20" rx="5" fill="#8d5a3b"/>')

    # The cupboard stands at x 190-410, y 120-450; its shelves (seen from the
    # front, 40 and 180 above its bottom) lie behind the door.
    cx, cy = 300, 120
    shelf = lambda y0, top: {"id": 300, "name": "cupboard shelf", "type": "a0", "limitedby": 301, "hasboundary": True,
                             "height": top,
                             "points": quad(cx - 95, cy + y0, cx - 85, cy + y0 + 20, cx + 85, cy + y0 + 20,
                                            cx + 95, cy + y0)}
    doc = {
        "settledImgs": [settled("ph_parlour_bg.png", 0, 0, -10),
                        settled("ph_parlour_wallshelf.png", 305, 472, -5)],
        "freeImgs": [
            thing("ph_thing_teddy.png", 480, 50, type="a2"),
            thing("ph_thing_ball.png", 700, 40),
            thing("ph_thing_apple.png", 925, 206, type="a1"),
            thing("ph_thing_cup.png", 1090, 206),
            thing("ph_thing_books.png", 300, cy + 42, zorder=0),
            thing("ph_thing_plant.png", 1010, 206),
            thing("ph_parlour_picture.png", 600, 600, anchor=[0.5, 0.5], hang=True, zorder=0),
            thing("ph_parlour_clock.png", 1010, 620, anchor=[0.5, 0.5], hang=True, zorder=0),
            the_cat(900, 30),
        ],
        "limitingImgs": [
            {"id": 301, "close_name": "ph_parlour_cupboard_door.png", "open_name": "ph_parlour_cupboard_door_open.png",
             "anchor": [0, 0], "pos": [cx - 98, cy + 14], "zorder": 780, "response": "a0",
             "voice": ["ph_door_open.mp3", "ph_door_close.mp3"]},
        ],
        "transformableImgs": [
            {"close_name": "ph_parlour_curtain_l.png", "anchor": [0, 1], "pos": [664, 690], "zorder": 5,
             "response": "a0", "voice": ["ph_curtain.mp3"], "scaleType": 0},
            {"close_name": "ph_parlour_curtain_r.png", "anchor": [1, 1], "pos": [944, 690], "zorder": 5,
             "response": "a0", "voice": ["ph_curtain.mp3"], "scaleType": 1},
        ],
        "groupImgs": [
            {"imgs": ["ph_parlour_fishtank.png", "ph_parlour_fish_a.png", "ph_parlour_fish_b.png"],
             "anchor": [0.5, 0], "pos": [420, 492], "response": "a0", "voice": ["ph_bubbles.mp3"], "moveType": 1,
             "points": [50, 90, 85, 60]},
        ],
        "stableImgs": [
            {"id": 100, "name": "ph_parlour_sofa.png", "anchor": [0.5, 0], "pos": [620, 150], "zorder": 20},
            {"id": 200, "name": "ph_parlour_table.png", "anchor": [0.5, 0], "pos": [1010, 90], "zorder": 30},
            {"id": 300, "name": "ph_parlour_cupboard.png", "anchor": [0.5, 0], "pos": [cx, cy], "zorder": 10},
        ],
        "replaceableImgs": [
            {"id": 0, "close_name": "ph_parlour_lamp_off.png", "open_name": "ph_parlour_lamp_on.png",
             "anchor": [0.5, 0], "pos": [840, 150], "zorder": 40, "response": "b0a0", "voice": ["ph_switch.mp3"],
             "move": True},
        ],
        "surfaces": [
            floor_surface(),
            {"id": 100, "name": "sofa seat", "type": "c0", "limitedby": -1, "height": 330,
             "points": quad(465, 215, 475, 250, 765, 250, 775, 215), "line": [480, 222, 760, 222]},
            {"id": 200, "name": "table top", "type": "a0", "limitedby": -1, "height": 600,
             "points": quad(885, 205, 900, 221, 1120, 221, 1135, 205)},
            shelf(41, 290), shelf(181, 430),
        ],
        "hangPoints": [{"pos": [600, 600]}, {"pos": [1010, 620]}, {"pos": [1130, 600]}],
        "customArea": [{"name": "sketchpad", "area": box(1070, 250, 1210, 450)}],
    }
    document("ph_parlour.json", doc)


def simple_room(room, furniture, free, extra_bg="", more=None):
    """A smaller room: the floor, one or two pieces of furniture with a
    surface each, and a few things."""
    background(room, extra_bg)
    doc = {"settledImgs": [settled(f"ph_{room}_bg.png", 0, 0, -10)], "freeImgs": free, "stableImgs": [],
           "surfaces": [floor_surface()]}
    for n, (picture, x, y, z, top_quad, height, extra) in enumerate(furniture):
        ident = 100 * (n + 1)
        doc["stableImgs"].append({"id": ident, "name": picture, "anchor": [0.5, 0], "pos": [x, y], "zorder": z})
        surface = {"id": ident, "name": picture[:-4], "type": "a0", "limitedby": -1, "height": height,
                   "points": top_quad}
        surface.update(extra)
        doc["surfaces"].append(surface)
    if more:
        for key, value in more.items():
            doc.setdefault(key, []).extend(value)
    document(f"ph_{room}.json", doc)


def other_rooms():
    bed()
    simple_room("bedroom",
                [("ph_bedroom_bed.png", 620, 120, 20, quad(440, 215, 450, 250, 790, 250, 800, 215), 420,
                  {"type": "b0", "line": [520, 230, 740, 230]})],
                [thing("ph_thing_teddy.png", 900, 60, type="a2"), thing("ph_thing_books.png", 330, 70)],
                window(683, 560, 220, 180))
    cupboard("ph_abovestairs_bookshelf", 240, 300, "#b07848", "#8d5a3b", (110, 200))
    simple_room("abovestairs",
                [("ph_abovestairs_bookshelf.png", 480, 140, 10,
                  quad(380, 250, 385, 270, 575, 270, 580, 250), 335, {"hasboundary": True})],
                [thing("ph_thing_ball.png", 800, 50), thing("ph_thing_plant.png", 960, 240),
                 thing("ph_thing_books.png", 480, 251, zorder=0)],
                window(900, 560, 200, 160))
    table("ph_computerroom_desk", 300, 140, "#7fb7e8", "#5a93c8")
    computer(False)
    computer(True)
    simple_room("computerroom",
                [("ph_computerroom_desk.png", 560, 100, 20, quad(420, 222, 430, 239, 690, 239, 700, 222), 620, {})],
                [thing("ph_thing_cup.png", 460, 223), thing("ph_thing_books.png", 1000, 60)],
                window(675, 590, 200, 160),
                {"replaceableImgs": [{"id": 0, "close_name": "ph_computer_off.png", "open_name": "ph_computer_on.png",
                                      "anchor": [0.5, 0], "pos": [600, 223], "zorder": 40, "response": "",
                                      "move": True}]})
    table("ph_kitchen_table", 260, 130, "#ef8a3a", "#b8612a")
    simple_room("kitchen",
                [("ph_kitchen_table.png", 700, 90, 20, quad(575, 205, 590, 221, 810, 221, 825, 205), 600, {})],
                [thing("ph_thing_apple.png", 660, 206, type="a1"), thing("ph_thing_cup.png", 760, 206),
                 thing("ph_thing_box.png", 1000, 40)],
                window(683, 580, 220, 160))
    simple_room("bashroom", [],
                [thing("ph_thing_duck.png", 700, 60), thing("ph_towel.png", 1100, 560, anchor=[0.5, 1], hang=True,
                                                           zorder=0)],
                f'<path d="M820 {svg_y(330)} L1180 {svg_y(330)} Q1170 {svg_y(180)} 1000 {svg_y(180)} '
                f'Q830 {svg_y(180)} 820 {svg_y(330)} Z" fill="#ffffff" stroke="#9ec9e0" stroke-width="6"/>',
                {"hangPoints": [{"pos": [1100, 560]}, {"pos": [400, 560]}]})
    simple_room("garage", [],
                [thing("ph_thing_ball.png", 500, 50), thing("ph_thing_box.png", 700, 60)],
                f'<rect x="300" y="{svg_y(600)}" width="560" height="330" rx="10" fill="#bdbdbd" stroke="#ffffff" '
                f'stroke-width="6"/>' + "".join(
                    f'<rect x="300" y="{svg_y(600) + 40 * k}" width="560" height="6" fill="#a8a8a8"/>'
                    for k in range(1, 8)))


def hub_documents():
    houses = [{"filePath": f"ph_{name}.json", "areas": [box(l, b, r, t)]} for name, (l, b, r, t) in HOUSE_ROOMS]
    document("ph_homeview.json", {"houses": houses, "temporaryThings": []})
    # "ph_adopt.json", the adoption catalogue, is written by fishing_adopt.py
    # with its pets' pictures.
    goods = lambda picture, name, price, house: {
        "imgName": picture, "goodsName": name, "price": price, "introduce": name, "houseId": house,
        "isLarge": True, "freeImgs": [thing(picture, 683, 60)]}
    document("ph_supermarket.json", {
        "dailyuse": [goods("ph_thing_cup.png", "cup", 20, 7)],
        "foods": [goods("ph_thing_apple.png", "apple", 10, 7)],
        "furniture": [goods("ph_thing_box.png", "box", 30, 7)],
        "electrical": [goods("ph_parlour_clock.png", "clock", 40, 7)],
        "toys": [goods("ph_thing_ball.png", "ball", 20, 7)],
        "plants": [goods("ph_thing_plant.png", "plant", 30, 7)],
    })


if __name__ == "__main__":
    things()
    cat()
    icons()
    homeview()
    parlour()
    other_rooms()
    hub_documents()
