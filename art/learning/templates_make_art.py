#!/usr/bin/env python3
"""Writes the SVG sources of the question pages (art/learning/question/*.svg):
frame buttons, toolbox, page styles, option cards, progress stars, feedback
boards and their characters, coins and marks. tools/art/render.sh renders
them. Shapes and colours follow the chapter book and the summary."""
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from screens_make_art import FONT, shade, star_path  # noqa: E402

OUT = os.path.join(HERE, "question")


def write(name, width, height, body):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def offset(icon, pressed):
    d = 3 if pressed else 0
    return re.sub(r"DY(-?\d+(\.\d+)?)", lambda m: str(float(m.group(1)) + d), icon)


def pill(name, width, height, colour, label, icon="", pressed=False, size=30):
    fill = shade(colour, 0.8) if pressed else colour
    dy = 3 if pressed else 0
    body = (f'<rect x="3" y="7" width="{width - 6}" height="{height - 10}" rx="{(height - 10) / 2}" '
            f'fill="#000" opacity="0.15"/>'
            f'<rect x="3" y="{3 + dy}" width="{width - 6}" height="{height - 10}" rx="{(height - 10) / 2}" '
            f'fill="{fill}" stroke="#ffffff" stroke-width="4"/>' + offset(icon, pressed))
    tx = width / 2 + (20 if icon else 0)
    body += (f'<text x="{tx}" y="{height / 2 + size * 0.35 - 2 + dy}" font-family="{FONT}" font-weight="bold" '
             f'font-size="{size}" fill="#ffffff" text-anchor="middle">{label}</text>')
    write(name, width, height, body)


def round_icon(name, size, colour, icon, pressed=False):
    fill = shade(colour, 0.8) if pressed else colour
    c = size / 2
    r = c - 6
    write(name, size, size,
          f'<circle cx="{c + 2}" cy="{c + 3}" r="{r}" fill="#000" opacity="0.15"/>'
          f'<circle cx="{c}" cy="{c}" r="{r}" fill="{fill}" stroke="#ffffff" stroke-width="5"/>' + icon)


def frame_buttons():
    tick = ('<path d="M26 DY42 L40 DY56 L64 DY28" fill="none" stroke="#ffffff" stroke-width="9" '
            'stroke-linecap="round" stroke-linejoin="round"/>')
    arrow = ('<path d="M30 DY42 H62 M50 DY28 L64 DY42 L50 DY56" fill="none" stroke="#ffffff" stroke-width="9" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
    for pressed, suffix in ((False, ""), (True, "_sel")):
        pill("submit" + suffix, 230, 84, "#5cc94a", "Submit", tick, pressed)
        pill("next" + suffix, 230, 84, "#4aa3df", "Next", arrow, pressed)
    box = ('<rect x="28" y="46" width="56" height="38" rx="6" fill="#ffffff"/>'
           '<path d="M44 46 V38 H68 V46" fill="none" stroke="#ffffff" stroke-width="6"/>'
           '<rect x="28" y="58" width="56" height="6" fill="{c}"/>')
    round_icon("Description_toolbox_bt_normal", 112, "#ff8a3d", box.format(c="#ff8a3d"))
    round_icon("Description_toolbox_bt_selected", 112, "#e0662a",
               box.format(c="#e0662a") + '<circle cx="56" cy="56" r="50" fill="none" stroke="#ffe066" '
               'stroke-width="5"/>')
    # The fan behind the tool buttons: a quarter disc from the bottom-left corner.
    write("Description_toolbox_bg", 300, 300,
          '<path d="M0 300 V10 A290 290 0 0 1 290 300 Z" fill="#fff4e0" stroke="#ffb347" stroke-width="8" '
          'opacity="0.95"/><path d="M0 300 V120 A180 180 0 0 1 180 300 Z" fill="#ffe7c2"/>')
    play = '<path d="M40 28 L68 45 L40 62 Z" fill="#ffffff"/>'
    calc = ('<rect x="30" y="22" width="40" height="50" rx="6" fill="#ffffff"/>'
            '<rect x="36" y="28" width="28" height="10" fill="#8f7cf0"/>' +
            "".join(f'<circle cx="{40 + 10 * (k % 3)}" cy="{48 + 10 * (k // 3)}" r="3" fill="#8f7cf0"/>'
                    for k in range(6)))
    pencil = ('<path d="M30 66 L34 52 L60 26 L70 36 L44 62 Z" fill="#ffffff"/>'
              '<path d="M30 66 L34 52 L44 62 Z" fill="#ffe066"/>')
    for pressed, suffix in ((False, "N"), (True, "S")):
        round_icon(f"tool_bt_demo_{suffix}", 96, "#3fc1a8", play, pressed)
        round_icon(f"tool_bt_calculator_{suffix}", 96, "#8f7cf0", calc, pressed)
        round_icon(f"tool_bt_draft_{suffix}", 96, "#4aa3df", pencil, pressed)


STYLES = {1: ("#bfe8ff", "#fffdf5", "#4aa3df"), 2: ("#d8f5c8", "#fffdf5", "#5cc94a"),
          3: ("#ffe3c8", "#fffdf5", "#ff8a3d")}


def styles():
    for s, (sky, paper, edge) in STYLES.items():
        dots = "".join(f'<circle cx="{60 + 140 * k}" cy="{40 + 18 * (k % 3)}" r="{6 + 3 * (k % 2)}" '
                       f'fill="#ffffff" opacity="0.6"/>' for k in range(10))
        write(f"style{s}", 1366, 768,
              f'<rect width="1366" height="768" fill="{sky}"/>{dots}'
              f'<rect x="40" y="150" width="1286" height="570" rx="40" fill="{paper}" stroke="{edge}" '
              f'stroke-width="8"/>'
              f'<rect x="0" y="700" width="1366" height="68" fill="{shade(sky, 0.9)}"/>')
        # Rows of cards stand 100 apart: the cards stay below that height.
        write(f"style{s}_bg", 240, 96,
              f'<rect x="6" y="10" width="228" height="82" rx="22" fill="#000" opacity="0.1"/>'
              f'<rect x="4" y="4" width="228" height="82" rx="22" fill="#ffffff" stroke="{edge}" '
              f'stroke-width="5"/>')
        write(f"style{s}_focus", 240, 96,
              f'<rect x="4" y="4" width="228" height="82" rx="22" fill="#ffe066" opacity="0.45" '
              f'stroke="#ff8a3d" stroke-width="8"/>')


def page_parts():
    # Only its right end shows beside the back button: a "?" bubble.
    write("question", 72, 72,
          '<circle cx="36" cy="36" r="32" fill="#ff8a3d" stroke="#ffffff" stroke-width="5"/>'
          f'<text x="36" y="52" font-family="{FONT}" font-weight="bold" font-size="44" fill="#ffffff" '
          'text-anchor="middle">?</text>')
    write("star-un", 44, 44, f'<path d="{star_path(22, 24, 20, 9)}" fill="#e3e8ee" stroke="#b8c2cc" '
          'stroke-width="3" stroke-linejoin="round"/>')
    write("star-right", 44, 44, f'<path d="{star_path(22, 24, 20, 9)}" fill="#ffcc00" stroke="#e09b00" '
          'stroke-width="3" stroke-linejoin="round"/>')
    write("task_gray_bg", 150, 64, '<rect x="3" y="3" width="144" height="58" rx="29" fill="#e3e8ee" '
          'stroke="#b8c2cc" stroke-width="4"/>')
    # Fraction bars are one of these per digit: wider than a digit, so that
    # fractions in a row of texts keep clear of their neighbours.
    write("style_borderline", 36, 4, '<rect width="36" height="4" fill="#333333"/>')
    write("answer_sel", 100, 100, '<rect x="2" y="2" width="96" height="96" rx="18" fill="#ffe066" '
          'stroke="#ff8a3d" stroke-width="6"/>')
    write("right-answer", 56, 56, '<circle cx="28" cy="28" r="25" fill="#5cc94a" stroke="#ffffff" '
          'stroke-width="4"/><path d="M16 29 L25 38 L41 19" fill="none" stroke="#ffffff" stroke-width="7" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    write("Summary_rightMark", 130, 130, '<circle cx="65" cy="65" r="58" fill="#5cc94a" stroke="#ffffff" '
          'stroke-width="7"/><path d="M36 66 L56 86 L94 44" fill="none" stroke="#ffffff" stroke-width="14" '
          'stroke-linecap="round" stroke-linejoin="round"/>')
    write("Summary_wrongMark", 130, 130, '<circle cx="65" cy="65" r="58" fill="#ff6f61" stroke="#ffffff" '
          'stroke-width="7"/><path d="M44 44 L86 86 M86 44 L44 86" stroke="#ffffff" stroke-width="14" '
          'stroke-linecap="round"/>')
    for name, face, rim in (("award_copper", "#d9874a", "#a65a24"), ("award_silver", "#d9e0e6", "#8a98a6"),
                            ("award_gold", "#ffcc00", "#e09b00")):
        write(name, 100, 100, f'<circle cx="50" cy="50" r="45" fill="{face}" stroke="{rim}" stroke-width="6"/>'
              f'<circle cx="50" cy="50" r="30" fill="none" stroke="#ffffff" stroke-width="4" opacity="0.6"/>'
              f'<path d="{star_path(50, 52, 20, 9)}" fill="#ffffff" opacity="0.85"/>')


def buddy(name, happy, blink):
    """The round helper who cheers (or comforts) on the boards."""
    eyes = ('<path d="M58 70 q8 -8 16 0 M96 70 q8 -8 16 0" fill="none" stroke="#3b2b20" stroke-width="5" '
            'stroke-linecap="round"/>' if blink else
            '<circle cx="66" cy="70" r="7" fill="#3b2b20"/><circle cx="104" cy="70" r="7" fill="#3b2b20"/>')
    mouth = ('<path d="M62 96 Q85 124 108 96" fill="#e85a4f" stroke="#3b2b20" stroke-width="4"/>' if happy else
             '<path d="M66 112 Q85 98 104 112" fill="none" stroke="#3b2b20" stroke-width="5" '
             'stroke-linecap="round"/>')
    arms = ('<path d="M30 100 L8 %d M140 100 L162 %d" stroke="#ffb347" stroke-width="12" stroke-linecap="round"/>'
            % ((62, 62) if (happy and blink) else (80, 80) if happy else (128, 128)))
    body = (arms + '<circle cx="85" cy="88" r="60" fill="#ffcc00" stroke="#e09b00" stroke-width="6"/>'
            '<circle cx="52" cy="96" r="9" fill="#ff9e80" opacity="0.7"/>'
            '<circle cx="118" cy="96" r="9" fill="#ff9e80" opacity="0.7"/>' + eyes + mouth)
    if not happy and blink:
        body += '<path d="M120 58 q6 10 0 16 q-6 -6 0 -16 Z" fill="#64b5f6"/>'
    write(name, 170, 170, body)


def boards():
    for name, colour in (("question_right_board", "#5cc94a"), ("question_wrong_board", "#ff8a3d")):
        write(name, 760, 320,
              f'<rect x="8" y="10" width="744" height="304" rx="36" fill="#000" opacity="0.15"/>'
              f'<rect x="4" y="4" width="744" height="304" rx="36" fill="#fffdf5" stroke="{colour}" '
              f'stroke-width="10"/><rect x="4" y="4" width="744" height="36" rx="18" fill="{colour}"/>')
    words = lambda name, text, colour: write(  # noqa: E731
        name, 380, 80, f'<text x="190" y="58" font-family="{FONT}" font-weight="bold" font-size="50" '
        f'fill="{colour}" stroke="#ffffff" stroke-width="2" text-anchor="middle">{text}</text>')
    words("question_urright", "Well done!", "#3a9d2c")
    words("question_wrong1", "Not quite!", "#e0662a")
    words("question_wrong2", "Oops!", "#e0662a")
    words("question_wrong3", "Almost!", "#e0662a")
    buddy("question_animation_right1", True, False)
    buddy("question_animation_right2", True, True)
    buddy("question_animation_wrong1", False, False)
    buddy("question_animation_wrong2", False, True)
    again = ('<path d="M34 DY40 A13 13 0 1 1 47 DY53" fill="none" stroke="#ffffff" stroke-width="6" '
             'stroke-linecap="round"/><path d="M26 DY36 L34 DY46 L42 DY36 Z" fill="#ffffff"/>')
    eye = ('<ellipse cx="38" cy="DY38" rx="16" ry="10" fill="none" stroke="#ffffff" stroke-width="5"/>'
           '<circle cx="38" cy="DY38" r="5" fill="#ffffff"/>')
    for pressed, suffix in ((False, ""), (True, "_sel")):
        pill("question_bt_try_again" + suffix, 180, 76, "#ff8a3d", "Again", again, pressed, size=26)
        pill("question_bt_lookup_answer" + suffix, 180, 76, "#4aa3df", "Show", eye, pressed, size=26)


def drag_and_input_parts():
    """Blanks of the drag rows, the input blank frame and the keypad keys."""
    for s, (sky, paper, edge) in STYLES.items():
        # A picture blank: dashed, a little larger than the 128 pictures.
        write(f"style{s}_blank", 140, 140,
              f'<rect x="4" y="4" width="132" height="132" rx="20" fill="{sky}" fill-opacity="0.35" '
              f'stroke="{edge}" stroke-width="5" stroke-dasharray="14 9"/>')
        # A text blank: the size of the option chip that snaps onto it.
        write(f"style{s}_none", 240, 96,
              f'<rect x="4" y="4" width="228" height="82" rx="22" fill="{sky}" fill-opacity="0.35" '
              f'stroke="{edge}" stroke-width="5" stroke-dasharray="14 9"/>')
        # The input frame is stretched by its centre: corners stay within 10.
        write(f"style{s}_box", 96, 96,
              f'<rect x="3" y="3" width="90" height="90" rx="8" fill="#ffffff" stroke="{edge}" '
              f'stroke-width="4"/>')
    labels = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "+", "\u2212", "\u00d7", "\u00f7"]
    for i in range(17):
        wide = i == 16
        w, h = (160, 58) if wide else (80, 58)
        colour = "#ff8a3d" if i >= 15 else ("#8f7cf0" if i >= 11 else "#4aa3df")
        for pressed, suffix in ((False, "N"), (True, "S")):
            fill = shade(colour, 0.8) if pressed else colour
            dy = 3 if pressed else 0
            body = (f'<rect x="4" y="6" width="{w - 8}" height="{h - 8}" rx="12" fill="#000" opacity="0.15"/>'
                    f'<rect x="3" y="{2 + dy}" width="{w - 8}" height="{h - 9}" rx="12" fill="{fill}" '
                    f'stroke="#ffffff" stroke-width="3"/>')
            cx, cy = (w - 2) / 2, (h - 4) / 2 + dy
            if i < 15:
                body += (f'<text x="{cx}" y="{cy + 13}" font-family="{FONT}" font-weight="bold" font-size="36" '
                         f'fill="#ffffff" text-anchor="middle">{labels[i]}</text>')
            elif i == 15:  # delete: a key-shaped arrow with a cross
                body += (f'<path d="M{cx - 20} {cy} L{cx - 8} {cy - 12} H{cx + 20} V{cy + 12} H{cx - 8} Z" '
                         f'fill="none" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>'
                         f'<path d="M{cx - 1} {cy - 6} L{cx + 11} {cy + 6} M{cx + 11} {cy - 6} L{cx - 1} {cy + 6}" '
                         f'stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
            else:
                body += (f'<text x="{cx}" y="{cy + 11}" font-family="{FONT}" font-weight="bold" font-size="30" '
                         f'fill="#ffffff" text-anchor="middle">Clear</text>')
            write(f"Input_keyboard_{i + 1}_{suffix}", w, h, body)


if __name__ == "__main__":
    drag_and_input_parts()
    frame_buttons()
    styles()
    page_parts()
    boards()
