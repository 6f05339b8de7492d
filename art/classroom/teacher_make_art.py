#!/usr/bin/env python3
"""Writes the SVG sources of the teacher's sign-in and home screens into this
folder. They share the shapes and colours of the start screens (the
accounts family), so the teacher edition looks like the same program.
Run from anywhere; tools/art/render.sh turns the SVGs into PNGs in resource/."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "accounts"))
import make_art as family  # noqa: E402

family.HERE = HERE  # the family's writers put their files here
write, text, button, INK, CREAM = family.write, family.text, family.button, family.INK, family.CREAM


def sign_in():
    w, h = 720, 520
    write("teacher_login_bg", w, h,
          f"<rect x='8' y='14' width='{w-16}' height='{h-20}' rx='40' fill='#c9b27a'/>"
          f"<rect x='8' y='6' width='{w-16}' height='{h-20}' rx='40' fill='{CREAM}' stroke='#2f8f6b' stroke-width='8'/>"
          f"<rect x='{w/2-170}' y='24' width='340' height='64' rx='32' fill='#2f8f6b'/>"
          + text(w / 2, 68, "老师登录", 34, "white"))
    # The white inside of a box; the box's frame is drawn around it.
    write("textfield_bg", 60, 50, "<rect x='2' y='2' width='56' height='46' rx='12' fill='white'/>")


def book_icon(colour):
    return (f"<g transform='translate(55 40)'><rect x='0' y='10' width='100' height='110' rx='8' fill='{colour}'/>"
            "<rect x='10' y='0' width='90' height='110' rx='8' fill='white' stroke='#3b2f5c' stroke-width='4'/>"
            "<path d='M25 30 h60 M25 50 h60 M25 70 h40' stroke='#c9b27a' stroke-width='6' stroke-linecap='round'/></g>")


def board_icon(colour, inner):
    return (f"<g transform='translate(45 40)'><rect x='0' y='0' width='120' height='100' rx='10' fill='#2f6b4f' "
            f"stroke='{colour}' stroke-width='8'/>{inner}</g>")


def card(name, label, colour, dark, icon):
    w, h = 210, 250
    write(name, w, h,
          f"<rect x='6' y='14' width='{w-12}' height='{h-18}' rx='28' fill='{dark}'/>"
          f"<rect x='6' y='6' width='{w-12}' height='{h-18}' rx='28' fill='{colour}' stroke='white' stroke-width='5'/>"
          f"<rect x='24' y='24' width='{w-48}' height='140' rx='20' fill='white' opacity='0.85'/>"
          + icon + text(w / 2, 212, label, 30, "white"))


def home():
    chalk = "opacity='0.9'"
    body = ("<rect width='1366' height='768' fill='#fdf1d6'/>"
            "<rect y='600' width='1366' height='168' fill='#e2b983'/>"
            "<path d='M0 600 H1366' stroke='#c08f57' stroke-width='8'/>"
            "<g fill='#d9a86e' opacity='0.5'><rect x='0' y='640' width='1366' height='6'/>"
            "<rect x='0' y='700' width='1366' height='6'/></g>"
            # the blackboard in the top left, away from the buttons on the right
            "<rect x='60' y='36' width='520' height='150' rx='14' fill='#8a5a2b'/>"
            "<rect x='74' y='50' width='492' height='122' rx='8' fill='#2f6b4f'/>"
            + text(320, 128, "3 + 4 = 7", 54, "white", extra=chalk)
            + "<g fill='#ffd166'><circle cx='1300' cy='720' r='16'/><circle cx='70' cy='720' r='16'/></g>"
            + "<g opacity='0.35'>" + "".join(text(x, y, s, 70, c) for x, y, s, c in
                                             [(160, 560, "1", "#ff7aa2"), (1220, 560, "2", "#8c7ad9")]) + "</g>")
    write("teacher_main_bg", 1366, 768, body)

    card("teacher_bt_syllabusbook", "课本", "#3aa0ef", "#1f6fae", book_icon("#ffd166"))
    card("teacher_bt_stayingcourseware", "待上课件", "#f5a742", "#c47a12",
         board_icon("#ffd166", text(60, 62, "1 2 3", 30, "white")))
    card("teacher_bt_mycourseware", "我的课件", "#34c46f", "#1f8a4c",
         board_icon("#b8f0c8", text(60, 64, "★", 44, "#ffd166")))
    card("teacher_bt_collection", "收藏课件", "#ff7aa2", "#c94a72",
         board_icon("#ffc2d4", text(60, 66, "♥", 46, "#ff7aa2")))

    for pressed, suffix in ((False, ""), (True, "_sel")):
        button("teahcer_syncclass_bt" + suffix, 360, 100, "班级课件", "#8c7ad9", "#5d4aa8", pressed, 38)
    for pressed, suffix in ((False, ""), (True, "_selected")):
        button("teacher_bt_logout" + suffix, 170, 76, "退出登录", "#ff6b6b", "#c94a4a", pressed, 26)
        button("teacher_bt_exit" + suffix, 170, 76, "关闭程序", "#9a8f7a", "#6e6555", pressed, 26)
    for pressed, suffix in ((False, "N"), (True, "S")):
        button("teacher_help_open_" + suffix, 150, 76, "帮助", "#3aa0ef", "#1f6fae", pressed, 28)
    # The class toggle: no class yet (tap to start one) and a class running.
    button("teacher_bt_class_close", 170, 76, "开始上课", "#34c46f", "#1f8a4c", False, 26)
    dot = "<circle cx='26' cy='DY' r='9' fill='#ff6b6b' stroke='white' stroke-width='3'/>"
    button("teacher_bt_class_open", 170, 76, "上课中", "#f5a742", "#c47a12", True, 26,
           dot.replace("cy='DY'", "cy='38'"), 12)


if __name__ == "__main__":
    sign_in()
    home()
