#!/usr/bin/env python3
"""Writes the SVG sources of the chapter book, the section list and the
practice summary (art/learning/*.svg); tools/art/render.sh renders them."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "DejaVu Sans, Arial, sans-serif"


def write(name, width, height, body):
    with open(os.path.join(HERE, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def shade(colour, factor):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(c * factor))) for c in (r, g, b))


def star_path(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def pill_button(name, width, height, colour, label="", icon="", pressed=False, size=30):
    fill = shade(colour, 0.8) if pressed else colour
    dy = 3 if pressed else 0
    body = (f'<rect x="3" y="{7}" width="{width - 6}" height="{height - 10}" rx="{(height - 10) / 2}" '
            f'fill="#000" opacity="0.15"/>'
            f'<rect x="3" y="{3 + dy}" width="{width - 6}" height="{height - 10}" rx="{(height - 10) / 2}" '
            f'fill="{fill}" stroke="#ffffff" stroke-width="4"/>')
    body += icon.replace("DY", str(dy))
    if label:
        tx = width / 2 + (18 if icon else 0)
        body += (f'<text x="{tx}" y="{height / 2 + size * 0.35 - 2 + dy}" font-family="{FONT}" '
                 f'font-weight="bold" font-size="{size}" fill="#ffffff" text-anchor="middle">{label}</text>')
    write(name, width, height, body)


def round_button(name, size, colour, icon, pressed=False):
    fill = shade(colour, 0.8) if pressed else colour
    r = size / 2 - 6
    c = size / 2
    body = (f'<circle cx="{c + 3}" cy="{c + 3}" r="{r}" fill="#000" opacity="0.15"/>'
            f'<circle cx="{c}" cy="{c}" r="{r}" fill="{fill}" stroke="#ffffff" stroke-width="5"/>' + icon)
    write(name, size, size, body)


# ---------------------------------------------------------------- chapter book
def chapter_art():
    # Background: a sky with soft hills and clouds.
    body = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#dff3ff"/></linearGradient></defs>'
            '<rect width="1366" height="768" fill="url(#sky)"/>'
            '<ellipse cx="200" cy="760" rx="420" ry="170" fill="#9be07a"/>'
            '<ellipse cx="1180" cy="770" rx="480" ry="190" fill="#86d468"/>'
            '<g fill="#ffffff" opacity="0.9"><ellipse cx="120" cy="150" rx="70" ry="30"/>'
            '<ellipse cx="170" cy="135" rx="50" ry="32"/><ellipse cx="1250" cy="120" rx="80" ry="30"/>'
            '<ellipse cx="1200" cy="105" rx="48" ry="30"/></g>'
            '<circle cx="1290" cy="260" r="40" fill="#ffe066"/>')
    write("chapter_book_bg", 1366, 768, body)
    # The open book the pages lie on.
    body = ('<rect x="10" y="20" width="980" height="670" rx="36" fill="#000" opacity="0.15"/>'
            '<rect x="0" y="10" width="980" height="670" rx="36" fill="#e8553f"/>'
            '<rect x="18" y="28" width="944" height="640" rx="24" fill="#c94131"/>'
            '<g fill="#ffd34d"><circle cx="40" cy="50" r="8"/><circle cx="940" cy="50" r="8"/>'
            '<circle cx="40" cy="650" r="8"/><circle cx="940" cy="650" r="8"/></g>')
    write("chapter_book_inside", 1000, 700, body)
    # One page of the book.
    lines = "".join(f'<line x1="40" y1="{y}" x2="900" y2="{y}" stroke="#e9e2cf" stroke-width="2"/>'
                    for y in range(80, 620, 60))
    body = ('<rect x="0" y="0" width="940" height="620" rx="18" fill="#fffaf0" stroke="#e0d3b0" stroke-width="4"/>'
            + lines +
            '<rect x="0" y="0" width="30" height="620" rx="12" fill="#f1e6c8"/>')
    write("chapter_book_inside_page", 940, 620, body)
    # Chapter icon: a little picture card with shapes and numbers.
    body = ('<rect x="34" y="10" width="182" height="140" rx="22" fill="#000" opacity="0.12"/>'
            '<rect x="30" y="4" width="182" height="140" rx="22" fill="#5ec8f2" stroke="#ffffff" stroke-width="5"/>'
            '<circle cx="80" cy="60" r="24" fill="#ffd34d"/>'
            '<rect x="120" y="40" width="44" height="44" rx="8" fill="#ff7a7a"/>'
            '<path d="M70 126 L96 86 L122 126 Z" fill="#7ed957"/>'
            f'<text x="170" y="128" font-family="{FONT}" font-weight="bold" font-size="34" fill="#ffffff" '
            'text-anchor="middle">123</text>')
    write("chapter_icon_1", 250, 160, body)
    # Title bar with the syllabus (or chapter) name.
    body = ('<path d="M0 0 H560 L530 35 L560 70 H0 Z" fill="#ffb347"/>'
            '<path d="M0 0 H560 L530 35 L560 70 H0 Z" fill="none" stroke="#ffffff" stroke-width="4"/>')
    write("section_ch_name_bar", 560, 70, body)
    # Frame buttons.
    house = ('<path d="M48 22 L22 46 H30 V72 H66 V46 H74 Z" fill="#ffffff"/>'
             '<rect x="42" y="54" width="12" height="18" fill="#4aa3df"/>')
    gear = ('<circle cx="48" cy="48" r="20" fill="none" stroke="#ffffff" stroke-width="10" '
            'stroke-dasharray="8 5"/><circle cx="48" cy="48" r="13" fill="none" stroke="#ffffff" stroke-width="6"/>')
    toy = ('<rect x="26" y="40" width="44" height="30" rx="6" fill="#ffffff"/>'
           '<circle cx="36" cy="74" r="7" fill="#ffffff"/><circle cx="60" cy="74" r="7" fill="#ffffff"/>'
           '<path d="M34 40 L48 22 L62 40 Z" fill="#ffe066"/>')
    people = ('<circle cx="36" cy="38" r="10" fill="#ffffff"/><circle cx="60" cy="38" r="10" fill="#ffffff"/>'
              '<path d="M20 70 Q36 46 52 70 Z" fill="#ffffff"/><path d="M44 70 Q60 46 76 70 Z" fill="#ffffff"/>')
    for pressed, suffix in ((False, "N"), (True, "S")):
        round_button(f"chapter_bt_home_{suffix}", 96, "#ff8a3d", house, pressed)
        round_button(f"chapter_bt_setting_{suffix}", 96, "#8f7cf0", gear, pressed)
        round_button(f"chapter_bt_game_{suffix}", 96, "#3fc1a8", toy, pressed)
    round_button("chapter_bt_class", 96, "#4aa3df", people)
    # Open state: the pressed button on top of a drop-down panel that holds
    # the three class buttons (placed at 0.4, 0.6 and 0.8 of its height).
    sel_icon = people.replace('cx="36"', 'cx="140"').replace('cx="60"', 'cx="164"')
    sel_icon = sel_icon.replace("M20 70 Q36 46 52 70", "M124 70 Q140 46 156 70").replace(
        "M44 70 Q60 46 76 70", "M148 70 Q164 46 180 70")
    write("chapter_bt_class_sel", 200, 400,
          '<rect x="8" y="96" width="188" height="300" rx="26" fill="#000" opacity="0.12"/>'
          '<rect x="4" y="90" width="188" height="300" rx="26" fill="#e6f4ff" stroke="#4aa3df" stroke-width="5"/>'
          '<circle cx="155" cy="51" r="42" fill="#000" opacity="0.15"/>'
          '<circle cx="152" cy="48" r="42" fill="#2a78b8" stroke="#ffffff" stroke-width="5"/>' + sel_icon)
    for pressed, suffix in ((False, "N"), (True, "S")):
        pill_button(f"chapter_bt_courseware_{suffix}", 180, 64, "#4aa3df", "Lessons", pressed=pressed, size=24)
        pill_button(f"chapter_bt_classroom_{suffix}", 180, 64, "#3fc1a8", "Class", pressed=pressed, size=24)
        pill_button(f"chapter_bt_task_{suffix}", 180, 64, "#ff8a3d", "Homework", pressed=pressed, size=24)
    # Teacher buttons.
    arrows = ('<path d="M30 48 A18 18 0 0 1 62 36" fill="none" stroke="#ffffff" stroke-width="7"/>'
              '<path d="M56 24 L68 38 L52 42 Z" fill="#ffffff"/>'
              '<path d="M66 48 A18 18 0 0 1 34 60" fill="none" stroke="#ffffff" stroke-width="7"/>'
              '<path d="M40 72 L28 58 L44 54 Z" fill="#ffffff"/>')
    round_button("teacher_updatebook_N", 96, "#3fc1a8", arrows)
    round_button("teacher_updatebook_S", 96, "#3fc1a8", arrows, True)
    pill_button("teacher_bt_manage", 180, 72, "#8f7cf0", "Books", size=28)
    pill_button("teacher_bt_manage_selected", 180, 72, "#8f7cf0", "Books", pressed=True, size=28)
    # Page tabs: 1 .. 6 and a blank tab for later pages.
    colours = ["#ff7a7a", "#ffb347", "#7ed957", "#5ec8f2", "#8f7cf0", "#ff8ad8"]
    for n in range(0, 7):
        colour = colours[(n - 1) % len(colours)] if n else "#b0b0b0"
        for active in (False, True):
            fill = colour if active else "#fff3d6"
            text = "#ffffff" if active else shade(colour, 0.8)
            body = (f'<path d="M0 6 H96 Q110 6 110 20 V52 Q110 66 96 66 H0 Z" fill="#000" opacity="0.12"/>'
                    f'<path d="M0 2 H96 Q108 2 108 16 V48 Q108 62 96 62 H0 Z" fill="{fill}" '
                    f'stroke="{colour}" stroke-width="4"/>')
            if n:
                body += (f'<text x="56" y="44" font-family="{FONT}" font-weight="bold" font-size="32" '
                         f'fill="{text}" text-anchor="middle">{n}</text>')
            name = f"page{n}" if n else "page_blank"
            write(name + ("-act" if active else ""), 112, 68, body)


# ---------------------------------------------------------------- section list
THEMES = {
    1: ("#bfe9ff", "#7ed957", "#4aa3df"),  # meadow
    2: ("#ffe7c2", "#ffb347", "#e8553f"),  # sunny beach
    3: ("#e3dcff", "#8f7cf0", "#5b48c9"),  # night sky
    4: ("#d7f7ea", "#3fc1a8", "#1f8f7a"),  # sea
    5: ("#ffe0f0", "#ff8ad8", "#d94fa8"),  # candy
    6: ("#fff6c7", "#ffd34d", "#e0a800"),  # sunshine
}


def section_art():
    for theme, (sky, accent, dark) in THEMES.items():
        deco = "".join(
            f'<circle cx="{x}" cy="{y}" r="{r}" fill="{accent}" opacity="0.25"/>'
            for x, y, r in ((90, 120, 60), (1280, 200, 80), (1200, 650, 110), (140, 640, 90), (700, 40, 40)))
        body = (f'<rect width="1366" height="768" fill="{sky}"/>' + deco +
                f'<rect x="150" y="0" width="1066" height="768" fill="#ffffff" opacity="0.55"/>'
                f'<rect x="150" y="0" width="8" height="768" fill="{accent}" opacity="0.6"/>'
                f'<rect x="1208" y="0" width="8" height="768" fill="{accent}" opacity="0.6"/>')
        write(f"section_theme_{theme}", 1366, 768, body)
        body = (f'<rect x="0" y="4" width="820" height="52" rx="26" fill="{accent}"/>'
                f'<rect x="0" y="4" width="820" height="52" rx="26" fill="none" stroke="#ffffff" stroke-width="3"/>'
                f'<circle cx="-4" cy="30" r="0" fill="{dark}"/>')
        write(f"section_name_bar_{theme}", 820, 60, body)
        pill_button(f"section_start_bt_{theme}", 150, 62, dark,
                    icon='<path d="M62 18 L62 DY46 L90 32 Z" fill="#ffffff"/>'.replace("DY46", "46"), size=0)
    # Practice icon: a pencil on a round badge.
    body = ('<circle cx="55" cy="57" r="50" fill="#000" opacity="0.12"/>'
            '<circle cx="52" cy="52" r="50" fill="#ffd34d" stroke="#ffffff" stroke-width="5"/>'
            '<g transform="rotate(-40 52 52)"><rect x="22" y="43" width="50" height="18" fill="#ff7a7a"/>'
            '<path d="M72 43 L88 52 L72 61 Z" fill="#f5d3a0"/><path d="M83 49 L88 52 L83 55 Z" fill="#333"/>'
            '<rect x="14" y="43" width="10" height="18" fill="#ff9fb0"/></g>')
    write("practice_icon_1", 110, 110, body)
    write("section_small_star", 34, 34,
          f'<path d="{star_path(17, 18, 16, 7)}" fill="#ffcc00" stroke="#e09b00" stroke-width="2"/>')
    write("section_small_star_null", 34, 34,
          f'<path d="{star_path(17, 18, 16, 7)}" fill="#e8e8e8" stroke="#c4c4c4" stroke-width="2"/>')
    write("section_cutline", 860, 6,
          '<line x1="3" y1="3" x2="857" y2="3" stroke="#c9c9c9" stroke-width="3" stroke-dasharray="12 8" '
          'stroke-linecap="round"/>')
    # Coin and medal board: coin count, then the three digits of the medals.
    body = ('<rect x="4" y="6" width="536" height="64" rx="32" fill="#000" opacity="0.12"/>'
            '<rect x="0" y="2" width="536" height="64" rx="32" fill="#fff7dd" stroke="#ffb347" stroke-width="4"/>'
            '<circle cx="44" cy="34" r="22" fill="#ffcc00" stroke="#e09b00" stroke-width="3"/>'
            f'<text x="44" y="43" font-family="{FONT}" font-weight="bold" font-size="24" fill="#e09b00" '
            'text-anchor="middle">$</text>'
            '<circle cx="206" cy="38" r="18" fill="#d9884a" stroke="#a85a22" stroke-width="3"/>'
            '<path d="M196 8 L206 22 L216 8" fill="none" stroke="#e8553f" stroke-width="6"/>'
            + "".join(f'<rect x="{x - 40}" y="12" width="80" height="44" rx="10" fill="#ffffff" '
                      'stroke="#f0d7a0" stroke-width="2"/>' for x in (265, 371, 480)))
    write("global_medal_list_label", 540, 70, body)
    write("teacher_icon_classmode", 120, 60,
          '<rect x="0" y="4" width="116" height="52" rx="14" fill="#3fc1a8" stroke="#ffffff" stroke-width="3"/>'
          f'<text x="58" y="39" font-family="{FONT}" font-weight="bold" font-size="24" fill="#ffffff" '
          'text-anchor="middle">Class</text>')
    for n, colour in ((1, "#4aa3df"), (2, "#3fc1a8")):
        write(f"windows_ad{n}", 420, 44,
              f'<rect x="0" y="0" width="420" height="44" rx="22" fill="{colour}" opacity="0.92"/>'
              f'<text x="210" y="30" font-family="{FONT}" font-weight="bold" font-size="20" fill="#ffffff" '
              'text-anchor="middle">' + ("Numiko on your computer" if n == 1 else "Tap to download") + '</text>')
    write("teacher_bg_selectpractice", 560, 380,
          '<rect x="6" y="10" width="550" height="366" rx="30" fill="#000" opacity="0.15"/>'
          '<rect x="0" y="4" width="550" height="366" rx="30" fill="#fff7dd" stroke="#ffb347" stroke-width="6"/>')
    cross = '<path d="M30 30 L62 62 M62 30 L30 62" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>'
    round_button("teacher_bt_closeselect_N", 92, "#e8553f", cross)
    round_button("teacher_bt_closeselect_S", 92, "#e8553f", cross, True)
    pill_button("teacher_bt_selectpractice_N", 380, 90, "#ffd34d")
    pill_button("teacher_bt_selectpractice_S", 380, 90, "#ffd34d", pressed=True)


# --------------------------------------------------------------------- summary
def summary_art():
    rays = "".join(
        f'<path d="M256 256 L{256 + 400 * math.cos(a):.1f} {256 + 400 * math.sin(a):.1f} '
        f'L{256 + 400 * math.cos(a + 0.2):.1f} {256 + 400 * math.sin(a + 0.2):.1f} Z" fill="#ffe48a"/>'
        for a in (i * math.pi / 8 for i in range(16)))
    write("Summary_BG", 512, 512, f'<rect width="512" height="512" fill="#ffd34d"/>{rays}')
    # The frame lies at the screen centre; the five stars land in the dim
    # slots along its top (the same places and angles as the summary's).
    slots = ((207, 73, -8), (283, 64, -6), (362, 61, 0), (441, 64, 6), (519, 73, 8))
    for name, colour in (("Summary_frame", "#ffb347"), ("Summary_frameTask", "#4aa3df")):
        body = ('<rect x="10" y="16" width="700" height="540" rx="44" fill="#000" opacity="0.18"/>'
                f'<rect x="4" y="4" width="700" height="540" rx="44" fill="#fffaf0" stroke="{colour}" '
                'stroke-width="10"/>'
                f'<path d="M150 9 H574 Q560 118 362 124 Q164 118 150 9 Z" fill="{colour}" opacity="0.35"/>')
        if name == "Summary_frame":
            body += "".join(
                f'<path d="{star_path(x, y + 2, 37, 16)}" fill="#ffffff" stroke="#f2c26b" stroke-width="3" '
                f'transform="rotate({a} {x} {y})"/>' for x, y, a in slots)
        else:
            body += (f'<text x="362" y="82" font-family="{FONT}" font-weight="bold" font-size="40" '
                     f'fill="{shade(colour, 0.8)}" text-anchor="middle">Homework</text>')
        write(name, 720, 560, body)
    tick = '<path d="M30 40 L46 56 L74 24" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>'
    cross = '<path d="M32 22 L68 58 M68 22 L32 58" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>'
    for name, colour, mark in (("Summary_right_count", "#5cc94a", tick), ("Summary_wrong_count", "#ff6f61", cross)):
        write(name, 200, 80,
              f'<rect x="0" y="0" width="200" height="80" rx="40" fill="{colour}" opacity="0.25"/>'
              f'<circle cx="50" cy="40" r="36" fill="{colour}"/><g transform="translate(0 0)">{mark}</g>')
    write("Summary_coin_count", 420, 72,
          '<rect x="0" y="4" width="420" height="64" rx="32" fill="#fff1c2" stroke="#ffcc00" stroke-width="4"/>'
          '<circle cx="40" cy="36" r="26" fill="#ffcc00" stroke="#e09b00" stroke-width="4"/>'
          f'<text x="40" y="46" font-family="{FONT}" font-weight="bold" font-size="28" fill="#e09b00" '
          'text-anchor="middle">$</text>')
    write("Summary_coin", 48, 48,
          '<circle cx="24" cy="24" r="21" fill="#ffcc00" stroke="#e09b00" stroke-width="4"/>'
          '<circle cx="24" cy="24" r="12" fill="none" stroke="#ffe680" stroke-width="3"/>')
    write("Summary_star", 80, 80,
          f'<path d="{star_path(40, 43, 37, 16)}" fill="#ffcc00" stroke="#ffffff" stroke-width="4" '
          'stroke-linejoin="round"/>')
    for name, text, colour in (("Summary_testOk", "Test passed!", "#5cc94a"),
                               ("Summary_testNo", "Keep practising", "#ff8a3d"),
                               ("Summary_practiceOk", "Great practice!", "#5cc94a"),
                               ("Summary_practiceNo", "Try once more", "#ff8a3d")):
        write(name, 380, 90,
              f'<rect x="4" y="4" width="372" height="82" rx="41" fill="{colour}" stroke="#ffffff" '
              f'stroke-width="5"/><text x="190" y="58" font-family="{FONT}" font-weight="bold" font-size="34" '
              f'fill="#ffffff" text-anchor="middle">{text}</text>')
    back = '<path d="M58 DY24 L36 DY40 L58 DY56" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
    again = ('<path d="M40 DY40 A16 16 0 1 1 56 DY56" fill="none" stroke="#ffffff" stroke-width="8" '
             'stroke-linecap="round"/><path d="M30 DY36 L40 DY48 L50 DY36 Z" fill="#ffffff"/>')

    def with_offset(icon, pressed):
        import re
        d = 3 if pressed else 0
        return re.sub(r"DY(\d+)", lambda m: str(int(m.group(1)) + d), icon)

    for pressed, suffix in ((False, "N"), (True, "S")):
        pill_button(f"Summary_back{suffix}", 220, 84, "#4aa3df", "Back", with_offset(back, pressed),
                    pressed, size=30)
        pill_button(f"Summary_do_again{suffix}", 220, 84, "#5cc94a", "Again", with_offset(again, pressed),
                    pressed, size=30)


if __name__ == "__main__":
    chapter_art()
    section_art()
    summary_art()
