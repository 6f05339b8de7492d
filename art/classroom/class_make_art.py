#!/usr/bin/env python3
"""Writes the SVG sources of the live class screens into this folder: the
pupil's search and waiting screens, the teacher's class picker, gathering
screen and live results, and the settings' class-mode button. They share the
shapes and colours of the start screens and the teacher's home.
Run from anywhere; tools/art/render.sh turns the SVGs into PNGs in resource/."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "accounts"))
import make_art as family  # noqa: E402

family.HERE = HERE  # the family's writers put their files here
write, text, button, INK, CREAM = family.write, family.text, family.button, family.INK, family.CREAM
W, H = 1366, 768


def classroom_wall(extra=""):
    """A bright classroom: wall, window light, floor and a blackboard rail."""
    return ("<defs><linearGradient id='wall' x1='0' y1='0' x2='0' y2='1'>"
            "<stop offset='0' stop-color='#dff1ff'/><stop offset='1' stop-color='#f6fbff'/></linearGradient></defs>"
            f"<rect width='{W}' height='{H}' fill='url(#wall)'/>"
            f"<rect y='640' width='{W}' height='128' fill='#f3d9a6'/>"
            f"<path d='M0 640 H{W}' stroke='#d9b77a' stroke-width='8'/>"
            "<g fill='#ffffff' opacity='0.6'><rect x='70' y='70' width='170' height='220' rx='14'/>"
            "<rect x='1126' y='70' width='170' height='220' rx='14'/></g>"
            "<g stroke='#bfe0f5' stroke-width='6'><path d='M155 70 V290 M70 180 H240'/>"
            "<path d='M1211 70 V290 M1126 180 H1296'/></g>"
            "<g opacity='0.35'>" + "".join(text(x, y, s, 64, c) for x, y, s, c in
                                          [(160, 560, "+", "#ff7aa2"), (1210, 560, "=", "#8c7ad9"),
                                           (300, 420, "3", "#3aa0ef"), (1070, 420, "5", "#f5a742")]) + "</g>"
            + extra)


def pupil_screens():
    write("teacher_connect_bg", W, H, classroom_wall())
    # The search: a magnifier with a shine.
    write("classmode_search", 130, 130,
          "<circle cx='54' cy='54' r='40' fill='#e8f6ff' stroke='#f5a742' stroke-width='12'/>"
          "<path d='M34 44 Q40 30 56 28' stroke='white' stroke-width='8' fill='none' stroke-linecap='round'/>"
          "<path d='M84 84 L118 118' stroke='#8a5a2b' stroke-width='18' stroke-linecap='round'/>")
    for pressed, suffix in ((False, "N"), (True, "S")):
        button("teacher_resolving_exit_" + suffix, 150, 70, "退出", "#ff6b6b", "#c94a4a", pressed, 28)
    # Waiting: the classroom with the blackboard telling the pupil to wait;
    # the dots walk under the board's words.
    write("classmode_bg", W, H, classroom_wall())
    board_w, board_h = 760, 420
    write("classmode_bg_waiting", board_w, board_h,
          f"<rect x='0' y='10' width='{board_w}' height='{board_h-10}' rx='24' fill='#8a5a2b'/>"
          f"<rect x='18' y='26' width='{board_w-36}' height='{board_h-60}' rx='14' fill='#2f6b4f'/>"
          f"<rect x='90' y='{board_h-26}' width='{board_w-180}' height='16' rx='8' fill='#c08f57'/>"
          + text(board_w / 2, 130, "请等老师开始练习", 50, "white")
          + text(board_w / 2, 184, "Wait for your teacher", 28, "#ffe9a8")
          + "<g transform='translate(300 290)'><rect x='0' y='14' width='44' height='10' rx='5' fill='#ffd166'/>"
          "<rect x='60' y='16' width='30' height='8' rx='4' fill='#ff9ab5'/>"
          "<rect x='104' y='15' width='52' height='9' rx='4' fill='#b8f0c8'/></g>")
    write("classmode_dot_white", 30, 30, "<circle cx='15' cy='15' r='12' fill='white' stroke='#cfe3d8' stroke-width='3'/>")
    write("classmode_dot_orange", 36, 36,
          "<circle cx='18' cy='18' r='15' fill='#f5a742' stroke='white' stroke-width='3'/>"
          "<circle cx='13' cy='13' r='4' fill='white' opacity='0.7'/>")


def gathering_screen():
    # A frame round the whole screen (drawn as a nine-slice picture).
    write("teacher_connect_frontbg", 90, 90,
          "<rect x='6' y='6' width='78' height='78' rx='26' fill='none' stroke='#f5a742' stroke-width='10'/>"
          "<rect x='14' y='14' width='62' height='62' rx='18' fill='none' stroke='white' stroke-width='4'/>")
    for pressed, suffix in ((False, "N"), (True, "S")):
        button("teacher_connect_bt_quit_" + suffix, 170, 70, "结束上课", "#ff6b6b", "#c94a4a", pressed, 26)
        button("teacher_connect_bt_start_" + suffix, 170, 70, "开始上课", "#34c46f", "#1f8a4c", pressed, 26)
    write("teacher_connect_studentBg", 200, 80,
          "<rect x='3' y='7' width='194' height='70' rx='20' fill='#c9b27a'/>"
          "<rect x='3' y='3' width='194' height='70' rx='20' fill='white' stroke='#3aa0ef' stroke-width='4'/>")
    write("teacher_connect_sp_connected", 44, 44,
          "<circle cx='22' cy='22' r='19' fill='#34c46f' stroke='white' stroke-width='3'/>"
          "<path d='M12 23 L19 30 L32 15' stroke='white' stroke-width='5' fill='none' stroke-linecap='round' "
          "stroke-linejoin='round'/>")
    write("teacher_connect_sp_connecting", 64, 64,
          "".join(f"<circle cx='32' cy='8' r='{3 + i * 0.8:.1f}' fill='#3aa0ef' opacity='{0.25 + i * 0.1:.2f}' "
                  f"transform='rotate({i * 45} 32 32)'/>" for i in range(8)))


def class_picker():
    w, h = 680, 560
    write("teacher_bg_selectclass", w, h,
          f"<rect x='6' y='10' width='{w-6}' height='{h-10}' rx='30' fill='#000' opacity='0.15'/>"
          f"<rect x='0' y='4' width='{w-6}' height='{h-10}' rx='30' fill='#fff7dd' stroke='#ffb347' stroke-width='6'/>")
    for pressed, suffix in ((False, "N"), (True, "S")):
        top = "#f0b92e" if pressed else "#ffd34d"
        dy = 3 if pressed else 0
        write("teacher_bt_selectclass_" + suffix, 440, 62,
              "<rect x='2' y='6' width='436' height='54' rx='27' fill='#c9952a'/>"
              f"<rect x='2' y='{2+dy}' width='436' height='54' rx='27' fill='{top}' stroke='white' stroke-width='3'/>"
              f"<rect x='24' y='{8+dy}' width='392' height='12' rx='6' fill='white' opacity='0.35'/>"
              f"<g transform='translate(36 {12+dy})'><circle cx='10' cy='8' r='7' fill='{INK}'/>"
              f"<path d='M0 30 Q10 14 20 30 Z' fill='{INK}'/><circle cx='30' cy='8' r='7' fill='{INK}' opacity='0.6'/>"
              f"<path d='M20 30 Q30 14 40 30 Z' fill='{INK}' opacity='0.6'/></g>")


def live_results():
    write("teacher_resolving_bg", W, H,
          f"<rect width='{W}' height='{H}' fill='#fdf6e3'/>"
          f"<rect width='{W}' height='96' fill='#cfe9ff'/>"
          f"<path d='M0 96 H{W}' stroke='#9fcdf0' stroke-width='6'/>"
          f"<rect x='10' y='76' width='{W-20}' height='{H-84}' rx='10' fill='white' opacity='0.7'/>")
    write("teacher_resolving_timebg", 230, 70,
          "<rect x='3' y='4' width='224' height='62' rx='31' fill='#ffd166' stroke='white' stroke-width='4'/>"
          "<circle cx='40' cy='35' r='22' fill='white' stroke='#3b2f5c' stroke-width='4'/>"
          "<path d='M40 35 V22 M40 35 L50 41' stroke='#3b2f5c' stroke-width='4' stroke-linecap='round'/>")
    write("teacher_resolving_tabbg", 60, 46,
          "<rect x='1' y='1' width='58' height='44' rx='10' fill='#bfe6cf' stroke='#7cc49a' stroke-width='2'/>")
    write("teacher_resolving_line", 4, 64, "<rect width='4' height='64' fill='#b9c4cc'/>")
    write("teacher_resolving_rightbg", 40, 40, "<rect x='1' y='1' width='38' height='38' rx='6' fill='#d8f5e1'/>")
    write("teacher_resolving_wrongbg", 40, 40, "<rect x='1' y='1' width='38' height='38' rx='6' fill='#ffdede'/>")
    write("teacher_resolving_right", 40, 40,
          "<path d='M8 21 L17 30 L33 11' stroke='#1f9a55' stroke-width='6' fill='none' stroke-linecap='round' "
          "stroke-linejoin='round'/>")
    write("teacher_resolving_wrong", 40, 40,
          "<path d='M11 11 L29 29 M29 11 L11 29' stroke='#e04848' stroke-width='6' stroke-linecap='round'/>")


def settings_button():
    for pressed, suffix in ((False, "N"), (True, "S")):
        button("setting_btn_classmode_" + suffix, 110, 48, "进入课堂", "#8c7ad9", "#5d4aa8", pressed, 19)


if __name__ == "__main__":
    pupil_screens()
    gathering_screen()
    class_picker()
    live_results()
    settings_button()
