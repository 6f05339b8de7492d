#!/usr/bin/env python3
"""Writes the SVG sources of the clock, number-writing and calendar widgets
(art/tools/clock-calendar/*.svg); tools/art/render.sh renders them. The alarm-clock
dial keeps its centre at 0.43 of its height (the hands turn about it), the
writing templates are drawn through the ten points the judge checks, and the
calendar sheet leaves room where the day labels are laid out."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "learning"))
from screens_make_art import FONT  # noqa: E402

OUT = os.path.join(HERE, "clock-calendar")
INK = "#37474f"


def write(name, width, height, body):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def dial():
    w, h = 300, 340
    cx, cy = w / 2, h - 0.43 * h  # picture y runs down
    r = 128
    body = ""
    # bells and hammer
    for side in (-1, 1):
        a = math.radians(-90 + side * 42)
        bx, by = cx + (r - 6) * math.cos(a), cy + (r - 6) * math.sin(a)
        body += (f'<circle cx="{bx:.1f}" cy="{by:.1f}" r="34" fill="#ffca28" stroke="#f57f17" stroke-width="5"/>')
    body += f'<rect x="{cx - 7}" y="{cy - r - 22}" width="14" height="26" rx="5" fill="#f57f17"/>'
    # feet
    for side in (-1, 1):
        body += (f'<line x1="{cx + side * 70}" y1="{cy + r - 20}" x2="{cx + side * 96}" y2="{h - 4}" '
                 f'stroke="#e64a19" stroke-width="12" stroke-linecap="round"/>')
    body += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ff7043" stroke="#e64a19" stroke-width="4"/>'
             f'<circle cx="{cx}" cy="{cy}" r="{r - 14}" fill="#fffdf5" stroke="#ffccbc" stroke-width="3"/>')
    for k in range(60):
        a = math.radians(k * 6 - 90)
        long = k % 5 == 0
        r0 = r - 18
        r1 = r0 - (10 if long else 5)
        body += (f'<line x1="{cx + r0 * math.cos(a):.1f}" y1="{cy + r0 * math.sin(a):.1f}" '
                 f'x2="{cx + r1 * math.cos(a):.1f}" y2="{cy + r1 * math.sin(a):.1f}" stroke="{INK}" '
                 f'stroke-width="{4 if long else 2}" stroke-linecap="round"/>')
    for n in range(1, 13):
        a = math.radians(n * 30 - 90)
        rn = r - 50
        body += (f'<text x="{cx + rn * math.cos(a):.1f}" y="{cy + rn * math.sin(a) + 8.5:.1f}" font-family="{FONT}" '
                 f'font-weight="bold" font-size="24" fill="{INK}" text-anchor="middle">{n}</text>')
    body += f'<circle cx="{cx}" cy="{cy}" r="8" fill="{INK}"/>'
    write("widget_analogclock_dial", w, h, body)


def hand(name, width, length, colour):
    # The hand stands on its pivot: the bottom of the picture is the centre
    # of the dial.
    h = length
    half = width / 2
    body = (f'<path d="M{half - width * 0.32:.1f} {h} L{half - width * 0.42:.1f} {h * 0.35:.1f} L{half} 2 '
            f'L{half + width * 0.42:.1f} {h * 0.35:.1f} L{half + width * 0.32:.1f} {h} Z" fill="{colour}" '
            f'stroke="#ffffff" stroke-width="2" stroke-linejoin="round"/>')
    write(name, width, h, body)


def cap():
    write("widget_analogclock_center", 30, 30,
          '<circle cx="15" cy="15" r="12" fill="#e53935" stroke="#ffffff" stroke-width="4"/>')


def digital_face():
    w, h = 500, 190
    body = (f'<rect x="40" y="4" width="60" height="20" rx="8" fill="#ef6c00"/>'
            f'<rect x="400" y="4" width="60" height="20" rx="8" fill="#ef6c00"/>'
            f'<rect x="4" y="16" width="{w - 8}" height="{h - 20}" rx="34" fill="#4aa3df" stroke="#2b7bb9" '
            f'stroke-width="6"/>'
            f'<rect x="30" y="40" width="{w - 60}" height="{h - 72}" rx="16" fill="#dff5d2" stroke="#2b7bb9" '
            f'stroke-width="4"/>'
            f'<rect x="40" y="50" width="{w - 80}" height="14" rx="7" fill="#ffffff" opacity="0.5"/>')
    write("widget_digitalclock_bg", w, h, body)


# Strokes of each digit in the template's own units (the picture is 180 x 172
# units drawn 1.5 times larger; y runs up from the bottom, as the judge's
# points do). Each path passes by the digit's ten points.
DIGITS = {
    0: '<ellipse cx="91" cy="87" rx="39" ry="62"/>',
    1: '<path d="M82 138 L103 148 L103 25"/>',
    2: '<path d="M56 117 C60 140 84 150 104 144 C126 136 126 106 106 82 L58 22 L124 24"/>',
    3: '<path d="M56 130 C66 148 98 152 112 138 C126 124 120 100 99 92 C124 86 126 54 115 38 '
       'C102 22 68 24 54 46"/>',
    4: '<path d="M107 146 L55 62 L134 62 M116 118 L114 24"/>',
    5: '<path d="M125 146 L74 146 L71 101 C96 108 126 96 126 68 C126 34 92 20 57 37"/>',
    6: '<path d="M103 147 C80 125 58 100 54 68 C52 40 70 24 91 24 C115 24 128 42 128 60 '
       'C128 82 112 94 92 94 C72 94 58 82 56 70"/>',
    7: '<path d="M49 147 L126 148 L68 28"/>',
    8: '<ellipse cx="90" cy="117" rx="28" ry="25"/><ellipse cx="91" cy="59" rx="32" ry="31"/>',
    9: '<ellipse cx="92" cy="111" rx="34" ry="32"/><path d="M126 111 C126 74 112 50 78 26"/>',
}


def writing_templates():
    w, h = 270, 258
    for digit, strokes in DIGITS.items():
        number = 10 if digit == 0 else digit
        body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="24" fill="none" '
                f'stroke="#90caf9" stroke-width="5" stroke-dasharray="16 10"/>'
                f'<line x1="20" y1="{h / 2}" x2="{w - 20}" y2="{h / 2}" stroke="#e3f2fd" stroke-width="3"/>'
                f'<g transform="translate(0 {h}) scale(1.5 -1.5)" fill="none" stroke="#b0bec5" stroke-opacity="0.45" stroke-width="17" '
                f'stroke-linecap="round" stroke-linejoin="round">{strokes}</g>'
                f'<g transform="translate(0 {h}) scale(1.5 -1.5)" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="2" '
                f'stroke-dasharray="4 6" stroke-linecap="round">{strokes}</g>')
        write(f"widget_writenum_number_{number}", w, h, body)
    write("widget_writenum_bruch", 22, 22, '<circle cx="11" cy="11" r="10" fill="#1565c0"/>')


def calendar():
    w, h = 700, 510
    gy = lambda y: h - y  # the widget lays its labels out with y running up
    body = (f'<rect x="30" y="24" width="{w - 34}" height="{h - 28}" rx="22" fill="#000" opacity="0.12"/>'
            f'<rect x="22" y="16" width="{w - 40}" height="{h - 20}" rx="22" fill="#ffffff" stroke="#4db6ac" '
            f'stroke-width="5"/>'
            f'<path d="M22 {gy(420)} V38 a22 22 0 0 1 22 -22 H{w - 40} a22 22 0 0 1 22 22 V{gy(420)} Z" '
            f'fill="#b2dfdb"/>'
            f'<text x="{w - 60}" y="{gy(440)}" font-family="{FONT}" font-weight="bold" font-size="26" '
            f'fill="#00796b" text-anchor="end">2012</text>'
            f'<rect x="60" y="{gy(390)}" width="580" height="50" rx="12" fill="#e0f2f1"/>')
    for k in range(5):
        y = gy(300 - 60 * k - 10)
        body += f'<line x1="60" y1="{y}" x2="640" y2="{y}" stroke="#e0f2f1" stroke-width="3"/>'
    # rings on top
    for x in (150, 350, 550):
        body += (f'<rect x="{x - 8}" y="2" width="16" height="34" rx="8" fill="#546e7a"/>'
                 f'<circle cx="{x}" cy="30" r="5" fill="#cfd8dc"/>')
    # Sundays in a warm colour band behind the first column
    body += f'<rect x="86" y="{gy(330)}" width="60" height="{330 - 2}" rx="10" fill="#fff3e0"/>'
    write("calender", w, h, body)
    write("calender_sel", 52, 32,
          '<rect x="2" y="2" width="48" height="28" rx="10" fill="#ffb74d" fill-opacity="0.55" stroke="#f57c00" '
          'stroke-width="3"/>')


def main():
    dial()
    hand("widget_analogclock_hour", 22, 80, INK)
    hand("widget_analogclock_minute", 16, 100, "#1e88e5")
    cap()
    digital_face()
    writing_templates()
    calendar()


if __name__ == "__main__":
    main()
