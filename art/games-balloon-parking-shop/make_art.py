#!/usr/bin/env python3
"""Writes the SVG sources of the parking, shoot-balloon, supermarket and train
games (art/games-balloon-parking-shop/*.svg) and the property lists of their sprite sheets
(resource/*.plist); tools/art/render.sh renders the SVGs to resource/.

Sheets hold equal frames in a grid, named "1.png", "2.png", ... in reading
order. Sizes matter where the games put things by number: the parking bays'
bands, the balloons' patches and baskets, the counter's money places and the
drawer's touch areas, the child's 207 x 236 frames, the train's rails."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCE = os.path.join(HERE, "..", "..", "resource")
W, H = 1366, 768
OX = (W - 1024) / 2  # the side margin at the widest design size


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def sheet(name, frame_w, frame_h, frames, draw, per_row):
    """A grid of frames and its property list (format 2)."""
    rows = math.ceil(frames / per_row)
    body = ""
    entries = ""
    for k in range(frames):
        x = (k % per_row) * frame_w
        y = (k // per_row) * frame_h
        # a nested picture clips its frame, so nothing spills into the next one
        body += f'<svg x="{x}" y="{y}" width="{frame_w}" height="{frame_h}">{draw(k)}</svg>\n'
        entries += (f"        <key>{k + 1}.png</key>\n        <dict>\n"
                    f"            <key>frame</key><string>{{{{{x},{y}}},{{{frame_w},{frame_h}}}}}</string>\n"
                    f"            <key>offset</key><string>{{0,0}}</string>\n"
                    f"            <key>rotated</key><false/>\n"
                    f"            <key>sourceColorRect</key><string>{{{{0,0}},{{{frame_w},{frame_h}}}}}</string>\n"
                    f"            <key>sourceSize</key><string>{{{frame_w},{frame_h}}}</string>\n"
                    f"        </dict>\n")
    write(name, frame_w * min(frames, per_row), frame_h * rows, body)
    plist_name = name[:-len("_sheet")] if name.endswith("_sheet") else name
    with open(os.path.join(RESOURCE, plist_name + ".plist"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                  '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                  '<plist version="1.0">\n<dict>\n    <key>frames</key>\n    <dict>\n' + entries +
                  '    </dict>\n    <key>metadata</key>\n    <dict>\n'
                  '        <key>format</key><integer>2</integer>\n'
                  f'        <key>size</key><string>{{{frame_w * min(frames, per_row)},{frame_h * rows}}}</string>\n'
                  f'        <key>textureFileName</key><string>{name}.png</string>\n'
                  '    </dict>\n</dict>\n</plist>\n')


def up(y, height=H):
    """Screen y (origin bottom) to SVG y (origin top)."""
    return height - y


def back_button(name, colour, ring="#fff"):
    write(name, 90, 90,
          f'<circle cx="45" cy="48" r="40" fill="#000" opacity="0.18"/>'
          f'<circle cx="45" cy="44" r="40" fill="{colour}" stroke="{ring}" stroke-width="5"/>'
          '<path d="M56 24 L30 44 L56 64 Z" fill="#fff"/>'
          '<rect x="50" y="37" width="16" height="14" rx="3" fill="#fff"/>')


def star(cx, cy, outer, inner, fill, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}"/>'


def cloud(x, y, s, opacity=0.95):
    return (f'<g transform="translate({x},{y}) scale({s})" fill="#fff" opacity="{opacity}">'
            '<ellipse cx="0" cy="0" rx="60" ry="28"/><ellipse cx="-40" cy="8" rx="40" ry="22"/>'
            '<ellipse cx="45" cy="8" rx="42" ry="22"/><ellipse cx="5" cy="-20" rx="38" ry="26"/></g>')


# ------------------------------------------------------------------ parking

def parking():
    bands = [137, 282, 427, 572, 717]
    bay_x = OX + 623
    body = ('<rect width="1366" height="768" fill="#7cb342"/>'
            '<rect x="0" y="40" width="1366" height="700" fill="#78909c"/>'
            # the road from the car to the bays, with a dashed middle line
            '<rect x="0" y="40" width="1366" height="700" fill="#607d8b" opacity="0.35"/>')
    for i in range(14):
        body += f'<rect x="{60 + i * 60}" y="{up(384) - 4}" width="34" height="8" rx="3" fill="#fff59d" opacity="0.7"/>'
    # the bay area: painted lines on the band edges and a kerb at the end
    body += f'<rect x="{bay_x}" y="{up(717)}" width="{1366 - bay_x}" height="{717 - 137}" fill="#546e7a"/>'
    for y in bands:
        body += f'<rect x="{bay_x}" y="{up(y) - 4}" width="{1230 - bay_x}" height="8" fill="#fff"/>'
    body += f'<rect x="1230" y="{up(717)}" width="18" height="{717 - 137}" fill="#eceff1"/>'
    for i, y in enumerate(bands[:-1]):
        mid = (y + bands[i + 1]) / 2
        body += (f'<rect x="{OX + 700}" y="{up(mid) - 52}" width="150" height="104" rx="14" fill="none" '
                 f'stroke="#ffffff" stroke-width="4" stroke-dasharray="14 10" opacity="0.55"/>'
                 f'<rect x="1180" y="{up(mid) - 22}" width="44" height="44" rx="8" fill="#1e88e5" stroke="#fff" '
                 'stroke-width="3"/>'
                 f'<text x="1202" y="{up(mid) + 13}" font-family="DejaVu Sans" font-weight="bold" font-size="32" '
                 'fill="#fff" text-anchor="middle">P</text>')
    # grass verges with bushes and flowers, top and bottom
    body += '<rect x="0" y="0" width="1366" height="40" fill="#7cb342"/><rect x="0" y="740" width="1366" height="28" fill="#7cb342"/>'
    for i in range(12):
        x = 40 + i * 118
        body += (f'<circle cx="{x}" cy="24" r="22" fill="#558b2f"/><circle cx="{x + 24}" cy="18" r="18" fill="#689f38"/>'
                 f'<circle cx="{x + 50}" cy="752" r="5" fill="#fff176"/><circle cx="{x + 70}" cy="758" r="5" fill="#f48fb1"/>')
    # the car's start: a garage mark on the road
    body += (f'<rect x="10" y="{up(384) - 70}" width="200" height="140" rx="18" fill="none" stroke="#fff" '
             'stroke-width="5" opacity="0.6"/>')
    write("game_carport_park_bg", W, H, body)

    # the car from above, nose to the right; the question is written on its
    # dark lower panel (a quarter of its height up)
    write("game_carport_car", 240, 140,
          '<rect x="28" y="6" width="30" height="18" rx="6" fill="#263238"/>'
          '<rect x="170" y="6" width="30" height="18" rx="6" fill="#263238"/>'
          '<rect x="28" y="116" width="30" height="18" rx="6" fill="#263238"/>'
          '<rect x="170" y="116" width="30" height="18" rx="6" fill="#263238"/>'
          '<rect x="6" y="14" width="228" height="112" rx="40" fill="#e53935" stroke="#b71c1c" stroke-width="4"/>'
          '<rect x="60" y="22" width="120" height="40" rx="14" fill="#90caf9" stroke="#1e88e5" stroke-width="3"/>'
          '<rect x="10" y="78" width="220" height="48" rx="20" fill="#8e1b1b"/>'
          '<circle cx="224" cy="34" r="7" fill="#fff59d"/><circle cx="224" cy="106" r="7" fill="#fff59d"/>'
          '<circle cx="14" cy="34" r="5" fill="#ff8a80"/><circle cx="14" cy="106" r="5" fill="#ff8a80"/>')
    write("game_carport_streak", 16, 16,
          '<circle cx="8" cy="8" r="7" fill="#ffffff"/>')
    write("game_carport_park_braking", 110, 120,
          '<rect x="4" y="8" width="100" height="12" rx="6" fill="#263238" opacity="0.55"/>'
          '<rect x="10" y="100" width="96" height="12" rx="6" fill="#263238" opacity="0.55"/>'
          '<rect x="30" y="22" width="60" height="6" rx="3" fill="#263238" opacity="0.3"/>'
          '<rect x="30" y="92" width="60" height="6" rx="3" fill="#263238" opacity="0.3"/>')

    def right(k):
        s = [0.55, 0.85, 1.0][k]
        sparkle = "".join(star(100 + 80 * math.cos(a), 100 + 80 * math.sin(a), 14 * s, 6 * s, "#ffeb3b")
                          for a in [0.3 + i * 1.2566 + k * 0.4 for i in range(5)])
        return (f'<g transform="translate(100,100) scale({s}) translate(-100,-100)">'
                '<circle cx="100" cy="100" r="70" fill="#43a047" stroke="#fff" stroke-width="8"/>'
                '<path d="M62 102 L90 130 L140 72" fill="none" stroke="#fff" stroke-width="16" '
                'stroke-linecap="round" stroke-linejoin="round"/></g>' + (sparkle if k else ""))

    def wrong(k):
        a = [-12, 12, -8, 0][k]
        return (f'<g transform="rotate({a} 100 100)">'
                '<circle cx="100" cy="100" r="70" fill="#e53935" stroke="#fff" stroke-width="8"/>'
                '<path d="M70 70 L130 130 M130 70 L70 130" stroke="#fff" stroke-width="16" stroke-linecap="round"/>'
                '</g>')

    sheet("game_carport_right_sheet", 200, 200, 3, right, 3)
    sheet("game_carport_wrong_sheet", 200, 200, 4, wrong, 4)
    back_button("game_monster_back_normal", "#8e24aa")


# ------------------------------------------------------------------ shoot-balloon

PATCHES = [  # part: centre in the bad man's balloon (bottom origin), radii, colour, pressed colour
    ((120, 297), (70, 88), "#fff59d", "#fbc02d"),
    ((258, 322), (72, 88), "#b2ebf2", "#4dd0e1"),
    ((179, 378), (112, 66), "#f8bbd0", "#f06292"),
    ((183, 258), (86, 56), "#c5e1a5", "#8bc34a"),
]


def boy(arm_pull=0, smile=True):
    """The boy in his basket, 100 x 120."""
    mouth = ('<path d="M40 52 Q50 60 60 52" fill="none" stroke="#5d4037" stroke-width="3"/>' if smile else
             '<ellipse cx="50" cy="55" rx="6" ry="5" fill="#5d4037"/>')
    return ('<rect x="28" y="62" width="44" height="40" rx="12" fill="#42a5f5"/>'
            '<circle cx="50" cy="40" r="24" fill="#ffcc80"/>'
            '<path d="M26 36 Q30 12 50 14 Q72 12 74 36 Q62 24 50 26 Q38 24 26 36 Z" fill="#6d4c41"/>'
            '<circle cx="42" cy="40" r="3.5" fill="#3e2723"/><circle cx="58" cy="40" r="3.5" fill="#3e2723"/>'
            + mouth +
            f'<rect x="{60 - arm_pull}" y="66" width="26" height="10" rx="5" fill="#ffcc80"/>'
            '<rect x="4" y="88" width="92" height="32" rx="6" fill="#a1887f" stroke="#6d4c41" stroke-width="4"/>'
            '<path d="M10 98 H90 M10 110 H90" stroke="#6d4c41" stroke-width="2"/>')


def bad_man():
    return ('<rect x="30" y="70" width="50" height="40" rx="12" fill="#37474f"/>'
            '<circle cx="55" cy="48" r="26" fill="#ffb74d"/>'
            '<rect x="24" y="8" width="62" height="22" rx="4" fill="#212121"/><rect x="14" y="26" width="82" height="8" '
            'rx="4" fill="#212121"/>'
            '<path d="M40 42 L50 46 M70 42 L60 46" stroke="#3e2723" stroke-width="4" stroke-linecap="round"/>'
            '<circle cx="46" cy="50" r="3.5" fill="#3e2723"/><circle cx="64" cy="50" r="3.5" fill="#3e2723"/>'
            '<path d="M38 62 Q46 56 55 62 Q64 56 72 62 Q64 66 55 64 Q46 66 38 62 Z" fill="#3e2723"/>'
            '<rect x="4" y="96" width="102" height="34" rx="6" fill="#8d6e63" stroke="#4e342e" stroke-width="4"/>'
            '<path d="M10 106 H100 M10 118 H100" stroke="#4e342e" stroke-width="2"/>')


def balloon_pop(k, frames, envelope, person, basket_x, width=300, height=420):
    """Frame k of a balloon bursting: the envelope tears into shreds that fly
    apart while the basket drops and tilts."""
    t = k / (frames - 1)
    cx, cy = width / 2, 150
    body = ""
    if t < 0.2:
        s = 1 + t
        body += (f'<ellipse cx="{cx}" cy="{cy}" rx="{110 * s}" ry="{120 * s}" fill="{envelope}" '
                 'stroke="#fff" stroke-width="4"/>'
                 f'<path d="M{cx - 30} {cy - 40} L{cx} {cy - 10} L{cx - 10} {cy + 20} L{cx + 25} {cy + 40}" '
                 f'stroke="#fff" stroke-width="{6 + 20 * t}" fill="none"/>')
    else:
        spread = 60 + 220 * t
        for i in range(10):
            a = i * 0.628 + 0.3
            x = cx + spread * math.cos(a)
            y = cy + spread * 0.8 * math.sin(a)
            r = 26 * (1 - t) + 6
            body += (f'<polygon points="{x - r},{y} {x},{y - r * 1.3} {x + r},{y + r * 0.4}" fill="{envelope}" '
                     f'opacity="{1 - 0.8 * t:.2f}" transform="rotate({i * 40 + 200 * t:.0f} {x:.0f} {y:.0f})"/>')
        body += "".join(star(cx + 30 * math.cos(i * 2.1), cy + 30 * math.sin(i * 2.1), 22 * (1 - t) + 4, 8,
                             "#fff59d") for i in range(3)) if t < 0.5 else ""
    drop = 60 * t
    tilt = 25 * t
    body += (f'<g transform="translate({basket_x},{260 + drop}) rotate({tilt:.0f} 50 60)">{person}</g>')
    return body


def shoot_balloon():
    sky = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4fc3f7"/>'
           '<stop offset="1" stop-color="#e1f5fe"/></linearGradient></defs>'
           '<rect width="1280" height="600" fill="url(#sky)"/>')
    write("game_ballon_skyL", 1280, 600, sky + cloud(160, 110, 1.1) + cloud(560, 70, 0.8) + cloud(980, 150, 1.3)
          + '<circle cx="1180" cy="70" r="46" fill="#fff176"/>')
    write("game_ballon_skyR", 1280, 600, sky + cloud(240, 160, 1.0) + cloud(700, 90, 1.2) + cloud(1100, 60, 0.7))
    for name, shift in (("game_ballon_riverL", 0), ("game_ballon_riverR", 40)):
        body = ('<rect width="1280" height="220" fill="#81c784"/>'
                '<path d="M0 60 Q320 30 640 60 T1280 60 V220 H0 Z" fill="#29b6f6"/>'
                '<path d="M0 100 Q320 80 640 100 T1280 100 V220 H0 Z" fill="#0288d1" opacity="0.6"/>')
        for i in range(16):
            x = (i * 83 + shift) % 1280
            y = 120 + (i * 37) % 80
            body += f'<path d="M{x} {y} q14 -10 28 0 q14 10 28 0" fill="none" stroke="#e1f5fe" stroke-width="4"/>'
        write(name, 1280, 220, body)

    # the boy's balloon: a striped envelope, ropes and the back of his basket
    b1 = ('<path d="M170 20 C60 20 30 110 40 170 C52 240 120 280 150 330 L190 330 C220 280 288 240 300 170 '
          'C310 110 280 20 170 20 Z" fill="#ef5350" stroke="#fff" stroke-width="4"/>'
          '<path d="M170 20 C130 60 120 200 150 330 M170 20 C210 60 220 200 190 330" fill="none" stroke="#ffeb3b" '
          'stroke-width="18" opacity="0.85"/>'
          '<path d="M150 330 L166 410 M190 330 L254 410" stroke="#6d4c41" stroke-width="3"/>')
    write("game_ballon_ballon1", 340, 500, b1)
    write("game_ballon_ballon2", 360, 500,
          '<path d="M120 290 L102 368 M240 290 L198 368" stroke="#4e342e" stroke-width="3"/>')
    for k, ((x, y), (rx, ry), fill, pressed) in enumerate(PATCHES, start=1):
        for suffix, colour in (("normal", fill), ("sel", pressed)):
            write(f"game_ballon_patch{k}_{suffix}", rx * 2 + 8, ry * 2 + 8,
                  f'<ellipse cx="{rx + 4}" cy="{ry + 4}" rx="{rx}" ry="{ry}" fill="{colour}" stroke="#ffffff" '
                  f'stroke-width="5"/><ellipse cx="{rx * 0.6}" cy="{ry * 0.55}" rx="{rx * 0.25}" ry="{ry * 0.15}" '
                  'fill="#fff" opacity="0.6"/>')
    write("game_ballon_boy", 100, 120, boy())
    write("game_ballon_arm", 46, 16, '<rect x="2" y="3" width="42" height="10" rx="5" fill="#ffcc80"/>')
    write("game_ballon_bow_arrow", 90, 110,
          '<path d="M20 47 Q70 77 20 107" fill="none" stroke="#8d6e63" stroke-width="7" stroke-linecap="round"/>'
          '<path d="M20 47 L20 107" stroke="#eeeeee" stroke-width="2"/>'
          '<path d="M8 77 H80" stroke="#5d4037" stroke-width="4"/><path d="M80 70 L90 77 L80 84 Z" fill="#78909c"/>')
    write("game_ballon_bad_man", 110, 130, bad_man())
    write("game_ballon_arrow", 84, 18,
          '<path d="M4 9 H70" stroke="#5d4037" stroke-width="4"/><path d="M68 2 L84 9 L68 16 Z" fill="#78909c"/>'
          '<path d="M4 9 L14 2 M4 9 L14 16 M10 9 L20 2 M10 9 L20 16" stroke="#e53935" stroke-width="3"/>')
    write("game_ballon_plank", 760, 120,
          '<rect x="6" y="10" width="748" height="104" rx="18" fill="#8d6e63" stroke="#5d4037" stroke-width="6"/>'
          '<rect x="24" y="24" width="712" height="76" rx="10" fill="#d7ccc8"/>'
          '<circle cx="15" cy="62" r="5" fill="#3e2723"/><circle cx="745" cy="62" r="5" fill="#3e2723"/>')
    back_button("game_ballon_back_normal", "#0288d1")

    def aim(k):
        r = 26 if k == 0 else 32
        return (f'<circle cx="40" cy="48" r="{r}" fill="none" stroke="#e53935" stroke-width="5"/>'
                '<circle cx="40" cy="48" r="6" fill="#e53935"/>'
                '<path d="M40 8 V28 M40 68 V88 M0 48 H20 M60 48 H80" stroke="#e53935" stroke-width="4"/>')

    sheet("game_ballon_aim_sheet", 80, 96, 2, aim, 2)
    sheet("game_ballon_shoot_sheet", 100, 120, 4, lambda k: boy(arm_pull=[0, 10, 18, 0][k], smile=k != 2), 4)

    def rebound(k):
        return (f'<g transform="rotate({180 + k * 60} 40 40)">'
                '<path d="M8 40 H62" stroke="#5d4037" stroke-width="4"/><path d="M60 33 L76 40 L60 47 Z" '
                'fill="#78909c"/><path d="M8 40 L18 33 M8 40 L18 47" stroke="#e53935" stroke-width="3"/></g>')

    sheet("game_ballon_rebound_sheet", 80, 80, 6, rebound, 6)
    sheet("game_ballon_ballon2_plist_sheet", 300, 420, 16,
          lambda k: balloon_pop(k, 16, "#f8bbd0", bad_man(), 95), 4)
    sheet("game_ballon_ballon1_plist_sheet", 300, 420, 19,
          lambda k: balloon_pop(k, 19, "#ef5350", boy(smile=False), 100), 5)


# ------------------------------------------------------------------ supermarket

def note(value_text, colour, w, h, upright=False):
    """A banknote; upright notes stand in the drawer and on the counter."""
    body = (f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="8" fill="{colour}" stroke="#37474f" '
            'stroke-width="3"/>'
            f'<rect x="11" y="11" width="{w - 22}" height="{h - 22}" rx="5" fill="none" stroke="#fff" '
            'stroke-width="2" opacity="0.7"/>')
    if upright:
        body += (f'<circle cx="{w / 2}" cy="{h * 0.35}" r="{w * 0.28}" fill="#fff" opacity="0.55"/>'
                 f'<text x="{w / 2}" y="{h * 0.7}" font-family="DejaVu Sans" font-weight="bold" '
                 f'font-size="{w * 0.38:.0f}" fill="#263238" text-anchor="middle">{value_text}</text>')
    else:
        body += (f'<circle cx="{w * 0.17}" cy="{h / 2}" r="{h * 0.22}" fill="#fff" opacity="0.55"/>'
                 f'<text x="{w * 0.6}" y="{h * 0.6}" font-family="DejaVu Sans" font-weight="bold" '
                 f'font-size="{h * 0.3:.0f}" fill="#263238" text-anchor="middle">{value_text}</text>')
    return body


NOTES = {500: ("50", "#66bb6a"), 200: ("20", "#ab47bc"), 100: ("10", "#42a5f5"), 50: ("5", "#ba68c8"),
         10: ("1", "#9ccc65"), 5: ("5j", "#ffb74d"), 1: ("1j", "#ffe082"), 20: ("2", "#4db6ac")}


def coin(text, fill, edge, size):
    r = size / 2 - 3
    return (f'<circle cx="{size / 2}" cy="{size / 2}" r="{r}" fill="{fill}" stroke="{edge}" stroke-width="4"/>'
            f'<circle cx="{size / 2}" cy="{size / 2}" r="{r - 8}" fill="none" stroke="{edge}" stroke-width="2"/>'
            f'<text x="{size / 2}" y="{size / 2 + size * 0.13}" font-family="DejaVu Sans" font-weight="bold" '
            f'font-size="{size * 0.36:.0f}" fill="#4e342e" text-anchor="middle">{text}</text>')


def kid(pose="stand", step=0):
    """The child, 207 x 236: front view, walking, happy or sad."""
    face = {"stand": '<path d="M90 86 Q103 96 116 86" fill="none" stroke="#5d4037" stroke-width="4"/>',
            "happy": '<path d="M86 82 Q103 104 120 82 Z" fill="#c62828"/>',
            "sad": '<path d="M90 96 Q103 84 116 96" fill="none" stroke="#5d4037" stroke-width="4"/>'
                   '<path d="M84 70 q-4 10 0 14 q4 -4 0 -14" fill="#4fc3f7"/>'}[pose]
    eyes = ('<path d="M82 66 q6 -6 12 0 M112 66 q6 -6 12 0" fill="none" stroke="#3e2723" stroke-width="4"/>'
            if pose == "happy" else '<circle cx="88" cy="66" r="5" fill="#3e2723"/><circle cx="118" cy="66" r="5" '
            'fill="#3e2723"/>')
    if pose == "happy":
        arms = ('<path d="M72 130 L40 84" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>'
                '<path d="M134 130 L166 84" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>')
    elif pose == "sad":
        arms = ('<path d="M72 128 L62 178" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>'
                '<path d="M134 128 L144 178" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>')
    else:
        swing = [0, 10, 0, -10][step % 4]
        arms = (f'<path d="M72 128 L{58 - swing} 176" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>'
                f'<path d="M134 128 L{148 + swing} 176" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>')
    lift = [0, 12, 0, -12][step % 4] if pose == "stand" else 0
    legs = (f'<rect x="82" y="{186 - max(lift, 0)}" width="16" height="{44}" rx="7" fill="#1565c0"/>'
            f'<rect x="108" y="{186 - max(-lift, 0)}" width="16" height="{44}" rx="7" fill="#1565c0"/>'
            f'<ellipse cx="88" cy="{230 - max(lift, 0)}" rx="14" ry="6" fill="#4e342e"/>'
            f'<ellipse cx="118" cy="{230 - max(-lift, 0)}" rx="14" ry="6" fill="#4e342e"/>')
    dy = 6 if pose == "sad" else (-6 if pose == "happy" else 0)
    return (f'<g transform="translate(0,{dy})">' + legs +
            '<path d="M70 118 Q103 104 136 118 L142 192 H64 Z" fill="#ff7043"/>'
            '<rect x="92" y="104" width="22" height="16" fill="#ffcc80"/>' + arms +
            '<circle cx="103" cy="68" r="40" fill="#ffcc80"/>'
            '<path d="M62 62 Q66 22 103 24 Q142 22 144 62 Q128 44 103 44 Q80 44 62 62 Z" fill="#5d4037"/>'
            '<circle cx="78" cy="84" r="7" fill="#ff8a80" opacity="0.6"/><circle cx="128" cy="84" r="7" '
            'fill="#ff8a80" opacity="0.6"/>' + eyes + face + '</g>')


def supermarket():
    # the counter on the right, the till with its display for the accounts
    counter = ('<path d="M600 %d L1366 %d V540 H600 Z" fill="#8d6e63"/>' % (540 - 380, 540 - 380) +
               f'<path d="M560 {540 - 380} L1366 {540 - 380} L1366 {540 - 250} L600 {540 - 250} Z" fill="#d7ccc8"/>'
               f'<rect x="600" y="{540 - 250}" width="766" height="250" fill="#a1887f"/>'
               f'<rect x="600" y="{540 - 250}" width="766" height="14" fill="#6d4c41"/>'
               # the till and its display
               f'<rect x="1000" y="{540 - 530}" width="330" height="150" rx="16" fill="#455a64"/>'
               f'<rect x="1010" y="{540 - 520}" width="310" height="110" rx="8" fill="#c5e1a5"/>'
               f'<rect x="1120" y="{540 - 380}" width="90" height="30" fill="#455a64"/>')
    for i in range(6):
        counter += f'<rect x="{630 + i * 125}" y="{540 - 200}" width="100" height="160" rx="10" fill="#bcaaa4"/>'
    write("game_supermarket_checkstand", W, 540, counter)

    # the shelf on the left, boards under the goods of the four rows
    shelf = '<rect x="140" y="0" width="400" height="768" fill="#ffe0b2" stroke="#e65100" stroke-width="8"/>'
    for row in range(4):
        y = 652 - 128 * row
        shelf += f'<rect x="140" y="{up(y)}" width="400" height="18" fill="#bf6d2c"/>'
    shelf += '<rect x="330" y="0" width="10" height="768" fill="#e65100" opacity="0.5"/>'
    write("game_supermarket_shelf", W, H, shelf)
    # price tags under the goods, on the caption board
    board = ""
    for row in range(4):
        for col in range(2):
            board += (f'<rect x="{170 * col + 10}" y="{up(668 - 128 * row, 680)}" width="162" height="32" rx="6" '
                      'fill="#fffde7" stroke="#f9a825" stroke-width="2"/>')
    write("game_supermarket_label", 360, 680, board)
    write("game_supermarket_dialogbox", 300, 230,
          '<path d="M20 10 H280 Q292 10 292 22 V170 Q292 182 280 182 H80 L30 224 L46 182 H20 Q8 182 8 170 V22 '
          'Q8 10 20 10 Z" fill="#fffde7" stroke="#f9a825" stroke-width="5"/>')
    write("game_supermarket_kid_normal", 207, 236, kid())
    frames1 = "".join(f'<g transform="translate({207 * k},0)">{kid(step=k)}</g>' for k in range(4))
    frames1 += f'<g transform="translate(828,0)">{kid("happy")}</g>'
    write("game_supermarket_boy_actions1", 1035, 236, frames1)
    frames2 = "".join(f'<g transform="translate({207 * k},0)">{kid("sad", step=k)}</g>' for k in range(4))
    frames2 += f'<g transform="translate(828,0)">{kid("happy", step=1)}' \
               + star(40, 40, 22, 9, "#ffeb3b") + star(170, 30, 18, 7, "#ffeb3b") + '</g>'
    frames2 += f'<g transform="translate(1035,0)">{kid("sad")}</g>'
    write("game_supermarket_boy_actions2", 1242, 236, frames2)

    for value in (20, 50, 100, 200, 500):  # notes the children pay with
        text, colour = NOTES[value]
        write(f"game_supermarket_{value}", 170, 86, note(text + " yuan" if value >= 10 else text, colour, 170, 86))
    for value in (500, 200, 100, 50, 10, 5, 1):  # notes standing in the drawer and on the counter
        text, colour = NOTES[value]
        write(f"game_supermarket_{value}_stand", 80, 150, note(text, colour, 80, 150, upright=True))
    write("game_supermarket_Y10", 66, 66, coin("1", "#eceff1", "#90a4ae", 66))
    write("game_supermarket_Y5", 58, 58, coin("5j", "#ffd54f", "#f9a825", 58))
    write("game_supermarket_Y1", 50, 50, coin("1j", "#e0e0e0", "#9e9e9e", 50))

    # the cash drawer: compartments under the touch areas (drawer coordinates,
    # origin bottom left), the OK strip along the bottom
    dh = 290
    drawer = (f'<rect x="0" y="0" width="446" height="{dh}" rx="14" fill="#546e7a"/>'
              f'<rect x="8" y="8" width="430" height="{dh - 16}" rx="10" fill="#cfd8dc"/>'
              f'<rect x="0" y="{up(100, dh)}" width="446" height="100" rx="0" fill="#455a64"/>')
    areas = [(80, 157, 40, 110, 500), (150, 162, 40, 105, 200), (210, 167, 50, 100, 100), (265, 172, 50, 95, 50),
             (330, 177, 43, 90, 10), (50, 100, 75, 50, 5), (140, 100, 80, 50, 1)]
    for x, y, w, h, value in areas:
        text, colour = NOTES[value]
        drawer += f'<rect x="{x - 3}" y="{up(y + h, dh) - 3}" width="{w + 6}" height="{h + 6}" rx="5" fill="#90a4ae"/>'
        drawer += f'<g transform="translate({x},{up(y + h, dh)})">{note(text, colour, w, h, upright=h > w)}</g>'
    for (x, y, w, h), (text, fill, edge) in zip([(230, 100, 65, 55), (315, 100, 55, 55), (375, 100, 45, 55)],
                                                 [("1", "#eceff1", "#90a4ae"), ("5j", "#ffd54f", "#f9a825"),
                                                  ("1j", "#e0e0e0", "#9e9e9e")]):
        size = min(w, h)
        drawer += f'<rect x="{x - 3}" y="{up(y + h, dh) - 3}" width="{w + 6}" height="{h + 6}" rx="5" fill="#90a4ae"/>'
        drawer += f'<g transform="translate({x + (w - size) / 2},{up(y + h, dh)})">{coin(text, fill, edge, size)}</g>'
    write("game_supermarket_locker", 446, dh, drawer)
    write("game_supermarket_ok", 220, 58,
          '<rect x="3" y="3" width="214" height="52" rx="24" fill="#43a047" stroke="#fff" stroke-width="4"/>'
          '<text x="110" y="41" font-family="DejaVu Sans" font-weight="bold" font-size="32" fill="#fff" '
          'text-anchor="middle">OK</text>')
    write("game_supermarket_home", 84, 84,
          '<circle cx="42" cy="44" r="38" fill="#000" opacity="0.18"/>'
          '<circle cx="42" cy="40" r="38" fill="#fb8c00" stroke="#fff" stroke-width="5"/>'
          '<path d="M20 42 L42 20 L64 42 Z" fill="#fff"/><rect x="28" y="40" width="28" height="22" fill="#fff"/>'
          '<rect x="38" y="48" width="9" height="14" fill="#fb8c00"/>')


# ------------------------------------------------------------------ train

def train():
    rail_top = 325  # the cars' wheels stand here; the option cars' siding at 110
    body = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#81d4fa"/>'
            '<stop offset="1" stop-color="#e1f5fe"/></linearGradient></defs>'
            '<rect width="1366" height="768" fill="url(#s)"/>'
            + cloud(300, 110, 1.0) + cloud(900, 80, 1.2) + cloud(1220, 160, 0.8) +
            f'<path d="M0 {up(420)} Q200 {up(520)} 420 {up(430)} T900 {up(450)} T1366 {up(430)} V768 H0 Z" '
            'fill="#aed581"/>'
            f'<rect x="0" y="{up(340)}" width="1366" height="{768 - up(340)}" fill="#8bc34a"/>')
    for y in (rail_top, 110):
        body += f'<rect x="0" y="{up(y) + 2}" width="1366" height="22" fill="#a1887f"/>'
        for i in range(0, 1366, 36):
            body += f'<rect x="{i}" y="{up(y) + 4}" width="18" height="18" fill="#6d4c41"/>'
        body += f'<rect x="0" y="{up(y)}" width="1366" height="6" fill="#607d8b"/>'
    for i in range(9):
        x = 60 + i * 160
        body += (f'<circle cx="{x}" cy="{up(40)}" r="9" fill="#fff176"/><circle cx="{x + 40}" cy="{up(60)}" r="8" '
                 'fill="#f48fb1"/>')
    write("game_train_bg", W, H, body)
    write("game_train_head", 200, 180,
          '<rect x="20" y="30" width="80" height="100" rx="10" fill="#1e88e5" stroke="#0d47a1" stroke-width="5"/>'
          '<rect x="34" y="46" width="52" height="40" rx="6" fill="#bbdefb"/>'
          '<rect x="10" y="18" width="100" height="18" rx="6" fill="#0d47a1"/>'
          '<rect x="96" y="80" width="96" height="56" rx="12" fill="#e53935" stroke="#b71c1c" stroke-width="5"/>'
          '<rect x="150" y="40" width="26" height="42" rx="4" fill="#424242"/>'
          '<rect x="144" y="32" width="38" height="12" rx="4" fill="#212121"/>'
          '<circle cx="190" cy="108" r="8" fill="#fff59d"/>'
          '<circle cx="50" cy="150" r="26" fill="#37474f" stroke="#90a4ae" stroke-width="6"/>'
          '<circle cx="142" cy="158" r="18" fill="#37474f" stroke="#90a4ae" stroke-width="5"/>'
          '<circle cx="178" cy="162" r="14" fill="#37474f" stroke="#90a4ae" stroke-width="4"/>'
          '<circle cx="50" cy="150" r="6" fill="#cfd8dc"/>')
    write("game_train_car", 150, 100,
          '<rect x="6" y="10" width="138" height="66" rx="10" fill="#ffb300" stroke="#e65100" stroke-width="5"/>'
          '<rect x="30" y="22" width="90" height="44" rx="8" fill="#fffde7"/>'
          '<rect x="0" y="40" width="8" height="10" fill="#5d4037"/><rect x="142" y="40" width="8" height="10" '
          'fill="#5d4037"/>'
          '<circle cx="38" cy="82" r="15" fill="#37474f" stroke="#90a4ae" stroke-width="4"/>'
          '<circle cx="112" cy="82" r="15" fill="#37474f" stroke="#90a4ae" stroke-width="4"/>')
    # where a car is missing: a dashed outline on the rails
    write("game_train_blank", 150, 100,
          '<rect x="8" y="12" width="134" height="62" rx="10" fill="#ffffff" fill-opacity="0.35" stroke="#ffffff" '
          'stroke-width="5" stroke-dasharray="12 8"/>'
          '<text x="75" y="58" font-family="DejaVu Sans" font-weight="bold" font-size="34" fill="#ffffff" '
          'text-anchor="middle">?</text>')
    back_button("game_train_back_normal", "#43a047")
    back_button("game_train_back_sel", "#2e7d32", ring="#c8e6c9")


if __name__ == "__main__":
    parking()
    shoot_balloon()
    supermarket()
    train()
