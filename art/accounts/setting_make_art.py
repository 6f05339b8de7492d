#!/usr/bin/env python3
"""Writes the SVG sources of the settings layer (panel, fields, year picker,
buttons, web-page pop-up, medal board and medals) into this folder, in the
look of the other start screens. render.sh turns them into PNGs in resource/."""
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


def text(x, y, s, size, fill=INK, anchor="middle"):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return f"<text x='{x}' y='{y}' {FONT} font-size='{size}' fill='{fill}' text-anchor='{anchor}'>{s}</text>"


def button(name, w, h, label, colour, dark, pressed=False, size=None, icon=""):
    """A rounded, raised button; the pressed look sits lower and darker."""
    dy = 3 if pressed else 0
    top = dark if pressed else colour
    size = size or int(h * 0.42)
    r = (h - 8) // 2
    body = (f"<rect x='2' y='6' width='{w-4}' height='{h-8}' rx='{r}' fill='{dark}'/>"
            f"<rect x='2' y='{2+dy}' width='{w-4}' height='{h-8}' rx='{r}' fill='{top}' "
            f"stroke='white' stroke-width='3'/>"
            f"<rect x='{h//3}' y='{6+dy}' width='{w-2*(h//3)}' height='{(h-8)//4}' rx='{(h-8)//8}' "
            f"fill='white' opacity='0.3'/>"
            + icon.replace("DY", str(dy))
            + text(w / 2, (h - 8) / 2 + 2 + dy + size * 0.36, label, size, "white"))
    write(name, w, h, body)


def pair(base, pressed_suffix, w, h, label, colour, dark, size=None):
    button(base, w, h, label, colour, dark, size=size)
    button(base + pressed_suffix, w, h, label, colour, dark, pressed=True, size=size)


def medal(name, face, rim, ribbon, star=True):
    body = (f"<path d='M18 2 L30 26 L42 2 Z' fill='{ribbon}'/>"
            f"<circle cx='30' cy='36' r='21' fill='{rim}'/><circle cx='30' cy='36' r='16' fill='{face}'/>")
    if star:
        body += ("<path d='M30 25 L33 33 L41 33 L35 38 L37 46 L30 41 L23 46 L25 38 L19 33 L27 33 Z' "
                 f"fill='{rim}'/>")
    write(name, 60, 60, body)


def main():
    # Panel: a cream board with a wooden frame, a coin beside the balance.
    w, h = 960, 740
    # The balance is written in yellow: it sits on a dark wooden plate.
    coin = ("<rect x='726' y='480' width='170' height='48' rx='24' fill='#8a5a2b'/>"
            "<circle cx='752' cy='504' r='19' fill='#e0a021'/><circle cx='752' cy='504' r='14' fill='#ffd24a'/>"
            "<path d='M752 494 L755 501 L762 501 L756 506 L758 513 L752 509 L746 513 L748 506 L742 501 "
            "L749 501 Z' fill='#e0a021'/>")
    write("setting_bg", w, h,
          f"<rect x='4' y='4' width='{w-8}' height='{h-8}' rx='34' fill='#c98f4f'/>"
          f"<rect x='16' y='16' width='{w-32}' height='{h-32}' rx='26' fill='{CREAM}'/>"
          f"<rect x='16' y='16' width='{w-32}' height='70' rx='26' fill='#ffe3a3'/>"
          + text(w / 2, 64, "设置", 36) + coin)

    # Text field background (stretched as a nine-slice).
    write("setting_textBG", 60, 45,
          "<rect x='2' y='2' width='56' height='41' rx='12' fill='white' stroke='#c9b27a' stroke-width='3'/>")

    # Year picker: window and shade, as on the registration panel.
    write("setting_year_bg", 300, 60,
          "<rect x='3' y='3' width='294' height='54' rx='14' fill='white' stroke='#c9b27a' stroke-width='4'/>")
    write("setting_year_shade", 300, 60,
          "<defs><linearGradient id='g' x1='0' x2='1'><stop offset='0' stop-color='white' stop-opacity='0.95'/>"
          "<stop offset='0.3' stop-color='white' stop-opacity='0'/><stop offset='0.7' stop-color='white' "
          "stop-opacity='0'/><stop offset='1' stop-color='white' stop-opacity='0.95'/></linearGradient></defs>"
          "<rect x='3' y='3' width='294' height='54' rx='14' fill='url(#g)'/>"
          "<rect x='104' y='6' width='92' height='48' rx='10' fill='none' stroke='#f5a742' stroke-width='4'/>")

    # Back: a round button with a left arrow.
    for suffix, dy, top in (("", 0, "#5aa9e6"), ("_sel", 3, "#3a7fb8")):
        write("setting_back" + suffix, 70, 70,
              f"<circle cx='35' cy='38' r='31' fill='#2f6b9e'/><circle cx='35' cy='{34+dy}' r='31' fill='{top}' "
              "stroke='white' stroke-width='3'/>"
              f"<path d='M44 {20+dy} L26 {34+dy} L44 {48+dy}' stroke='white' stroke-width='8' fill='none' "
              "stroke-linecap='round' stroke-linejoin='round'/>")

    # Save: normal, pressed and a grey disabled face (100 x 52).
    button("parent_saveN", 100, 52, "保存", "#34c46f", "#1f8a4c")
    button("parent_saveS", 100, 52, "保存", "#34c46f", "#1f8a4c", pressed=True)
    button("parent_saveUnable", 100, 52, "保存", "#c4c4c4", "#9a9a9a")

    # Class row and book row buttons.
    button("Setting_changeClassN", 110, 48, "换班级", "#f5a742", "#c47a1c", size=19)
    button("Setting_changeClassS", 110, 48, "换班级", "#f5a742", "#c47a1c", pressed=True, size=19)
    button("Setting_joinClassN", 110, 48, "加入班级", "#34c46f", "#1f8a4c", size=19)
    button("Setting_joinClassS", 110, 48, "加入班级", "#34c46f", "#1f8a4c", pressed=True, size=19)
    button("Button_MyUid_N", 100, 48, "我的ID", "#8c7ad9", "#5f4fb0", size=19)
    button("Button_MyUid_S", 100, 48, "我的ID", "#8c7ad9", "#5f4fb0", pressed=True, size=19)
    pair("setting_bt_parent_account", "_sel", 80, 48, "家长", "#ef6f8e", "#b8405e", 19)
    pair("setting_bt_teacher_account", "_sel", 80, 48, "老师", "#5aa9e6", "#2f6b9e", 19)
    pair("setting_chage_book", "_focus", 110, 48, "换课本", "#f5a742", "#c47a1c", 19)
    pair("setting_bt_update_book", "_sel", 110, 48, "更新课本", "#34c46f", "#1f8a4c", 19)

    # Web-page pop-up and its buttons.
    write("setting_openurl_bg", 520, 300,
          "<rect x='4' y='4' width='512' height='292' rx='26' fill='#c98f4f'/>"
          f"<rect x='14' y='14' width='492' height='272' rx='20' fill='{CREAM}'/>")
    pair("setting_bt_url_cancel", "_sel", 150, 56, "取消", "#c4c4c4", "#8f8f8f", 22)
    pair("setting_bt_teacher_url", "_sel", 150, 56, "去网站", "#5aa9e6", "#2f6b9e", 22)
    pair("setting_bt_parent_url", "_sel", 150, 56, "去网站", "#ef6f8e", "#b8405e", 22)

    # Medal board: three shelves of nine slots (slot i at x = 120 + 75 i,
    # rows at 150, 90 and 30 from the bottom of a 180-high board).
    bw, bh = 840, 180
    board = (f"<rect x='2' y='2' width='{bw-4}' height='{bh-4}' rx='22' fill='#8a5a2b'/>"
             f"<rect x='10' y='10' width='{bw-20}' height='{bh-20}' rx='16' fill='#f3dcae'/>")
    for y, colour, label in ((150, "#f2c230", "金"), (90, "#c8ccd4", "银"), (30, "#d08a4e", "铜")):
        cy = bh - y
        board += (f"<rect x='80' y='{cy-26}' width='{bw-100}' height='52' rx='12' fill='white' opacity='0.45'/>"
                  f"<circle cx='45' cy='{cy}' r='22' fill='{colour}' stroke='white' stroke-width='3'/>"
                  + text(45, cy + 8, label, 22, "white"))
    write("Setting_medals", bw, bh, board)
    medal("Setting_golden", "#ffd84a", "#d9a21b", "#e5484d")
    medal("Setting_silver", "#eef0f4", "#a9afba", "#4a7fe5")
    medal("Setting_copper", "#eaa46a", "#b46a33", "#37a66a")
    write("Setting_noMedal", 60, 60,
          "<circle cx='30' cy='36' r='19' fill='none' stroke='#c9b27a' stroke-width='3' stroke-dasharray='5 4'/>")


if __name__ == "__main__":
    main()
