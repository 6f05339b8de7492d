#!/usr/bin/env python3
"""What makes the rooms answer: the overview's buttons, bin and cloud, the
garage's trip buttons, the parlour's sketchpad, the weather in the windows,
the taps' water, the shower and the bath curtain, a microwave whose door
starts it, a washing machine that takes the duck, and a puppy that plays with
the teddy. Run after make_art.py: it adds these pictures (SVG, rendered by
tools/art/render.sh), their sounds (resource/*.wav, with sox) and extends the
first-use documents make_art.py wrote.

Fixed places of the program's decorations, in the 1366-wide layout: the
bathroom tap's water hangs from (661, 443), the kitchen tap's from (805, 522),
the shower from (1130, 590), the bath curtain from (1200, 640); a character
bathes at (950, 310) and sits on the toilet at (300, 180); the weather fills
the windows around (804, 568) and (675, 590); the sketchpad stands at
(1139, 348); the garage's buttons are at x 1000."""
import json
import os
import subprocess

import make_art as art
from make_art import box, quad, svg_y, write

RES = art.RES


def load(name):
    with open(os.path.join(RES, name)) as f:
        return json.load(f)


# ---------------------------------------------------------------- buttons
ICONS = {
    # a shopping cart
    "market": '<path d="M-22 -12 L-16 -12 L-10 8 L16 8 L20 -6 L-14 -6" stroke="#fff" stroke-width="4" '
              'fill="none" stroke-linejoin="round"/><circle cx="-6" cy="14" r="4" fill="#fff"/>'
              '<circle cx="12" cy="14" r="4" fill="#fff"/>',
    # a fish on a line
    "fishing": '<ellipse cx="0" cy="4" rx="16" ry="9" fill="#fff"/><path d="M14 4 L24 -4 L24 12 Z" fill="#fff"/>'
               '<circle cx="-7" cy="2" r="2.5" fill="#333"/><path d="M-4 -5 L-4 -18" stroke="#fff" stroke-width="2"/>',
    # a brush
    "draw": '<rect x="-4" y="-20" width="8" height="24" rx="3" fill="#fff" transform="rotate(35)"/>'
            '<path d="M-14 8 Q-18 20 -24 20 Q-12 24 -6 14 Z" fill="#ffd23f"/>',
    # a paw
    "adopt": '<ellipse cx="0" cy="6" rx="11" ry="9" fill="#fff"/><circle cx="-12" cy="-6" r="5" fill="#fff"/>'
             '<circle cx="-4" cy="-13" r="5" fill="#fff"/><circle cx="5" cy="-13" r="5" fill="#fff"/>'
             '<circle cx="13" cy="-6" r="5" fill="#fff"/>',
}
COLOURS = {"market": "#ef8a3a", "fishing": "#4a90e2", "draw": "#a070e0", "adopt": "#e8615a"}


def button(name, what, pressed):
    w, h = 150, 52
    fill = COLOURS[what]
    dy = 2 if pressed else 0
    shade = '<rect x="0" y="0" width="150" height="52" rx="26" fill="#000" opacity="0.15"/>' if pressed else ""
    write(name, w, h,
          f'<rect x="3" y="5" width="{w - 4}" height="{h - 6}" rx="23" fill="#000" opacity="0.15"/>'
          f'<rect x="2" y="{2 + dy}" width="{w - 6}" height="{h - 8}" rx="22" fill="{fill}" stroke="#fff" '
          f'stroke-width="4"/>{shade}'
          f'<g transform="translate({w / 2 - 2} {h / 2 + dy - 2})">{ICONS[what]}</g>')


def buttons():
    for what in ICONS:
        for state in ("N", "S"):
            button(f"ph_homeview_bt_{what}_{state}", what, state == "S")
    for what in ("market", "adopt", "fishing"):
        for state in ("N", "S"):
            button(f"ph_garage_bt_{what}_{state}", what, state == "S")
    for state, lid in (("N", 0), ("S", -14)):
        fill = "#8a9ba8" if state == "N" else "#ef5b5b"
        write(f"ph_homeview_bt_del_{state}", 80, 96,
              f'<ellipse cx="40" cy="90" rx="30" ry="5" fill="#000" opacity="0.15"/>'
              f'<path d="M14 30 L66 30 L60 90 L20 90 Z" fill="{fill}" stroke="#fff" stroke-width="4"/>'
              f'<path d="M30 42 L32 80 M40 42 L40 80 M50 42 L48 80" stroke="#fff" stroke-width="4" opacity="0.7"/>'
              f'<g transform="rotate({lid} 14 26)"><rect x="8" y="18" width="64" height="10" rx="4" fill="{fill}" '
              f'stroke="#fff" stroke-width="3"/><rect x="32" y="10" width="16" height="10" rx="3" fill="{fill}"/></g>')
    # Puffs on both sides of the button column.
    puff = lambda x: (f'<ellipse cx="{x}" cy="40" rx="30" ry="18" fill="#fff"/>'
                      f'<ellipse cx="{x - 18}" cy="46" rx="18" ry="12" fill="#fff"/>'
                      f'<ellipse cx="{x + 18}" cy="46" rx="18" ry="12" fill="#fff"/>')
    write("ph_homeview_bt_cloud", 280, 64, f'<g opacity="0.9">{puff(34)}{puff(246)}</g>')


# ---------------------------------------------------------------- decorations
def sketchpad():
    """An easel whose picture draws itself in four steps."""
    steps = [
        '<path d="M30 110 L60 70 L90 110" stroke="#e8615a" stroke-width="5" fill="none"/>',
        '<rect x="38" y="110" width="44" height="34" fill="#ffd23f" stroke="#e8615a" stroke-width="4"/>',
        '<circle cx="104" cy="50" r="13" fill="#ffb000"/>',
        '<path d="M14 150 Q70 136 126 150" stroke="#5cc85a" stroke-width="8" fill="none"/>',
    ]
    for k in range(4):
        write(f"ph_parlour_sketchpad{k}", 140, 200,
              '<path d="M30 190 L70 20 L110 190 M70 20 L70 196" stroke="#8d5a3b" stroke-width="8" '
              'stroke-linecap="round" fill="none"/>'
              '<rect x="6" y="24" width="128" height="140" rx="6" fill="#ffffff" stroke="#a070e0" stroke-width="5"/>'
              + "".join(steps[:k + 1]) +
              '<rect x="6" y="160" width="128" height="8" rx="3" fill="#8d5a3b"/>')


def weather():
    w, h = 216, 176
    write("ph_par_window_sun", w, h,
          f'<rect width="{w}" height="{h}" fill="#8fd3ff"/>'
          f'<circle cx="160" cy="50" r="26" fill="#ffd23f"/>'
          + "".join(f'<line x1="160" y1="50" x2="{160 + 42 * c}" y2="{50 + 42 * s}" stroke="#ffd23f" '
                    f'stroke-width="5" stroke-linecap="round"/>'
                    for c, s in ((1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7),
                                 (-0.7, -0.7)))
          + f'<ellipse cx="60" cy="{h}" rx="110" ry="40" fill="#9ee07a"/>'
            f'<ellipse cx="190" cy="{h}" rx="90" ry="30" fill="#88d36a"/>'
            '<path d="M50 60 q8 -8 16 0 q8 -8 16 0" stroke="#333" stroke-width="3" fill="none"/>'
            '<path d="M90 90 q6 -6 12 0 q6 -6 12 0" stroke="#333" stroke-width="3" fill="none"/>')
    drops = "".join(f'<line x1="{x}" y1="{y}" x2="{x - 6}" y2="{y + 16}" stroke="#4a90e2" stroke-width="3" '
                    f'stroke-linecap="round"/>'
                    for x in range(20, w, 28) for y in (70 + (x % 3) * 14, 120 + (x % 2) * 18))
    write("ph_par_window_rain", w, h,
          f'<rect width="{w}" height="{h}" fill="#a9b7c4"/>'
          '<ellipse cx="70" cy="40" rx="60" ry="26" fill="#7d8a96"/>'
          '<ellipse cx="150" cy="36" rx="66" ry="28" fill="#6f7c88"/>' + drops +
          f'<ellipse cx="100" cy="{h}" rx="140" ry="26" fill="#6fa25a"/>')


def water():
    for k, (a, b) in enumerate(((0, 10), (6, 16))):
        frame = "AB"[k]
        # Bathroom tap: a thin stream hanging from its middle top.
        write(f"ph_bashroom_water{frame}", 16, 52,
              f'<rect x="5" y="0" width="6" height="52" rx="3" fill="#8fd3ff"/>'
              f'<rect x="7" y="{a}" width="2" height="10" fill="#ffffff"/><rect x="7" y="{a + 24}" width="2" '
              f'height="8" fill="#ffffff"/>'
              f'<ellipse cx="8" cy="50" rx="{6 + k * 2}" ry="2" fill="#bfe9ff"/>')
        # Kitchen tap: the stream hangs from the picture's top right corner.
        write(f"ph_kitchen_water{frame}", 28, 120,
              f'<rect x="18" y="0" width="8" height="120" rx="4" fill="#8fd3ff"/>'
              f'<rect x="21" y="{b}" width="2" height="14" fill="#ffffff"/><rect x="21" y="{b + 50}" width="2" '
              f'height="12" fill="#ffffff"/>'
              f'<ellipse cx="22" cy="117" rx="{5 + k * 3}" ry="3" fill="#bfe9ff"/>')


def shower():
    """The shower head at the top right; the water reaches further in the
    first four frames, then the last three cycle."""
    w, h = 200, 360
    head = ('<rect x="176" y="0" width="10" height="40" fill="#9aa7b0"/>'
            '<path d="M186 36 Q186 56 150 56 L120 56" stroke="#9aa7b0" stroke-width="10" fill="none"/>'
            '<path d="M96 50 L144 50 L136 70 L104 70 Z" fill="#c8d2d8" stroke="#fff" stroke-width="3"/>')
    for k in range(1, 8):
        reach = min(k, 4) / 4 * (h - 80)
        shift = (k - 5) * 16 if k > 4 else 0
        drops = ""
        for i, x in enumerate(range(100, 142, 8)):
            for j in range(12):
                y = 76 + ((j * 28 + shift + i * 9) % (h - 80))
                if y - 76 <= reach:
                    dx = (x - 120) * (y - 70) / 200
                    drops += (f'<line x1="{x + dx}" y1="{y}" x2="{x + dx * 1.05}" y2="{y + 12}" stroke="#4a90e2" '
                              f'stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
        write(f"ph_bashroom_shower{k}", w, h, head + drops)


def bath_curtain():
    w, h = 400, 470
    rod = ('<rect x="0" y="0" width="400" height="10" rx="5" fill="#9aa7b0"/>'
           + "".join(f'<circle cx="{x}" cy="12" r="6" fill="none" stroke="#9aa7b0" stroke-width="3"/>'
                     for x in range(12, 400, 32)))
    # Drawn back: the fabric gathered at the right end.
    write("ph_bashroom_curtainA", w, h,
          rod + '<path d="M320 14 L396 14 L396 440 Q370 460 350 440 Q340 300 320 14 Z" fill="#ef8fb0"/>'
                '<path d="M340 20 L356 430 M364 20 L372 440" stroke="#fff" stroke-width="4" opacity="0.5"/>')
    # Closed: the fabric across the bath, a little see-through.
    folds = "".join(f'<path d="M{x} 16 L{x + 6} 450" stroke="#fff" stroke-width="5" opacity="0.45"/>'
                    for x in range(30, 400, 44))
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="#fff" opacity="0.6"/>'
                   for x in range(40, 380, 70) for y in range(80, 440, 90))
    write("ph_bashroom_curtainB", w, h,
          rod + f'<path d="M4 14 L396 14 L396 450 Q200 470 4 450 Z" fill="#ef8fb0" opacity="0.85"/>{folds}{dots}')


def appliances():
    # A microwave: its body shows the control panel; the door covers the rest.
    for on in (False, True):
        glow = "#ffd23f" if on else "#5c6b78"
        write("ph_kitchen_microwave_" + ("on" if on else "off"), 150, 90,
              '<rect x="2" y="2" width="146" height="86" rx="10" fill="#e8e8e8" stroke="#9aa7b0" stroke-width="4"/>'
              '<rect x="10" y="10" width="96" height="70" rx="4" fill="#5c6b78"/>'
              f'<rect x="114" y="14" width="26" height="14" rx="3" fill="{glow}"/>'
              '<circle cx="127" cy="46" r="6" fill="#9aa7b0"/><circle cx="127" cy="66" r="6" fill="#9aa7b0"/>')
    write("ph_kitchen_microwave_door", 100, 74,
          '<rect x="1" y="1" width="98" height="72" rx="6" fill="#d0d6da" stroke="#9aa7b0" stroke-width="3"/>'
          '<rect x="10" y="10" width="72" height="54" rx="4" fill="#2e3a46" opacity="0.85"/>'
          '<rect x="86" y="20" width="6" height="34" rx="3" fill="#9aa7b0"/>')
    write("ph_kitchen_microwave_door_open", 100, 74,
          '<rect x="1" y="1" width="98" height="72" rx="6" fill="#c0c8cc" stroke="#9aa7b0" stroke-width="3"/>'
          '<rect x="10" y="10" width="80" height="54" rx="4" fill="#e8e8e8"/>')
    # A washing machine: off shows the empty drum, on the washing swirling.
    for on in (False, True):
        drum = ('<circle cx="65" cy="92" r="38" fill="#8fd3ff"/>'
                '<path d="M35 96 Q50 80 65 96 T95 96" stroke="#fff" stroke-width="6" fill="none"/>'
                '<circle cx="52" cy="84" r="6" fill="#fff" opacity="0.8"/>'
                '<circle cx="80" cy="104" r="5" fill="#fff" opacity="0.8"/>') if on else \
            '<circle cx="65" cy="92" r="38" fill="#5c6b78"/>'
        light = "#5cc85a" if on else "#9aa7b0"
        write("ph_bashroom_washer_" + ("on" if on else "off"), 130, 150,
              '<rect x="2" y="2" width="126" height="146" rx="12" fill="#ffffff" stroke="#9ec9e0" stroke-width="4"/>'
              '<rect x="2" y="2" width="126" height="30" rx="10" fill="#e6f4f6"/>'
              f'<circle cx="106" cy="17" r="7" fill="{light}"/>'
              '<rect x="14" y="12" width="44" height="10" rx="4" fill="#9ec9e0"/>'
              '<circle cx="65" cy="92" r="46" fill="#ffffff" stroke="#9aa7b0" stroke-width="6"/>' + drum)


def puppy():
    """The bedroom's puppy: standing and sitting."""
    fur, dark = "#d9b38c", "#8d5a3b"

    def head(cx, cy):
        return (f'<ellipse cx="{cx - 20}" cy="{cy + 4}" rx="8" ry="16" fill="{dark}"/>'
                f'<ellipse cx="{cx + 20}" cy="{cy + 4}" rx="8" ry="16" fill="{dark}"/>'
                f'<circle cx="{cx}" cy="{cy}" r="20" fill="{fur}"/>'
                f'<ellipse cx="{cx}" cy="{cy + 9}" rx="10" ry="7" fill="#f3dcc2"/>'
                f'<circle cx="{cx - 7}" cy="{cy - 4}" r="3.5" fill="#222"/>'
                f'<circle cx="{cx + 7}" cy="{cy - 4}" r="3.5" fill="#222"/>'
                f'<ellipse cx="{cx}" cy="{cy + 5}" rx="4" ry="3" fill="#222"/>')

    tail = f'<path d="M14 60 Q2 44 10 32" stroke="{dark}" stroke-width="8" fill="none" stroke-linecap="round"/>'
    write("ph_dog_stand", 110, 100,
          tail + f'<ellipse cx="55" cy="64" rx="40" ry="19" fill="{fur}"/>'
          f'<ellipse cx="48" cy="60" rx="12" ry="9" fill="{dark}" opacity="0.6"/>'
          f'<rect x="24" y="70" width="12" height="28" rx="5" fill="{fur}"/>'
          f'<rect x="72" y="70" width="12" height="28" rx="5" fill="{fur}"/>' + head(84, 38))
    write("ph_dog_sit", 100, 110,
          f'<path d="M18 104 Q4 96 12 84" stroke="{dark}" stroke-width="8" fill="none" stroke-linecap="round"/>'
          f'<ellipse cx="50" cy="80" rx="28" ry="27" fill="{fur}"/>'
          f'<rect x="36" y="92" width="10" height="18" rx="4" fill="{fur}"/>'
          f'<rect x="54" y="92" width="10" height="18" rx="4" fill="{fur}"/>' + head(50, 38))


def sounds():
    sox = lambda name, *args: subprocess.run(
        ["sox", "-R", "-n", "-r", "16000", "-c", "1", "-b", "16", os.path.join(RES, name + ".wav"), *args], check=True)
    sox("ph_kitchen_water", "synth", "1.5", "pinknoise", "highpass", "800", "lowpass", "5000", "tremolo", "7", "30",
        "vol", "0.3", "fade", "0.1", "1.5", "0.1")
    sox("ph_water_bath", "synth", "1.5", "whitenoise", "highpass", "1500", "lowpass", "7000", "vol", "0.22",
        "fade", "0.1", "1.5", "0.1")
    sox("ph_bashroom_flush", "synth", "1.4", "brownnoise", "lowpass", "900", "vol", "0.8", "fade", "0.05", "1.4",
        "0.9")
    sox("ph_microwave_hum", "synth", "1.0", "sine", "120", "sine", "240", "vol", "0.25", "fade", "0.05", "1.0",
        "0.05")
    sox("ph_washer", "synth", "1.0", "brownnoise", "lowpass", "500", "tremolo", "3", "70", "vol", "0.6")
    sox("ph_duck", "synth", "0.18", "square", "900-1300", "lowpass", "2500", "vol", "0.25", "fade", "0.02", "0.18",
        "0.06")
    sox("ph_dog_woof", "synth", "0.16", "sawtooth", "260-170", "lowpass", "1200", "vol", "0.5", "fade", "0.01",
        "0.16", "0.06")
    sox("ph_dog_play", "synth", "0.12", "sawtooth", "420-300", "lowpass", "1500", "vol", "0.35", "fade", "0.01",
        "0.12", "0.04", ":", "synth", "0.15", "sine", "0", ":", "synth", "0.12", "sawtooth", "440-320", "lowpass",
        "1500", "vol", "0.35", "fade", "0.01", "0.12", "0.04")


# ---------------------------------------------------------------- rooms
TAP = '<path d="M{x} {y} L{x} {y2} Q{x} {y3} {x2} {y3}" stroke="#9aa7b0" stroke-width="10" fill="none"/>'


def bashroom_background():
    c = art.ROOMS["bashroom"]
    tiles = "".join(f'<line x1="{art.INSET}" y1="{y}" x2="{art.W - art.INSET}" y2="{y}" stroke="{c["side"]}" '
                    f'stroke-width="2"/>' for y in range(120, svg_y(art.BACK_Y), 60))
    extra = (tiles +
             # bath tub
             f'<path d="M820 {svg_y(330)} L1180 {svg_y(330)} Q1170 {svg_y(180)} 1000 {svg_y(180)} '
             f'Q830 {svg_y(180)} 820 {svg_y(330)} Z" fill="#ffffff" stroke="#9ec9e0" stroke-width="6"/>'
             f'<rect x="812" y="{svg_y(336)}" width="376" height="14" rx="7" fill="#e6f4f6" stroke="#9ec9e0" '
             f'stroke-width="3"/>'
             # wash basin on its pedestal, tap above
             f'<rect x="645" y="{svg_y(392)}" width="32" height="{392 - 240}" fill="#ffffff" stroke="#9ec9e0" '
             f'stroke-width="4"/>'
             f'<path d="M606 {svg_y(400)} L716 {svg_y(400)} Q712 {svg_y(362)} 661 {svg_y(360)} '
             f'Q610 {svg_y(362)} 606 {svg_y(400)} Z" fill="#ffffff" stroke="#9ec9e0" stroke-width="5"/>'
             f'<rect x="676" y="{svg_y(470)}" width="12" height="68" fill="#9aa7b0"/>'
             f'<path d="M682 {svg_y(466)} Q661 {svg_y(470)} 661 {svg_y(445)}" stroke="#9aa7b0" stroke-width="9" '
             f'fill="none"/>'
             f'<circle cx="682" cy="{svg_y(474)}" r="8" fill="#5a93c8"/>'
             # mirror
             f'<rect x="610" y="{svg_y(640)}" width="102" height="130" rx="40" fill="#dff3ff" stroke="#fff" '
             f'stroke-width="6"/>'
             # toilet: tank, bowl, seat at y 180
             f'<rect x="250" y="{svg_y(320)}" width="100" height="120" rx="10" fill="#ffffff" stroke="#9ec9e0" '
             f'stroke-width="4"/>'
             f'<rect x="286" y="{svg_y(314)}" width="28" height="8" rx="3" fill="#9ec9e0"/>'
             f'<path d="M270 {svg_y(175)} L330 {svg_y(175)} L318 {svg_y(60)} L282 {svg_y(60)} Z" fill="#ffffff" '
             f'stroke="#9ec9e0" stroke-width="4"/>'
             f'<ellipse cx="300" cy="{svg_y(180)}" rx="58" ry="14" fill="#ffffff" stroke="#9ec9e0" stroke-width="4"/>'
             # shower pipe along the wall above the tub
             f'<rect x="1136" y="{svg_y(700)}" width="10" height="110" fill="#9aa7b0"/>')
    art.background("bashroom", extra)


def kitchen_background():
    extra = (art.window(683, 580, 220, 160) +
             # counter along the back wall, with a sink and its tap
             f'<rect x="690" y="{svg_y(400)}" width="380" height="{400 - 288}" rx="6" fill="#9ec9e0"/>'
             f'<rect x="682" y="{svg_y(408)}" width="396" height="16" rx="5" fill="#e6f4f6" stroke="#fff" '
             f'stroke-width="3"/>'
             + "".join(f'<rect x="{x}" y="{svg_y(380)}" width="80" height="80" rx="6" fill="#b7d8e8"/>'
                       f'<circle cx="{x + 68}" cy="{svg_y(340)}" r="4" fill="#fff"/>' for x in (710, 800, 890, 980))
             + f'<rect x="740" y="{svg_y(408)}" width="100" height="10" rx="4" fill="#9aa7b0"/>'
             f'<rect x="824" y="{svg_y(545)}" width="12" height="138" fill="#9aa7b0"/>'
             f'<path d="M830 {svg_y(540)} Q806 {svg_y(546)} 806 {svg_y(524)}" stroke="#9aa7b0" stroke-width="9" '
             f'fill="none"/>'
             f'<circle cx="845" cy="{svg_y(470)}" r="8" fill="#ef5b5b"/>')
    art.background("kitchen", extra)


def documents():
    # Bathroom: tap, shower, bath and toilet; a washing machine the duck goes into.
    doc = load("ph_bashroom.json")
    for thing in doc["freeImgs"]:
        if thing["name"] == "ph_thing_duck.png":
            thing.update({"response": "a2a0", "voice": ["ph_duck.mp3"], "pos": [700, 40]})
    doc["freeImgs"].append(art.the_cat(560, 50))
    doc["replaceableImgs"] = [{"id": 0, "close_name": "ph_bashroom_washer_off.png",
                               "open_name": "ph_bashroom_washer_on.png", "anchor": [0.5, 0], "pos": [470, 150],
                               "zorder": 30, "response": "d0a0", "voice": ["ph_washer.mp3"], "move": False}]
    doc["customArea"] = [{"name": "faucet", "area": box(640, 430, 700, 480)},
                         {"name": "shower", "area": box(1060, 520, 1150, 610)},
                         {"name": "bashtub", "area": box(820, 180, 1180, 340)},
                         {"name": "stinkpot", "area": box(240, 60, 360, 320)}]
    art.document("ph_bashroom.json", doc)

    # Kitchen: the tap, and a microwave whose door starts it when shut.
    doc = load("ph_kitchen.json")
    dx = -300  # the table moves to the left, away from the counter
    for stable in doc["stableImgs"]:
        stable["pos"][0] += dx
        for surface in doc["surfaces"]:
            if surface["id"] == stable["id"]:
                surface["points"] = [v + dx if i % 2 == 0 else v for i, v in enumerate(surface["points"])]
    places = {"ph_thing_apple.png": [360, 206], "ph_thing_cup.png": [460, 206], "ph_thing_box.png": [960, 40]}
    for thing in doc["freeImgs"]:
        thing["pos"] = places.get(thing["name"], thing["pos"])
    doc["freeImgs"].append(art.the_cat(700, 40))
    doc["replaceableImgs"] = [{"id": 0, "close_name": "ph_kitchen_microwave_off.png",
                               "open_name": "ph_kitchen_microwave_on.png", "anchor": [0.5, 0], "pos": [960, 408],
                               "zorder": 30, "response": "d1a0", "voice": ["ph_microwave_hum.mp3"], "move": False}]
    doc["limitingImgs"] = [{"id": 0, "close_name": "ph_kitchen_microwave_door.png",
                            "open_name": "ph_kitchen_microwave_door_open.png", "anchor": [0, 0], "pos": [893, 416],
                            "zorder": 31, "response": "f0a0", "voice": ["ph_door_open.mp3", "ph_door_close.mp3"]}]
    doc["surfaces"].append({"id": 0, "name": "counter", "type": "a0", "limitedby": -1, "height": 700,
                            "points": quad(880, 405, 885, 415, 1060, 415, 1065, 405)})
    doc["customArea"] = [{"name": "faucet", "area": box(790, 480, 850, 560)}]
    art.document("ph_kitchen.json", doc)

    # Bedroom: a puppy that plays with the teddy.
    doc = load("ph_bedroom.json")
    dog = art.thing("ph_dog_stand.png", 760, 40, type="h1", response="a0",
                    imgNames=["ph_dog_stand.png"] * 6 + ["ph_dog_sit.png"],
                    voice=["ph_dog_woof.mp3", "ph_dog_play.mp3", "ph_dog_woof.mp3"], delete=1,
                    sitAnchor=[0.5, 0.15], lieAnchor=[0.5, 0])
    doc["freeImgs"].append(dog)
    art.document("ph_bedroom.json", doc)

    # Upstairs room: a reading lamp.
    doc = load("ph_abovestairs.json")
    doc["replaceableImgs"] = [{"id": 0, "close_name": "ph_parlour_lamp_off.png", "open_name": "ph_parlour_lamp_on.png",
                               "anchor": [0.5, 0], "pos": [1150, 150], "zorder": 40, "response": "b0a0",
                               "voice": ["ph_switch.mp3"], "move": True}]
    art.document("ph_abovestairs.json", doc)

    # Computer room: curtains at its window, so the weather shows behind them.
    doc = load("ph_computerroom.json")
    doc["transformableImgs"] = [
        {"close_name": "ph_parlour_curtain_l.png", "anchor": [0, 1], "pos": [560, 690], "zorder": 5,
         "response": "a0", "voice": ["ph_curtain.mp3"], "scaleType": 0},
        {"close_name": "ph_parlour_curtain_r.png", "anchor": [1, 1], "pos": [790, 690], "zorder": 5,
         "response": "a0", "voice": ["ph_curtain.mp3"], "scaleType": 1}]
    art.document("ph_computerroom.json", doc)


if __name__ == "__main__":
    art.other_rooms()  # the rooms as make_art.py leaves them, so each run starts from the same documents
    buttons()
    sketchpad()
    weather()
    water()
    shower()
    bath_curtain()
    appliances()
    puppy()
    bashroom_background()
    kitchen_background()
    documents()
    sounds()
