#!/usr/bin/env python3
"""Writes the SVG sources of the mini-games and their result layer
(art/games/*.svg); tools/art/render.sh renders them to resource/.

Sizes matter: strips are cut into equal frames by the games (the ship
223 x 170, the splash 196 x 126, the smoke 338 x 300, the snake 45 x 56), the
woodpecker's sheets hold five frames a row in two rows, and the full-screen
pictures are 1366 x 768 with the game's fixed points drawn where the games
put their labels (the tree's holes, the cat's bowl)."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 1366, 768
OFFSET_X = (W - 1024) / 2  # the side margin at the widest design size


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def up(y):
    """Screen y (origin bottom) to SVG y (origin top)."""
    return H - y


def strip(name, frame_w, frame_h, frames, draw, rows=1):
    per_row = math.ceil(frames / rows)
    body = ""
    for k in range(frames):
        x = (k % per_row) * frame_w
        y = (k // per_row) * frame_h
        body += f'<g transform="translate({x},{y})">{draw(k)}</g>\n'
    write(name, frame_w * per_row, frame_h * rows, body)


def star_path(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def back_button(name, colour):
    write(name, 90, 90,
          f'<circle cx="45" cy="48" r="40" fill="#000" opacity="0.18"/>'
          f'<circle cx="45" cy="44" r="40" fill="{colour}" stroke="#fff" stroke-width="5"/>'
          '<path d="M56 24 L30 44 L56 64 Z" fill="#fff"/>'
          '<rect x="50" y="37" width="16" height="14" rx="3" fill="#fff"/>')


def icons(prefix, shape):
    """Unanswered (grey), right (green with a tick) and wrong (red with a cross)."""
    tick = '<path d="M13 25 L21 33 L36 15" fill="none" stroke="#fff" stroke-width="6" stroke-linecap="round" ' \
           'stroke-linejoin="round"/>'
    cross = '<path d="M15 15 L33 33 M33 15 L15 33" stroke="#fff" stroke-width="6" stroke-linecap="round"/>'
    ring = '<circle cx="24" cy="24" r="22.5" fill="none" stroke="#263238" stroke-width="2" opacity="0.55"/>'
    write(prefix + "_icon_unanswered", 48, 48,
          f'<circle cx="24" cy="24" r="20" fill="#eceff1" stroke="#90a4ae" stroke-width="3"/>{shape}{ring}')
    write(prefix + "_icon_right", 48, 48,
          f'<circle cx="24" cy="24" r="20" fill="#2e7d32" stroke="#fff" stroke-width="3"/>{tick}{ring}')
    write(prefix + "_icon_wrong", 48, 48,
          f'<circle cx="24" cy="24" r="20" fill="#e53935" stroke="#fff" stroke-width="3"/>{cross}{ring}')


# ------------------------------------------------------------------ result layer

def result_layer():
    write("game_gameover_bg", 640, 460,
          '<rect x="8" y="16" width="624" height="436" rx="40" fill="#000" opacity="0.2"/>'
          '<rect x="8" y="8" width="624" height="436" rx="40" fill="#fff3d6" stroke="#f0a830" stroke-width="10"/>'
          '<rect x="40" y="150" width="560" height="130" rx="24" fill="#ffe6a8"/>')
    write("game_gameover_coin", 84, 84,
          '<circle cx="42" cy="45" r="37" fill="#c98a10"/>'
          '<circle cx="42" cy="41" r="37" fill="#ffcc33" stroke="#e0a000" stroke-width="5"/>'
          '<circle cx="42" cy="41" r="24" fill="none" stroke="#e0a000" stroke-width="4"/>'
          f'<path d="{star_path(42, 42, 16, 7)}" fill="#fff3b0"/>')
    write("game_gameover_coinBg", 70, 92,
          '<rect x="3" y="5" width="64" height="84" rx="12" fill="#000" opacity="0.15"/>'
          '<rect x="3" y="3" width="64" height="84" rx="12" fill="#ffffff" stroke="#f0a830" stroke-width="4"/>')
    stars = "".join(f'<path d="{star_path(x, y, r, r * 0.45)}" fill="#ffd54f" stroke="#f57f17" stroke-width="3"/>'
                    for x, y, r in ((120, 62, 30), (210, 40, 40), (300, 62, 30)))
    write("game_gameover_success", 420, 130,
          '<path d="M10 60 L60 60 L50 90 L70 118 L10 118 L30 90 Z" fill="#c62828"/>'
          '<path d="M410 60 L360 60 L370 90 L350 118 L410 118 L390 90 Z" fill="#c62828"/>'
          '<rect x="50" y="56" width="320" height="60" rx="10" fill="#e53935" stroke="#fff" stroke-width="4"/>'
          + stars +
          '<circle cx="210" cy="86" r="0" fill="none"/>'
          '<path d="M170 82 Q210 112 250 82" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round"/>'
          '<circle cx="180" cy="70" r="0"/>')
    write("game_gameover_fail", 420, 130,
          '<path d="M10 60 L60 60 L50 90 L70 118 L10 118 L30 90 Z" fill="#1565c0"/>'
          '<path d="M410 60 L360 60 L370 90 L350 118 L410 118 L390 90 Z" fill="#1565c0"/>'
          '<rect x="50" y="56" width="320" height="60" rx="10" fill="#1e88e5" stroke="#fff" stroke-width="4"/>'
          f'<path d="{star_path(210, 40, 36, 16)}" fill="#e0e0e0" stroke="#90a4ae" stroke-width="3"/>'
          '<path d="M180 94 L240 94" stroke="#fff" stroke-width="7" stroke-linecap="round"/>')


# ------------------------------------------------------------------ greedy cat

CAT_W, CAT_H = 440, 300


def cat(mouth="closed", eyes="open", tail=0, face="#ffb74d", extra=""):
    """A ginger cat lying on its belly, head at the lower right facing the fish."""
    body = (f'<ellipse cx="180" cy="200" rx="150" ry="70" fill="{face}" stroke="#8d4b12" stroke-width="5"/>'
            '<path d="M90 160 Q120 150 130 200 M170 140 Q200 135 205 190" stroke="#e08a2c" stroke-width="10" '
            'fill="none" stroke-linecap="round"/>'
            f'<path d="M40 190 Q{-10 + tail} {120 - tail} {30 + tail * 2} 60" stroke="#8d4b12" stroke-width="26" '
            'fill="none" stroke-linecap="round"/>'
            f'<path d="M40 190 Q{-10 + tail} {120 - tail} {30 + tail * 2} 60" stroke="{face}" stroke-width="18" '
            'fill="none" stroke-linecap="round"/>'
            f'<ellipse cx="110" cy="262" rx="38" ry="20" fill="{face}" stroke="#8d4b12" stroke-width="5"/>'
            f'<ellipse cx="250" cy="262" rx="38" ry="20" fill="{face}" stroke="#8d4b12" stroke-width="5"/>')
    head = (f'<path d="M270 110 L285 40 L325 90 Z" fill="{face}" stroke="#8d4b12" stroke-width="5"/>'
            f'<path d="M375 90 L410 40 L418 115 Z" fill="{face}" stroke="#8d4b12" stroke-width="5"/>'
            '<path d="M284 60 L300 92 L282 96 Z M405 58 L404 100 L390 92 Z" fill="#f48fb1"/>'
            f'<circle cx="345" cy="160" r="88" fill="{face}" stroke="#8d4b12" stroke-width="5"/>')
    if eyes == "open":
        eye = ('<ellipse cx="312" cy="138" rx="16" ry="20" fill="#fff" stroke="#3e2723" stroke-width="3"/>'
               '<ellipse cx="384" cy="138" rx="16" ry="20" fill="#fff" stroke="#3e2723" stroke-width="3"/>'
               '<circle cx="318" cy="132" r="9" fill="#3e2723"/><circle cx="390" cy="132" r="9" fill="#3e2723"/>')
    elif eyes == "happy":
        eye = ('<path d="M296 142 Q312 120 328 142 M368 142 Q384 120 400 142" stroke="#3e2723" stroke-width="6" '
               'fill="none" stroke-linecap="round"/>')
    elif eyes == "dizzy":
        eye = ('<path d="M300 126 L324 150 M324 126 L300 150 M372 126 L396 150 M396 126 L372 150" '
               'stroke="#3e2723" stroke-width="6" stroke-linecap="round"/>')
    else:  # up: thinking
        eye = ('<ellipse cx="312" cy="138" rx="16" ry="20" fill="#fff" stroke="#3e2723" stroke-width="3"/>'
               '<ellipse cx="384" cy="138" rx="16" ry="20" fill="#fff" stroke="#3e2723" stroke-width="3"/>'
               '<circle cx="306" cy="126" r="9" fill="#3e2723"/><circle cx="378" cy="126" r="9" fill="#3e2723"/>')
    nose = '<path d="M338 172 L352 172 L345 182 Z" fill="#e91e63"/>'
    whiskers = ('<path d="M290 180 L245 172 M290 190 L245 196 M400 180 L440 172 M400 190 L440 196" '
                'stroke="#5d4037" stroke-width="3"/>')
    if mouth == "open":
        m = '<ellipse cx="345" cy="210" rx="34" ry="28" fill="#6d1b1b"/><ellipse cx="345" cy="224" rx="18" ' \
            'ry="10" fill="#f06292"/>'
    elif mouth == "wide":
        m = '<ellipse cx="345" cy="212" rx="42" ry="38" fill="#6d1b1b"/><ellipse cx="345" cy="232" rx="22" ' \
            'ry="12" fill="#f06292"/>'
    elif mouth == "smile":
        m = '<path d="M315 196 Q345 232 375 196" stroke="#3e2723" stroke-width="6" fill="#f06292"/>'
    elif mouth == "sick":
        m = '<path d="M318 214 Q332 200 345 214 Q358 228 372 214" stroke="#33691e" stroke-width="6" fill="none"/>'
    else:
        m = '<path d="M345 182 L345 194 M330 200 Q345 210 345 194 Q345 210 360 200" stroke="#3e2723" ' \
            'stroke-width="4" fill="none" stroke-linecap="round"/>'
    return body + head + eye + nose + m + whiskers + extra


def greedy_cat():
    # Kitchen: a pale wall, a tiled floor, a bowl under the cat's mouth.
    floor_top = up(250)
    tiles = "".join(f'<rect x="{x}" y="{floor_top + (row * 60)}" width="90" height="60" fill="{c}"/>'
                    for row in range(5) for x, c in
                    ((i * 90, "#ffe0b2" if (i + row) % 2 == 0 else "#ffcc80") for i in range(16)))
    mouth_x = OFFSET_X + 460
    bowl_cx = mouth_x + 230
    write("greedycat_background", W, H,
          f'<rect width="{W}" height="{H}" fill="#e3f2fd"/>'
          f'<rect y="{floor_top - 40}" width="{W}" height="40" fill="#90caf9"/>' + tiles +
          '<rect x="520" y="110" width="240" height="180" rx="14" fill="#fff" stroke="#64b5f6" stroke-width="10"/>'
          '<path d="M640 110 L640 290 M520 200 L760 200" stroke="#64b5f6" stroke-width="8"/>'
          '<circle cx="900" cy="200" r="54" fill="#fff" stroke="#ef9a9a" stroke-width="10"/>'
          '<path d="M900 200 L900 164 M900 200 L926 212" stroke="#5d4037" stroke-width="8" '
          'stroke-linecap="round"/>'
          f'<ellipse cx="{bowl_cx}" cy="{up(42)}" rx="120" ry="22" fill="#000" opacity="0.15"/>'
          f'<path d="M{bowl_cx - 110} {up(92)} L{bowl_cx + 110} {up(92)} L{bowl_cx + 80} {up(40)} '
          f'L{bowl_cx - 80} {up(40)} Z" fill="#e53935" stroke="#b71c1c" stroke-width="6"/>'
          f'<ellipse cx="{bowl_cx}" cy="{up(92)}" rx="110" ry="18" fill="#ffcdd2" stroke="#b71c1c" '
          'stroke-width="6"/>')
    # Fish: light body so the black number on it reads.
    write("greedycat_fish", 190, 90,
          '<path d="M150 45 L186 12 L186 78 Z" fill="#4fc3f7" stroke="#0277bd" stroke-width="4"/>'
          '<ellipse cx="88" cy="45" rx="80" ry="38" fill="#e1f5fe" stroke="#0277bd" stroke-width="5"/>'
          '<path d="M60 10 Q90 -2 115 12" fill="#4fc3f7" stroke="#0277bd" stroke-width="3"/>'
          '<circle cx="30" cy="36" r="8" fill="#fff" stroke="#01579b" stroke-width="2"/>'
          '<circle cx="28" cy="36" r="4" fill="#01579b"/>'
          '<path d="M12 52 Q20 58 28 54" stroke="#01579b" stroke-width="3" fill="none"/>')
    write("greedycat_bg_think", 320, 280,
          '<ellipse cx="160" cy="120" rx="150" ry="110" fill="#fff" stroke="#7e57c2" stroke-width="6"/>'
          '<circle cx="250" cy="238" r="18" fill="#fff" stroke="#7e57c2" stroke-width="5"/>'
          '<circle cx="282" cy="266" r="10" fill="#fff" stroke="#7e57c2" stroke-width="4"/>')
    for i, tail in enumerate((0, 14, 28), start=1):
        write(f"greedycat_cat_think{i}", CAT_W, CAT_H, cat(eyes="up", tail=tail))
    for i, mouth in enumerate(("open", "wide", "closed", "open", "wide", "closed"), start=1):
        write(f"greedycat_cat_eat{i}", CAT_W, CAT_H, cat(mouth=mouth, eyes="happy" if mouth == "closed" else "open",
                                                         tail=(i % 2) * 14))
    heart = '<path d="M0 8 C0 -4 18 -4 18 8 C18 -4 36 -4 36 8 C36 22 18 30 18 36 C18 30 0 22 0 8 Z" fill="#e91e63"/>'
    for i in (1, 2):
        dy = 0 if i == 1 else -14
        write(f"greedycat_cat_glad{i}", CAT_W, CAT_H,
              cat(mouth="smile", eyes="happy", tail=28 if i == 1 else 0,
                  extra=f'<g transform="translate(250,{40 + dy})">{heart}</g>'
                        f'<g transform="translate(395,{20 - dy}) scale(0.7)">{heart}</g>'))
    for i in (1, 2, 3):
        swirl = (f'<g transform="rotate({i * 40} 345 70)"><path d="{star_path(345, 40, 14, 6)}" fill="#ffeb3b" '
                 'stroke="#827717" stroke-width="2"/></g>')
        write(f"greedycat_cat_poison{i}", CAT_W, CAT_H, cat(mouth="sick", eyes="dizzy", face="#c5e1a5", extra=swirl))
    back_button("greedycat_btn_back", "#ff7043")
    icons("greedycat", '<path d="M12 24 Q24 12 36 24 Q24 36 12 24 Z M36 24 L42 18 L42 30 Z" fill="#b0bec5"/>')


# ------------------------------------------------------------------ woodpecker

BIRD_W, BIRD_H = 120, 130


def woodpecker(wing=0, head=0, dizzy=False, happy=False):
    """A woodpecker side view facing left; `wing` lifts the wing, `head` leans the head forward to peck."""
    wing_path = (f'<path d="M60 70 Q95 {60 - wing * 30} 112 {72 - wing * 40} Q100 92 62 96 Z" fill="#263238" '
                 'stroke="#000" stroke-width="2"/>'
                 f'<path d="M72 78 L100 {74 - wing * 30} M76 86 L104 {84 - wing * 28}" stroke="#fff" stroke-width="4"/>')
    body = ('<path d="M70 120 L92 128 L84 112 Z" fill="#263238"/>'
            '<ellipse cx="70" cy="84" rx="32" ry="40" fill="#37474f" stroke="#000" stroke-width="2"/>'
            '<ellipse cx="58" cy="92" rx="18" ry="28" fill="#eceff1"/>')
    tilt = head * 18
    head_g = (f'<g transform="rotate({-tilt} 60 50) translate({-head * 6},0)">'
              '<circle cx="54" cy="40" r="24" fill="#eceff1" stroke="#000" stroke-width="2"/>'
              '<path d="M38 26 Q56 4 76 26 Q60 20 38 26 Z" fill="#e53935"/>'
              '<path d="M32 42 L2 48 L32 50 Z" fill="#ffb300" stroke="#6d4c41" stroke-width="2"/>'
              + ('<path d="M40 32 L50 42 M50 32 L40 42" stroke="#000" stroke-width="4"/>' if dizzy else
                 '<path d="M38 38 Q45 30 52 38" stroke="#000" stroke-width="4" fill="none"/>' if happy else
                 '<circle cx="45" cy="36" r="6" fill="#000"/><circle cx="43" cy="34" r="2" fill="#fff"/>') +
              '</g>')
    feet = '<path d="M62 122 L58 130 M74 122 L78 130" stroke="#ff8f00" stroke-width="4"/>'
    return body + wing_path + feet + head_g


def tree_background():
    holes = [(462, 561), (781, 511), (438, 310), (901, 438)]
    labels = [(575, 612), (808, 618), (542, 359), (970, 450)]
    grass = up(140)
    body = (f'<rect width="{W}" height="{H}" fill="#b3e5fc"/>'
            f'<circle cx="160" cy="110" r="60" fill="#fff59d"/>'
            f'<rect y="{grass}" width="{W}" height="{H - grass}" fill="#8bc34a"/>'
            f'<path d="M0 {grass} Q200 {grass - 30} 400 {grass} T800 {grass} T1200 {grass} T1600 {grass}" '
            'fill="#9ccc65"/>')
    # A wide old trunk from the grass up into the leaves, with a branch each side.
    left = OFFSET_X + 380
    right = OFFSET_X + 1020
    body += (f'<path d="M{left - 40} {up(100)} Q{left + 20} {up(300)} {left} {up(700)} L{right} {up(700)} '
             f'Q{right - 20} {up(300)} {right + 40} {up(100)} Z" fill="#8d6e63" stroke="#5d4037" stroke-width="8"/>')
    for x in range(int(left) + 40, int(right), 70):
        body += (f'<path d="M{x} {up(140)} Q{x + 14} {up(400)} {x - 6} {up(660)}" stroke="#6d4c41" '
                 'stroke-width="5" fill="none" opacity="0.6"/>')
    for cx, cy, r in ((OFFSET_X + 460, up(720), 170), (OFFSET_X + 700, up(760), 200),
                      (OFFSET_X + 940, up(720), 170), (OFFSET_X + 300, up(660), 110),
                      (OFFSET_X + 1100, up(650), 110)):
        body += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#7cb342" stroke="#558b2f" stroke-width="6"/>'
    for hx, hy in holes:
        x, y = OFFSET_X + hx + 55, up(hy + 50)
        body += (f'<ellipse cx="{x}" cy="{y}" rx="34" ry="42" fill="#3e2723" stroke="#5d4037" stroke-width="6"/>'
                 f'<ellipse cx="{x}" cy="{y + 8}" rx="22" ry="28" fill="#1b0f0b"/>')
    for lx, ly in labels:
        x, y = OFFSET_X + lx, up(ly)
        body += (f'<rect x="{x - 52}" y="{y - 32}" width="104" height="64" rx="14" fill="#fff8e1" '
                 'stroke="#a1887f" stroke-width="5"/>')
    # The question's plaque at the foot of the tree.
    qx, qy = W * 0.62, up(H * 0.13)
    body += (f'<rect x="{qx - 190}" y="{qy - 38}" width="380" height="76" rx="18" fill="#fff8e1" '
             'stroke="#a1887f" stroke-width="6"/>')
    write("woodpecker_background", W, H, body)


def woodpecker_art():
    tree_background()
    write("woodpecker_pecker", BIRD_W, BIRD_H, woodpecker())
    strip("woodpecker_pecker_fly", BIRD_W, BIRD_H, 9, lambda k: woodpecker(wing=[0, 1, 2, 1, 0, 1, 2, 1, 0][k]),
          rows=2)
    strip("woodpecker_pecker_success", BIRD_W, BIRD_H, 9,
          lambda k: woodpecker(head=k % 2, happy=k >= 6), rows=2)
    strip("woodpecker_pecker_fail", BIRD_W, BIRD_H, 10,
          lambda k: woodpecker(head=(k % 2) if k < 5 else 0, dizzy=k >= 5), rows=2)

    def snake(k):
        rise = [8, 18, 30, 40, 48][k]
        tongue = '<path d="M14 %d L6 %d M14 %d L8 %d" stroke="#d50000" stroke-width="2"/>' % (
            56 - rise + 6, 56 - rise + 2, 56 - rise + 6, 56 - rise + 10) if k >= 2 else ""
        return (f'<path d="M30 56 Q38 {56 - rise / 2} 24 {56 - rise + 10}" stroke="#43a047" stroke-width="12" '
                'fill="none" stroke-linecap="round"/>'
                f'<ellipse cx="20" cy="{56 - rise + 8}" rx="12" ry="9" fill="#66bb6a" stroke="#1b5e20" '
                'stroke-width="2"/>'
                f'<circle cx="17" cy="{56 - rise + 5}" r="2.5" fill="#000"/>' + tongue)
    strip("woodpecker_snake", 45, 56, 5, snake)
    write("woodpecker_amazed", 90, 84,
          '<path d="M10 10 H80 V60 H40 L26 80 L28 60 H10 Z" fill="#fff" stroke="#e53935" stroke-width="5" '
          'stroke-linejoin="round"/>'
          '<rect x="40" y="18" width="10" height="26" rx="4" fill="#e53935"/><circle cx="45" cy="52" r="5" '
          'fill="#e53935"/>')
    write("woodpecker_think", 90, 84,
          '<path d="M10 10 H80 V60 H40 L26 80 L28 60 H10 Z" fill="#fff" stroke="#43a047" stroke-width="5" '
          'stroke-linejoin="round"/>'
          f'<path d="{star_path(45, 36, 20, 9)}" fill="#ffd54f" stroke="#f57f17" stroke-width="3"/>')
    back_button("woodpecker_btn_back", "#8d6e63")
    icons("woodpecker", '<path d="M24 12 Q36 18 30 34 Q24 40 18 34 Q12 18 24 12 Z" fill="#b0bec5"/>')


# ------------------------------------------------------------------ pirate ship

SHIP_W, SHIP_H = 223, 170


def ship(k, sink=0.0, fire=False):
    """A little sailing ship; `k` waves the flag, `sink` (0..1) lowers and tilts it."""
    flag = [0, 6, -6][k % 3]
    tilt = sink * 25
    dy = sink * 120
    body = (f'<g transform="translate(0,{dy}) rotate({tilt} 112 140)">'
            '<path d="M18 128 L206 128 L180 164 L44 164 Z" fill="#8d4b12" stroke="#4e2a0a" stroke-width="5"/>'
            '<path d="M30 140 L196 140" stroke="#c98a3a" stroke-width="4"/>'
            '<rect x="112" y="14" width="8" height="118" fill="#5d4037"/>'
            '<path d="M58 62 Q118 48 178 62 L172 150 Q118 140 64 150 Z" fill="#fffdf5" stroke="#795548" '
            'stroke-width="4" transform="translate(0,-28)"/>'
            f'<path d="M120 14 L150 {20 + flag} L120 30 Z" fill="#e53935"/>')
    if fire:
        body += ('<path d="M90 120 Q96 92 108 110 Q114 84 126 112 Q134 96 138 122 Z" fill="#ff9800"/>'
                 '<path d="M100 122 Q106 104 114 116 Q120 100 128 122 Z" fill="#ffeb3b"/>')
    body += '</g>'
    waves = (f'<path d="M0 {160 + (k % 2) * 3} Q28 150 56 160 T112 160 T168 160 T224 160 L224 170 L0 170 Z" '
             'fill="#4fc3f7" opacity="0.85"/>')
    return body + waves


def pirate_art():
    horizon = up(600)
    body = (f'<rect y="{horizon}" width="{W}" height="{H - horizon}" fill="#1e88e5"/>'
            f'<rect y="{horizon}" width="{W}" height="60" fill="#42a5f5"/>')
    for row in range(8):
        y = horizon + 50 + row * 70
        for x in range(-40 + (row % 2) * 60, W, 140):
            body += (f'<path d="M{x} {y} Q{x + 20} {y - 12} {x + 40} {y}" stroke="#bbdefb" stroke-width="4" '
                     'fill="none" opacity="0.7"/>')
    write("pirateShip_background", W, H, body)
    write("pirateShip_background_sky", W, 220,
          '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#81d4fa"/>'
          '<stop offset="1" stop-color="#e1f5fe"/></linearGradient></defs>'
          f'<rect width="{W}" height="220" fill="url(#s)"/>'
          '<circle cx="1290" cy="90" r="40" fill="#fff176" stroke="#ffd54f" stroke-width="8"/>')
    stones = "".join(f'<rect x="{x + (row % 2) * 30}" y="{20 + row * 45}" width="58" height="40" rx="6" '
                     'fill="#bcaaa4" stroke="#8d6e63" stroke-width="3"/>'
                     for row in range(4) for x in range(0, 520, 62))
    write("pirateShip_wall_right", 520, 200, f'<rect y="16" width="520" height="184" fill="#a1887f"/>{stones}')
    write("pirateShip_cannon_rest", 560, 84,
          '<rect y="10" width="560" height="74" rx="10" fill="#ffe0b2" stroke="#a1887f" stroke-width="6"/>'
          '<rect y="0" width="560" height="20" rx="8" fill="#d7ccc8" stroke="#a1887f" stroke-width="4"/>')

    def cannon(flash):
        # Barrel from the pivot (bottom right, the sprite's anchor) up-left at
        # 40 degrees; its muzzle sits just below where the smoke is placed.
        g = ('<g transform="translate(475,361) rotate(-140)">'
             '<rect x="0" y="-40" width="420" height="80" rx="34" fill="#37474f" stroke="#000" stroke-width="5"/>'
             '<rect x="380" y="-48" width="42" height="96" rx="14" fill="#263238" stroke="#000" stroke-width="4"/>'
             '<rect x="120" y="-44" width="18" height="88" fill="#ffb300"/>'
             '<rect x="250" y="-42" width="14" height="84" fill="#ffb300"/>')
        if flash:
            g += (f'<path d="{star_path(450, 0, 70 if flash == 2 else 48, 26)}" fill="#ffeb3b" '
                  'stroke="#ff6f00" stroke-width="5"/>')
        g += '</g>'
        wheel = ('<circle cx="430" cy="320" r="50" fill="#8d4b12" stroke="#4e2a0a" stroke-width="6"/>'
                 '<circle cx="430" cy="320" r="12" fill="#4e2a0a"/>')
        return g + wheel
    write("pirateShip_cannon_normal", 500, 380, cannon(0))
    write("pirateShip_cannon_fire1", 500, 380, cannon(1))
    write("pirateShip_cannon_fire2", 500, 380, cannon(2))
    for i in (1, 2, 3):
        write(f"pirateShip_fireRope{i}", 64, 64,
              '<path d="M10 60 Q30 40 34 30" stroke="#6d4c41" stroke-width="6" fill="none"/>'
              f'<path d="{star_path(36, 26, 12 + i * 5, 6 + i)}" fill="{["#ffeb3b", "#ffc107", "#ff9800"][i - 1]}" '
              'stroke="#e65100" stroke-width="2"/>')
    strip("pirateShip_smoking", 338, 300, 3,
          lambda k: "".join(f'<circle cx="{169 + dx * (1 + k * 0.3)}" cy="{200 - k * 30 + dy}" '
                            f'r="{r * (1 + k * 0.25)}" fill="#eceff1" stroke="#b0bec5" stroke-width="4" '
                            f'opacity="{1 - k * 0.2}"/>'
                            for dx, dy, r in ((-50, 20, 50), (40, 10, 60), (0, -40, 55), (-10, 50, 40))))
    strip("pirateShip_ship_normal", SHIP_W, SHIP_H, 3, lambda k: ship(k))
    strip("pirateShip_ship_hit", SHIP_W, SHIP_H, 9, lambda k: ship(k, sink=k / 8, fire=k < 6))

    def splash(k):
        h = [30, 70, 100, 70, 30][k]
        return "".join(f'<path d="M{x} 126 Q{x + 10} {126 - h * s} {x + 20} 126 Z" fill="#e1f5fe" '
                       'stroke="#4fc3f7" stroke-width="3"/>'
                       for x, s in ((50, 0.6), (70, 1.0), (92, 0.8), (114, 1.0), (134, 0.6))) + \
            f'<ellipse cx="98" cy="118" rx="{40 + k * 10}" ry="8" fill="#e1f5fe" opacity="0.8"/>'
    strip("pirateShip_ship_miss", 196, 126, 5, splash)
    write("pirateShip_cloud", 220, 110,
          '<g fill="#fff" stroke="#e3f2fd" stroke-width="4"><circle cx="60" cy="66" r="40"/>'
          '<circle cx="110" cy="50" r="46"/><circle cx="160" cy="68" r="38"/>'
          '<rect x="50" y="66" width="120" height="38" rx="19"/></g>')
    write("pirateShip_bird", 64, 40,
          '<path d="M4 20 Q18 4 32 22 Q46 4 60 20" stroke="#37474f" stroke-width="6" fill="none" '
          'stroke-linecap="round"/>')
    back_button("pirateShip_btn_back", "#0277bd")
    icons("pirateShip", '<path d="M12 28 L36 28 L32 36 L16 36 Z M23 12 L23 28 M23 12 L33 22 L23 24" '
                        'fill="#b0bec5" stroke="#90a4ae" stroke-width="2"/>')


if __name__ == "__main__":
    result_layer()
    greedy_cat()
    woodpecker_art()
    pirate_art()
