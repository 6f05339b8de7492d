#!/usr/bin/env python3
"""Writes the SVG sources of the start-up check's dialogs (the assigned-book
buttons and the homework reminder) into this folder, in the start screens'
colours and font. render.sh turns them into PNGs in resource/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "font-family='WenQuanYi Micro Hei' font-weight='bold'"
INK = "#3b2f5c"
CREAM = "#fff6e0"


def write(name, width, height, body):
    svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{width}' height='{height}' "
           f"viewBox='0 0 {width} {height}'>\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


def text(x, y, s, size, fill="white"):
    return f"<text x='{x}' y='{y}' {FONT} font-size='{size}' fill='{fill}' text-anchor='middle'>{s}</text>"


def book_icon(x, y, colour, dy):
    """A small open book, drawn at (x, y) on the button."""
    return (f"<g transform='translate({x},{y + dy})'>"
            f"<path d='M0 4 Q12 -2 24 4 L24 30 Q12 24 0 30 Z' fill='white'/>"
            f"<path d='M24 4 Q36 -2 48 4 L48 30 Q36 24 24 30 Z' fill='#f3f3f3'/>"
            f"<path d='M24 4 L24 30' stroke='{colour}' stroke-width='2'/>"
            f"<path d='M6 12 L18 10 M6 18 L18 16 M30 10 L42 12 M30 16 L42 18' stroke='{colour}' "
            f"stroke-width='2' stroke-linecap='round'/></g>")


def button(name, label, colour, dark, pressed, icon_colour, w=240, h=76):
    """A raised rounded button with a book and its caption; the pressed look
    sits lower and darker."""
    dy = 4 if pressed else 0
    top = dark if pressed else colour
    body = (f"<rect x='3' y='7' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{dark}'/>"
            f"<rect x='3' y='{3+dy}' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{top}' "
            f"stroke='white' stroke-width='3'/>"
            f"<rect x='24' y='{8+dy}' width='{w-48}' height='{(h-10)//4}' rx='8' fill='white' opacity='0.3'/>"
            + book_icon(16, 18, icon_colour, dy)
            + text(w / 2 + 26, (h - 10) / 2 + 9 + dy, label, 22))
    write(name, w, h, body)


def reminder_board():
    """The reminder's board: a cream card with a clipboard of homework on the
    left (the text stands at 60 % of the width, the button at 40 % height)."""
    w, h = 600, 360
    ticks = "".join(
        f"<rect x='54' y='{130 + i * 40}' width='20' height='20' rx='5' fill='white' stroke='#7e57c2' stroke-width='3'/>"
        f"<rect x='82' y='{135 + i * 40}' width='{56 - i * 10}' height='10' rx='5' fill='#b39ddb'/>"
        for i in range(3))
    body = (f"<rect x='6' y='12' width='{w-12}' height='{h-16}' rx='40' fill='#c9b27a'/>"
            f"<rect x='6' y='4' width='{w-12}' height='{h-16}' rx='40' fill='{CREAM}' stroke='#f5a742' stroke-width='6'/>"
            # the clipboard, kept left of the button that stands in the middle
            "<rect x='34' y='96' width='124' height='172' rx='14' fill='#8d6e63'/>"
            "<rect x='44' y='114' width='104' height='144' rx='8' fill='white'/>"
            "<rect x='70' y='84' width='52' height='26' rx='10' fill='#ffca28' stroke='#8d6e63' stroke-width='4'/>"
            + ticks +
            # a little star
            "<path d='M540 60 l8 16 18 3 -13 12 3 18 -16 -9 -16 9 3 -18 -13 -12 18 -3 z' fill='#ffca28'/>")
    write("TaskRemind_BG", w, h, body)


def open_task_button(name, pressed):
    w, h = 240, 76
    dy = 4 if pressed else 0
    colour, dark = "#43a047", "#2e7d32"
    top = dark if pressed else colour
    body = (f"<rect x='3' y='7' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{dark}'/>"
            f"<rect x='3' y='{3+dy}' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{top}' "
            f"stroke='white' stroke-width='3'/>"
            f"<rect x='24' y='{8+dy}' width='{w-48}' height='{(h-10)//4}' rx='8' fill='white' opacity='0.3'/>"
            + text(w / 2 - 14, (h - 10) / 2 + 12 + dy, "去做作业", 28)
            + f"<path d='M{w-58} {24+dy} L{w-38} {36+dy} L{w-58} {48+dy}' stroke='white' stroke-width='6' "
              f"fill='none' stroke-linecap='round' stroke-linejoin='round'/>")
    write(name, w, h, body)


def main():
    button("Check_current_book_bt", "用现在的课本", "#42a5f5", "#1e88e5", False, "#1e88e5")
    button("Check_current_book_bt_sel", "用现在的课本", "#42a5f5", "#1e88e5", True, "#1565c0")
    button("Check_assign_book_bt", "换老师的课本", "#ff9800", "#ef6c00", False, "#ef6c00")
    button("Check_assign_book_bt_sel", "换老师的课本", "#ff9800", "#ef6c00", True, "#e65100")
    reminder_board()
    open_task_button("TaskRemind_opentaskN", False)
    open_task_button("TaskRemind_opentaskS", True)


if __name__ == "__main__":
    main()
