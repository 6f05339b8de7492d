#!/usr/bin/env python3
"""Writes the SVG sources of the catch-the-rabbit, cross-river, dig-carrots,
lotus-leaf and monster games (art/games-garden/*.svg); tools/art/render.sh renders
them to resource/.

Sizes matter: strips are cut into equal frames by the games (wolf 308 x 195,
rabbit 145 x 137, river figure 244 x 290, carrot rabbit 142.21 x 173,
squirrel 170 x 153, squirrel sinking 260 x 200, thrower 249 x 210, monsters
133 x 114, 136 x 100 and 123 x 129, hit 56 x 63), and the full-screen pictures
are 1366 x 768 with the games' fixed points drawn where the games put them
(the carrot beds, the river band, the lotus path's banks)."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 1366, 768
OX = (W - 1024) / 2  # the side margin at the design size


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def up(y, h=H):
    return h - y


def strip(name, fw, fh, frames, draw):
    body = "".join(f'<g transform="translate({k * fw:.2f},0)">{draw(k)}</g>\n' for k in range(frames))
    write(name, math.ceil(fw * frames - 1e-6), fh, body)


def back_button(name, colour, pressed=False):
    shade = 'opacity="0.75"' if pressed else ""
    write(name, 80, 80,
          f'<circle cx="40" cy="43" r="36" fill="#000" opacity="0.18"/>'
          f'<circle cx="40" cy="39" r="36" fill="{colour}" stroke="#fff" stroke-width="5" {shade}/>'
          '<path d="M50 21 L26 39 L50 57 Z" fill="#fff"/>'
          '<rect x="45" y="33" width="14" height="12" rx="3" fill="#fff"/>')


def board(name, w, h, fill, edge):
    write(name, w, h,
          f'<rect x="4" y="8" width="{w - 8}" height="{h - 10}" rx="18" fill="#000" opacity="0.18"/>'
          f'<rect x="4" y="4" width="{w - 8}" height="{h - 10}" rx="18" fill="{fill}" stroke="{edge}" '
          'stroke-width="6"/>')


def cloud(x, y, s=1.0):
    return (f'<g transform="translate({x},{y}) scale({s})" fill="#ffffff" opacity="0.9">'
            '<ellipse cx="0" cy="0" rx="60" ry="26"/><ellipse cx="-40" cy="8" rx="40" ry="20"/>'
            '<ellipse cx="42" cy="8" rx="44" ry="20"/><ellipse cx="8" cy="-18" rx="34" ry="24"/></g>')


# ------------------------------------------------------------------ catch the rabbit

def catch_rabbit():
    # Two landscape tiles of 1280 that join seamlessly in either order: hills
    # meet the edges at the same height.
    for side, shift in (("L", 0), ("R", 1)):
        hills = (f'<path d="M0 430 C 200 {330 + 40 * shift} 420 {360 - 30 * shift} 640 400 '
                 f'C 860 {440 + 20 * shift} 1080 {330 + 20 * shift} 1280 430 L1280 768 L0 768 Z" fill="#9ccc65"/>'
                 f'<path d="M0 500 C 260 440 500 {470 + 30 * shift} 700 480 C 950 {500 - 40 * shift} 1100 450 '
                 '1280 500 L1280 768 L0 768 Z" fill="#7cb342"/>')
        trees = "".join(
            f'<rect x="{x - 8}" y="{y}" width="16" height="60" fill="#6d4c41"/>'
            f'<circle cx="{x}" cy="{y - 10}" r="{r}" fill="#558b2f"/>'
            for x, y, r in ((180 + 420 * shift, 420, 44), (560 - 200 * shift, 440, 36), (980, 430, 48)))
        write(f"game_catchRabbit_background{side}", 1280, 768,
              '<rect width="1280" height="768" fill="#b3e5fc"/>'
              '<rect y="300" width="1280" height="468" fill="#cdeffd"/>'
              + cloud(260 + 300 * shift, 120) + cloud(900 - 200 * shift, 190, 0.8) + hills + trees)
        tufts = "".join(f'<path d="M{x} {up(232)} l8 -22 l6 20 l8 -26 l6 28 Z" fill="#33691e"/>'
                        for x in range(30 + 40 * shift, 1280, 150))
        stones = "".join(f'<ellipse cx="{x}" cy="{up(y)}" rx="{r}" ry="{r * 0.6:.0f}" fill="#a1887f"/>'
                         for x, y, r in ((200, 150, 14), (640 + 120 * shift, 190, 10), (1010, 120, 16)))
        write(f"game_catchRabbit_ground{side}", 1280, 768,
              f'<path d="M0 {up(236)} C 320 {up(226)} 640 {up(246)} 1280 {up(236)} L1280 768 L0 768 Z" '
              'fill="#8d6e63"/>'
              f'<path d="M0 {up(236)} C 320 {up(226)} 640 {up(246)} 1280 {up(236)} L1280 {up(210)} '
              f'L0 {up(210)} Z" fill="#689f38"/>' + tufts + stones)
    write("game_catchRabbit_scorePanel", 220, 70,
          '<rect x="4" y="6" width="212" height="60" rx="30" fill="#000" opacity="0.15"/>'
          '<rect x="4" y="2" width="212" height="60" rx="30" fill="#fffde7" stroke="#ff8f00" stroke-width="5"/>'
          '<circle cx="36" cy="32" r="16" fill="#ff7043"/><path d="M30 20 q6 -12 10 0" fill="#66bb6a"/>')
    board("game_catchRabbit_questionBg", 700, 120, "#fff8e1", "#8d6e63")
    for state, fill in (("N", "#ffca28"), ("S", "#ffa000")):
        write(f"game_catchRabbit_btn_answer_{state}", 86, 86,
              '<circle cx="43" cy="46" r="38" fill="#000" opacity="0.18"/>'
              f'<circle cx="43" cy="42" r="38" fill="{fill}" stroke="#fff" stroke-width="5"/>')
    back_button("game_catchRabbit_btn_back_N", "#8d6e63")
    back_button("game_catchRabbit_btn_back_S", "#8d6e63", True)
    # The cave: the dark inside behind the animals, the rock arch in front.
    write("game_catchRabbit_cave_back", 360, 300,
          '<path d="M20 300 L20 150 Q180 -20 340 150 L340 300 Z" fill="#5d4037"/>'
          '<path d="M90 300 L90 170 Q180 50 270 170 L270 300 Z" fill="#212121"/>')
    write("game_catchRabbit_cave_front", 360, 300,
          '<path d="M0 300 L0 140 Q180 -40 360 140 L360 300 L280 300 L280 170 Q180 40 80 170 L80 300 Z" '
          'fill="#795548" stroke="#4e342e" stroke-width="6"/>'
          '<path d="M40 120 q30 -40 70 -50 M250 70 q40 10 70 50" stroke="#a1887f" stroke-width="8" fill="none"/>'
          '<path d="M0 300 q30 -40 80 -20 L80 300 Z M280 300 q40 -30 80 -10 L360 300 Z" fill="#558b2f"/>')

    def wolf(k, fail=False):
        leg = 18 * math.sin(k * 2 * math.pi / 5)
        tail = 10 * math.cos(k * 2 * math.pi / 5)
        body = ('<ellipse cx="150" cy="100" rx="95" ry="45" fill="#78909c" stroke="#37474f" stroke-width="5"/>'
                '<ellipse cx="150" cy="118" rx="60" ry="22" fill="#cfd8dc"/>')
        legs = "".join(
            f'<path d="M{x} 130 L{x + d:.1f} 182" stroke="#546e7a" stroke-width="16" stroke-linecap="round"/>'
            for x, d in ((95, -leg), (120, leg), (185, -leg), (210, leg)))
        tailp = (f'<path d="M60 90 Q20 {70 + tail:.1f} 8 {40 + tail:.1f}" stroke="#78909c" stroke-width="22" '
                 'fill="none" stroke-linecap="round"/>')
        head = ('<path d="M228 40 L236 8 L252 36 Z M258 38 L272 10 L278 44 Z" fill="#546e7a"/>'
                '<ellipse cx="255" cy="66" rx="42" ry="34" fill="#78909c" stroke="#37474f" stroke-width="5"/>'
                '<path d="M280 62 L306 74 L282 88 Z" fill="#90a4ae" stroke="#37474f" stroke-width="4"/>'
                '<circle cx="304" cy="74" r="6" fill="#263238"/>')
        if fail:
            turn = (k % 2) * 6
            eyes = (f'<path d="M{248 + turn} 50 l14 14 M{262 + turn} 50 l-14 14" stroke="#263238" '
                    'stroke-width="5" stroke-linecap="round"/>')
            stars = "".join(f'<circle cx="{255 + 36 * math.cos(a + k):.1f}" cy="{18 + 8 * math.sin(a + k):.1f}" '
                            'r="6" fill="#ffd54f"/>' for a in (0, 2.1, 4.2))
            legs = ('<path d="M100 130 L80 178 M200 130 L228 178" stroke="#546e7a" stroke-width="16" '
                    'stroke-linecap="round"/>')
            return tailp + legs + body + head + eyes + stars
        eyes = ('<circle cx="258" cy="56" r="8" fill="#fff"/><circle cx="261" cy="56" r="4" fill="#263238"/>'
                '<path d="M276 84 l4 8 l4 -8" fill="#fff"/>')
        return tailp + legs + body + head + eyes
    strip("game_catchRabbit_wolf_run", 308, 195, 5, wolf)
    strip("game_catchRabbit_wolf_fail", 308, 195, 6, lambda k: wolf(k, True))

    def rabbit(k):
        hop = [0, -12, -18, -8][k]
        stretch = [0, 10, 16, 6][k]
        y = 80 + hop
        return (f'<g transform="translate(0,{hop})">'
                f'<path d="M96 40 Q88 -4 104 4 Q112 20 106 44 Z M112 42 Q116 0 130 8 Q130 30 118 46 Z" '
                'fill="#f5f5f5" stroke="#9e9e9e" stroke-width="3"/>'
                f'<ellipse cx="66" cy="{y - hop:.0f}" rx="{46 + stretch / 2:.0f}" ry="32" fill="#f5f5f5" '
                'stroke="#9e9e9e" stroke-width="4"/>'
                '<circle cx="20" cy="72" r="12" fill="#ffffff" stroke="#bdbdbd" stroke-width="3"/>'
                '<circle cx="108" cy="58" r="24" fill="#f5f5f5" stroke="#9e9e9e" stroke-width="4"/>'
                '<circle cx="116" cy="52" r="5" fill="#5d4037"/><circle cx="130" cy="62" r="4" fill="#f48fb1"/>'
                f'<path d="M50 104 L{36 - stretch} 124 M80 106 L{96 + stretch} 126" stroke="#e0e0e0" '
                'stroke-width="12" stroke-linecap="round"/></g>')
    strip("game_catchRabbit_rabbit_run", 145, 137, 4, rabbit)
    write("game_catchRabbit_lose", 340, 246,
          '<g transform="translate(0,16)">'
          '<ellipse cx="170" cy="150" rx="160" ry="70" fill="#d7ccc8" opacity="0.9"/>'
          '<ellipse cx="90" cy="110" rx="70" ry="50" fill="#efebe9"/><ellipse cx="250" cy="110" rx="80" ry="55" '
          'fill="#efebe9"/><ellipse cx="170" cy="80" rx="80" ry="60" fill="#f5f5f5"/>'
          '<path d="M150 30 Q146 -10 160 0 Q166 20 160 40 Z M176 32 Q184 -8 196 2 Q192 24 182 42 Z" '
          'fill="#f5f5f5" stroke="#9e9e9e" stroke-width="3"/>'
          '<path d="M70 150 l-20 40 M120 160 l0 44 M230 160 l10 44 M280 150 l24 34" stroke="#78909c" '
          'stroke-width="14" stroke-linecap="round"/>'
          '<circle cx="110" cy="80" r="10" fill="#ffd54f"/><circle cx="240" cy="70" r="10" fill="#ffd54f"/>'
          '<path d="M150 110 q20 14 40 0" stroke="#5d4037" stroke-width="5" fill="none"/></g>')


# ------------------------------------------------------------------ cross the river

RIVER_TOP, RIVER_BOTTOM = 426, 96  # screen y of the banks' edges


def cross_river():
    far = up(RIVER_TOP)
    near = up(RIVER_BOTTOM)
    reeds = "".join(f'<path d="M{x} {near + 4} q-6 -40 4 -70 M{x + 10} {near + 4} q8 -30 -2 -56" '
                    'stroke="#558b2f" stroke-width="5" fill="none"/>' for x in (60, 420, 990, 1300))
    write("Game_CrossRiver_BG", W, H,
          f'<rect width="{W}" height="{far}" fill="#b3e5fc"/>' + cloud(300, 90) + cloud(1000, 130, 0.8) +
          f'<path d="M0 {far - 120} C 300 {far - 220} 700 {far - 160} 1000 {far - 200} C 1200 {far - 230} 1300 '
          f'{far - 150} {W} {far - 170} L{W} {far} L0 {far} Z" fill="#aed581"/>'
          f'<path d="M0 {far - 40} C 400 {far - 70} 900 {far - 20} {W} {far - 50} L{W} {far + 12} '
          f'Q 683 {far + 24} 0 {far + 12} Z" fill="#8bc34a"/>'
          f'<path d="M0 {far + 12} Q 683 {far + 24} {W} {far + 12} L{W} {far + 22} Q 683 {far + 34} 0 '
          f'{far + 22} Z" fill="#a1887f"/>'
          f'<path d="M0 {near} Q 683 {near - 16} {W} {near} L{W} {H} L0 {H} Z" fill="#9ccc65"/>'
          f'<path d="M0 {near} Q 683 {near - 16} {W} {near} L{W} {near + 10} Q 683 {near - 6} 0 {near + 10} Z" '
          'fill="#a1887f"/>' + reeds)
    for i in range(1, 4):
        waves = "".join(
            f'<path d="M{x + 40 * i - 120} {y} q30 -10 60 0 q30 10 60 0" stroke="#e1f5fe" stroke-width="4" '
            'fill="none" opacity="0.8"/>'
            for x in range(0, W + 160, 240) for y in (60 + 20 * (x // 240 % 2), 170, 270 - 10 * (x // 240 % 3)))
        write(f"Game_CrossRiver_river{i}", W, 340, f'<rect width="{W}" height="340" fill="#4fc3f7"/>'
              f'<rect y="0" width="{W}" height="40" fill="#29b6f6"/>' + waves)
    for i in range(1, 4):
        ripple = 4 * i
        write(f"Game_CrossRiver_stone{i}", 160, 96,
              f'<ellipse cx="80" cy="70" rx="{70 + ripple}" ry="{18 + ripple / 2}" fill="none" stroke="#e1f5fe" '
              'stroke-width="4" opacity="0.9"/>'
              '<ellipse cx="80" cy="52" rx="68" ry="36" fill="#90a4ae" stroke="#546e7a" stroke-width="5"/>'
              '<ellipse cx="70" cy="40" rx="40" ry="14" fill="#b0bec5"/>')

    def kid(pose):
        """A child in a red shirt, 244 x 290, feet at the bottom."""
        crouch = {"stand": 0, "step1": 0, "step2": 0, "crouch": 26, "jump": -10, "land": 14}[pose]
        arms = {"stand": "M92 130 L70 190 M152 130 L174 190", "step1": "M92 130 L64 180 M152 130 L186 176",
                "step2": "M92 130 L80 192 M152 130 L166 192", "crouch": "M92 150 L66 200 M152 150 L178 200",
                "jump": "M92 130 L54 80 M152 130 L190 80", "land": "M92 140 L56 120 M152 140 L188 120"}[pose]
        legs = {"stand": "M106 212 L100 284 M138 212 L144 284", "step1": "M106 212 L84 282 M138 212 L156 282",
                "step2": "M106 212 L116 284 M138 212 L128 284", "crouch": "M106 232 L80 262 L98 286 M138 232 "
                "L164 262 L146 286", "jump": "M106 200 L90 250 M138 200 L160 246",
                "land": "M106 224 L86 270 L96 286 M138 224 L158 270 L148 286"}[pose]
        return (f'<g transform="translate(0,{crouch})">'
                f'<path d="{legs}" stroke="#1565c0" stroke-width="20" stroke-linecap="round" fill="none"/>'
                f'<path d="{arms}" stroke="#ffcc80" stroke-width="16" stroke-linecap="round" fill="none"/>'
                '<rect x="88" y="118" width="68" height="100" rx="22" fill="#e53935" stroke="#b71c1c" '
                'stroke-width="4"/>'
                '<circle cx="122" cy="80" r="42" fill="#ffcc80" stroke="#8d6e63" stroke-width="4"/>'
                '<path d="M80 74 Q84 28 122 34 Q164 30 164 76 Q150 52 122 50 Q96 52 80 74 Z" fill="#5d4037"/>'
                '<circle cx="108" cy="84" r="5" fill="#3e2723"/><circle cx="138" cy="84" r="5" fill="#3e2723"/>'
                '<path d="M108 102 Q122 112 136 102" stroke="#3e2723" stroke-width="4" fill="none"/></g>')
    for i, pose in enumerate(("stand", "step1", "step2", "crouch"), start=1):
        write(f"Game_CrossRiver_ready{i}", 244, 290, kid(pose))
    for i, pose in enumerate(("jump", "jump", "land", "stand"), start=1):
        body = kid(pose)
        if i == 2:
            body = f'<g transform="rotate(-8 122 150)">{body}</g>'
        if i == 4:  # laughing on the near bank
            body += ('<path d="M180 40 l16 -10 M186 60 l20 0 M180 80 l16 10" stroke="#ff8f00" stroke-width="5" '
                     'stroke-linecap="round"/>')
        write(f"Game_CrossRiver_jump{i}", 244, 290, body)

    def drop(k):
        if k == 0:
            return kid("jump")
        sink = [0, 40, 90, 150, 200][k]
        splash = "".join(f'<path d="M{122 + dx} 270 q{dx / 3:.0f} -{40 + 10 * k} {dx:.0f} -{20 + 12 * k}" '
                         'stroke="#81d4fa" stroke-width="8" fill="none" stroke-linecap="round"/>'
                         for dx in (-70, -30, 30, 70))
        return (f'<clipPath id="c{k}"><rect width="244" height="{260}"/></clipPath>'
                f'<g clip-path="url(#c{k})"><g transform="translate(0,{sink})">{kid("jump")}</g></g>'
                '<ellipse cx="122" cy="262" rx="110" ry="22" fill="#4fc3f7" stroke="#e1f5fe" stroke-width="5"/>'
                + splash)
    strip("Game_CrossRiver_drop", 244, 290, 5, drop)
    write("Game_CrossRiver_mark", 40, 40, '<circle cx="20" cy="20" r="16" fill="#eceff1" stroke="#90a4ae" '
          'stroke-width="4"/>')
    write("Game_CrossRiver_markRight", 40, 40, '<circle cx="20" cy="20" r="17" fill="#43a047" stroke="#fff" '
          'stroke-width="3"/><path d="M11 21 L18 28 L30 13" stroke="#fff" stroke-width="5" fill="none" '
          'stroke-linecap="round"/>')
    write("Game_CrossRiver_markWrong", 40, 40, '<circle cx="20" cy="20" r="17" fill="#e53935" stroke="#fff" '
          'stroke-width="3"/><path d="M13 13 L27 27 M27 13 L13 27" stroke="#fff" stroke-width="5" '
          'stroke-linecap="round"/>')
    board("Game_CrossRiver_board", 560, 110, "#fff8e1", "#6d4c41")
    back_button("Game_CrossRiver_back", "#0288d1")


# ------------------------------------------------------------------ dig the carrots

def dig_carrots():
    bw, bh = 83.7, 59.8
    beds = ""
    for i in range(10):
        for j in range(10):
            x = OX + 107 + bw * i
            y = up(65 + bh * (j + 1))
            shade = "#8d6e63" if (i + j) % 2 == 0 else "#a1887f"
            beds += (f'<rect x="{x + 3:.1f}" y="{y + 3:.1f}" width="{bw - 6:.1f}" height="{bh - 6:.1f}" rx="10" '
                     f'fill="{shade}"/>'
                     f'<path d="M{x + bw / 2 - 8:.1f} {y + 16:.1f} l8 -12 l8 12" stroke="#66bb6a" stroke-width="5" '
                     'fill="none" stroke-linecap="round"/>')
    letters = "".join(f'<text x="{OX + 80:.0f}" y="{up(65 + bh * j + bh / 2) + 11:.1f}" font-family="DejaVu Sans" '
                      f'font-weight="bold" font-size="30" fill="#fff" text-anchor="middle">{"ABCDEFGHIJ"[j]}</text>'
                      for j in range(10))
    digits = "".join(f'<text x="{OX + 107 + bw * i + bw / 2:.1f}" y="{up(30) + 4:.0f}" font-family="DejaVu Sans" '
                     f'font-weight="bold" font-size="30" fill="#fff" text-anchor="middle">{i}</text>'
                     for i in range(10))
    write("game_digcarrots_background", W, H,
          f'<rect width="{W}" height="{H}" fill="#aed581"/>'
          f'<rect width="{W}" height="80" fill="#b3e5fc"/>'
          f'<path d="M0 80 Q 683 50 {W} 80 L{W} 100 L0 100 Z" fill="#9ccc65"/>'
          f'<rect x="{OX + 60:.0f}" y="{up(672):.0f}" width="{107 + 837 - 40 + 16:.0f}" height="{672 - 8:.0f}" '
          'rx="24" fill="#6d4c41" opacity="0.35"/>'
          f'<rect x="{OX + 100:.0f}" y="{up(670):.0f}" width="852" height="612" rx="18" fill="#5d4037"/>'
          + beds + letters + digits)
    back_button("game_digcarrots_back", "#6d4c41")
    write("game_digcarrots_sign", 100, 150,
          '<rect x="44" y="70" width="12" height="80" fill="#6d4c41"/>'
          '<rect x="6" y="12" width="88" height="72" rx="10" fill="#ffe0b2" stroke="#8d6e63" stroke-width="5"/>')
    write("game_digcarrots_unsolve", 50, 50, '<circle cx="25" cy="25" r="20" fill="#efebe9" stroke="#a1887f" '
          'stroke-width="4"/><path d="M19 25 q6 -10 12 0" stroke="#bcaaa4" stroke-width="4" fill="none"/>')

    def carrot(colour, leaf):
        return (f'<path d="M25 48 L12 18 Q25 8 38 18 Z" fill="{colour}" stroke="#5d4037" stroke-width="2"/>'
                f'<path d="M25 16 l-8 -12 M25 16 l0 -14 M25 16 l8 -12" stroke="{leaf}" stroke-width="5" '
                'stroke-linecap="round"/>'
                '<path d="M18 26 l6 0 M22 34 l6 0" stroke="#5d4037" stroke-width="2"/>')
    write("game_digcarrots_rightcarrot", 50, 50, carrot("#ff7043", "#43a047"))
    write("game_digcarrots_wrongcarrot", 50, 50, carrot("#bdbdbd", "#9e9e9e") +
          '<path d="M8 8 L42 42" stroke="#e53935" stroke-width="5" stroke-linecap="round"/>')

    def bunny(pose, k=0):
        """A brown rabbit facing left, 142 x 173, feet at the bottom."""
        lift = 0
        dirt = ""
        paws = '<ellipse cx="52" cy="164" rx="16" ry="8" fill="#d7a86e"/>'
        if pose == "hop":
            lift = [0, 6, 12, 18, 20, 18, 12, 6, 0][k]
        elif pose == "dig":
            paws = f'<ellipse cx="{40 + 6 * (k % 2)}" cy="{156 + 6 * (k % 2)}" rx="16" ry="8" fill="#d7a86e"/>'
            dirt = ''.join(f'<circle cx="{20 + 14 * d}" cy="{150 - 10 * ((d + k) % 3)}" r="5" fill="#6d4c41"/>'
                           for d in range(3))
        elif pose == "miss":
            dirt = f'<circle cx="{26 + 8 * k}" cy="140" r="{6 + 2 * k}" fill="#6d4c41"/>'
            paws = '<ellipse cx="44" cy="160" rx="16" ry="8" fill="#d7a86e"/>'
        carrot = ('<path d="M18 150 L6 120 Q18 112 30 120 Z" fill="#ff7043"/><path d="M18 118 l-6 -10 M18 118 '
                  'l6 -10" stroke="#43a047" stroke-width="4"/>') if pose == "dig" and k == 1 else ""
        return (f'<g transform="translate(0,{-lift})">'
                '<path d="M62 40 Q48 -2 66 2 Q78 16 74 44 Z M84 40 Q92 -2 106 6 Q104 28 90 46 Z" fill="#bc8a5f" '
                'stroke="#6d4c41" stroke-width="3"/>'
                '<ellipse cx="92" cy="120" rx="42" ry="46" fill="#bc8a5f" stroke="#6d4c41" stroke-width="4"/>'
                '<ellipse cx="86" cy="126" rx="22" ry="28" fill="#efdcc4"/>'
                '<circle cx="128" cy="132" r="10" fill="#fff"/>'
                '<circle cx="72" cy="70" r="32" fill="#bc8a5f" stroke="#6d4c41" stroke-width="4"/>'
                '<circle cx="60" cy="64" r="5" fill="#3e2723"/><circle cx="44" cy="76" r="5" fill="#f48fb1"/>'
                '<ellipse cx="100" cy="166" rx="22" ry="8" fill="#a1764f"/>' + paws + '</g>' + dirt + carrot)
    write("game_digcarrots_rabbitwait", 142, 173, bunny("wait"))
    frames = [bunny("dig", 0), bunny("dig", 1)] + [bunny("miss", k) for k in range(3)] + \
             [bunny("hop", k) for k in range(9)]
    strip("game_digcarrots_rabbitcartoon", 142.21, 173, 14, lambda k: frames[k])


# ------------------------------------------------------------------ lotus leaves

def lotus_leaf():
    write("Game_LotusLeaf_BG", W, H,
          f'<rect width="{W}" height="{H}" fill="#4dd0e1"/>'
          + "".join(f'<path d="M{x} {y} q40 -12 80 0" stroke="#b2ebf2" stroke-width="4" fill="none"/>'
                    for x, y in ((200, 300), (560, 200), (900, 430), (300, 560), (700, 640), (1100, 300)))
          # the upper right bank where the squirrel starts
          + f'<path d="M{W} 0 L{W} 230 Q1240 210 1180 150 Q1150 80 1100 40 Q1080 10 1060 0 Z" fill="#8bc34a"/>'
          + '<path d="M1230 60 l10 -30 l10 30 Z M1300 90 l12 -36 l12 36 Z" fill="#558b2f"/>'
          # the lower left bank where the path ends
          + f'<path d="M0 {H} L0 560 Q200 600 400 640 Q560 680 640 {H} Z" fill="#8bc34a"/>'
          + f'<path d="M60 700 l12 -36 l12 36 Z M180 730 l10 -30 l10 30 Z" fill="#558b2f"/>')
    write("Game_LotusLeaf_leaf", 130, 86,
          '<ellipse cx="65" cy="47" rx="60" ry="36" fill="#2e7d32" opacity="0.35"/>'
          '<path d="M65 43 L125 40 A60 36 0 1 1 110 18 Z" fill="#66bb6a" stroke="#2e7d32" stroke-width="4"/>'
          '<path d="M65 43 L20 30 M65 43 L40 72 M65 43 L100 72" stroke="#43a047" stroke-width="3"/>')

    def squirrel(k=9, direction=""):
        """A squirrel, 170 x 153, feet at the bottom centre; k is the jump frame."""
        height = 30 * math.sin(math.pi * k / 9) if direction else 0
        # Drawn facing right; the squirrel looks the way it jumps, and waits
        # on the bank looking left over the pond.
        flip = direction in ("L", "BaBL", "FaFL", "")
        tail = ('<path d="M70 140 Q10 130 20 70 Q30 20 70 40 Q40 60 60 90 Q70 110 80 130 Z" fill="#e65100" '
                'stroke="#8d3c00" stroke-width="4"/>')
        body = ('<ellipse cx="100" cy="115" rx="32" ry="34" fill="#fb8c00" stroke="#8d3c00" stroke-width="4"/>'
                '<ellipse cx="106" cy="122" rx="16" ry="20" fill="#ffe0b2"/>'
                '<circle cx="112" cy="70" r="26" fill="#fb8c00" stroke="#8d3c00" stroke-width="4"/>'
                '<path d="M98 48 l4 -20 l10 18 Z M118 46 l8 -18 l4 20 Z" fill="#fb8c00" stroke="#8d3c00" '
                'stroke-width="3"/>'
                '<circle cx="120" cy="66" r="5" fill="#3e2723"/><circle cx="136" cy="76" r="4" fill="#5d4037"/>'
                '<ellipse cx="92" cy="150" rx="14" ry="5" fill="#8d3c00"/>'
                '<ellipse cx="118" cy="150" rx="14" ry="5" fill="#8d3c00"/>')
        if direction in ("BaBL", "FaFL") and k not in (0, 9):
            body = body.replace('<circle cx="120" cy="66" r="5" fill="#3e2723"/>',
                                '<path d="M112 66 l14 0" stroke="#3e2723" stroke-width="4"/>')
        g = f'<g transform="translate(0,{-height:.1f})">{tail}{body}</g>'
        if direction and 0 < k < 9:
            g = f'<g transform="translate(85,{140 - height / 3:.1f}) scale(1,0.92) translate(-85,-140)">{g}</g>'
        if flip:
            g = f'<g transform="translate(170,0) scale(-1,1)">{g}</g>'
        # Drawn a little smaller than the frame, so that the jump's arc and
        # the squirrel on the upper bank stay inside the picture.
        return f'<g transform="translate(85,153) scale(0.78) translate(-85,-153)">{g}</g>'

    write("Game_LotusLeaf_squirrel", 170, 153, squirrel())
    for direction in ("R", "BR", "BaBL", "L", "FaFL", "FR"):
        strip(f"Game_LotusLeaf_jump{direction}", 170, 153, 10, lambda k, d=direction: squirrel(k, d))

    def drop(k):
        sink = [0, 40, 80, 120, 160][k]
        rings = "".join(f'<ellipse cx="130" cy="170" rx="{40 + 20 * r + 10 * k}" ry="{12 + 6 * r + 3 * k}" '
                        'fill="none" stroke="#e0f7fa" stroke-width="4"/>' for r in range(2))
        return (f'<clipPath id="d{k}"><rect width="260" height="170"/></clipPath>'
                f'<g clip-path="url(#d{k})"><g transform="translate(45,{10 + sink})">{squirrel()}</g></g>'
                + rings + ('<circle cx="100" cy="120" r="6" fill="#e0f7fa"/><circle cx="160" cy="110" r="5" '
                           'fill="#e0f7fa"/>' if k > 1 else ""))
    strip("Game_LotusLeaf_drop", 260, 200, 5, drop)
    board("Game_LotusLeaf_question_board", 520, 130, "#fffde7", "#2e7d32")
    back_button("Game_LotusLeaf_backN", "#00838f")
    write("Game_LotusLeaf_space1", 130, 120,
          '<path d="M30 110 q-6 -60 10 -100 M60 110 q0 -70 -6 -96 M90 110 q8 -50 24 -84" stroke="#33691e" '
          'stroke-width="6" fill="none"/><ellipse cx="40" cy="12" rx="8" ry="20" fill="#6d4c41"/>'
          '<ellipse cx="114" cy="26" rx="8" ry="20" fill="#6d4c41"/>')
    write("Game_LotusLeaf_space2", 120, 100,
          '<ellipse cx="60" cy="70" rx="56" ry="26" fill="#43a047"/>'
          + "".join(f'<path d="M60 60 Q{60 + dx} 10 {60 + dx * 1.6:.0f} 40 Z" fill="#f48fb1" stroke="#ad1457" '
                    'stroke-width="3"/>' for dx in (-24, -8, 8, 24))
          + '<circle cx="60" cy="52" r="8" fill="#fff176"/>')
    write("Game_LotusLeaf_space3", 110, 80,
          '<ellipse cx="55" cy="50" rx="50" ry="26" fill="#66bb6a" stroke="#2e7d32" stroke-width="3"/>'
          '<circle cx="40" cy="30" r="10" fill="#81c784"/><circle cx="70" cy="30" r="10" fill="#81c784"/>'
          '<circle cx="40" cy="28" r="4" fill="#1b5e20"/><circle cx="70" cy="28" r="4" fill="#1b5e20"/>'
          '<path d="M40 56 Q55 66 70 56" stroke="#1b5e20" stroke-width="3" fill="none"/>')


# ------------------------------------------------------------------ monster

def monster():
    goal_x = OX + 180
    write("game_monster_bg_back", W, H,
          f'<rect width="{W}" height="{H}" fill="#d1c4e9"/>'
          '<circle cx="1180" cy="640" r="60" fill="#fff59d"/>'
          f'<path d="M0 {up(420)} Q300 {up(520)} 600 {up(440)} Q900 {up(380)} {W} {up(470)} L{W} {H} L0 {H} Z" '
          'fill="#b39ddb"/>'
          f'<path d="M0 {up(300)} Q400 {up(360)} 800 {up(300)} Q1100 {up(260)} {W} {up(320)} L{W} {H} L0 {H} Z" '
          'fill="#a5d6a7"/>'
          f'<path d="M{goal_x - 60:.0f} {up(440)} L{goal_x - 60:.0f} {up(240)} L{goal_x + 10:.0f} {up(240)} '
          f'L{goal_x + 10:.0f} {up(440)} Z" fill="#8d6e63"/>'
          f'<path d="M{goal_x - 90:.0f} {up(440)} L{goal_x - 25:.0f} {up(500)} L{goal_x + 40:.0f} {up(440)} Z" '
          'fill="#e57373"/>')
    write("game_monster_bg_front", W, 130,
          f'<path d="M0 40 Q300 10 683 30 Q1000 46 {W} 20 L{W} 130 L0 130 Z" fill="#7cb342"/>'
          + "".join(f'<path d="M{x} 40 l8 -24 l8 24 Z" fill="#558b2f"/>' for x in range(40, W, 130)))
    board("game_monster_blank", 560, 80, "#ffffff", "#7e57c2")
    write("game_monster_selector", 140, 90,
          '<rect x="6" y="12" width="128" height="74" rx="20" fill="#000" opacity="0.18"/>'
          '<rect x="6" y="6" width="128" height="74" rx="20" fill="#ffe082" stroke="#ff8f00" stroke-width="5"/>')
    write("game_monster_sign_normal", 40, 40, '<path d="M20 4 L36 20 L20 36 L4 20 Z" fill="#ede7f6" '
          'stroke="#9575cd" stroke-width="3"/>')
    write("game_monster_sign_sel", 40, 40, '<path d="M20 2 L38 20 L20 38 L2 20 Z" fill="#ffca28" '
          'stroke="#ff6f00" stroke-width="3"/><path d="M12 20 L18 26 L28 14" stroke="#fff" stroke-width="4" '
          'fill="none" stroke-linecap="round"/>')
    write("game_monster_stone", 30, 30, '<circle cx="15" cy="15" r="11" fill="#9e9e9e" stroke="#616161" '
          'stroke-width="3"/><circle cx="11" cy="11" r="3" fill="#e0e0e0"/>')

    def thrower(k):
        """A child with a sling arm, facing right; the arm swings over the frames."""
        angle = [150, 120, 80, 30, -10, 40][k]
        ax = 124 + 60 * math.cos(math.radians(angle))
        ay = 96 - 60 * math.sin(math.radians(angle))
        stone = f'<circle cx="{ax:.1f}" cy="{ay:.1f}" r="9" fill="#9e9e9e"/>' if k < 4 else ""
        return ('<path d="M110 150 L96 206 M138 150 L152 206" stroke="#3949ab" stroke-width="18" '
                'stroke-linecap="round"/>'
                '<rect x="96" y="84" width="56" height="74" rx="18" fill="#43a047" stroke="#1b5e20" stroke-width="4"/>'
                '<path d="M104 100 L80 140" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>'
                f'<path d="M140 96 L{ax:.1f} {ay:.1f}" stroke="#ffcc80" stroke-width="14" stroke-linecap="round"/>'
                + stone +
                '<circle cx="126" cy="52" r="32" fill="#ffcc80" stroke="#8d6e63" stroke-width="4"/>'
                '<path d="M94 46 Q98 14 128 18 Q158 18 158 48 Q140 32 124 34 Q106 34 94 46 Z" fill="#212121"/>'
                '<circle cx="138" cy="54" r="5" fill="#212121"/>'
                '<path d="M132 70 Q142 76 150 68" stroke="#212121" stroke-width="3" fill="none"/>')
    strip("game_monster_throw", 249, 210, 6, thrower)
    write("game_monster_effect_src", 1, 1, "")
    os.remove(os.path.join(HERE, "game_monster_effect_src.svg"))

    def burst(k):
        r = [14, 22, 28][k]
        return (f'<path d="{star(28, 32, r, r * 0.5, 8)}" fill="#ffeb3b" stroke="#ff6f00" stroke-width="3" '
                f'opacity="{1 - 0.25 * k:.2f}"/>')
    strip("game_monster_effect", 56, 63, 3, burst)

    def beast(fw, fh, colour, dark, eyes, k):
        step = [0, 6, -6][k]
        h = fh
        feet = (f'<ellipse cx="{fw * 0.35 + step:.0f}" cy="{h - 8}" rx="16" ry="8" fill="{dark}"/>'
                f'<ellipse cx="{fw * 0.65 - step:.0f}" cy="{h - 8}" rx="16" ry="8" fill="{dark}"/>')
        body = (f'<ellipse cx="{fw / 2}" cy="{h * 0.55:.0f}" rx="{fw * 0.42:.0f}" ry="{h * 0.4:.0f}" '
                f'fill="{colour}" stroke="{dark}" stroke-width="4"/>')
        face = ""
        for e in range(eyes):
            ex = fw * (0.3 + 0.4 * e / max(1, eyes - 1)) if eyes > 1 else fw * 0.35
            face += (f'<circle cx="{ex - 8:.0f}" cy="{h * 0.42:.0f}" r="11" fill="#fff"/>'
                     f'<circle cx="{ex - 11:.0f}" cy="{h * 0.42:.0f}" r="5" fill="#212121"/>')
        mouth = (f'<path d="M{fw * 0.2:.0f} {h * 0.66:.0f} Q{fw * 0.4:.0f} {h * 0.78:.0f} {fw * 0.6:.0f} '
                 f'{h * 0.66:.0f}" stroke="{dark}" stroke-width="4" fill="#fff"/>')
        horns = (f'<path d="M{fw * 0.3:.0f} {h * 0.2:.0f} l-6 -{h * 0.16:.0f} l16 {h * 0.1:.0f} Z '
                 f'M{fw * 0.7:.0f} {h * 0.2:.0f} l6 -{h * 0.16:.0f} l-16 {h * 0.1:.0f} Z" fill="{dark}"/>')
        arm = (f'<path d="M{fw * 0.12:.0f} {h * 0.55:.0f} l-10 {8 + step}" stroke="{dark}" stroke-width="8" '
               'stroke-linecap="round"/>')
        return horns + feet + body + arm + face + mouth
    strip("game_monster_monster1", 133, 114, 3, lambda k: beast(133, 114, "#81c784", "#2e7d32", 1, k))
    strip("game_monster_monster2", 136, 100, 3, lambda k: beast(136, 100, "#64b5f6", "#1565c0", 2, k))
    strip("game_monster_monster3", 123, 129, 3, lambda k: beast(123, 129, "#f06292", "#ad1457", 3, k))


def star(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


if __name__ == "__main__":
    catch_rabbit()
    cross_river()
    dig_carrots()
    lotus_leaf()
    monster()
