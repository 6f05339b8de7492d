#!/usr/bin/env python3
"""Writes the SVG sources of the pupil's homework screens (the assignment
list with its tabs and rows, and the practice list of one assignment) into
this folder, in the start screens' font and colours, so that they sit with
the homework reminder. tools/art/render.sh turns them into PNGs in resource/."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "accounts"))
import make_art as family  # noqa: E402

family.HERE = HERE  # the family's writers put their files here
FONT, INK, CREAM = family.FONT, family.INK, family.CREAM
ORANGE, ORANGE_DARK = "#f5a742", "#c47a12"
GREEN, GREEN_DARK = "#43a047", "#2e7d32"

PANEL_W = 900  # the list's panel; tabs stand left of it, rows inside it


write = family.write


def text(x, y, s, size, fill="white", anchor="middle", extra=""):
    return family.text(x, y, s, size, fill, anchor, extra)


def panel():
    """Notebook paper the full height of the screen, with its red margin; the
    rows scroll on it."""
    w, h = PANEL_W, 768
    body = (f"<rect x='0' y='0' width='{w}' height='{h}' fill='#c9b27a'/>"
            f"<rect x='8' y='0' width='{w-16}' height='{h}' fill='{CREAM}'/>"
            f"<path d='M96 0 V{h}' stroke='#ffb3a7' stroke-width='3'/>")
    write("TaskSelect_BG", w, h, body)


def title():
    w, h = PANEL_W, 76
    body = (f"<rect x='0' y='0' width='{w}' height='{h}' fill='#c9b27a'/>"
            f"<rect x='8' y='0' width='{w-16}' height='{h-8}' rx='0' fill='{ORANGE}'/>"
            f"<rect x='8' y='{h-14}' width='{w-16}' height='6' fill='{ORANGE_DARK}'/>"
            # a clipboard beside the title
            f"<g transform='translate({w/2-150} 10)'><rect width='40' height='50' rx='6' fill='#8d6e63'/>"
            "<rect x='5' y='8' width='30' height='38' rx='3' fill='white'/>"
            "<rect x='12' y='2' width='16' height='9' rx='3' fill='#ffca28'/>"
            "<path d='M10 22 h20 M10 30 h20 M10 38 h14' stroke='#b39ddb' stroke-width='3'/></g>"
            + text(w / 2 + 20, 49, "我的作业", 36))
    write("TaskSelect_title", w, h, body)


def bottom():
    w, h = PANEL_W, 44
    body = (f"<rect x='0' y='0' width='{w}' height='{h}' fill='#c9b27a'/>"
            f"<rect x='8' y='8' width='{w-16}' height='{h-8}' fill='{ORANGE}'/>"
            f"<rect x='8' y='8' width='{w-16}' height='6' fill='{ORANGE_DARK}'/>"
            + "".join(f"<circle cx='{x}' cy='28' r='5' fill='white' opacity='0.6'/>" for x in range(60, w - 40, 60)))
    write("TaskSelect_bottom", w, h, body)


def tab(name, label, colour, dark, selected):
    """A bookmark tab sticking out left of the panel; the chosen one is bright
    and reaches further right, into the panel's edge."""
    w, h = 150, 110
    fill = colour if selected else "#e9dfc7"
    ink = "white" if selected else "#8a7d62"
    edge = dark if selected else "#c9b27a"
    body = (f"<path d='M{w} 6 H24 Q4 6 4 26 V{h-26} Q4 {h-6} 24 {h-6} H{w} Z' fill='{edge}'/>"
            f"<path d='M{w} 2 H22 Q2 2 2 22 V{h-30} Q2 {h-10} 22 {h-10} H{w} Z' fill='{fill}'/>"
            + text(w / 2 + 6, h / 2 + 8, label, 30, ink))
    write(name, w, h, body)


def kind_icons():
    # practice homework: a notebook and a pencil
    write("TaskSelect_practice", 72, 72,
          "<rect x='10' y='8' width='46' height='58' rx='6' fill='#42a5f5'/>"
          "<rect x='16' y='14' width='34' height='46' rx='3' fill='white'/>"
          "<path d='M22 26 h22 M22 36 h22 M22 46 h14' stroke='#90caf9' stroke-width='4' stroke-linecap='round'/>"
          "<g transform='rotate(40 54 40)'><rect x='48' y='14' width='12' height='44' rx='2' fill='#ffca28'/>"
          "<path d='M48 58 L54 68 L60 58 Z' fill='#f3d5a5'/><rect x='48' y='10' width='12' height='8' fill='#ef5350'/></g>")
    # a test: a stopwatch
    write("TaskSelect_test", 72, 72,
          "<rect x='30' y='2' width='12' height='10' rx='3' fill='#8d6e63'/>"
          "<circle cx='36' cy='40' r='28' fill='#ef5350'/><circle cx='36' cy='40' r='21' fill='white'/>"
          "<path d='M36 40 V24 M36 40 L47 46' stroke='#3b2f5c' stroke-width='4' stroke-linecap='round'/>"
          "<circle cx='36' cy='40' r='3' fill='#3b2f5c'/>")


def done_stamp():
    """A round rubber stamp, tilted, half see-through so the row shows under it."""
    w = h = 130
    body = ("<g transform='rotate(-14 65 65)' opacity='0.75'>"
            "<circle cx='65' cy='65' r='58' fill='none' stroke='#e53935' stroke-width='6'/>"
            "<circle cx='65' cy='65' r='46' fill='none' stroke='#e53935' stroke-width='3'/>"
            + text(65, 77, "已完成", 30, "#e53935") +
            "<path d='M22 65 l-4 -4 M108 65 l4 -4' stroke='#e53935' stroke-width='3'/></g>")
    write("TaskSelect_done", w, h, body)


def start_button(name, pressed):
    """The family's raised button, green, with an arrow after "start"."""
    w, h = 170, 64
    arrow = (f"<path d='M{w-50} DY L{w-34} DY L{w-50} DY' stroke='white' stroke-width='6' fill='none' "
             "stroke-linecap='round' stroke-linejoin='round'/>")
    dy = 4 if pressed else 0
    arrow = arrow.replace("DY", "{}", 3).format(20 + dy, 30 + dy, 40 + dy)
    family.button(name, w, h, "开始", GREEN, GREEN_DARK, pressed, 28, arrow, -12)


def row_line():
    w = PANEL_W - 80
    write("TaskSelect_line", w, 6,
          f"<path d='M3 3 H{w-3}' stroke='#d9c08a' stroke-width='4' stroke-dasharray='14 10' stroke-linecap='round'/>")


def practice_list():
    w, h = 1366, 768
    dots = "".join(f"<circle cx='{x}' cy='{y}' r='4' fill='#ffe0a3'/>"
                   for x in range(40, w, 80) for y in range(140, h, 80))
    write("TaskPractice_BG", w, h, f"<rect width='{w}' height='{h}' fill='{CREAM}'/>" + dots)
    bar_h = 96
    write("TaskPractice_topbar", w, bar_h,
          f"<rect width='{w}' height='{bar_h}' fill='{ORANGE}'/>"
          f"<rect y='{bar_h-8}' width='{w}' height='8' fill='{ORANGE_DARK}'/>"
          + text(w / 2, 62, "作业练习", 40))
    lw = 1100
    write("TaskPractice_line", lw, 6,
          f"<path d='M3 3 H{lw-3}' stroke='#e2c98f' stroke-width='4' stroke-linecap='round'/>")
    # the done marks of a practice: a green tick, or an empty ring still to fill
    write("TaskSelect_taskDone", 64, 64,
          f"<circle cx='32' cy='32' r='28' fill='{GREEN}' stroke='white' stroke-width='4'/>"
          "<path d='M19 33 L28 42 L46 23' stroke='white' stroke-width='7' fill='none' stroke-linecap='round' "
          "stroke-linejoin='round'/>")
    write("TaskSelect_taskUndone", 64, 64,
          "<circle cx='32' cy='32' r='26' fill='white' stroke='#c9b27a' stroke-width='6' stroke-dasharray='10 6'/>")


def main():
    panel()
    title()
    bottom()
    for selected, suffix in ((False, "N"), (True, "S")):
        tab("TaskSelect_undone" + suffix, "未完成", ORANGE, ORANGE_DARK, selected)
        tab("TaskSelect_done" + suffix, "已完成", GREEN, GREEN_DARK, selected)
        tab("TaskSelect_all" + suffix, "全部", "#42a5f5", "#1e88e5", selected)
    kind_icons()
    done_stamp()
    start_button("TaskSelect_starttaskN", False)
    start_button("TaskSelect_starttaskS", True)
    row_line()
    practice_list()


if __name__ == "__main__":
    main()
