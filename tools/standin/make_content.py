#!/usr/bin/env python3
"""Writes the stand-in service's seeded world: the JSON documents under
tools/standin/content/ and the SVG sources of the exercise pictures under
art/standin/ (rendered to content/images/ by tools/art/render.sh).

Run from anywhere: python3 tools/standin/make_content.py
Every answer in here is checked by tests/standin (content tests)."""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(HERE, "content")
ART = os.path.join(ROOT, "art", "standin")


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


# ---------------------------------------------------------------- pictures

def svg(name, body, size=128):
    os.makedirs(ART, exist_ok=True)
    with open(os.path.join(ART, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 128 128">\n' % (size, size))
        f.write(body)
        f.write("</svg>\n")


def clock(hour, minute):
    marks = "".join(
        '<line x1="64" y1="16" x2="64" y2="24" stroke="#5b4a8a" stroke-width="4" stroke-linecap="round" '
        'transform="rotate(%d 64 64)"/>' % (i * 30) for i in range(12))
    hour_angle = (hour % 12) * 30 + minute * 0.5
    minute_angle = minute * 6
    return ('<circle cx="64" cy="64" r="56" fill="#fff8e1" stroke="#ff8a65" stroke-width="8"/>' + marks +
            '<line x1="64" y1="64" x2="64" y2="34" stroke="#37474f" stroke-width="7" stroke-linecap="round" '
            'transform="rotate(%g 64 64)"/>' % hour_angle +
            '<line x1="64" y1="64" x2="64" y2="20" stroke="#1e88e5" stroke-width="4" stroke-linecap="round" '
            'transform="rotate(%g 64 64)"/>' % minute_angle +
            '<circle cx="64" cy="64" r="5" fill="#37474f"/>\n')


def fraction_disc(parts, shaded, colour="#66bb6a"):
    out = '<circle cx="64" cy="64" r="54" fill="#ffffff" stroke="#455a64" stroke-width="4"/>'
    for k in range(shaded):
        a0 = -math.pi / 2 + 2 * math.pi * k / parts
        a1 = -math.pi / 2 + 2 * math.pi * (k + 1) / parts
        large = 1 if (a1 - a0) > math.pi else 0
        out += ('<path d="M64 64 L%.2f %.2f A54 54 0 %d 1 %.2f %.2f Z" fill="%s"/>' %
                (64 + 54 * math.cos(a0), 64 + 54 * math.sin(a0), large, 64 + 54 * math.cos(a1),
                 64 + 54 * math.sin(a1), colour))
    for k in range(parts):
        a = -math.pi / 2 + 2 * math.pi * k / parts
        out += '<line x1="64" y1="64" x2="%.2f" y2="%.2f" stroke="#455a64" stroke-width="3"/>' % (
            64 + 54 * math.cos(a), 64 + 54 * math.sin(a))
    return out + '<circle cx="64" cy="64" r="54" fill="none" stroke="#455a64" stroke-width="4"/>\n'


PICTURES = {
    # things to count
    "1000001": ('<circle cx="64" cy="72" r="44" fill="#e53935"/><path d="M64 30 q4 -16 18 -20" stroke="#6d4c41" '
                'stroke-width="6" fill="none"/><ellipse cx="82" cy="22" rx="14" ry="7" fill="#43a047"/>'
                '<circle cx="48" cy="58" r="9" fill="#ffcdd2"/>\n'),  # apple
    "1000002": ('<path d="M64 20 C44 40 40 60 34 80 C28 112 100 112 94 80 C88 60 84 40 64 20 Z" fill="#c0ca33"/>'
                '<path d="M64 20 q2 -10 10 -12" stroke="#6d4c41" stroke-width="5" fill="none"/>\n'),  # pear
    "1000003": ('<polygon points="64,10 79,46 118,48 88,72 98,112 64,90 30,112 40,72 10,48 49,46" fill="#fdd835" '
                'stroke="#f9a825" stroke-width="5" stroke-linejoin="round"/>\n'),  # star
    "1000004": ('<circle cx="64" cy="64" r="50" fill="#42a5f5"/><path d="M14 64 h100" stroke="#ffffff" '
                'stroke-width="8"/><path d="M64 14 C36 40 36 88 64 114" stroke="#ffffff" stroke-width="8" '
                'fill="none"/><path d="M64 14 C92 40 92 88 64 114" stroke="#fdd835" stroke-width="8" fill="none"/>\n'),  # ball
    "1000005": ('<ellipse cx="58" cy="64" rx="40" ry="26" fill="#ff7043"/><polygon points="94,64 120,42 120,86" '
                'fill="#ff7043"/><circle cx="38" cy="58" r="6" fill="#263238"/>\n'),  # fish
    "1000006": ("".join('<circle cx="%.1f" cy="%.1f" r="20" fill="#ec407a"/>' % (
        64 + 26 * math.cos(k * 2 * math.pi / 5), 56 + 26 * math.sin(k * 2 * math.pi / 5)) for k in range(5)) +
                '<circle cx="64" cy="56" r="16" fill="#ffee58"/><rect x="60" y="84" width="8" height="40" '
                'fill="#43a047"/>\n'),  # flower
    # shapes
    "1000021": '<circle cx="64" cy="64" r="50" fill="#29b6f6" stroke="#0277bd" stroke-width="6"/>\n',
    "1000022": '<rect x="16" y="16" width="96" height="96" rx="6" fill="#ffa726" stroke="#e65100" stroke-width="6"/>\n',
    "1000023": ('<polygon points="64,12 118,112 10,112" fill="#9ccc65" stroke="#33691e" stroke-width="6" '
                'stroke-linejoin="round"/>\n'),
    "1000024": '<rect x="8" y="36" width="112" height="56" rx="6" fill="#ab47bc" stroke="#6a1b9a" stroke-width="6"/>\n',
    # clocks
    "1000031": clock(3, 0),
    "1000032": clock(6, 0),
    "1000033": clock(9, 30),
    "1000034": clock(12, 0),
    "1000035": clock(2, 30),
    "1000036": clock(7, 0),
    # fractions of a pizza-like disc
    "1000041": fraction_disc(2, 1),
    "1000042": fraction_disc(4, 1),
    "1000043": fraction_disc(3, 1),
    "1000044": fraction_disc(4, 3),
    # goods for the shop game
    "1000051": ('<rect x="56" y="14" width="16" height="84" fill="#ffca28" stroke="#f57f17" stroke-width="4"/>'
                '<polygon points="56,98 72,98 64,118" fill="#ffe0b2" stroke="#f57f17" stroke-width="4"/>\n'),  # pencil
    "1000052": ('<rect x="26" y="16" width="76" height="96" rx="6" fill="#5c6bc0"/><rect x="36" y="30" width="56" '
                'height="12" fill="#ffffff"/>\n'),  # notebook
    "1000053": ('<rect x="38" y="30" width="52" height="86" rx="8" fill="#ff9800"/><rect x="58" y="10" width="8" '
                'height="26" fill="#90a4ae"/><circle cx="64" cy="74" r="16" fill="#fff3e0"/>\n'),  # juice
    "1000054": ('<path d="M24 40 C30 100 90 116 112 86 C84 96 46 84 36 36 Z" fill="#ffee58" stroke="#f9a825" '
                'stroke-width="4"/>\n'),  # banana
    # a soft meadow for the dynamic page background
    "1000061": ('<rect width="128" height="128" fill="#e3f2fd"/><rect y="92" width="128" height="36" '
                'fill="#a5d6a7"/><circle cx="104" cy="26" r="14" fill="#fff176"/>\n'),
    # a ten frame with seven dots (the other name form the program asks for)
    "s1_2_3": ("".join('<rect x="%d" y="%d" width="24" height="24" fill="#ffffff" stroke="#546e7a" stroke-width="3"/>'
                       % (4 + 24 * (k % 5), 40 + 24 * (k // 5)) for k in range(10)) +
               "".join('<circle cx="%d" cy="%d" r="8" fill="#ef5350"/>' % (16 + 24 * (k % 5), 52 + 24 * (k // 5))
                       for k in range(7)) + "\n"),
}



def number_card(n):
    """A card with one big numeral, for choosing a count by picture."""
    return ('<rect x="10" y="10" width="108" height="108" rx="18" fill="#fff3e0" stroke="#ff8a65" stroke-width="6"/>'
            '<text x="64" y="92" font-family="DejaVu Sans" font-weight="bold" font-size="76" fill="#5b4a8a" '
            'text-anchor="middle">%d</text>\n' % n)


# number cards 5 to 9 for the counting pictures
PICTURES.update({"10000%d" % (70 + n): number_card(n) for n in range(5, 10)})

# ---------------------------------------------------------------- helpers

def practice(pid, name, target, questions, template="0", game="0", **extra):
    p = {
        "practice_id": str(pid), "practice_name": name, "icon": "", "target": target,
        "template_id": str(template), "game_id": str(game), "style_id": "1", "transition_id": "0",
        "demo": "", "is_courseware": "0", "widget_description_id": "0", "widget_content_id": "0",
        "questions": [],
    }
    p.update({k: str(v) for k, v in extra.items()})
    for n, q in enumerate(questions, start=1):
        full = {"question_id": str(pid * 100 + n), "content": "", "options": "", "images": "", "answer": "",
                "text": "", "caption": "", "demo": "", "voice": ""}
        full.update({k: str(v) for k, v in q.items()})
        p["questions"].append(full)
    return p


def options_question(text, options, right):
    """A question of the games that offer options: "answer" is the 1-based number of the right option."""
    assert str(right) in [str(o) for o in options], (text, options, right)
    return {"text": text, "content": "|".join(str(o) for o in options),
            "answer": str([str(o) for o in options].index(str(right)) + 1)}


def pairs_to_facts(pairs, op="+"):
    return [(a, b, a + b if op == "+" else a - b) for a, b in pairs]


ADD_PAIRS = [(1, 2), (3, 4), (2, 5), (6, 3), (4, 4), (5, 2), (7, 1), (2, 6), (3, 3), (1, 8)]
SUB_PAIRS = [(5, 2), (9, 4), (7, 3), (8, 8), (6, 1), (10, 5), (4, 2), (9, 7), (3, 0), (8, 5)]
MORE_ADD_PAIRS = ADD_PAIRS + [(4, 5), (6, 4)]


def spread_options(right, n, low=0):
    opts = [right]
    step = 1
    while len(opts) < n:
        for cand in (right + step, right - step):
            if cand >= low and cand not in opts and len(opts) < n:
                opts.append(cand)
        step += 1
    opts.sort()
    return opts


# ---------------------------------------------------------------- books

def book_counting():
    """Book 101, templates 1 to 8."""
    t1 = practice(10101, "Fill in the missing number", "Add numbers up to 10", [
        {"text": "How many apples in all?", "content": "3|+|4|=|__", "answer": "7",
         "images": "1000001.png:3|1000001.png:4"},
        {"text": "Count on.", "content": "5|+|__|=|8", "answer": "3"},
        {"text": "Take away.", "content": "9|-|4|=|__", "answer": "5"},
        {"text": "Two ways to make 10.", "content": "__|+|__|=|10", "answer": "4|6&6|4&5|5&3|7&7|3&2|8&8|2&1|9&9|1"},
        {"text": "Half of the pizza.", "content": "__/2|of the pizza is green", "answer": "1",
         "images": "1000041.png"},
    ], template=1)
    t2 = practice(10102, "Drag the numbers", "Number order to 20", [
        {"text": "Put the numbers in order.", "content": "11|12|__|14|__", "options": "13|15|16",
         "answer": "1|2"},
        {"text": "Count in twos.", "content": "2|4|6|__|10", "options": "7|8|9", "answer": "2"},
        {"text": "Make 10.", "content": "__|+|__|=|10", "options": "3|7|5|5", "answer": "1|2&2|1&3|4&4|3"},
    ], template=2)
    t3 = practice(10103, "Choose the answer", "Compare numbers", [
        {"text": "Which number is bigger than 6?", "content": "4|9|2", "answer": "2"},
        {"text": "How many stars?", "content": "4|5|6", "answer": "2", "images": "1000003.png:5"},
        {"text": "Pick all the even numbers.", "content": "2|3|4|7", "answer": "1|3"},
        {"text": "Which is one half?", "content": "1/2|1/3|1/4", "answer": "1"},
    ], template=3)
    t4 = practice(10104, "Shape patterns", "Continue a pattern", [
        {"text": "What comes next?", "content": "1000021.png|1000022.png|1000021.png|__",
         "options": "1000023.png|1000022.png", "answer": "2"},
        {"text": "Fill both gaps.", "content": "1000023.png|1000021.png|1000024.png|1000023.png|__|__",
         "options": "1000024.png|1000021.png", "answer": "2|1"},
    ], template=4)
    t5 = practice(10105, "Pick the picture", "Count to 10", [
        {"text": "Which one is a ball?", "content": "1000004.png|1000003.png", "answer": "1"},
        {"text": "Which one is a fish?", "content": "1000001.png|1000005.png|1000006.png", "answer": "2"},
        {"text": "Find the two fruits.", "content": "1000001.png|1000004.png|1000002.png", "answer": "1|3"},
    ], template=5)
    t6 = practice(10106, "Read the picture", "Number facts", [
        {"text": "How many dots are in the ten frame?", "content": "6|7|8", "answer": "2", "images": "s1_2_3.png"},
        {"text": "How many more to make 10?", "content": "2|3|4", "answer": "2", "images": "s1_2_3.png"},
    ], template=6)
    t7 = practice(10107, "Which shape?", "Name flat shapes", [
        {"text": "Which one is a triangle?", "content": "1000021.png|1000023.png|1000022.png", "answer": "2",
         "images": "1000023.png"},
        {"text": "Which one has four equal sides?", "content": "1000024.png|1000022.png", "answer": "2",
         "images": "1000022.png"},
    ], template=7)
    t8 = practice(10108, "Apples in the meadow", "Count and write", [
        {"content": dynamic_count_page(), "images": json.dumps(
            {"background": "1000061.png", "unit": "0", "side": "0"}, separators=(",", ":"))},
        {"content": dynamic_shape_page(), "images": ""},
        {"content": dynamic_petal_page(), "images": ""},
        {"content": dynamic_ball_page(), "images": ""},
    ], template=8)
    return {
        "book_name": "Counting to 20", "book_version": "1.0", "images_url": "",
        "chapters": [
            {"chapter_name": "Numbers to 10", "icon": "", "theme_id": "1", "sections": [
                {"section_name": "Writing numbers", "practices": [t1, t2]},
                {"section_name": "Choosing", "practices": [t3, t5, t6]},
            ]},
            {"chapter_name": "Shapes and pages", "icon": "", "theme_id": "2", "sections": [
                {"section_name": "Patterns", "practices": [t4, t7]},
                {"section_name": "Picture pages", "practices": [t8]},
            ]},
            choice_chapter(),
            chapter_maths_pictures(),
            drag_and_type_chapter(),
            picture_pages_chapter(),
        ],
    }


def choice_chapter():
    """Book 101, chapter 3: every choice layout with one or several answers,
    composed pictures, each page change ("transition_id" 0 to 10), the answer
    widgets on choice pages, and a long run of sums for the bronze coin."""
    t3 = practice(10301, "Big and small", "Compare numbers", [
        {"text": "Pick all the numbers bigger than 5.", "content": "3|8|6|1", "answer": "2|3"},
        {"text": "How many apples and pears?", "content": "4|5|6|7", "answer": "2",
         "images": "1000001.png:3|1000002.png:2&1000005.png"},
        {"text": "How many stars?", "content": "6|7|8|9", "answer": "2", "images": "1000003.png:7"},
    ], template=3, style_id=3, transition_id=2)
    t5 = practice(10302, "Things to eat", "Sort pictures", [
        {"text": "Which ones can you eat?", "content": "1000001.png|1000004.png|1000054.png|1000052.png",
         "answer": "1|3"},
        {"text": "Which group has 4 flowers?", "content": "1000006.png|1000003.png", "answer": "1",
         "images": "1000006.png:4&1000003.png:3"},
        {"text": "Find the star.", "content": "1000021.png|1000022.png|1000023.png|1000003.png|1000024.png|"
         "1000004.png|1000005.png", "answer": "4"},
    ], template=5, transition_id=3)
    t6 = practice(10303, "Odd or even", "Even numbers and quarters", [
        {"text": "Which numbers are even?", "content": "4|7|10", "answer": "1|3"},
        {"text": "Which part is green?", "content": "1/2|1/4|3/4", "answer": "2", "images": "1000042.png"},
    ], template=6, style_id=2, transition_id=4)
    t7 = practice(10304, "Round things", "Name flat shapes", [
        {"text": "Which ones are round like this?", "content": "1000021.png|1000022.png|1000004.png",
         "answer": "1|3", "images": "1000021.png"},
        {"text": "Which one is a square?", "content": "1000024.png|1000022.png|1000023.png", "answer": "2"},
    ], template=7, transition_id=5)
    t6b = practice(10310, "Count the dots", "Numbers to 10", [
        {"text": "How many dots are red?", "content": "5|7|9", "answer": "2"},
        {"text": "Which are bigger than 7?", "content": "6|8|9|2", "answer": "2|3"},
    ], template=6, style_id=3, transition_id=10)
    widgets = [
        practice(10305, "Set the clock", "Hours", [
            {"caption": "Move the hands to 3 o'clock.", "answer": "3|0"},
        ], template=3, widget_content_id=6, transition_id=6),
        practice(10306, "Write a seven", "Writing numbers", [
            {"caption": "Write the number seven.", "text": "-7", "answer": "1"},
        ], template=5, widget_content_id=5, transition_id=7),
        practice(10307, "My calendar", "Days of the week", [
            {"caption": "Find Christmas Day.", "text": "2&12&0&0", "answer": "25"},
        ], template=6, widget_content_id=7, transition_id=8),
        practice(10308, "Half past", "Half hours", [
            {"caption": "Move the hands to half past 2.", "answer": "2|30"},
        ], template=7, widget_content_id=6, transition_id=9),
    ]
    sums = []
    for a, b in ADD_PAIRS + SUB_PAIRS + [(4, 5), (6, 4)]:
        right = a + b if len(sums) < len(ADD_PAIRS) or len(sums) >= 20 else a - b
        sign = "+" if len(sums) < len(ADD_PAIRS) or len(sums) >= 20 else "-"
        options = spread_options(right, 3)
        sums.append({"text": "%d %s %d = ?" % (a, sign, b), "content": "|".join(str(o) for o in options),
                     "answer": str(options.index(right) + 1)})
    long_run = practice(10309, "Quick sums", "Add and take away within 10", sums, template=3,
                        transition_id=1)
    return {"chapter_name": "More choosing", "icon": "", "theme_id": "3", "sections": [
        {"section_name": "Pick and choose", "practices": [t3, t5, t6, t7, t6b]},
        {"section_name": "Clocks and calendars", "practices": widgets},
        {"section_name": "Long run", "practices": [long_run]},
    ]}


def chapter_maths_pictures():
    """Practices whose questions show a maths picture (the "text" holds its parameters,
    the "caption" the question), in choice (3, 5) and input (1) templates."""
    def choose(caption, text, options, right):
        opts = [str(o) for o in options]
        return {"caption": caption, "text": text, "content": "|".join(opts), "answer": str(opts.index(str(right)) + 1)}

    def write(caption, text, answer):
        return {"caption": caption, "text": text, "content": "__", "answer": str(answer)}

    rods = "|widget_rod_ten.png|widget_rod_unit.png"
    lying = "|widget_rod_ten_lying.png|widget_rod_unit_lying.png"
    blocks_choose = practice(10109, "Count the blocks", "Tens and ones", [
        choose("How many in all?", "23+15", [37, 38, 48], 38),
        choose("How many blocks?", "7", [6, 7, 8], 7),
        choose("Take 5 from 12. How many are left?", "12-5", [7, 8, 17], 7),
        choose("What number is this?", "2345", [2345, 2354, 3245], 2345),
    ], template=3, widget_description_id=9)
    blocks_write = practice(10110, "Write the blocks", "Tens and ones", [
        write("How many blocks?", "46", 46),
        write("How many in all?", "31+24", 55),
        write("What number is this?", "1203", 1203),
    ], template=1, widget_description_id=9)
    rods_choose = practice(10111, "Bundles of ten", "Count in tens", [
        choose("How many sticks?", "23" + rods, [23, 32, 5], 23),
        choose("How many sticks?", "40" + rods, [4, 14, 40], 40),
        choose("How many sticks?", "16" + lying, [16, 61, 7], 16),
    ], template=3, widget_description_id=10)
    rods_write = practice(10112, "Write the sticks", "Count in tens", [
        write("How many sticks?", "35" + rods, 35),
        write("How many sticks?", "9" + rods, 9),
        write("How many sticks?", "27" + lying, 27),
    ], template=1, widget_description_id=10)
    beads_choose = practice(10113, "Read the bead frame", "Place value", [
        choose("What number is on the bead frame?", "352", [253, 352, 325], 352),
        choose("What number is on the bead frame?", "3.14", ["3.14", "31.4", "314"], "3.14"),
        choose("What number is on the bead frame?", ".5", ["0.5", "5", "0.05"], "0.5"),
        choose("What number is on the bead frame?", "123456789", [12345678, 123456789, 987654321], 123456789),
    ], template=3, widget_description_id=11)
    beads_write = practice(10114, "Write the bead frame", "Place value", [
        write("What number is on the bead frame?", "2408", 2408),
        write("What number is on the bead frame?", "61", 61),
    ], template=1, widget_description_id=11)
    model_choose = practice(10115, "Hundreds, tens and ones", "Place value", [
        choose("What number is this?", "352&1", [253, 352, 532], 352),
        choose("What number is this?", "234&2", [234, 243, 324], 234),
    ], template=3, widget_description_id=2)
    model_write = practice(10116, "Write the number", "Place value", [
        write("What number is this?", "125&1", 125),
        write("What number is this?", "48&2", 48),
    ], template=1, widget_description_id=2)
    tidy_choose = practice(10117, "Count the fruit", "Count to 10", [
        choose("How many apples?", "1|1000001.png|3|5", ["1000077.png", "1000078.png", "1000079.png"],
               "1000078.png"),
        choose("How many balls?", "0|1000004.png|7|2", ["1000079.png", "1000075.png", "1000076.png"],
               "1000079.png"),
    ], template=5, widget_description_id=12)
    tidy_write = practice(10118, "Count in groups", "Count to 10", [
        write("How many apples in all?", "0|1000001.png|4|3", 7),
        write("How many stars in all?", "1|1000003.png|2|2|2", 6),
    ], template=1, widget_description_id=12)
    solid_choose = practice(10119, "Count the cubes", "Solids", [
        choose("How many cubes?", "123|1|1&1", [5, 6, 7], 6),
        choose("Which view is from above?", "123|1|1&1=16", [1, 2], 1),
        choose("How many cubes?", "12|1&1", [3, 4, 5], 4),
    ], template=3, widget_description_id=14)
    solid_write = practice(10120, "Cubes and views", "Solids", [
        write("How many cubes?", "123|12|1&12|1&1", 9),
        write("How many squares in view 1?", "12|1&1=14", 3),
    ], template=1, widget_description_id=14)
    return {"chapter_name": "Maths pictures", "icon": "", "theme_id": "3", "sections": [
        {"section_name": "Blocks and sticks", "practices": [blocks_choose, blocks_write, rods_choose, rods_write]},
        {"section_name": "Bead frames and numbers", "practices": [beads_choose, beads_write, model_choose,
                                                                 model_write]},
        {"section_name": "Pictures and solids", "practices": [tidy_choose, tidy_write, solid_choose, solid_write]},
    ]}


def drag_and_type_chapter():
    """Book 101, chapter 5: every fill-in layout (lines, fractions, long
    division, column sums), answers with alternatives, drag rows of texts and
    pictures with a chip that appears twice, and a drag page with a clock."""
    lines = practice(10401, "Fill in the gaps", "Sums, lines and fractions", [
        {"text": "Add.", "content": "12|+|5|=|__", "answer": "17"},
        {"text": "Finish both sums.", "content": "3|+|4|=|__|&5|+|__|=|9", "answer": "7|4"},
        {"text": "How many wholes?", "content": "1/2|and|1/2|make|__", "answer": "1"},
        {"text": "The cake is cut into equal parts. One part is", "content": "1/__|of the cake",
         "answer": "4", "images": "1000044.png"},
        {"text": "Write one half as a decimal.", "content": "1/2|is|__", "answer": "0.5&.5"},
    ], template=1)
    division = practice(10402, "Share it out", "Division with remainders", [
        {"text": "Divide 17 by 5. Write the answer and what is left over.", "content": "\u00f717!5|__|__",
         "answer": "3|2"},
        {"text": "Divide 29 by 4.", "content": "\u00f729!4|__|__", "answer": "7|1"},
    ], template=1, style_id=2)
    columns = practice(10403, "Column sums", "Add, take away and times in columns", [
        {"text": "Add in columns.", "content": "23!+45=|__", "answer": "68"},
        {"text": "Take away in columns.", "content": "58!-23=|__", "answer": "35"},
        {"text": "Times in columns.", "content": "12!\u00d73=|__", "answer": "36"},
    ], template=1, style_id=3)
    drag_text = practice(10404, "Make the sum", "Number bonds", [
        {"text": "Make 10 with two chips.", "content": "__|+|__|=|10", "options": "5|3|5",
         "answer": "1|3&3|1"},
        {"text": "What is missing?", "content": "7|+|__|=|10", "options": "2|3|4", "answer": "2"},
        {"text": "Two ways to make 2.", "content": "__|-|__|=|2", "options": "5|7|3", "answer": "1|3&2|1"},
    ], template=2)
    drag_pictures = practice(10405, "Picture rows", "Continue a pattern", [
        {"text": "What comes next?", "content": "1000021.png|1000022.png|1000021.png|__",
         "options": "1000023.png|1000022.png|1000024.png", "answer": "2"},
        {"text": "Fill both gaps.", "content": "1000006.png|1000003.png|1000006.png|1000003.png|__|__",
         "options": "1000003.png|1000006.png|1000004.png", "answer": "2|1"},
    ], template=4, style_id=2)
    drag_clock = practice(10406, "Drag the hands", "Hours", [
        {"caption": "Move the hands to 4 o'clock.", "answer": "4|0"},
    ], template=2, widget_content_id=6)
    return {"chapter_name": "Drag and type", "icon": "", "theme_id": "4", "sections": [
        {"section_name": "Type the answer", "practices": [lines, division, columns]},
        {"section_name": "Drag the answer", "practices": [drag_text, drag_pictures, drag_clock]},
    ]}


def dynamic_count_page():
    elements = [
        {"sequence": "0", "type": "text", "left": 112, "top": 60, "width": "800", "height": "60", "z": "2",
         "value": "How many apples are in the meadow?", "align": "center", "valign": "center", "size": 40,
         "color": "#3e2723", "name": "title"},
    ]
    for k in range(5):
        elements.append({"sequence": "0", "type": "image", "left": 180 + 140 * k, "top": 220, "width": "110",
                         "height": "110", "z": "1", "value": "1000001.png", "name": "apple%d" % (k + 1)})
    elements += [
        {"sequence": "1", "type": "text", "left": 312, "top": 420, "width": "200", "height": "80", "z": "2",
         "value": "There are", "align": "right", "valign": "center", "size": 36, "color": "#3e2723"},
        {"sequence": "1", "type": "input", "left": 532, "top": 420, "width": 100, "height": 80, "z": "2",
         "value": "5", "bgimage": ""},
        {"sequence": "0", "type": "text", "left": 712, "top": 560, "width": "220", "height": "60", "z": "2",
         "value": "Tap the star!", "align": "center", "size": 28, "color": "#f57f17"},
        {"sequence": "0", "type": "image", "left": 772, "top": 620, "width": "100", "height": "100", "z": "3",
         "value": "1000003.png", "name": "star"},
        {"sequence": "0", "type": "widget", "value": "@script:tap_bounce.js"},
    ]
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def dynamic_shape_page():
    elements = [
        {"sequence": "0", "type": "text", "left": 112, "top": 40, "width": "800", "height": "60", "z": "2",
         "value": "Drag each shape into its box.", "align": "center", "size": 36, "color": "#1a237e"},
        {"sequence": "0", "type": "placeholder", "name": "round", "num": "1", "left": 200, "top": 420,
         "width": "200", "height": "200", "z": "1", "bgimage": ""},
        {"sequence": "0", "type": "placeholder", "name": "corners", "num": "2", "left": 620, "top": 420,
         "width": "260", "height": "200", "z": "1", "bgimage": ""},
        {"sequence": "0", "type": "text", "left": 200, "top": 630, "width": "200", "height": "40", "z": "2",
         "value": "round", "size": 28, "color": "#1a237e"},
        {"sequence": "0", "type": "text", "left": 620, "top": 630, "width": "260", "height": "40", "z": "2",
         "value": "with corners", "size": 28, "color": "#1a237e"},
        {"sequence": "0", "type": "image", "left": 180, "top": 160, "width": "120", "height": "120", "z": "3",
         "value": "1000021.png", "name": "circle", "operation": "drag", "data": "round"},
        {"sequence": "0", "type": "image", "left": 420, "top": 160, "width": "120", "height": "120", "z": "3",
         "value": "1000022.png", "name": "square", "operation": "drag", "data": "corners"},
        {"sequence": "0", "type": "image", "left": 660, "top": 160, "width": "120", "height": "120", "z": "3",
         "value": "1000023.png", "name": "triangle", "operation": "drag", "data": "corners"},
    ]
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def dynamic_petal_page():
    elements = [
        {"sequence": "0", "type": "text", "left": 112, "top": 40, "width": "800", "height": "60", "z": "2",
         "value": "How many petals has the flower?", "align": "center", "size": 36, "color": "#880e4f"},
        {"sequence": "0", "type": "image", "left": 412, "top": 150, "width": "200", "height": "200", "z": "1",
         "value": "1000006.png", "name": "wheel"},
        {"sequence": "0", "type": "text", "left": 312, "top": 370, "width": "400", "height": "40", "z": "2",
         "value": "Tap the flower to stop it.", "align": "center", "size": 26, "color": "#6a1b9a", "name": "hint"},
        {"sequence": "0", "type": "input", "left": 462, "top": 460, "width": 100, "height": 80, "z": "2",
         "value": "5", "bgimage": ""},
        {"sequence": "0", "type": "widget", "value": "@script:spinning_wheel.js"},
    ]
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def dynamic_ball_page():
    elements = [
        {"sequence": "0", "type": "text", "left": 112, "top": 40, "width": "800", "height": "60", "z": "2",
         "value": "Roll the ball to the number that is 2 more than 6.", "align": "center", "size": 32,
         "color": "#0d47a1"},
        {"sequence": "0", "type": "image", "left": 120, "top": 300, "width": "110", "height": "110", "z": "3",
         "value": "1000004.png", "name": "ball"},
    ]
    for k, n in enumerate((7, 8, 9)):
        elements.append({"sequence": "0", "type": "text", "left": 420 + 180 * k, "top": 320, "width": "120",
                         "height": "80", "z": "1", "value": str(n), "align": "center", "valign": "center",
                         "size": 48, "color": "#0d47a1", "bgcolor": "FFF59D", "padding": "8",
                         "operation": "select", "data": "1" if n == 8 else "0"})
    elements.append({"sequence": "0", "type": "widget", "value": "@script:drag_follow.js"})
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def picture_pages_chapter():
    """Book 101, chapter 6: dynamic pages that show every kind of element and
    key, every kind of page background, both faces of text (Chinese too),
    turned, leaning and mirrored elements, and elements the page leaves out."""
    looks = practice(10601, "Colours and shapes", "Pages made of pictures and words", [
        {"content": look_page_shapes(), "images": page_background("1000091.png", unit=128)},
        {"content": look_page_chinese(), "images": page_background("1000092.png", side=180)},
        {"content": look_page_night(), "images": page_background("1000093.png")},
        {"content": look_page_style(), "images": ""},
    ], template=8, style_id=7)
    styled = practice(10602, "A page with a frame", "Pages made of pictures and words", [
        {"content": look_page_framed(), "images": "{}"},
    ], template=8, style_id=2)
    return {"chapter_name": "Picture pages", "icon": "", "theme_id": "3", "sections": [
        {"section_name": "How pages look", "practices": [looks, styled]},
    ]}


def page_background(picture, unit=0, side=0):
    return json.dumps({"background": picture, "unit": str(unit), "side": side}, separators=(",", ":"))


def page_elements(elements):
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def look_page_shapes():
    """Every key on one page: alignments, padding, colours in both cases,
    background colours and pictures, turns, leans, mirrors, rounded
    corners, tints, input boxes, drop targets and broken elements."""
    return page_elements([
        {"sequence": "0", "type": "text", "left": 162, "top": 24, "width": "700", "height": "60", "z": "5",
         "value": "Colours, shapes and turns", "align": "center", "valign": "center", "size": 40,
         "color": "#1A237E", "bgcolor": "FFF9C4", "padding": "10", "name": "title"},
        {"sequence": 0, "type": "text", "left": 40, "top": 130, "width": 230, "height": "50", "z": 4,
         "value": "Left side", "align": "left", "size": 30, "color": "3e2723", "bgimage": "1000094.png",
         "padding": 22, "name": "cloud"},
        {"sequence": "0", "type": "text", "left": 700, "top": 130, "width": "260", "z": "4",
         "value": "3\u00d74=12", "align": "right", "valign": "bottom", "size": 36, "weight": "bold",
         "color": "006064", "bgcolor": "b2ebf2", "padding": "8"},
        {"sequence": "0", "type": "text", "left": 340, "top": 135, "width": "150", "z": "4",
         "value": "Turn!", "size": 36, "color": "D84315", "rotate": "-20"},
        {"sequence": "0", "type": "text", "left": 510, "top": 135, "width": "150", "z": "4",
         "value": "Lean", "size": 36, "color": "6A1B9A", "skewX": "20"},
        {"sequence": "0", "type": "text", "left": 40, "top": 250, "width": "180", "z": "4",
         "value": "Mirror", "size": 34, "color": "2E7D32", "flip": "H", "bgcolor": "DCEDC8", "padding": "6"},
        {"sequence": "0", "type": "text", "left": 40, "top": 320, "width": "180", "z": "4",
         "value": "Upside", "size": 34, "color": "2E7D32", "flip": "V", "bgcolor": "DCEDC8", "padding": "6"},
        {"sequence": "0", "type": "text", "left": 40, "top": 390, "width": "180", "z": "4",
         "value": "not mirrored", "size": 26, "color": "2E7D32", "flip": "h"},
        # a rounded card keeps its corners; the same card without "round" stretches them
        {"sequence": "0", "type": "image", "left": 260, "top": 240, "width": "300", "height": "90", "z": "2",
         "value": "1000095.png", "round": "20", "color": "FFE082", "name": "card"},
        {"sequence": "0", "type": "image", "left": 260, "top": 345, "width": "300", "height": "90", "z": "2",
         "value": "1000095.png", "round": "0", "color": "FFE082"},
        {"sequence": "0", "type": "text", "left": 260, "top": 262, "width": "300", "z": "3",
         "value": "round corners", "size": 28, "color": "5D4037"},
        {"sequence": "0", "type": "text", "left": 260, "top": 367, "width": "300", "z": "3",
         "value": "stretched corners", "size": 28, "color": "5D4037"},
        # pictures: a mirrored fish, an upside-down pear, a turned and leaning
        # square, a tinted apple, a star on its own background colour
        {"sequence": "0", "type": "image", "left": 600, "top": 230, "width": "110", "height": "110", "z": "2",
         "value": "1000005.png", "flip": "H", "name": "fish"},
        {"sequence": "0", "type": "image", "left": 730, "top": 230, "width": "110", "height": "110", "z": "2",
         "value": "1000002.png", "flip": "V"},
        {"sequence": "0", "type": "image", "left": 860, "top": 230, "width": "110", "height": "110", "z": "2",
         "value": "1000022.png", "rotate": "30", "skewY": "12"},
        {"sequence": "0", "type": "image", "left": 590, "top": 370, "width": "130", "height": "65", "z": "2",
         "value": "1000094.png", "color": "81d4fa", "name": "blue cloud"},
        {"sequence": "0", "type": "image", "left": 730, "top": 360, "width": "110", "height": "110", "z": "2",
         "value": "1000003.png", "bgcolor": "90CAF9"},
        {"sequence": "0", "type": "image", "left": 860, "top": 360, "width": "110", "height": "110", "z": "2",
         "value": "1000004.png", "bgcolor": "#FF0000", "color": "#FF0000"},
        # two input boxes and two drop targets
        {"sequence": "0", "type": "text", "left": 40, "top": 480, "width": "200", "height": "70", "z": "2",
         "value": "6+6=", "align": "right", "valign": "center", "size": 40, "color": "263238"},
        {"sequence": "0", "type": "input", "left": 250, "top": 475, "width": 120, "height": 80, "z": "2",
         "value": "12", "bgimage": "1000096.png"},
        {"sequence": "0", "type": "input", "left": 390, "top": 475, "width": 120, "height": 80, "z": "2",
         "value": "7", "bgimage": "box"},
        {"sequence": "0", "type": "placeholder", "name": "empty", "num": "0", "left": 540, "top": 480,
         "width": "180", "height": "90", "z": "1", "bgimage": ""},
        {"sequence": "0", "type": "placeholder", "name": "basket", "num": 2, "left": 760, "top": 470,
         "width": "200", "height": "130", "z": "1", "bgimage": "1000097.png"},
        # shown later, never, or not at all
        {"sequence": "1", "type": "text", "left": 312, "top": 620, "width": "400", "z": "2",
         "value": "Well done!", "size": 36, "color": "F57F17"},
        {"sequence": "-1", "type": "text", "left": 312, "top": 620, "width": "400", "z": "2",
         "value": "never shown", "size": 36, "color": "B71C1C"},
        {"sequence": "0", "type": "text", "left": "abc", "top": 600, "width": "400", "z": "2",
         "value": "a text whose left is a word", "size": 36, "color": "B71C1C", "name": "broken left",
         "broken": "left is not a number"},
        {"sequence": "0", "type": "text", "left": 300, "top": 600, "width": "400", "z": "2",
         "value": "a text whose colour is too short", "size": 36, "color": "f00",
         "broken": "colour shorter than six characters"},
        {"sequence": "0", "type": "image", "left": 300, "top": 600, "width": "100", "height": "100",
         "value": {"file": "1000001.png"}, "broken": "value is an object"},
        {"sequence": "0", "type": "video", "left": 300, "top": 600, "value": "film", "broken": "unknown type"},
        {"sequence": "0", "type": "image", "left": 300, "top": 600, "width": "100", "height": "100", "value": "",
         "broken": "no picture named"},
        {"sequence": "0", "type": "image", "left": 300, "top": 600, "width": "100", "height": "100",
         "value": "no_such_picture.png", "broken": "picture missing"},
    ])


def look_page_chinese():
    """Chinese text takes the proportional face (bold too); signs like × and
    − keep the monospaced one; a long sentence wraps and its box grows."""
    return page_elements([
        {"sequence": "0", "type": "text", "left": 162, "top": 30, "width": "700", "height": "60", "z": "5",
         "value": "数一数：草地上有几个苹果？", "align": "center", "valign": "center", "size": 40,
         "color": "B71C1C", "bgcolor": "FFF8E1", "padding": "10", "name": "标题"},
        {"sequence": "0", "type": "text", "left": 205, "top": 130, "width": "200", "z": "4",
         "value": "加油！", "size": 48, "weight": "bold", "color": "E65100", "rotate": "-12"},
        {"sequence": "0", "type": "text", "left": 420, "top": 130, "width": "180", "z": "4",
         "value": "第一行\n第二行\n第三行", "align": "left", "size": 28, "color": "1B5E20",
         "bgcolor": "C8E6C9", "padding": "8"},
        {"sequence": "0", "type": "text", "left": 600, "top": 130, "width": "200", "z": "4",
         "value": "小兔子一共采了五个红红的大苹果，它很高兴。", "align": "left", "size": 28, "color": "4A148C",
         "bgimage": "1000094.png", "padding": "18"},
        {"sequence": "0", "type": "text", "left": 205, "top": 260, "width": "200", "z": "4",
         "value": "½ 个苹果", "size": 32, "color": "BF360C", "skewY": "10"},
        {"sequence": "0", "type": "text", "left": 205, "top": 330, "width": "120", "z": "4",
         "value": "3×4=12\n7−2=5\n12÷3=4", "align": "left", "size": 30, "color": "0D47A1",
         "bgcolor": "E3F2FD", "padding": "6"},
        {"sequence": "0", "type": "text", "left": 420, "top": 330, "width": "200", "z": "4",
         "value": "倒过来", "size": 36, "color": "006064", "flip": "V"},
        {"sequence": "0", "type": "text", "left": 420, "top": 400, "width": "200", "z": "4",
         "value": "镜子", "size": 36, "color": "006064", "flip": "H"},
    ] + [
        {"sequence": "0", "type": "image", "left": 250 + 110 * k, "top": 480, "width": "100", "height": "100",
         "z": "2", "value": "1000001.png", "rotate": str(-15 + 10 * k), "name": "苹果%d" % (k + 1)}
        for k in range(5)
    ] + [
        {"sequence": "0", "type": "text", "left": 270, "top": 610, "width": "280", "height": "70", "z": "2",
         "value": "一共有", "align": "right", "valign": "center", "size": 36, "color": "3E2723"},
        {"sequence": "0", "type": "input", "left": 560, "top": 605, "width": 120, "height": 80, "z": "2",
         "value": "5", "bgimage": "1000096.png"},
        {"sequence": "0", "type": "text", "left": 690, "top": 610, "width": "120", "height": "70", "z": "2",
         "value": "个", "align": "left", "valign": "center", "size": 36, "color": "3E2723"},
    ])


def look_page_night():
    """A whole picture as the page's background."""
    return page_elements([
        {"sequence": "0", "type": "text", "left": 162, "top": 60, "width": "700", "z": "2",
         "value": "Good night, stars!", "size": 44, "color": "FFF59D"},
    ] + [
        {"sequence": "0", "type": "image", "left": 200 + 150 * k, "top": 200 + 40 * (k % 2), "width": "90",
         "height": "90", "z": "2", "value": "1000003.png", "rotate": str(18 * k), "name": "star%d" % (k + 1)}
        for k in range(5)
    ] + [
        {"sequence": "0", "type": "text", "left": 262, "top": 420, "width": "500", "z": "2",
         "value": "How many stars?", "size": 36, "color": "FFFFFF"},
        {"sequence": "0", "type": "input", "left": 462, "top": 490, "width": 100, "height": 70, "z": "2",
         "value": "5"},
    ])


def look_page_style():
    """No background of its own: the practice's style, and as that style has
    no pictures, style 5 with its corner pictures."""
    return page_elements([
        {"sequence": "0", "type": "text", "left": 162, "top": 200, "width": "700", "z": "2",
         "value": "This page has no picture of its own.", "size": 34, "color": "33691E"},
        {"sequence": "0", "type": "placeholder", "name": "slot", "num": "0", "left": 412, "top": 320,
         "width": "200", "height": "100", "z": "1"},
    ])


def look_page_framed():
    """A page whose background is the practice's own style."""
    return page_elements([
        {"sequence": "0", "type": "text", "left": 212, "top": 250, "width": "600", "z": "2",
         "value": "A page in the practice's frame", "size": 34, "color": "0D47A1"},
        {"sequence": "0", "type": "image", "left": 462, "top": 340, "width": "100", "height": "100", "z": "2",
         "value": "1000006.png", "round": 10},
    ])


def book_adding_games():
    """Book 102: the option games and the shop."""
    add10 = pairs_to_facts(ADD_PAIRS)
    sub10 = pairs_to_facts(SUB_PAIRS, "-")

    def option_set(pairs, symbol, n):
        return [options_question("%d %s %d = ?" % (a, symbol, b), spread_options(c, n), c) for a, b, c in pairs]

    # The last question has three options: its fourth bay stays blank.
    parking = practice(10201, "Park the car", "Add within 10",
                       option_set(add10[:6], "+", 4) + option_set(add10[6:7], "+", 3), game=1)
    # The second chapter's practices show downloaded exercise pictures as icons.
    balloon = practice(10202, "Pop the balloon", "Take away within 10", option_set(sub10, "-", 4), game=2,
                       icon="1000004.png")
    # Price tags are as wide as a shelf place: the picture shows what is sold.
    goods = [("1000051.png", "1 yuan 5 jiao", 15), ("1000052.png", "3 yuan", 30),
             ("1000053.png", "2 yuan 5 jiao", 25), ("1000054.png", "8 jiao", 8)]
    shop = []
    for pay, items in ((50, [0, 3]), (100, [1, 2]), (50, [2]), (100, [0, 1])):
        bill = sum(goods[i][2] for i in items)
        assert bill <= pay
        pictures = []
        for i in items:
            pictures += [goods[i][0], goods[i][1]]
        shop.append({"text": "Here is %d jiao, please." % pay, "content": "%d|%d" % (pay, bill),
                     "images": "|".join(pictures)})
    supermarket = practice(10203, "Little shop", "Give the right change", shop, game=4, icon="1000053.png")
    ship = practice(10204, "Pirate ship", "Add three numbers",
                    [options_question("%d + %d + %d = ?" % (a, b, 1), spread_options(a + b + 1, 3), a + b + 1)
                     for a, b, _ in add10], game=5)
    cat = practice(10205, "Greedy cat", "Number bonds to 10",
                   [options_question("%d + ? = 10" % a, spread_options(10 - a, 3), 10 - a) for a in range(1, 11)],
                   game=6)
    woodpecker = practice(10206, "Woodpecker", "Doubles",
                          [options_question("%d + %d = ?" % (a, a), spread_options(2 * a, 4), 2 * a)
                           for a in range(1, 11)], game=7)
    rabbit = practice(10207, "Catch the rabbit", "Quick sums",
                      option_set(pairs_to_facts(MORE_ADD_PAIRS), "+", 3), game=8)
    river = practice(10208, "Cross the river", "Subtract from 10",
                     [options_question("10 - %d = ?" % a, spread_options(10 - a, 2 + a % 3), 10 - a)
                      for a in range(1, 11)], game=9, icon="1000005.png")
    return {
        "book_name": "Adding and taking away", "book_version": "1.0", "images_url": "",
        "chapters": [
            {"chapter_name": "Adding games", "icon": "", "theme_id": "3", "sections": [
                {"section_name": "Add within 10", "practices": [parking, ship, cat, woodpecker, rabbit]},
            ]},
            {"chapter_name": "Taking away and money", "icon": "", "theme_id": "4", "sections": [
                {"section_name": "Take away", "practices": [balloon, river]},
                {"section_name": "Shopping", "practices": [supermarket]},
            ]},
        ],
    }


def book_clocks_shapes():
    """Book 201: clocks and shapes, and the games 10 to 16."""
    clocks = [("1000031.png", "3 o'clock"), ("1000032.png", "6 o'clock"), ("1000033.png", "half past 9"),
              ("1000034.png", "12 o'clock"), ("1000035.png", "half past 2"), ("1000036.png", "7 o'clock")]
    names = [c[1] for c in clocks]
    read_clock = practice(20101, "What time is it?", "Read o'clock and half past", [
        {"text": "What time does the clock show?", "images": pic,
         "content": "|".join(sorted({label, names[(i + 1) % 6], names[(i + 3) % 6]})),
         "answer": str(sorted({label, names[(i + 1) % 6], names[(i + 3) % 6]}).index(label) + 1)}
        for i, (pic, label) in enumerate(clocks)], template=6)
    find_clock = practice(20102, "Find the clock", "Match times and clocks", [
        {"text": "Which clock shows %s?" % label, "images": pic,
         "content": "|".join([clocks[(i + 1) % 6][0], pic, clocks[(i + 2) % 6][0]]), "answer": "2"}
        for i, (pic, label) in enumerate(clocks[:4])], template=7)

    letters = "ABCDEFGHIJ"
    carrots = practice(20103, "Dig the carrots", "Sums to 9", [
        {"text": "%d+%d" % (a, b), "answer": "%s%d" % (letters[k], a + b)}
        for k, (a, b) in enumerate([(1, 2), (3, 4), (2, 2), (5, 4), (0, 6), (4, 4), (3, 2), (6, 1), (1, 0), (4, 5)])],
        game=10)
    balls = practice(20104, "Clear the balls", "Find the sum", [
        {"content": "%d+%d=%d" % (a, b, a + b), "answer": str(a + b)} for a, b, _ in pairs_to_facts(ADD_PAIRS)], game=11)
    monster = practice(20105, "Feed the monster", "Shapes and sides", [
        {"text": "How many sides has a triangle?", "content": "3|4|5", "answer": "1"},
        {"text": "How many corners has a square?", "content": "2|4|6", "answer": "2"},
        {"text": "How many sides has a circle?", "content": "0|1|2", "answer": "1"},
        {"text": "How many sides has a rectangle?", "content": "3|4|5|6", "answer": "2"},
        {"text": "How many corners has a triangle?", "content": "2|3|4", "answer": "2"},
    ], game=12)
    train = practice(20106, "Number train", "Count on and back", [
        {"text": "1|2|__|4|__", "content": "3|5|6", "answer": "1|2"},
        {"text": "10|__|8|7|__", "content": "9|6|5", "answer": "1|2"},
        {"text": "5|10|__|20", "content": "12|15|25", "answer": "2"},
        {"text": "__|4|6|8", "content": "1|2|3", "answer": "2"},
    ], game=13)
    leaves = practice(20107, "Lotus leaves", "Number facts to 10",
                      [{"text": "%d + %d" % (a, b), "answer": str(a + b)}
                       for a, b in [(1, 1), (1, 2), (2, 2), (2, 3), (3, 3), (3, 4), (4, 4), (4, 5), (5, 5), (0, 1)]],
                      game=14)
    leaves_order = practice(20108, "Hop in order", "Count forwards and backwards", [
        {"text": "Hop from 1 to 10.", "content": "|".join(str(i) for i in range(1, 11)), "answer": ""},
        {"text": "Hop from 10 down to 1.", "content": "|".join(str(i) for i in range(10, 0, -1)), "answer": ""},
        {"text": "Hop in twos.", "content": "|".join(str(i) for i in range(2, 21, 2)), "answer": ""},
        # a short list: the leaves past its end stay blank
        {"text": "Hop from 1 to 5.", "content": "1|2|3|4|5", "answer": ""},
    ], game=14)
    puzzle = practice(20109, "Picture puzzle", "Match sums and answers",
                      [{"content": "%d+%d" % (a, b), "answer": str(a + b)}
                       for a, b in [(1, 1), (2, 1), (2, 2), (3, 2), (3, 3), (4, 3), (4, 4), (5, 4), (5, 5)]], game=15)
    memory_text = [{"content": "%d+%d" % (a, b), "answer": str(a + b)}
                   for a, b in [(1, 2), (2, 2), (3, 2), (3, 3), (4, 3), (4, 4), (5, 4), (5, 5)]]
    memory_text[0]["caption"] = "Find the sum and its answer."
    memory = practice(20110, "Memory cards", "Remember number facts", memory_text, game=16)
    memory_pictures = [{"images": p, "content": "", "answer": ""} for p in
                       ["1000021.png", "1000022.png", "1000023.png", "1000024.png", "1000001.png", "1000003.png",
                        "1000004.png", "1000005.png"]]
    memory_pictures[0]["caption"] = "Find the pairs of pictures."
    memory2 = practice(20111, "Picture pairs", "Remember shapes", memory_pictures, game=16)
    return {
        "book_name": "Clocks and shapes", "book_version": "1.2", "images_url": "",
        "chapters": [
            {"chapter_name": "Telling the time", "icon": "", "theme_id": "5", "sections": [
                {"section_name": "O'clock and half past", "practices": [read_clock, find_clock]},
            ]},
            {"chapter_name": "Maths games", "icon": "", "theme_id": "6", "sections": [
                {"section_name": "Garden games", "practices": [carrots, leaves, leaves_order, puzzle]},
                {"section_name": "Play games", "practices": [balls, monster, train, memory, memory2,
                                                             clearball_token_practice()]},
            ]},
            widgets_chapter(),
        ],
    }


def clearball_token_practice():
    """Book 201, "Play games": the clear-ball game in token mode (the first
    question's "text" is 1): each sum's answer ball waits selected and the
    pupil picks the number balls that make it."""
    return practice(20112, "Make the number", "Pick the balls that make the sum", [
        dict({"content": "%d+%d" % (a, b), "answer": str(a + b)}, **({"text": "1"} if i == 0 else {}))
        for i, (a, b) in enumerate([(3, 5), (2, 4), (1, 6), (4, 4), (2, 7), (5, 1), (3, 3), (6, 2), (1, 8), (2, 2)])],
        game=11)


def widgets_chapter():
    """Book 201, chapter 3: the clock, fraction, writing and calendar widgets
    on choice pages; the answer widgets come first (the clock's second
    question is half past twelve)."""
    set_clock = practice(20301, "Set the alarm clock", "Set o'clock and half past", [
        {"caption": "Move the hands to 3 o'clock.", "answer": "3|0"},
        {"caption": "Move the hands to half past 12.", "answer": "12|30"},
    ], template=3, widget_content_id=6)
    digital = practice(20302, "Digital clocks", "Read a digital clock", [
        {"caption": "What time does the clock show?", "text": "7&5&0", "content": "7:05|5:07|7:50",
         "answer": "1"},
        {"caption": "Which clock shows half past 12?", "text": "9&30&0|12&30&0", "content": "left|right",
         "answer": "2"},
    ], template=3, widget_description_id=3)
    analog = practice(20303, "Two clocks", "Compare clock faces", [
        {"caption": "Which clock shows half past 9?", "text": "3&0&0|9&30&0", "content": "left|right",
         "answer": "2"},
        {"caption": "How many clocks show an o'clock time?", "text": "3&0&0|6&30&0|10&0&0",
         "content": "1|2|3", "answer": "2"},
    ], template=6, widget_description_id=4)
    fractions = practice(20304, "Parts and shapes", "Fractions and measures", [
        {"caption": "What part is green?", "text": "3,4", "content": "1/4|1/2|3/4", "answer": "3"},
        {"caption": "Which circle shows one half?", "text": "1,2&3,4|4", "content": "left|right", "answer": "1"},
        {"caption": "How long is the rectangle?", "text": "4,2|2", "content": "2|4|6", "answer": "2"},
        {"caption": "How long is the longest side?", "text": "3,4,5|3", "content": "3|4|5", "answer": "3"},
        {"caption": "How tall is the box?", "text": "4,2,3|11", "content": "2|3|4", "answer": "2"},
        {"caption": "How tall is the cone?", "text": "2,4,1|12", "content": "2|4", "answer": "2"},
        {"caption": "How tall is the tin?", "text": "2,3,1|13", "content": "2|3", "answer": "2"},
    ], template=3, widget_description_id=13)
    writing = practice(20305, "Write the numbers", "Write 0 to 9", [
        {"caption": "Write the number four.", "text": "-4"},
        {"caption": "What comes after 5? Write it.", "text": "5,-6"},
        {"caption": "Write a zero.", "text": "-10"},
    ], template=3, widget_content_id=5)
    calendar = practice(20306, "The calendar", "Days and weekdays", [
        {"caption": "Find the 14th of February.", "text": "2&2&0&1", "answer": "14"},
        {"caption": "Find Monday.", "text": "1&9&3&0", "answer": "1"},
    ], template=6, widget_content_id=7)
    return {"chapter_name": "Clocks and calendars", "icon": "", "theme_id": "4", "sections": [
        {"section_name": "Set, write and find", "practices": [set_clock, writing, calendar]},
        {"section_name": "Read clocks and shapes", "practices": [digital, analog, fractions]},
    ]}


def book_fractions():
    """Book 202: first fractions; its pictures come from the per-book address."""
    halves = practice(20201, "Halves and quarters", "Name a half and a quarter", [
        {"text": "What part is green?", "content": "1/2|1/3|1/4", "answer": "1", "images": "1000041.png"},
        {"text": "What part is green?", "content": "1/2|1/4|3/4", "answer": "2", "images": "1000042.png"},
        {"text": "What part is green?", "content": "1/3|1/2|3/4", "answer": "3", "images": "1000044.png"},
    ], template=3)
    pictures = practice(20202, "Find the fraction", "Match pictures and fractions", [
        {"text": "Which shows one third?", "content": "1000041.png|1000043.png|1000042.png", "answer": "2"},
        {"text": "Which shows three quarters?", "content": "1000044.png|1000041.png", "answer": "1"},
    ], template=5)
    write = practice(20203, "Write the fraction", "Write halves and quarters", [
        {"text": "One of two equal parts is", "content": "1/__", "answer": "2", "images": "1000041.png"},
        {"text": "Three of four equal parts are", "content": "__/4", "answer": "3", "images": "1000044.png"},
    ], template=1)
    return {
        "book_name": "First fractions", "book_version": "1.0", "images_url": "self",
        "chapters": [
            {"chapter_name": "Equal parts", "icon": "", "theme_id": "2", "sections": [
                {"section_name": "Halves, thirds, quarters", "practices": [halves, pictures, write]},
            ]},
        ],
    }


def book_revision(counting, clocks):
    """Book 301 on the teacher's own syllabus: a mix taken from the other books."""
    pick = lambda book, pid: next(p for c in book["chapters"] for s in c["sections"] for p in s["practices"]
                                  if p["practice_id"] == str(pid))
    mixed = [dict(pick(counting, 10101)), dict(pick(clocks, 20101)), dict(pick(clocks, 20106))]
    for n, p in enumerate(mixed):
        p["practice_id"] = str(30100 + n + 1)
        p["questions"] = [dict(q, question_id=str((30100 + n + 1) * 100 + k + 1))
                          for k, q in enumerate(p["questions"])]
    return {
        "book_name": "Class 2 revision", "book_version": "1.0", "images_url": "",
        "chapters": [{"chapter_name": "Revision", "icon": "", "theme_id": "1", "sections": [
            {"section_name": "Mixed practice", "practices": mixed}]}],
    }


# ---------------------------------------------------------------- fraction pages (book 202, chapter 2)

def dyn_text(seq, left, top, width, value, size=30, colour="#1b5e20", **extra):
    e = {"sequence": str(seq), "type": "text", "left": left, "top": top, "width": str(width), "height": "40",
         "z": "2", "value": value, "align": "center", "valign": "center", "size": size, "color": colour}
    e.update(extra)
    return e


def dyn_image(seq, left, top, size, picture, **extra):
    e = {"sequence": str(seq), "type": "image", "left": left, "top": top, "width": str(size),
         "height": str(size), "z": "1", "value": picture}
    e.update(extra)
    return e


def dyn_doc(elements):
    return json.dumps(elements, separators=(",", ":"), ensure_ascii=False)


def fraction_lesson_pages():
    """A courseware in three pages: steps with scripts, links to a page, to a
    template and to a game, a counter, and names with quotes."""
    first = [
        dyn_text(0, 112, 40, 800, "A half is one of two equal parts.", size=36),
        dyn_image(0, 412, 140, 200, "1000041.png", name="half"),
        dyn_text(1, 262, 370, 500, "Tap the disc to spin it!", size=30, colour="#e65100"),
        {"sequence": "1", "type": "widget", "value": "@script:tap_spin.js"},
        dyn_text(2, 262, 450, 500, "Two halves make one whole.", size=32, colour="#ffffff", bgcolor="43A047",
                 padding="10"),
        dyn_text(2, 362, 560, 300, "Go to page 3", size=28, colour="#0d47a1", bgcolor="BBDEFB", padding="12",
                 name="to page 3", operation="internal", data="3"),
    ]
    second = [
        dyn_text(0, 112, 40, 800, "Play with halves and quarters.", size=36),
        dyn_text(0, 130, 170, 320, "Choose a fraction", size=28, colour="#4a148c", bgcolor="E1BEE7",
                 padding="14", name="play choice", operation="link", data="20201"),
        dyn_text(0, 574, 170, 320, "Feed the greedy cat", size=28, colour="#4a148c", bgcolor="E1BEE7",
                 padding="14", name="play game", operation="link", data="10205"),
        dyn_image(0, 340, 340, 140, "1000042.png", name="plus"),
        dyn_text(0, 520, 385, 160, "0/4", size=48, colour="#bf360c", name="count"),
        dyn_text(0, 212, 520, 600, "Each tap on the green quarter adds one quarter.", size=26, colour="#37474f"),
        {"sequence": "0", "type": "widget", "value": "@script:tap_counter.js"},
    ]
    quoted = 'Mia\'s "favourite" pie\\slice'
    third = [
        dyn_text(0, 112, 40, 800, 'Mia says "three quarters!"', size=36, name='say "hi"'),
        dyn_image(0, 312, 160, 180, "1000044.png", name=quoted),
        dyn_text(0, 312, 370, 400, "Tap the pie to slide it.", size=28, colour="#6d4c41"),
        dyn_text(0, 212, 470, 260, 'Show the "secret"', size=26, colour="#ffffff", bgcolor="8D6E63",
                 padding="10", name='the "secret"'),
        dyn_text(0, 532, 470, 300, "3 of 4 equal parts", size=28, colour="#bf360c", operation="hidden",
                 data='the "secret"'),
        dyn_text(0, 362, 600, 300, "Back to page 1", size=28, colour="#0d47a1", bgcolor="BBDEFB", padding="12",
                 operation="internal", data="1"),
        {"sequence": "0", "type": "widget", "value": "@script:quoted_names.js"},
    ]
    return [{"content": dyn_doc(first), "images": ""}, {"content": dyn_doc(second), "images": ""},
            {"content": dyn_doc(third), "images": ""}]


def fraction_judged_pages():
    """An ordinary practice of two dynamic pages: a script drags the ball and
    a choice judges the first; the second has every other role."""
    ball = [
        dyn_text(0, 62, 40, 900, "Drag the ball, then tap the half.", size=34, colour="#0d47a1"),
        dyn_image(0, 120, 300, 110, "1000004.png", name="ball", z="3"),
        {"sequence": "0", "type": "widget", "value": "@script:drag_follow.js"},
    ]
    for k, (picture, right) in enumerate((("1000041.png", "1"), ("1000043.png", "0"), ("1000042.png", "0"))):
        ball.append(dyn_image(0, 420 + 180 * k, 300, 120, picture, operation="select", data=right,
                              name="choice %d" % (k + 1)))
    roles = [
        dyn_text(0, 62, 10, 900, "Sort, match, turn and type.", size=30, colour="#0d47a1"),
        # Choose both halves (multiple choice).
        dyn_image(0, 30, 70, 90, "1000041.png", operation="select", data="1"),
        dyn_image(0, 130, 70, 90, "1000043.png", operation="select", data="0"),
        dyn_image(0, 230, 70, 90, "1000041.png", operation="select", data="1"),
        # Lines from names to pictures.
        dyn_text(0, 380, 80, 120, "1/2", size=30, colour="#ffffff", bgcolor="5C6BC0", padding="6",
                 operation="lineto", data="half pic", name="line half"),
        dyn_text(0, 380, 170, 120, "1/4", size=30, colour="#ffffff", bgcolor="5C6BC0", padding="6",
                 operation="lineto", data="quarter pic", name="line quarter"),
        dyn_image(0, 600, 60, 80, "1000042.png", operation="lineend", name="quarter pic"),
        dyn_image(0, 600, 160, 80, "1000041.png", operation="lineend", name="half pic"),
        # Turn, and move and turn.
        dyn_image(0, 760, 60, 90, "1000044.png", operation="rotate"),
        dyn_image(0, 880, 60, 90, "1000043.png", operation="moverotate"),
        dyn_text(0, 760, 190, 220, "Move me", size=26, colour="#ffffff", bgcolor="FB8C00", padding="8",
                 operation="move"),
        # Drop targets with each rule, their labels above them.
        dyn_text(0, 30, 290, 300, "two halves", size=22, colour="#37474f"),
        {"sequence": "0", "type": "placeholder", "name": "two halves", "num": "2", "left": 30, "top": 330,
         "width": "300", "height": "150", "z": "0", "bgimage": ""},
        dyn_text(0, 360, 290, 140, "a third", size=22, colour="#37474f"),
        {"sequence": "0", "type": "placeholder", "name": "a third", "num": "0", "left": 370, "top": 340,
         "width": "120", "height": "120", "z": "0", "bgimage": ""},
        dyn_text(0, 520, 290, 140, "keep empty", size=22, colour="#37474f"),
        {"sequence": "0", "type": "placeholder", "name": "keep empty", "num": "-1", "left": 530, "top": 340,
         "width": "120", "height": "120", "z": "0", "bgimage": ""},
        dyn_text(0, 690, 290, 300, "nothing here", size=22, colour="#37474f"),
        {"sequence": "0", "type": "placeholder", "name": "free", "num": "-2", "left": 690, "top": 330,
         "width": "300", "height": "150", "z": "0", "bgimage": ""},
        dyn_image(0, 60, 520, 80, "1000041.png", operation="drag", data="two halves", z="3"),
        dyn_image(0, 160, 520, 80, "1000041.png", operation="drag", data="two halves", z="3"),
        dyn_image(0, 260, 520, 80, "1000043.png", operation="drag", data="a third", z="3"),
        dyn_image(0, 360, 520, 80, "1000044.png", operation="drag", data="nowhere", z="3"),
        # Type, and a hint to reveal.
        dyn_text(0, 480, 540, 300, "Quarters in 3 wholes:", size=24, colour="#37474f"),
        {"sequence": "0", "type": "input", "left": 800, "top": 525, "width": 110, "height": 70, "z": "2",
         "value": "12", "bgimage": ""},
        dyn_text(0, 60, 640, 140, "Hint", size=26, colour="#ffffff", bgcolor="8E24AA", padding="8",
                 name="hint"),
        dyn_text(0, 240, 640, 500, "4 quarters in each whole", size=26, colour="#8e24aa",
                 operation="hidden", data="hint"),
    ]
    return [{"content": dyn_doc(ball), "images": ""}, {"content": dyn_doc(roles), "images": ""}]


def fraction_pages_chapter():
    """Chapter 2 of book 202: a courseware lesson and a judged practice."""
    lesson = practice(20211, "Fraction lesson", "Halves and quarters", [], template=8, is_courseware="1")
    judged = practice(20212, "Fraction puzzles", "Sort, match and type", [], template=8)
    for p, pages in ((lesson, fraction_lesson_pages()), (judged, fraction_judged_pages())):
        for n, page in enumerate(pages, start=1):
            p["questions"].append({"question_id": str(int(p["practice_id"]) * 100 + n), "content": page["content"],
                                   "options": "", "images": page["images"], "answer": "", "text": "",
                                   "caption": "", "demo": "", "voice": ""})
    return {"chapter_name": "Fraction pages", "icon": "", "theme_id": "3", "sections": [
        {"section_name": "Lessons and puzzles", "practices": [lesson, judged]}]}


def fraction_courseware(fractions, games):
    """The fraction lesson as a class courseware, with the practices its links open."""
    chapter = fractions["chapters"][1]
    lesson = chapter["sections"][0]["practices"][0]
    pick = lambda book, pid: next(p for c in book["chapters"] for s in c["sections"] for p in s["practices"]
                                  if p["practice_id"] == str(pid))
    return {"assignment_id": "802", "name": "Fraction lesson", "target": "Halves and quarters",
            "note": "Lesson 5", "updated": "2026-12-06 10:00:00", "action": "",
            "practices": [lesson, pick(fractions, 20201), pick(games, 10205)], "practices_link": []}


# ---------------------------------------------------------------- the rest of the world

def demo_document(title, strokes):
    """Strokes are given in screen points; an unpanned recording shows canvas y from 768 upwards."""
    lines = []
    for step, (colour, points) in enumerate(strokes):
        canvas = [v + 768 if k % 2 else v for k, v in enumerate(points)]
        lines.append({"offsetX": 0, "offsetY": 0, "step": step, "text": "Step %d" % (step + 1), "type": 7})
        lines.append({"offsetX": 0, "offsetY": 0, "points": canvas, "step": step, "text": "", "type": colour})
    return {"countSteps": len(strokes), "drawlines": lines, "height": 768, "maxOffsetX": 0, "maxOffsetY": 0,
            "width": 1366}


def add_built_in_demonstrations(counting):
    """The first addition practice brings its own worked demonstrations, as text: one for the practice and one
    for its first question, shown before those the service keeps."""
    p = next(p for c in counting["chapters"] for sec in c["sections"] for p in sec["practices"]
             if p["practice_id"] == "10101")
    p["demo"] = json.dumps(demo_document("adding", [(3, [400, 450, 400, 300]), (3, [330, 375, 470, 375])]),
                           separators=(",", ":"), sort_keys=True)
    p["questions"][0]["demo"] = json.dumps(
        demo_document("apples", [(5, circle_points(500, 420, 60)), (2, circle_points(700, 420, 60)),
                                 (4, [450, 250, 750, 250])]), separators=(",", ":"), sort_keys=True)


def painting(lines):
    return {"drawlines": [{"B": b, "G": g, "R": r, "points": pts, "size": size, "type": t}
                          for (r, g, b, pts, size, t) in lines], "height": 768, "width": 1024}


def circle_points(cx, cy, radius, n=24):
    pts = []
    for k in range(n + 1):
        a = 2 * math.pi * k / n
        pts += [int(cx + radius * math.cos(a)), int(cy + radius * math.sin(a))]
    return pts


def gallery_paintings(first_id):
    """Models to learn from and to colour in, and paintings that leo shared,
    for the painting gallery's tabs: pencil outlines (types 1-21) and brush
    colour (101-121), each a few lines a child would recognise."""
    def zigzag(left, bottom, right, top, step=40):
        """Brush strokes back and forth that colour a box in."""
        pts, y, forward = [], bottom, True
        while y <= top:
            pts += [left, y, right, y] if forward else [right, y, left, y]
            y += step
            forward = not forward
        return pts

    def house():
        return painting([(255, 224, 102, zigzag(370, 140, 654, 400), 10, 103),
                         (90, 60, 40, [350, 120, 350, 420, 674, 420, 674, 120, 350, 120], 4, 1),
                         (200, 40, 40, [320, 420, 512, 620, 704, 420, 320, 420], 4, 1),
                         (90, 60, 40, [470, 120, 470, 280, 554, 280, 554, 120], 4, 1)])

    def sun():
        rays = []
        for k in range(8):
            a = 2 * math.pi * k / 8
            rays.append((255, 170, 0, [int(512 + 150 * math.cos(a)), int(384 + 150 * math.sin(a)),
                                       int(512 + 230 * math.cos(a)), int(384 + 230 * math.sin(a))], 4, 1))
        return painting([(255, 214, 0, circle_points(512, 384, 70), 10, 103),
                         (255, 214, 0, circle_points(512, 384, 35, 12), 10, 103),
                         (255, 170, 0, circle_points(512, 384, 110), 4, 1)] + rays)

    def fish():
        return painting([(255, 140, 60, [300, 384, 420, 480, 600, 480, 700, 384, 600, 288, 420, 288, 300, 384], 4, 1),
                         (255, 140, 60, [700, 384, 800, 470, 800, 298, 700, 384], 4, 1),
                         (20, 20, 20, circle_points(420, 400, 14, 12), 3, 1),
                         (51, 154, 240, [100, 100, 300, 130, 500, 100, 700, 130, 900, 100], 6, 1)])

    def flower():
        petals = [(230, 73, 128, circle_points(int(512 + 90 * math.cos(2 * math.pi * k / 5)),
                                               int(500 + 90 * math.sin(2 * math.pi * k / 5)), 60, 16), 4, 1)
                  for k in range(5)]
        return painting([(64, 160, 43, [512, 420, 512, 100], 6, 1),
                         (64, 160, 43, [512, 220, 600, 280, 640, 240, 512, 220], 4, 1)] + petals +
                        [(252, 196, 25, circle_points(512, 500, 40, 16), 4, 1)])

    def cat():
        return painting([(0, 0, 0, circle_points(512, 360, 200), 3, 1),
                         (0, 0, 0, [340, 480, 360, 660, 450, 545], 3, 1),
                         (0, 0, 0, [684, 480, 664, 660, 574, 545], 3, 1),
                         (0, 0, 0, circle_points(440, 400, 24, 12), 3, 1),
                         (0, 0, 0, circle_points(584, 400, 24, 12), 3, 1),
                         (0, 0, 0, [492, 320, 512, 300, 532, 320], 3, 1),
                         (0, 0, 0, [380, 300, 250, 320], 2, 1), (0, 0, 0, [644, 300, 774, 320], 2, 1)])

    def tree():
        return painting([(0, 0, 0, [470, 100, 470, 330, 554, 330, 554, 100, 470, 100], 3, 1),
                         (0, 0, 0, circle_points(512, 480, 170), 3, 1),
                         (0, 0, 0, circle_points(450, 500, 20, 10), 2, 1),
                         (0, 0, 0, circle_points(580, 440, 20, 10), 2, 1)])

    def rainbow():
        bands = [(229, 57, 53), (251, 140, 0), (253, 216, 53), (67, 160, 71), (30, 136, 229), (142, 36, 170)]
        lines = []
        for k, (r, g, b) in enumerate(bands):
            radius = 330 - 28 * k
            pts = []
            for j in range(19):
                a = math.pi * j / 18
                pts += [int(512 - radius * math.cos(a)), int(150 + radius * math.sin(a))]
            lines.append((r, g, b, pts, 12, 104))
        return painting(lines)

    def car():
        return painting([(229, 57, 53, zigzag(270, 215, 760, 315), 10, 103),
                         (229, 57, 53, zigzag(400, 330, 650, 410), 10, 103),
                         (40, 40, 40, circle_points(360, 200, 50, 16), 6, 1),
                         (40, 40, 40, circle_points(680, 200, 50, 16), 6, 1),
                         (40, 40, 40, [250, 200, 250, 330, 380, 330, 440, 430, 620, 430, 680, 330, 780, 330,
                                       780, 200, 250, 200], 4, 1)])

    entries = [("drawing", "0", house), ("drawing", "0", sun), ("drawing", "0", fish), ("drawing", "0", flower),
               ("coloring", "0", cat), ("coloring", "0", tree), ("shared", "2", rainbow), ("shared", "2", car),
               ("shared", "2", flower), ("shared", "2", house)]
    out = []
    for k, (kind, owner, draw) in enumerate(entries):
        entry = {"id": str(first_id + k), "type": kind, "shared": "0", "updated": "2026-11-%02d 10:00:00" % (10 + k),
                 "data": draw()}
        if kind == "shared":
            entry.update({"type": "user_drawing", "user_id": owner, "shared": "2"})
        out.append(entry)
    return out


def main():
    counting = book_counting()
    add_built_in_demonstrations(counting)
    adding = book_adding_games()
    clocks = book_clocks_shapes()
    fractions = book_fractions()
    fractions["chapters"].append(fraction_pages_chapter())
    revision = book_revision(counting, clocks)
    books = {101: counting, 102: adding, 201: clocks, 202: fractions, 301: revision}
    for bid, doc in books.items():
        write_json(os.path.join(CONTENT, "books", "book_%d.json" % bid), doc)

    write_json(os.path.join(CONTENT, "syllabuses.json"), [
        {"id": "1", "name": "Numbers and counting", "icon": "syllabus_icon_xxb.png", "type": "school"},
        {"id": "2", "name": "Time, shapes and fractions", "icon": "syllabus_icon_xxb.png", "type": "school"},
        {"id": "3", "name": "Ms Lin's class", "icon": "syllabus_icon_jsb.png", "type": "user"},
    ])
    write_json(os.path.join(CONTENT, "books.json"), {
        "1": [{"book_id": "101", "book_name": counting["book_name"]},
              {"book_id": "102", "book_name": adding["book_name"]}],
        "2": [{"book_id": "201", "book_name": clocks["book_name"]},
              {"book_id": "202", "book_name": fractions["book_name"]}],
        "3": [{"book_id": "301", "book_name": revision["book_name"]}],
    })
    write_json(os.path.join(CONTENT, "classes.json"), [
        {"class_id": "1", "uid": "SUN2B", "name": "Class 2B Sunflowers"},
        {"class_id": "2", "uid": "MOON1A", "name": "Class 1A Moonbeams"},
    ] + startup_check_classes())
    write_json(os.path.join(CONTENT, "accounts.json"), [
        {"user_id": "1", "login_name": "mia", "password": "apple1", "key": "k-mia-0001", "type": "1",
         "firstname": "Mia", "lastname": "Wong", "nickname": "Mimi", "year": "2019", "avatar_id": "2",
         "parent_email": "wong.family@example.org", "parent_firstname": "Jade", "parent_lastname": "Wong",
         "parent_password": "parent1", "class_id": "1", "book_id": "101", "syllabus_id": "1", "coins": "40",
         "bronze": "3"},
        {"user_id": "2", "login_name": "leo", "password": "pear22", "key": "k-leo-0002", "type": "1",
         "firstname": "Leo", "lastname": "Garcia", "nickname": "Leo", "year": "2018", "avatar_id": "4",
         "parent_email": "garcia.home@example.org", "parent_firstname": "Ana", "parent_lastname": "Garcia",
         "parent_password": "parent2", "class_id": "1", "book_id": "201", "syllabus_id": "2", "coins": "0",
         "bronze": "0"},
        {"user_id": "3", "login_name": "sam", "password": "star33", "key": "k-sam-0003", "type": "1",
         "firstname": "Sam", "lastname": "Okafor", "nickname": "", "year": "2020", "avatar_id": "1",
         "parent_email": "okafor@example.org", "class_id": "", "book_id": "", "syllabus_id": "", "coins": "0"},
        {"user_id": "10", "login_name": "mslin", "password": "teach1", "key": "k-lin-0010", "type": "3",
         "firstname": "Mei", "lastname": "Lin", "email": "mei.lin@example.org", "class_id": "1",
         "book_id": "301", "syllabus_id": "3"},
    ] + startup_check_accounts())

    def linked(book, pid):
        return next(p for c in book["chapters"] for s in c["sections"] for p in s["practices"]
                    if p["practice_id"] == str(pid))

    write_json(os.path.join(CONTENT, "assignments.json"), [
        {"class_id": "1", "assignment_id": "501", "name": "Adding homework", "target": "Add within 10",
         "note": "Try your best!", "type": "homework", "updated": "2026-12-01 08:00:00", "time_limit": "0",
         "start_time": "2026-12-01 08:00:00", "end_time": "2030-12-31 18:00:00", "task_id": "601",
         "theme_id": "1", "action": "", "practices": [linked(counting, 10101), linked(counting, 10103)],
         "practices_link": []},
        {"class_id": "1", "assignment_id": "502", "name": "Clock quiz", "target": "Read the clock",
         "note": "Ten minutes.", "type": "test", "updated": "2026-12-02 09:30:00", "time_limit": "600",
         "start_time": "2026-12-02 09:30:00", "end_time": "2030-12-31 18:00:00", "task_id": "602",
         "theme_id": "5", "action": "", "practices": [linked(clocks, 20101)], "practices_link": []},
        {"class_id": "1", "assignment_id": "503", "name": "Last week's shapes", "target": "Shapes",
         "note": "", "type": "homework", "updated": "2026-11-20 08:00:00", "time_limit": "0",
         "start_time": "2026-11-20 08:00:00", "end_time": "2026-11-27 18:00:00", "task_id": "603",
         "theme_id": "2", "action": "", "practices": [linked(counting, 10107)], "practices_link": []},
        {"class_id": "1", "assignment_id": "500", "name": "Cancelled homework", "target": "", "note": "",
         "type": "homework", "updated": "2026-12-03 10:00:00", "time_limit": "0",
         "start_time": "2026-11-01 08:00:00", "end_time": "2030-12-31 18:00:00", "task_id": "600",
         "theme_id": "1", "action": "deleted", "practices": [], "practices_link": []},
        {"class_id": "1", "assignment_id": "504", "name": "Maths games", "target": "Play and count",
         "note": "Puzzle, memory cards, lotus leaves and the little shop.", "type": "homework",
         "updated": "2026-12-04 08:00:00", "time_limit": "0", "start_time": "2026-12-04 08:00:00",
         "end_time": "2030-12-31 18:00:00", "task_id": "604", "theme_id": "6", "action": "",
         "practices": [linked(clocks, 20109), quick_choice(), linked(clocks, 20110), linked(clocks, 20107),
                       linked(adding, 10203), linked(counting, 10102)],
         "practices_link": [linked(clocks, 20111)]},
        {"class_id": "1", "assignment_id": "505", "name": "Counting we checked together", "target": "Count to 10",
         "note": "Marked in class.", "type": "homework", "updated": "2026-12-03 12:00:00", "time_limit": "0",
         "start_time": "2026-12-03 08:00:00", "end_time": "2030-12-31 18:00:00", "task_id": "605",
         "theme_id": "1", "action": "", "submitted": "2", "practices": [linked(counting, 10105)],
         "practices_link": []},
        {"class_id": "2", "assignment_id": "511", "name": "Counting fun", "target": "Count to 10", "note": "",
         "type": "homework", "updated": "2026-12-01 08:00:00", "time_limit": "0",
         "start_time": "2026-12-01 08:00:00", "end_time": "2030-12-31 18:00:00", "task_id": "611",
         "theme_id": "1", "action": "", "practices": [linked(counting, 10105)], "practices_link": []},
    ] + startup_check_assignments(lambda pid: linked(counting, pid)))
    write_json(os.path.join(CONTENT, "startup.json"), startup_checks())

    courseware_page = practice(40101, "Meet the clock", "Hours and half hours", [
        {"content": json.dumps([
            {"sequence": "0", "type": "text", "left": 112, "top": 60, "width": "800", "height": "60", "z": "2",
             "value": "The short hand shows the hour.", "size": 36, "color": "#263238"},
            {"sequence": "0", "type": "image", "left": 412, "top": 200, "width": "200", "height": "200",
             "z": "1", "value": "1000031.png", "name": "clock"},
            {"sequence": "1", "type": "text", "left": 112, "top": 460, "width": "800", "height": "60", "z": "2",
             "value": "It is 3 o'clock.", "size": 36, "color": "#e65100"},
        ], separators=(",", ":")), "images": ""},
        {"content": json.dumps([
            {"sequence": "0", "type": "text", "left": 112, "top": 60, "width": "800", "height": "60", "z": "2",
             "value": "Tap the clock that shows half past 9.", "size": 36, "color": "#263238"},
            {"sequence": "0", "type": "image", "left": 212, "top": 220, "width": "180", "height": "180", "z": "1",
             "value": "1000033.png", "operation": "select", "data": "1"},
            {"sequence": "0", "type": "image", "left": 632, "top": 220, "width": "180", "height": "180", "z": "1",
             "value": "1000035.png", "operation": "select", "data": "0"},
        ], separators=(",", ":")), "images": ""},
    ], template=8, is_courseware="1")
    write_json(os.path.join(CONTENT, "courseware.json"), {
        "previous": "Today: telling the time.",
        "next": "Next lesson: halves and quarters.",
        # Book 101's class has notices of the 300 characters the program
        # keeps of one: each runs over its box on the classroom screen.
        "notices": {"101": {
            "previous": "Today: counting in two parts. First we count the apples in the basket together and write "
                        "every number on the board; then each of you counts the pictures on the worksheet alone and "
                        "checks it with a partner. If you finish early, colour the frame of the page or help a "
                        "friend who is counting. Well done!",
            "next": "Next lesson: counting to twenty with the bead frame. Please bring your counting book, two "
                    "pencils and the coloured beads we made last week. We meet in the hall at nine and go back to "
                    "the classroom after the break, where each group shows the others how far it counts without a "
                    "mistake. Parents welcome",
        }},
        # Classroom coursewares run in the dynamic template: lesson pages and
        # dynamic practices. 704 was withdrawn; deleting it touches nothing else.
        "tasks": [
            {"book_id": "301", "task_id": "701", "task_name": "Clock lesson", "target": "Read the clock",
             "icon": "", "updated": "2026-12-01 07:00:00", "action": "",
             "practices": [courseware_page, linked(fractions, 20212)], "practices_link": []},
            {"book_id": "301", "task_id": "703", "task_name": "Fraction lesson", "target": "Halves and quarters",
             "icon": "", "updated": "2026-11-28 07:00:00", "action": "",
             "practices": [linked(fractions, 20211)], "practices_link": [linked(fractions, 20201)]},
            {"book_id": "301", "task_id": "704", "task_name": "Old lesson", "target": "", "icon": "",
             "updated": "2026-11-29 07:00:00", "action": "deleted", "practices": [], "practices_link": []},
            {"book_id": "101", "task_id": "702", "task_name": "Counting lesson", "target": "Count to 10",
             "icon": "", "updated": "2026-12-02 07:00:00", "action": "",
             "practices": [linked(counting, 10108), courseware_page], "practices_link": []},
        ],
        "courseware": [
            {"assignment_id": "801", "name": "Clock lesson", "target": "Read the clock", "note": "Lesson 4",
             "updated": "2026-12-05 10:00:00", "action": "", "practices": [courseware_page],
             "practices_link": []},
            fraction_courseware(fractions, adding),
        ],
        # 901 comes twice: the later entry is the teacher's newer version and
        # replaces the first. 905 was deleted.
        "teacher_tasks": [
            {"task_id": "901", "task_name": "My fractions warm-up", "target": "Halves", "level": "1",
             "note": "5 minutes", "updated": "2026-12-04 16:00:00", "action": "",
             "practices": [linked(fractions, 20201)], "practices_link": []},
            {"task_id": "905", "task_name": "Scrapped plan", "target": "", "level": "1", "note": "",
             "updated": "2026-12-04 17:00:00", "action": "deleted", "practices": [], "practices_link": []},
            {"task_id": "901", "task_name": "Fractions warm-up and a game", "target": "Halves, then shop",
             "level": "2", "note": "10 minutes", "updated": "2026-12-04 18:00:00", "action": "",
             "practices": [linked(fractions, 20201), linked(adding, 10203)], "practices_link": []},
        ],
        "favorites": [
            {"task_id": "902", "task_name": "Shop game", "target": "Change", "level": "2", "note": "",
             "updated": "2026-12-03 12:00:00", "action": "", "practices": [linked(adding, 10203)],
             "practices_link": []},
            {"task_id": "903", "task_name": "Clocks and a cat", "target": "Read the clock", "level": "1",
             "note": "A favourite of the class", "updated": "2026-12-02 12:00:00", "action": "",
             "practices": [linked(clocks, 20101), linked(adding, 10205)], "practices_link": []},
        ],
    })

    write_json(os.path.join(CONTENT, "demos.json"), [
        {"question_id": "1010101", "created": "2026-11-30 10:00:00",
         "demo": demo_document("three and four", [(5, [300, 400, 340, 400, 380, 400]),
                                                  (2, [300, 300, 420, 300])])},
        {"question_id": "2010101", "created": "2026-11-30 10:05:00",
         "demo": demo_document("hour hand", [(3, [683, 400, 683, 520])])},
    ])

    write_json(os.path.join(CONTENT, "drawings.json"), [
        {"id": "1", "type": "drawing", "shared": "0", "updated": "2026-11-01 09:00:00",
         "data": painting([(255, 200, 0, circle_points(512, 420, 120), 4, 1),
                           (255, 140, 0, [512, 560, 512, 700], 3, 1)])},
        {"id": "2", "type": "drawing", "shared": "0", "updated": "2026-11-01 09:00:00",
         "data": painting([(30, 136, 229, [300, 300, 724, 300, 724, 600, 300, 600, 300, 300], 4, 1)])},
        {"id": "3", "type": "coloring", "shared": "0", "updated": "2026-11-02 09:00:00",
         "data": painting([(0, 0, 0, circle_points(512, 384, 200), 2, 1),
                           (0, 0, 0, circle_points(440, 440, 24), 2, 1),
                           (0, 0, 0, circle_points(584, 440, 24), 2, 1)])},
        {"id": "4", "type": "user_drawing", "user_id": "1", "shared": "2", "updated": "2026-11-05 15:00:00",
         "data": painting([(229, 57, 53, circle_points(400, 400, 80), 6, 101),
                           (67, 160, 71, [400, 320, 400, 200], 4, 1)])},
    ] + gallery_paintings(5))

    for name, body in PICTURES.items():
        svg(name, body)


# ---- start-up checks: pupils whose sign-in check meets each dialog ----------------------

def quick_choice():
    """A one-question practice that only the "Maths games" homework brings."""
    return practice(50401, "Quick choice", "Bigger or smaller", [
        {"text": "Which number is bigger?", "content": "4|9", "answer": "2"},
    ], template=3, style_id=3)


def startup_check_accounts():
    """Pupils for the start-up check after sign-in: nova hears of a new
    version, olga's build is too old, ben's teacher assigned another book, ivy's
    book has a newer version on the server, zoe's class has homework that
    exercises every storing rule."""
    def pupil(uid, name, password, first, book, syllabus, class_id=""):
        return {"user_id": uid, "login_name": name, "password": password, "key": "k-%s-00%s" % (name, uid),
                "type": "1", "firstname": first, "lastname": "Test", "nickname": "", "year": "2019",
                "avatar_id": "3", "parent_email": "%s.home@example.org" % name, "class_id": class_id,
                "book_id": book, "syllabus_id": syllabus, "coins": "0"}
    return [
        pupil("21", "nova", "nova21", "Nova", "101", "1"),
        pupil("22", "olga", "olga22", "Olga", "101", "1"),
        pupil("23", "ben", "ben23", "Ben", "101", "1"),
        pupil("24", "ivy", "ivy24", "Ivy", "201", "2"),
        pupil("25", "zoe", "zoe25", "Zoe", "101", "1", class_id="3"),
    ]


def startup_check_classes():
    return [{"class_id": "3", "uid": "STAR3C", "name": "Class 3C Stars"}]


def startup_checks():
    """What "/user_autologin" reports for these pupils instead of their own
    values. "newer_book_version" is reported once per run of the service."""
    return {
        "21": {"app_version": "125", "min_app_version": "100"},
        "22": {"app_version": "125", "min_app_version": "121"},
        "23": {"assigned_book_id": "201"},
        "24": {"newer_book_version": "1.9"},
    }


def startup_check_assignments(practice_of):
    """Class 3's homework: open work with practices and linked practices (and
    an apostrophe and quotes in its name), work the teacher marked as done,
    work whose end has passed, work without an end, a cancelled one, and two
    broken entries (an id that is no number, a practice whose id is a path)
    that the program must pass over."""
    def item(aid, name, updated, end, practices=(), links=(), action="", **extra):
        a = {"class_id": "3", "assignment_id": aid, "name": name, "target": "Practise at home",
             "note": "Ask a grown-up to check.", "type": "homework", "updated": updated, "time_limit": "0",
             "start_time": "2026-12-01 08:00:00", "end_time": end, "task_id": "7" + aid[1:], "theme_id": "1",
             "action": action, "practices": list(practices), "practices_link": list(links)}
        a.update(extra)
        return a
    broken_practice = dict(practice_of(10103))
    broken_practice["practice_id"] = "../10103"
    return [
        item("521", "Zoe's \"big\" sums", "2026-12-06 08:00:00", "2030-12-31 18:00:00",
             [practice_of(10101)], [practice_of(10103)]),
        item("522", "Counting we checked together", "2026-12-06 09:00:00", "2030-12-31 18:00:00",
             [practice_of(10105)], submitted="2"),
        item("523", "Last month's counting", "2026-11-02 08:00:00", "2026-11-09 18:00:00",
             [practice_of(10107)]),
        item("524", "Homework without an end", "2026-12-06 10:00:00", "", [practice_of(10108)]),
        item("525", "Cancelled counting", "2026-12-06 11:00:00", "2030-12-31 18:00:00", action="deleted"),
        item("52x", "An id that is no number", "2026-12-06 12:00:00", "2030-12-31 18:00:00",
             [practice_of(10101)]),
        item("526", "Homework with a broken practice", "2026-12-05 12:00:00", "2030-12-31 18:00:00",
             [broken_practice, practice_of(10103)]),
    ]


if __name__ == "__main__":
    main()
