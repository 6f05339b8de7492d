#!/usr/bin/env python3
"""Writes the sources of the play-house outings: the car ride, the fishing
pond and the adoption shop with its three pets (art/playhouse/*.svg, rendered
to resource/ by tools/art/render.sh), plus the adoption catalogue
resource/ph_adopt.json. The coin question's panel and buttons and the
overview's buttons come from market.py.

Sizes the program relies on:
- the car's wheels sit at (64, 15) and (247, 15) from its lower left corner
  (the mirrored car puts them at (258, 15) and (75, 15)); the car faces left;
- each fish picture is a strip of 6 frames side by side, the fish facing left;
- the rope picture is wider than any slice the rope cuts from it (under 36
  units) and its pattern repeats every 8 units, so every slice looks alike;
- the ride's backgrounds are wider than the screen, for the scroll;
- the shop's card panel takes the lower right of the grid, so the catalogue
  holds three pets (two above, one below left).
Buttons carry pictures, not words: a tick, a cross, a house, a curved arrow,
a heart."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(os.path.abspath(os.path.join(HERE, "..", "..")), "resource")
W, H = 1366, 768


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def round_button(name, colour, icon, size=96):
    """A round button like the play-house's back button; _S is the pressed one."""
    r = size * 0.44
    c = size / 2
    for suffix, fill, dy in (("N", colour, 0), ("S", "#555555", 3)):
        write(f"{name}_{suffix}", size, size,
              f'<circle cx="{c + 3}" cy="{c + 3}" r="{r}" fill="#000" opacity="0.15"/>'
              f'<circle cx="{c}" cy="{c + dy}" r="{r}" fill="{fill}" stroke="#ffffff" stroke-width="5"/>'
              f'<g transform="translate({c} {c + dy})">{icon}</g>')


def pill_button(name, colour, icon, w=150, h=70):
    for suffix, fill, dy in (("N", colour, 0), ("S", "#555555", 3)):
        write(f"{name}_{suffix}", w, h,
              f'<rect x="5" y="7" width="{w - 8}" height="{h - 10}" rx="{(h - 10) / 2}" fill="#000" opacity="0.15"/>'
              f'<rect x="3" y="{3 + dy}" width="{w - 8}" height="{h - 10}" rx="{(h - 10) / 2}" fill="{fill}" '
              f'stroke="#ffffff" stroke-width="4"/><g transform="translate({w / 2} {h / 2 + dy - 1})">{icon}</g>')


TICK = '<path d="M-18 0 L-5 13 L20 -14" stroke="#fff" stroke-width="9" fill="none" stroke-linecap="round"/>'
CROSS = ('<path d="M-14 -14 L14 14 M14 -14 L-14 14" stroke="#fff" stroke-width="9" fill="none" '
         'stroke-linecap="round"/>')
HOUSE = '<path d="M-22 2 L0 -20 L22 2 Z" fill="#fff"/><rect x="-15" y="0" width="30" height="20" fill="#fff"/>'
AGAIN = ('<path d="M14 -10 A18 18 0 1 0 18 6" stroke="#fff" stroke-width="8" fill="none" stroke-linecap="round"/>'
         '<path d="M6 -20 L22 -14 L12 0 Z" fill="#fff"/>')
BACK = '<path d="M10 -22 L-16 0 L10 22 Z" fill="#ffffff"/>'
HEART = '<path d="M0 16 C-30 -4 -18 -26 0 -12 C18 -26 30 -4 0 16 Z" fill="#fff"/>'
COIN = ('<circle r="26" fill="#f6c026" stroke="#d99a00" stroke-width="5"/>'
        '<circle r="14" fill="none" stroke="#fff1a8" stroke-width="4"/>')


def panel(name, w, h, colour="#fff8e6", border="#ef8a3a"):
    write(name, w, h,
          f'<rect x="8" y="10" width="{w - 12}" height="{h - 14}" rx="26" fill="#000" opacity="0.15"/>'
          f'<rect x="4" y="4" width="{w - 12}" height="{h - 14}" rx="26" fill="{colour}" stroke="{border}" '
          f'stroke-width="8"/>')


# ---------------------------------------------------------------- the ride
def road(name, sky, ground, extra, width=2200):
    hills = "".join(f'<ellipse cx="{x}" cy="{H - 230}" rx="{r}" ry="{r * 0.55}" fill="{c}"/>'
                    for x, r, c in ((200, 300, ground[0]), (760, 360, ground[1]), (1350, 320, ground[0]),
                                    (1900, 380, ground[1]), (2300, 300, ground[0])))
    trees = "".join(f'<rect x="{x - 8}" y="{H - 300}" width="16" height="70" fill="#8a5a36"/>'
                    f'<circle cx="{x}" cy="{H - 320}" r="40" fill="#4caf50"/>' for x in range(120, width, 330))
    clouds = "".join(f'<ellipse cx="{x}" cy="{90 + (x % 3) * 30}" rx="90" ry="30" fill="#fff" opacity="0.9"/>'
                     for x in range(150, width, 420))
    stripes = "".join(f'<rect x="{x}" y="{H - 92}" width="70" height="10" rx="4" fill="#fff"/>'
                      for x in range(20, width, 140))
    write(name, width, H,
          f'<rect width="{width}" height="{H}" fill="{sky}"/>{clouds}{hills}{extra}{trees}'
          f'<rect y="{H - 230}" width="{width}" height="230" fill="{ground[1]}"/>'
          f'<rect y="{H - 150}" width="{width}" height="130" fill="#6d6d6d"/>{stripes}'
          f'<rect y="{H - 150}" width="{width}" height="8" fill="#9a9a9a"/>')


def ride():
    road("ph_ontheway_bg", "#9fd8ff", ("#9ee07a", "#88d36a"),
         "".join(f'<rect x="{x}" y="{H - 420}" width="120" height="190" fill="#f7e3c4" stroke="#fff" stroke-width="4"/>'
                 f'<polygon points="{x - 10},{H - 420} {x + 60},{H - 480} {x + 130},{H - 420}" fill="#e8615a"/>'
                 for x in range(300, 2200, 700)))
    road("ph_ontheway_fishing", "#bfe8ff", ("#a8e08a", "#7cc95e"),
         f'<ellipse cx="1500" cy="{H - 250}" rx="520" ry="60" fill="#4aa3df"/>'
         f'<ellipse cx="1500" cy="{H - 258}" rx="460" ry="30" fill="#7cc4f0"/>')
    # The car faces left: bonnet on the left, the driver's window behind it.
    write("ph_ontheway_car", 310, 150,
          '<rect x="8" y="62" width="296" height="70" rx="26" fill="#000" opacity="0.15"/>'
          '<path d="M4 120 L4 80 Q6 64 30 60 L80 56 L110 14 Q116 8 130 8 L236 8 Q252 8 262 22 L292 60 '
          'Q306 64 306 84 L306 120 Z" fill="#ef5b3a" stroke="#fff" stroke-width="4"/>'
          '<path d="M122 20 L160 20 L160 58 L96 58 Z" fill="#bfe8ff"/>'
          '<path d="M172 20 L236 20 Q246 20 252 30 L272 58 L172 58 Z" fill="#bfe8ff"/>'
          '<circle cx="12" cy="88" r="7" fill="#ffe066"/><rect x="150" y="72" width="26" height="6" rx="3" fill="#fff"/>')
    write("ph_ontheway_wheel", 56, 56,
          '<circle cx="28" cy="28" r="26" fill="#333"/><circle cx="28" cy="28" r="13" fill="#cfcfcf"/>'
          '<rect x="25" y="4" width="6" height="48" fill="#555"/><rect x="4" y="25" width="48" height="6" fill="#555"/>'
          '<circle cx="28" cy="28" r="6" fill="#eee"/>')


# ---------------------------------------------------------------- fishing
FISH = {  # kind picture: body, fin/stripe colour
    "blackfish": ("#4a4a5a", "#7a7a90"),
    "jinfish": ("#f6c026", "#e08a00"),
    "nianfish": ("#7fc8e8", "#3a8fd9"),
    "redfish": ("#ef5b5b", "#c23a3a"),
    "shirenfish": ("#9d7fe0", "#f08ad0"),
    "smallfish": ("#8fdc7a", "#49b85c"),
}
FRAME_W, FRAME_H = 90, 54


def fish_strip(name, body, fin):
    frames = ""
    for k in range(6):
        wag = (-8, -4, 0, 4, 8, 4)[k]
        x = k * FRAME_W
        frames += (f'<g transform="translate({x} 0)">'
                   f'<path d="M62 27 L86 {10 + wag} L86 {44 + wag} Z" fill="{fin}"/>'
                   f'<ellipse cx="38" cy="27" rx="32" ry="18" fill="{body}"/>'
                   f'<path d="M30 10 Q40 0 50 11" fill="{fin}"/>'
                   f'<path d="M40 14 Q46 27 40 40" stroke="{fin}" stroke-width="4" fill="none"/>'
                   f'<circle cx="18" cy="23" r="6" fill="#fff"/><circle cx="16" cy="23" r="3" fill="#222"/>'
                   f'<path d="M8 31 Q12 34 16 31" stroke="#222" stroke-width="2" fill="none"/></g>')
    write(name, FRAME_W * 6, FRAME_H, frames)


def fishing():
    waves = "".join(f'<path d="M{x} {y} q20 -12 40 0 t40 0" stroke="#ffffff" stroke-width="4" fill="none" '
                    f'opacity="0.5"/>' for x in range(40, W, 260) for y in (180 + (x % 3) * 150, 420 + (x % 2) * 120))
    weeds = "".join(f'<path d="M{x} {H} q-16 -60 0 -120 q16 -50 0 -100" stroke="#3f9e5a" stroke-width="10" '
                    f'fill="none" stroke-linecap="round"/>' for x in (90, 300, 1080, 1280))
    write("ph_fishing_bg", W, H,
          '<defs><linearGradient id="water" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#7cd0f5"/><stop offset="1" stop-color="#2f7fc4"/></linearGradient></defs>'
          f'<rect width="{W}" height="{H}" fill="url(#water)"/>{waves}{weeds}'
          + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.35"/>'
                    for x, y, r in ((220, 300, 8), (232, 270, 5), (1150, 420, 9), (1162, 390, 5), (700, 520, 6))))
    # The jetty the hook is cast from; the clock and the score (white
    # labels) sit on its two dark patches.
    planks = "".join(f'<rect x="{x}" y="20" width="118" height="90" rx="6" fill="{c}"/>'
                     for x, c in zip(range(0, W, 122), ["#b9824d", "#c9925a"] * 12))
    write("ph_fishing_playZone", W, 110,
          f'<rect y="12" width="{W}" height="98" fill="#8a5a36"/>{planks}'
          f'<rect x="{W / 2 - 250}" y="56" width="180" height="42" rx="21" fill="#2d4f6e" opacity="0.85"/>'
          f'<rect x="{W / 2 + 70}" y="56" width="180" height="42" rx="21" fill="#2d4f6e" opacity="0.85"/>'
          f'<circle cx="{W / 2 - 226}" cy="77" r="12" fill="none" stroke="#ffb35c" stroke-width="4"/>'
          f'<path d="M{W / 2 - 226} 69 L{W / 2 - 226} 77 L{W / 2 - 220} 81" stroke="#ffb35c" stroke-width="3" fill="none"/>'
          f'<g transform="translate({W / 2 + 94} 77) scale(0.45)">{COIN}</g>')
    # The hook points at the touch; the line is tied to its eye, at the
    # bottom, facing the jetty.
    write("ph_fishing_hook", 30, 52,
          '<path d="M15 46 L15 18 Q15 4 6 8 Q0 12 4 20" stroke="#5b6770" stroke-width="5" fill="none" '
          'stroke-linecap="round"/><circle cx="15" cy="47" r="4" fill="none" stroke="#5b6770" stroke-width="3"/>'
          '<circle cx="22" cy="30" r="5" fill="#ef5b3a"/>')
    write("ph_fishing_rope", 40, 6,
          '<rect width="40" height="6" fill="#f3ead2"/>'
          + "".join(f'<path d="M{x} 0 L{x + 4} 6" stroke="#b39b6b" stroke-width="2"/>' for x in range(0, 40, 8)))
    for name, (body, fin) in FISH.items():
        fish_strip(f"ph_fishing_{name}", body, fin)
    round_button("ph_fishing_bt_back", "#3fc1a8", BACK)
    panel("ph_fishing_finish_pop", 560, 340, "#fff8e6", "#3a8fd9")
    write("ph_fishing_timeout", 160, 156,
          '<g transform="translate(0 -8) scale(0.8)">'
          '<circle cx="100" cy="112" r="70" fill="#fff" stroke="#ef8a3a" stroke-width="10"/>'
          '<circle cx="58" cy="40" r="20" fill="#ef8a3a"/><circle cx="142" cy="40" r="20" fill="#ef8a3a"/>'
          '<path d="M100 70 L100 112 L130 128" stroke="#333" stroke-width="8" fill="none" stroke-linecap="round"/>'
          '<circle cx="100" cy="112" r="7" fill="#333"/></g>'
          '<path d="M8 60 L24 66 M152 60 L136 66 M12 96 L26 94 M148 96 L134 94" stroke="#ef8a3a" stroke-width="5" '
          'stroke-linecap="round"/>')
    pill_button("ph_fishing_tryagain", "#49b85c", AGAIN)
    pill_button("ph_fishing_gohome", "#ef8a3a", HOUSE)
    pill_button("ph_fishing_sure", "#49b85c", TICK)
    # The white price label stands at 0.58 of the panel's width, right of
    # this picture's centre.
    write("ph_fishing_consumeCoin", 240, 70,
          '<rect x="2" y="2" width="236" height="66" rx="33" fill="#2d4f6e"/>'
          f'<g transform="translate(50 35)">{COIN}</g>')


# ---------------------------------------------------------------- adoption
PETS = [
    # picture prefix, name, sex, age, price, introduction, fur, dark, ears
    ("ph_pet_puppy", "Biscuit", "boy", 1, 300, "A happy puppy who loves balls and long walks.", "#d9a86e", "#a8743e",
     "flop"),
    ("ph_pet_bunny", "Snowy", "girl", 2, 250, "A soft bunny who likes carrots and quiet naps.", "#f4f4f4", "#c9c9c9",
     "long"),
    ("ph_pet_kitten", "Pepper", "girl", 1, 200, "A curious kitten who purrs when you stroke her.", "#8d8d9a",
     "#5c5c68", "cat"),
]


def pet_pictures(prefix, fur, dark, ears):
    def head(cx, cy, eyes=3.5):
        if ears == "flop":
            e = (f'<ellipse cx="{cx - 20}" cy="{cy + 2}" rx="9" ry="18" fill="{dark}"/>'
                 f'<ellipse cx="{cx + 20}" cy="{cy + 2}" rx="9" ry="18" fill="{dark}"/>')
        elif ears == "long":
            e = (f'<ellipse cx="{cx - 9}" cy="{cy - 34}" rx="7" ry="22" fill="{fur}" stroke="{dark}" stroke-width="2"/>'
                 f'<ellipse cx="{cx + 9}" cy="{cy - 34}" rx="7" ry="22" fill="{fur}" stroke="{dark}" stroke-width="2"/>'
                 f'<ellipse cx="{cx - 9}" cy="{cy - 34}" rx="3" ry="15" fill="#f7b6c8"/>'
                 f'<ellipse cx="{cx + 9}" cy="{cy - 34}" rx="3" ry="15" fill="#f7b6c8"/>')
        else:
            e = (f'<polygon points="{cx - 22},{cy - 10} {cx - 16},{cy - 32} {cx - 4},{cy - 16}" fill="{fur}"/>'
                 f'<polygon points="{cx + 22},{cy - 10} {cx + 16},{cy - 32} {cx + 4},{cy - 16}" fill="{fur}"/>')
        return (e + f'<circle cx="{cx}" cy="{cy}" r="22" fill="{fur}" stroke="{dark}" stroke-width="2"/>'
                f'<circle cx="{cx - 8}" cy="{cy - 3}" r="{eyes}" fill="#222"/>'
                f'<circle cx="{cx + 8}" cy="{cy - 3}" r="{eyes}" fill="#222"/>'
                f'<ellipse cx="{cx}" cy="{cy + 7}" rx="4" ry="3" fill="#4a3a3a"/>'
                f'<path d="M{cx - 5} {cy + 12} Q{cx} {cy + 16} {cx + 5} {cy + 12}" stroke="#4a3a3a" '
                f'stroke-width="2" fill="none"/>')

    tail = f'<path d="M12 70 Q2 50 12 36" stroke="{dark}" stroke-width="9" fill="none" stroke-linecap="round"/>'
    if ears == "long":
        tail = f'<circle cx="14" cy="64" r="10" fill="{fur}" stroke="{dark}" stroke-width="2"/>'
    legs = lambda a, b: (f'<rect x="{a}" y="70" width="12" height="28" rx="5" fill="{dark}"/>'
                         f'<rect x="{b}" y="70" width="12" height="28" rx="5" fill="{dark}"/>')
    body = lambda cx: f'<ellipse cx="{cx}" cy="66" rx="40" ry="20" fill="{fur}" stroke="{dark}" stroke-width="2"/>'
    write(f"{prefix}_stand", 110, 110, f'<g transform="translate(0 10)">{tail}{legs(24, 72)}{body(55)}{head(84, 40)}</g>')
    for k, dy in ((1, 0), (2, 8)):
        write(f"{prefix}_eat{k}", 110, 110,
              f'<g transform="translate(0 10)">{tail}{legs(20, 66)}{body(50)}{head(84, 56 + dy)}'
              '<ellipse cx="92" cy="94" rx="16" ry="5" fill="#4a90e2"/></g>')
    write(f"{prefix}_lie", 150, 80,
          f'<g transform="translate(0 10)"><ellipse cx="70" cy="48" rx="58" ry="18" fill="{fur}" stroke="{dark}" '
          f'stroke-width="2"/>{head(124, 40, 1.8)}</g>')
    write(f"{prefix}_sit", 100, 120,
          f'<g transform="translate(0 10)"><ellipse cx="50" cy="80" rx="30" ry="28" fill="{fur}" stroke="{dark}" '
          f'stroke-width="2"/><rect x="34" y="92" width="10" height="18" rx="4" fill="{dark}"/>'
          f'<rect x="56" y="92" width="10" height="18" rx="4" fill="{dark}"/>{head(50, 38)}</g>')
    # The shop's button: the pet in a round frame on a soft colour.
    write(f"{prefix}_button", 240, 240,
          '<circle cx="124" cy="126" r="112" fill="#000" opacity="0.15"/>'
          '<circle cx="120" cy="120" r="112" fill="#fff3c9" stroke="#ef8a3a" stroke-width="8"/>'
          f'<g transform="translate(28 40) scale(1.7)">{tail}{legs(24, 72)}{body(55)}{head(84, 40)}</g>')


def adoption():
    write("ph_adopt_bg", W, H,
          f'<rect width="{W}" height="{H}" fill="#fde7ef"/>'
          + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.6"/>'
                    for x, y, r in ((80, 120, 40), (1290, 90, 50), (640, 60, 30), (60, 600, 50), (1300, 420, 36)))
          + f'<rect y="{H - 40}" width="{W}" height="40" fill="#f7c6d9"/>'
          + "".join(f'<path d="M{x} {y + 10} C{x - 22} {y - 4} {x - 12} {y - 20} {x} {y - 8} C{x + 12} {y - 20} '
                    f'{x + 22} {y - 4} {x} {y + 10} Z" fill="#f7a6c4" opacity="0.7"/>'
                    for x, y in ((200, 60), (1100, 200), (700, 740), (40, 380), (1320, 640))))
    panel("ph_adopt_bg_description", 600, 330, "#ffffff", "#e86aa0")
    with open(os.path.join(HERE, "ph_adopt_bg_description.svg")) as f:
        svg = f.read()
    # The price label starts at 0.52 of the width, 0.48 of the height up.
    with open(os.path.join(HERE, "ph_adopt_bg_description.svg"), "w") as f:
        f.write(svg.replace("\n</svg>", f'<g transform="translate(292 172) scale(0.5)">{COIN}</g>\n</svg>'))
    round_button("ph_adopt_bt_back", "#3fc1a8", f'<g transform="scale(0.8)">{BACK}</g>', 76)
    pill_button("ph_adopt_bt_adopt", "#e86aa0", HEART, 160, 70)
    write("ph_adopt_already", 110, 110,
          '<circle cx="58" cy="58" r="48" fill="#000" opacity="0.15"/>'
          '<circle cx="55" cy="55" r="48" fill="#e86aa0" stroke="#fff" stroke-width="6"/>'
          f'<g transform="translate(55 57) scale(1.3)">{HEART}</g>')
    catalogue = []
    for prefix, name, sex, age, price, intro, fur, dark, ears in PETS:
        pet_pictures(prefix, fur, dark, ears)
        poses = [f"{prefix}_stand.png", f"{prefix}_stand.png", f"{prefix}_eat1.png", f"{prefix}_eat2.png",
                 f"{prefix}_lie.png", f"{prefix}_lie.png", f"{prefix}_sit.png"]
        character = {"name": f"{prefix}_stand.png", "type": "h0", "anchor": [0.5, 0], "pos": [590, 40],
                     "zorder": 1, "response": "a0", "voice": ["ph_pet_happy.mp3", "ph_cat_eat.mp3", "ph_pet_happy.mp3"],
                     "hang": False, "delete": 1, "imgNames": poses, "sitAnchor": [0.5, 0.15], "lieAnchor": [0.5, 0]}
        catalogue.append({"imgNames": [f"{prefix}_stand.png", f"{prefix}_button.png"], "name": name, "sex": sex,
                          "age": age, "price": price, "introduce": intro, "adopt": 0, "freeImgs": character})
    with open(os.path.join(RES, "ph_adopt.json"), "w") as out:
        json.dump({"childrens": catalogue}, out, indent=3)
        out.write("\n")


if __name__ == "__main__":
    ride()
    fishing()
    adoption()
