#!/usr/bin/env python3
"""Writes the supermarket's sources: the SVG pictures of the shop, its buttons,
category tiles, goods cells, the shopping cart and the goods that are new to
the play-house (art/playhouse/*.svg, rendered to resource/ by
tools/art/render.sh), the catalogue resource/ph_supermarket.json and the four
physics property lists of the cart and the small goods.

Runs after make_art.py (it reuses its helpers and overwrites the small
catalogue that script leaves). Room entries of the catalogue are laid out for
a 1366 x 768 screen like the rooms' own; the market shifts them when it
delivers. Every small goods' picture name (without ".png") gets a body in one
of the property lists, drawn from the same numbers as its picture, and the
cart's body from the same numbers as the cart's picture."""
import os

from make_art import RES, thing, write, document

W, H = 1366, 768
PTM = 32


def button(name, w, h, fill, pressed, icon):
    for state, colour in (("N", fill), ("S", pressed)):
        write(f"{name}_{state}", w, h,
              f'<rect x="5" y="7" width="{w - 8}" height="{h - 10}" rx="{min(w, h) / 2 - 4}" fill="#000" '
              f'opacity="0.15"/>'
              f'<rect x="3" y="3" width="{w - 8}" height="{h - 10}" rx="{min(w, h) / 2 - 4}" fill="{colour}" '
              f'stroke="#ffffff" stroke-width="4"/>' + icon)


def round_button(name, fill, pressed, icon):
    for state, colour in (("N", fill), ("S", pressed)):
        write(f"{name}_{state}", 96, 96,
              f'<circle cx="51" cy="51" r="42" fill="#000" opacity="0.15"/>'
              f'<circle cx="48" cy="48" r="42" fill="{colour}" stroke="#ffffff" stroke-width="5"/>' + icon)


COIN = ('<circle cx="{x}" cy="{y}" r="{r}" fill="#ffd23f" stroke="#e0a800" stroke-width="3"/>'
        '<circle cx="{x}" cy="{y}" r="{ri}" fill="none" stroke="#e0a800" stroke-width="2"/>')


def coin(x, y, r):
    return COIN.format(x=x, y=y, r=r, ri=r * 0.6)


def shop():
    # The shop: an awning, a wide shelf board behind the goods (the band the
    # goods list shows, for every screen width) and a tiled floor where the
    # cart stands.
    stripes = ["#ef5b5b", "#ffffff"] * 40
    body = ('<defs><linearGradient id="wall" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fff7e0"/><stop offset="1" stop-color="#ffe9b8"/></linearGradient></defs>'
            f'<rect width="{W}" height="{H}" fill="url(#wall)"/>'
            + "".join(f'<rect x="{x}" y="0" width="40" height="60" fill="{c}"/>'
                      for x, c in zip(range(0, W, 40), stripes)) +
            "".join(f'<path d="M{x} 60 Q{x + 20} 84 {x + 40} 60 Z" fill="{c}"/>'
                    for x, c in zip(range(0, W, 40), stripes)) +
            '<rect x="186" y="96" width="948" height="408" rx="22" fill="#c98d5a"/>'
            '<rect x="200" y="110" width="920" height="380" rx="14" fill="#fffaf0"/>'
            '<rect x="200" y="300" width="920" height="10" fill="#ead9bd"/>'
            f'<rect x="0" y="{H - 150}" width="{W}" height="150" fill="#e8e1d3"/>'
            + "".join(f'<rect x="{x}" y="{H - 150}" width="4" height="150" fill="#d6ccb8"/>'
                      for x in range(80, W, 120)) +
            f'<rect x="0" y="{H - 150}" width="{W}" height="6" fill="#cfc6b3"/>'
            '<rect x="1268" y="150" width="60" height="280" rx="14" fill="#ffffff" opacity="0.7"/>')
    write("ph_market_bg", W, H, body)

    write("ph_market_coinBg", 240, 56,
          '<rect x="2" y="2" width="236" height="52" rx="26" fill="#ffffff" stroke="#ffd23f" stroke-width="4"/>'
          + coin(36, 28, 18))

    back_arrow = '<path d="M58 26 L32 48 L58 70 Z" fill="#ffffff"/>'
    round_button("ph_market_bt_back", "#3fc1a8", "#2e9c86", back_arrow)
    round_button("ph_market_bt_leave", "#ef8a3a", "#c4661c",
                 '<rect x="26" y="40" width="44" height="22" rx="6" fill="#ffffff"/>'
                 '<path d="M32 40 L38 28 L60 28 L66 40 Z" fill="#ffffff"/>'
                 '<circle cx="36" cy="64" r="7" fill="#333"/><circle cx="60" cy="64" r="7" fill="#333"/>')
    button("ph_market_bt_buy", 170, 66, "#5cc85a", "#3f9a40",
           coin(34, 31, 16) +
           '<text x="98" y="42" text-anchor="middle" font-family="Liberation Sans, Arial" font-size="28" '
           'font-weight="bold" fill="#ffffff">Buy</text>')
    button("ph_market_bt_sure", 150, 64, "#5cc85a", "#3f9a40",
           '<path d="M50 31 L68 48 L100 16" stroke="#ffffff" stroke-width="9" fill="none" '
           'stroke-linecap="round" stroke-linejoin="round"/>')
    button("ph_market_bt_cancel", 150, 64, "#ef5b5b", "#c44040",
           '<path d="M56 14 L92 48 M92 14 L56 48" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>')
    write("ph_market_alert_bg", 520, 300,
          '<rect x="8" y="10" width="508" height="286" rx="28" fill="#000" opacity="0.15"/>'
          '<rect x="4" y="4" width="508" height="286" rx="28" fill="#fff8e6" stroke="#ef8a3a" stroke-width="8"/>')

    # Goods cells and the detail panel: the price sits beside a coin.
    for name, stroke, fill in (("ph_market_goodsBg", "#f3d58a", "#ffffff"),
                               ("ph_market_goodsfocusBg", "#ef8a3a", "#fff1d6")):
        write(name, 150, 150,
              f'<rect x="4" y="4" width="142" height="142" rx="18" fill="{fill}" stroke="{stroke}" '
              f'stroke-width="6"/>' + coin(38, 139, 9))
    write("ph_market_detailBg", 640, 200,
          '<rect x="6" y="8" width="630" height="190" rx="24" fill="#000" opacity="0.12"/>'
          '<rect x="3" y="3" width="630" height="190" rx="24" fill="#ffffff" stroke="#4a90e2" stroke-width="6"/>'
          '<rect x="24" y="20" width="150" height="120" rx="16" fill="#eaf5ff"/>'
          + coin(240, 68, 13))

    # Category tiles: a card with room for the name at the top.
    icons = [
        # daily use: a bar of soap with bubbles
        '<rect x="45" y="70" width="70" height="42" rx="14" fill="#7fb7e8"/>'
        '<rect x="55" y="78" width="40" height="10" rx="5" fill="#ffffff" opacity="0.6"/>'
        '<circle cx="110" cy="62" r="10" fill="none" stroke="#7fb7e8" stroke-width="3"/>'
        '<circle cx="124" cy="46" r="6" fill="none" stroke="#7fb7e8" stroke-width="3"/>',
        # food: an apple
        '<path d="M80 62 C56 48 44 78 52 96 C60 116 74 122 80 114 C86 122 100 116 108 96 C116 78 104 48 80 62 Z" '
        'fill="#ef5b5b"/><path d="M80 62 Q82 50 88 44" stroke="#7a4a2a" stroke-width="4" fill="none"/>'
        '<ellipse cx="94" cy="50" rx="9" ry="4" fill="#5cc85a"/>',
        # furniture: an armchair
        '<rect x="46" y="56" width="68" height="40" rx="12" fill="#e8615a"/>'
        '<rect x="36" y="78" width="20" height="38" rx="8" fill="#d24c46"/>'
        '<rect x="104" y="78" width="20" height="38" rx="8" fill="#d24c46"/>'
        '<rect x="52" y="92" width="56" height="20" rx="6" fill="#f08a80"/>'
        '<rect x="44" y="116" width="8" height="14" fill="#8d5a3b"/><rect x="108" y="116" width="8" height="14" '
        'fill="#8d5a3b"/>',
        # electrical: a television
        '<rect x="40" y="52" width="80" height="58" rx="8" fill="#5c6b78"/>'
        '<rect x="48" y="60" width="64" height="42" rx="4" fill="#9fd8ff"/>'
        '<path d="M64 110 L56 126 M96 110 L104 126" stroke="#5c6b78" stroke-width="5" stroke-linecap="round"/>'
        '<path d="M70 52 L60 38 M90 52 L100 38" stroke="#5c6b78" stroke-width="3"/>',
        # toys: a ball and a block
        '<circle cx="66" cy="92" r="26" fill="#4a90e2" stroke="#ffffff" stroke-width="3"/>'
        '<path d="M40 92 Q66 78 92 92" stroke="#ffd23f" stroke-width="7" fill="none"/>'
        '<rect x="92" y="86" width="32" height="32" rx="5" fill="#ffd23f"/>'
        '<text x="108" y="110" text-anchor="middle" font-family="Liberation Sans, Arial" font-size="22" '
        'font-weight="bold" fill="#ef8a3a">A</text>',
        # plants: a flower pot
        '<path d="M80 92 Q56 72 54 48 Q76 58 80 92 Q84 56 104 44 Q106 74 80 92" fill="#5cc85a"/>'
        '<circle cx="80" cy="56" r="10" fill="#ef8fb0"/><circle cx="80" cy="56" r="4" fill="#ffd23f"/>'
        '<path d="M58 94 L102 94 L96 128 L64 128 Z" fill="#ef8a3a"/>',
    ]
    tints = ["#dff0ff", "#ffe3e0", "#ffeccc", "#e6e9ee", "#fff6cc", "#e2f6dc"]
    for k, (icon, tint) in enumerate(zip(icons, tints), start=1):
        write(f"ph_market_category{k}", 160, 150,
              f'<rect x="7" y="8" width="150" height="140" rx="22" fill="#000" opacity="0.12"/>'
              f'<rect x="4" y="4" width="150" height="140" rx="22" fill="{tint}" stroke="#ffffff" '
              f'stroke-width="5"/>' + icon)



# ---------------------------------------------------------------- the cart
# Cart coordinates: y up, origin at the body's origin, which stands on the
# floor. The picture spans x -105..155 and y 0..205; the basket's inside is
# x -60..140 above y 46, open at the top (y 170).
CART_LEFT, CART_RIGHT, CART_TOP = -105, 155, 205
FRONT_LEFT, FRONT_RIGHT, FRONT_BOTTOM, FRONT_TOP = -70, 150, 40, 170
FRONT_Y = 90   # the front's body sits 90 above the cart's


def cart_svg_x(x):
    return x - CART_LEFT


def cart_svg_y(y):
    return CART_TOP - y


def cart():
    X, Y = cart_svg_x, cart_svg_y
    wires = "".join(f'<line x1="{X(-70)}" y1="{Y(y)}" x2="{X(150)}" y2="{Y(y)}" stroke="#dfe6ec" stroke-width="2"/>'
                    for y in range(70, 170, 30))
    body = (f'<path d="M{X(-70)} {Y(170)} L{X(-100)} {Y(200)}" stroke="#ef5b5b" stroke-width="10" '
            f'stroke-linecap="round"/>'
            f'<rect x="{X(-70)}" y="{Y(170)}" width="220" height="130" rx="8" fill="#eef3f7"/>' + wires +
            f'<rect x="{X(-55)}" y="{Y(36)}" width="190" height="8" rx="4" fill="#7a8894"/>'
            f'<path d="M{X(-40)} {Y(36)} L{X(-40)} {Y(20)} M{X(120)} {Y(36)} L{X(120)} {Y(20)}" stroke="#7a8894" '
            f'stroke-width="6"/>'
            f'<circle cx="{X(-40)}" cy="{Y(14)}" r="14" fill="#333"/><circle cx="{X(-40)}" cy="{Y(14)}" r="5" '
            f'fill="#ccc"/>'
            f'<circle cx="{X(120)}" cy="{Y(14)}" r="14" fill="#333"/><circle cx="{X(120)}" cy="{Y(14)}" r="5" '
            f'fill="#ccc"/>')
    write("ph_market_shoppingCart", CART_RIGHT - CART_LEFT, CART_TOP, body)
    # The front face, drawn over the goods: a rim at the top and bottom, a
    # coloured band and wires the goods show through.
    fw, fh = FRONT_RIGHT - FRONT_LEFT, FRONT_TOP - FRONT_BOTTOM
    grid = "".join(f'<line x1="{x}" y1="14" x2="{x}" y2="{fh - 12}" stroke="#8fa3b5" stroke-width="3"/>'
                   for x in range(40, fw - 20, 36))
    write("ph_market_shoppingCart_front", fw, fh,
          grid +
          f'<rect x="0" y="0" width="{fw}" height="14" rx="7" fill="#ef5b5b"/>'
          f'<rect x="0" y="{fh - 14}" width="{fw}" height="14" rx="7" fill="#7a8894"/>'
          f'<rect x="0" y="0" width="10" height="{fh}" rx="5" fill="#7a8894"/>'
          f'<rect x="{fw - 10}" y="0" width="10" height="{fh}" rx="5" fill="#7a8894"/>'
          f'<rect x="6" y="24" width="{fw - 12}" height="8" fill="#ffd23f"/>')
    for name, fill in (("ph_market_cart_empty", "none"), ("ph_market_cart_full", "#5cc85a")):
        write(name, 56, 44,
              f'<path d="M4 6 L12 6 L18 30 L46 30 L52 12 L14 12" stroke="#7a8894" stroke-width="4" fill="{fill}" '
              f'stroke-linejoin="round"/>'
              + ('<circle cx="26" cy="10" r="7" fill="#ef5b5b"/><circle cx="38" cy="12" r="6" fill="#ffd23f"/>'
                 if fill != "none" else "") +
              '<circle cx="22" cy="38" r="4" fill="#333"/><circle cx="42" cy="38" r="4" fill="#333"/>')


def cart_bodies():
    anchor = ((0 - CART_LEFT) / (CART_RIGHT - CART_LEFT), 0.0)
    boxes = [(-55, 0, 125, 36),    # the wheels and frame: what stands on the floor
             (-70, 36, 150, 46),   # the basket's bottom
             (-70, 36, -60, 170),  # its back and front walls (seen from the side: left and right)
             (140, 36, 150, 170)]
    fixtures = [[(l, b), (r, b), (r, t), (l, t)] for l, b, r, t in boxes]
    front_anchor = ((0 - FRONT_LEFT) / (FRONT_RIGHT - FRONT_LEFT),
                    (FRONT_Y - FRONT_BOTTOM) / (FRONT_TOP - FRONT_BOTTOM))
    return {"ph_market_shoppingCart": (anchor, [("polygon", f, 4.0) for f in fixtures]),
            "ph_market_shoppingCart_front": (front_anchor, [])}


# ---------------------------------------------------------------- goods
# New small goods pictures (the others come from the rooms).
def new_goods():
    write("ph_market_chair", 90, 110,
          '<rect x="14" y="4" width="62" height="56" rx="14" fill="#e8615a"/>'
          '<rect x="4" y="44" width="18" height="44" rx="8" fill="#d24c46"/>'
          '<rect x="68" y="44" width="18" height="44" rx="8" fill="#d24c46"/>'
          '<rect x="18" y="56" width="54" height="26" rx="8" fill="#f08a80"/>'
          '<rect x="12" y="86" width="8" height="22" fill="#8d5a3b"/><rect x="70" y="86" width="8" height="22" '
          'fill="#8d5a3b"/>')
    write("ph_market_soap", 60, 40,
          '<rect x="2" y="8" width="56" height="30" rx="12" fill="#7fb7e8"/>'
          '<rect x="12" y="14" width="30" height="8" rx="4" fill="#ffffff" opacity="0.7"/>'
          '<circle cx="50" cy="6" r="5" fill="none" stroke="#7fb7e8" stroke-width="2"/>')
    write("ph_market_banana", 70, 40,
          '<path d="M4 10 Q30 44 66 12 Q62 30 40 36 Q16 38 4 10 Z" fill="#ffd23f" stroke="#e0a800" '
          'stroke-width="2"/><rect x="62" y="6" width="6" height="8" rx="2" fill="#7a4a2a"/>')
    write("ph_market_cake", 70, 60,
          '<rect x="6" y="26" width="58" height="30" rx="6" fill="#f3c08a"/>'
          '<path d="M6 30 Q14 20 22 30 Q30 20 38 30 Q46 20 54 30 Q60 22 64 30 L64 24 L6 24 Z" fill="#ef8fb0"/>'
          '<rect x="6" y="18" width="58" height="10" rx="4" fill="#ef8fb0"/>'
          '<circle cx="35" cy="10" r="7" fill="#ef5b5b"/>')
    write("ph_market_toycar", 80, 50,
          '<path d="M6 34 L6 22 L22 20 L32 6 L56 6 L66 20 L76 24 L76 34 Z" fill="#ef5b5b"/>'
          '<path d="M34 10 L44 10 L44 20 L26 20 Z M48 10 L54 10 L62 20 L48 20 Z" fill="#bfe7ff"/>'
          '<circle cx="22" cy="38" r="9" fill="#333"/><circle cx="62" cy="38" r="9" fill="#333"/>'
          '<circle cx="22" cy="38" r="3" fill="#ccc"/><circle cx="62" cy="38" r="3" fill="#ccc"/>')
    write("ph_market_cactus", 56, 80,
          '<rect x="20" y="6" width="16" height="50" rx="8" fill="#5cc85a"/>'
          '<path d="M20 34 L10 34 L10 20" stroke="#5cc85a" stroke-width="8" fill="none" stroke-linecap="round"/>'
          '<path d="M36 28 L46 28 L46 16" stroke="#5cc85a" stroke-width="8" fill="none" stroke-linecap="round"/>'
          '<path d="M10 52 L46 52 L42 78 L14 78 Z" fill="#ef8a3a"/>')
    write("ph_market_flower", 50, 90,
          '<path d="M25 36 L25 62" stroke="#5cc85a" stroke-width="4"/>'
          '<ellipse cx="17" cy="50" rx="8" ry="4" fill="#5cc85a"/>'
          + "".join(f'<circle cx="{25 + 11 * dx}" cy="{22 + 11 * dy}" r="9" fill="#ef8fb0"/>'
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))) +
          '<circle cx="25" cy="22" r="8" fill="#ffd23f"/>'
          '<path d="M8 62 L42 62 L38 88 L12 88 Z" fill="#a070e0"/>')


# name: (picture size, shape) for every small goods picture; shapes are boxes
# a little inside the picture, or circles for round things.
SMALL = {
    "ph_thing_cup": ((48, 44), "box"), "ph_thing_books": ((70, 56), "box"), "ph_towel": ((70, 100), "box"),
    "ph_market_soap": ((60, 40), "box"), "ph_thing_apple": ((44, 48), "circle"),
    "ph_market_banana": ((70, 40), "box"), "ph_market_cake": ((70, 60), "box"),
    "ph_thing_ball": ((56, 56), "circle"), "ph_thing_teddy": ((80, 90), "box"),
    "ph_thing_duck": ((56, 46), "box"), "ph_market_toycar": ((80, 50), "box"),
    "ph_thing_plant": ((70, 110), "box"), "ph_market_cactus": ((56, 80), "box"),
    "ph_market_flower": ((50, 90), "box"),
}
PLISTS = {
    "ph_market_dailyuse.plist": ["ph_thing_cup", "ph_thing_books", "ph_towel", "ph_market_soap"],
    "ph_market_foods.plist": ["ph_thing_apple", "ph_market_banana", "ph_market_cake"],
    "ph_market_toy.plist": ["ph_thing_ball", "ph_thing_teddy", "ph_thing_duck", "ph_market_toycar"],
    "ph_market_plant.plist": ["ph_thing_plant", "ph_market_cactus", "ph_market_flower"],
}


def goods_body(name):
    (w, h), shape = SMALL[name]
    if shape == "circle":
        return (0.5, 0.5), [("circle", min(w, h) * 0.45, 1.0)]
    hw, hh = w * 0.45, h * 0.45
    return (0.5, 0.5), [("polygon", [(-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh)], 1.0)]


def plist_text(bodies):
    def pt(x, y):
        return f"<string>{{{x:g},{y:g}}}</string>"

    out = ""
    for name, (anchor, fixtures) in bodies.items():
        fx = ""
        for kind, data, density in fixtures:
            common = (f"<key>density</key><real>{density:g}</real><key>friction</key><real>0.6</real>"
                      "<key>restitution</key><real>0.1</real>"
                      "<key>filter_categoryBits</key><integer>1</integer>"
                      "<key>filter_maskBits</key><integer>65535</integer>"
                      "<key>filter_groupIndex</key><integer>0</integer>"
                      "<key>isSensor</key><integer>0</integer><key>userdataCbValue</key><integer>0</integer>")
            if kind == "circle":
                fx += ("<dict>" + common + "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict>"
                       f"<key>radius</key><real>{data:g}</real><key>position</key>{pt(0, 0)}</dict></dict>")
            else:
                fx += ("<dict>" + common + "<key>fixture_type</key><string>POLYGON</string><key>polygons</key>"
                       "<array><array>" + "".join(pt(x, y) for x, y in data) + "</array></array></dict>")
        out += (f"<key>{name}</key><dict><key>anchorpoint</key>{pt(round(anchor[0], 4), round(anchor[1], 4))}"
                f"<key>fixtures</key><array>{fx}</array></dict>\n")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0"><dict>\n<key>bodies</key><dict>\n' + out +
            '</dict>\n<key>metadata</key><dict><key>format</key><integer>1</integer>'
            f'<key>ptm_ratio</key><real>{PTM}</real></dict>\n</dict></plist>\n')


def plists():
    for file, names in PLISTS.items():
        bodies = cart_bodies() if file == "ph_market_dailyuse.plist" else {}
        bodies.update({name: goods_body(name) for name in names})
        with open(os.path.join(RES, file), "w") as out:
            out.write(plist_text(bodies))


# ---------------------------------------------------------------- the catalogue
def goods(picture, name, price, house, about, large=False, **lists):
    entry = {"imgName": picture, "goodsName": name, "price": price, "introduce": about, "houseId": house,
             "isLarge": large}
    entry.update(lists)
    return entry


def free(picture, x, y, **more):
    return {"freeImgs": [thing(picture, x, y, **more)]}


def switch(off, on, x, y, z):
    return {"replaceableImgs": [{"id": 0, "close_name": off, "open_name": on, "anchor": [0.5, 0], "pos": [x, y],
                                 "zorder": z, "response": "", "move": True}]}


def catalogue():
    document("ph_supermarket.json", {
        "dailyuse": [
            goods("ph_thing_cup.png", "Cup", 10, 4, "A cup for warm milk. It goes to the kitchen.",
                  **free("ph_thing_cup.png", 900, 60)),
            goods("ph_thing_books.png", "Books", 20, 1, "Three story books for the room upstairs.",
                  **free("ph_thing_books.png", 700, 60)),
            goods("ph_towel.png", "Towel", 15, 5, "A soft pink towel. It hangs in the bathroom.",
                  **free("ph_towel.png", 400, 560, anchor=[0.5, 1], hang=True, zorder=0)),
            goods("ph_market_soap.png", "Soap", 5, 7, "Bubbly soap. It waits in the storage.",
                  **free("ph_market_soap.png", 600, 60)),
        ],
        "foods": [
            goods("ph_thing_apple.png", "Apple", 5, 4, "A crunchy red apple for the kitchen.",
                  **free("ph_thing_apple.png", 850, 60, type="a1")),
            goods("ph_market_banana.png", "Banana", 5, 4, "A sweet banana for the kitchen.",
                  **free("ph_market_banana.png", 950, 60, type="a1")),
            goods("ph_market_cake.png", "Cake", 25, 7, "A strawberry cake. It waits in the storage.",
                  **free("ph_market_cake.png", 500, 60, type="a1")),
        ],
        "furniture": [
            goods("ph_market_chair.png", "Chair", 80, 2, "A comfy red chair for the living room.", True,
                  **free("ph_market_chair.png", 380, 40)),
            goods("ph_parlour_picture.png", "Picture", 60, 2, "A sunny picture for the living room wall.", True,
                  **free("ph_parlour_picture.png", 1130, 600, anchor=[0.5, 0.5], hang=True, zorder=0)),
            goods("ph_thing_box.png", "Toy box", 50, 7, "A big box for toys. It waits in the storage.", True,
                  **free("ph_thing_box.png", 800, 50)),
        ],
        "electrical": [
            goods("ph_computer_off.png", "Computer", 150, 3, "A computer for the computer room.", True,
                  **switch("ph_computer_off.png", "ph_computer_on.png", 900, 60, 40)),
            goods("ph_parlour_clock.png", "Clock", 70, 0, "A round clock for the bedroom wall.", True,
                  **free("ph_parlour_clock.png", 1000, 600, anchor=[0.5, 0.5], hang=True, zorder=0)),
        ],
        "toys": [
            goods("ph_thing_ball.png", "Ball", 15, 6, "A bouncy ball. It goes to the garage.",
                  **free("ph_thing_ball.png", 900, 50)),
            goods("ph_thing_teddy.png", "Teddy", 30, 0, "A cuddly teddy bear for the bedroom.",
                  **free("ph_thing_teddy.png", 450, 60, type="a2")),
            goods("ph_thing_duck.png", "Duck", 10, 5, "A yellow duck for bath time.",
                  **free("ph_thing_duck.png", 800, 60)),
            goods("ph_market_toycar.png", "Toy car", 20, 7, "A little red car. It waits in the storage.",
                  **free("ph_market_toycar.png", 700, 60, type="a2")),
        ],
        "plants": [
            goods("ph_thing_plant.png", "Plant", 20, 2, "A green plant for the living room.",
                  **free("ph_thing_plant.png", 230, 60)),
            goods("ph_market_cactus.png", "Cactus", 15, 3, "A small cactus. Do not touch the spikes!",
                  **free("ph_market_cactus.png", 300, 60)),
            goods("ph_market_flower.png", "Flower", 10, 0, "A pink flower for the bedroom.",
                  **free("ph_market_flower.png", 300, 60)),
        ],
    })


if __name__ == "__main__":
    shop()
    cart()
    new_goods()
    plists()
    catalogue()
