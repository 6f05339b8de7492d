#!/usr/bin/env python3
"""Writes the SVG sources of the courseware lists (the classroom strip of
cards, the lists of staying, own and collected coursewares) and of a
courseware's practice tabs into this folder, in the start screens' family
of shapes and colours. tools/art/render.sh turns them into PNGs."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "accounts"))
import make_art as family  # noqa: E402

family.HERE = HERE
write, text, button, INK, CREAM = family.write, family.text, family.button, family.INK, family.CREAM
W, H = 1366, 768


def loading_dots():
    """Twelve dots fading round a ring; the list turns it in steps of 30 degrees."""
    dots = "".join(
        f"<circle cx='{40 + 28 * math.sin(math.radians(a * 30)):.1f}' cy='{40 - 28 * math.cos(math.radians(a * 30)):.1f}' "
        f"r='6' fill='#3aa0ef' opacity='{0.15 + 0.85 * a / 11:.2f}'/>" for a in range(12))
    write("pub_loading_dots", 80, 80, dots)


def classroom():
    # A classroom wall with a long blackboard where the cards slide.
    body = ("<rect width='1366' height='768' fill='#fdf1d6'/>"
            "<rect y='640' width='1366' height='128' fill='#e2b983'/>"
            "<path d='M0 640 H1366' stroke='#c08f57' stroke-width='8'/>"
            "<rect x='40' y='150' width='1286' height='470' rx='22' fill='#8a5a2b'/>"
            "<rect x='56' y='166' width='1254' height='438' rx='14' fill='#2f6b4f'/>"
            "<g opacity='0.12' fill='white'>"
            + "".join(text(x, y, s, 60, "white") for x, y, s in
                      [(140, 250, "1+1"), (1230, 260, "5"), (180, 580, "△"), (1200, 570, "½")]) + "</g>")
    write("syn_classroom_bg", W, H, body)
    # The next lesson's notice sits on this note in the top right corner: its
    # frame holds the notice's box, 420 x 90 points whose top left corner is
    # 430 points left of the screen's right edge and 0.07 of its height down
    # (the note ends on the blackboard's top edge).
    write("syn_classroom_bar", 460, 152,
          "<rect x='6' y='10' width='448' height='140' rx='22' fill='#c9b27a'/>"
          f"<rect x='6' y='4' width='448' height='142' rx='22' fill='{CREAM}' stroke='#f5a742' stroke-width='6'/>"
          "<circle cx='30' cy='24' r='9' fill='#ff6b6b'/>")
    # Today's notice sits on this board in the bottom left corner.
    write("syn_classroom_detail", 990, 130,
          "<rect x='6' y='10' width='978' height='114' rx='24' fill='#c9b27a'/>"
          f"<rect x='6' y='4' width='978' height='114' rx='24' fill='{CREAM}' stroke='#34c46f' stroke-width='6'/>"
          "<g transform='translate(40 24)'><rect width='120' height='74' rx='12' fill='#34c46f'/>"
          + text(60, 50, "今天", 30, "white") + "</g>")
    # A courseware card: the icon in the window, the name on the strip below.
    # The card leaves room at its sides so that neighbours 1.1 widths apart
    # stand clear of each other; the name is written at 0.076 of its height.
    write("syn_classroom_bg_icon", 300, 380,
          "<rect x='18' y='14' width='264' height='362' rx='30' fill='#1f6fae'/>"
          "<rect x='18' y='6' width='264' height='362' rx='30' fill='#3aa0ef' stroke='white' stroke-width='6'/>"
          "<rect x='34' y='24' width='232' height='284' rx='22' fill='white'/>"
          "<g opacity='0.25'><rect x='84' y='112' width='132' height='110' rx='10' fill='#3aa0ef'/>"
          "<path d='M102 142 h96 M102 168 h96 M102 194 h60' stroke='white' stroke-width='10' "
          "stroke-linecap='round'/></g>"
          "<rect x='30' y='322' width='240' height='46' rx='18' fill='white' opacity='0.9'/>")


def lists():
    def top_bar(name, title, colour, dark):
        write(name, W, 72,
              f"<rect width='{W}' height='72' fill='{dark}'/><rect width='{W}' height='66' fill='{colour}'/>"
              + text(W / 2, 46, title, 34, "white"))
    top_bar("teacher_bar_staying", "待上课件", "#f5a742", "#c47a12")
    top_bar("courseware_top_bar", "我的课件", "#f5a742", "#c47a12")
    top_bar("teacher_bar_courseware", "我的课件", "#34c46f", "#1f8a4c")
    top_bar("teacher_bar_collection", "收藏课件", "#ff7aa2", "#c94a72")
    write("teacher_sp_bottom_bar", W, 36, f"<rect width='{W}' height='36' fill='#e2b983'/>"
          f"<rect width='{W}' height='6' fill='#c08f57'/>")
    # The paper the rows are written on.
    write("teacher_bg_courseware", 1160, 700,
          "<rect x='6' y='12' width='1148' height='684' rx='30' fill='#c9b27a'/>"
          f"<rect x='6' y='4' width='1148' height='684' rx='30' fill='{CREAM}' stroke='#c9b27a' stroke-width='4'/>")
    write("teacher_line_hor", 1100, 4, "<rect width='1100' height='4' rx='2' fill='#e2cfa3'/>")
    write("teacher_line_ver", 4, 560, "<rect width='4' height='560' rx='2' fill='#e2cfa3'/>")
    play = "<path d='M30 {y1} l18 12 l-18 12 z' fill='white'/>"
    for pressed, suffix in ((False, ""), (True, "_sel")):
        dy = 4 if pressed else 0
        button("teacher_stay_bt_start" + suffix, 170, 76, "开始", "#34c46f", "#1f8a4c", pressed, 30,
               play.format(y1=21 + dy), 14)


def practice_tabs():
    write("syn_practice_bg", W, H,
          "<rect width='1366' height='768' fill='#fdf1d6'/>"
          "<g fill='#f7e3b8'>" + "".join(f"<circle cx='{x}' cy='{y}' r='10'/>"
                                         for x in range(60, 1366, 160) for y in range(200, 768, 140)) + "</g>")
    # The title is written at 0.93 H, inside the pill; the first tab starts below the bar.
    write("syn_practice_bar", W, 108,
          f"<rect width='{W}' height='108' fill='#2f8f6b'/><rect width='{W}' height='100' fill='#34c46f'/>"
          f"<rect x='{W/2-360}' y='16' width='720' height='76' rx='38' fill='white' opacity='0.9'/>")
    write("syn_practice_tab", 820, 110,
          "<rect x='4' y='10' width='812' height='96' rx='24' fill='#c9b27a'/>"
          "<rect x='4' y='4' width='812' height='96' rx='24' fill='white' stroke='#3aa0ef' stroke-width='5'/>"
          "<circle cx='66' cy='52' r='34' fill='#ffd166'/>"
          "<path d='M760 32 l22 20 l-22 20' stroke='#3aa0ef' stroke-width='8' fill='none' "
          "stroke-linecap='round' stroke-linejoin='round'/>")


if __name__ == "__main__":
    loading_dots()
    classroom()
    lists()
    practice_tabs()
