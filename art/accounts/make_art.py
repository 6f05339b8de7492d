#!/usr/bin/env python3
"""Writes the SVG sources of the start screens (main menu, help pages,
registration and login panels, download dialog) into this folder.
Shapes are shared, so one script keeps the family consistent.
Run from anywhere; render.sh turns the SVGs into PNGs in resource/."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# WenQuanYi Micro Hei carries both the Chinese and the Latin letters.
FONT = "font-family='WenQuanYi Micro Hei' font-weight='bold'"
INK = "#3b2f5c"
CREAM = "#fff6e0"


def write(name, width, height, body):
    svg = (f"<svg xmlns='http://www.w3.org/2000/svg' width='{width}' height='{height}' "
           f"viewBox='0 0 {width} {height}'>\n{body}\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w") as f:
        f.write(svg)


def text(x, y, s, size, fill=INK, anchor="middle", extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return f"<text x='{x}' y='{y}' {FONT} font-size='{size}' fill='{fill}' text-anchor='{anchor}' {extra}>{s}</text>"


def button(name, w, h, label, colour, dark, pressed=False, size=None, icon="", shift=0):
    """A rounded, raised button; the pressed look sits lower and darker."""
    dy = 4 if pressed else 0
    top = dark if pressed else colour
    size = size or int(h * 0.42)
    body = (f"<rect x='3' y='{7}' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{dark}'/>"
            f"<rect x='3' y='{3+dy}' width='{w-6}' height='{h-10}' rx='{(h-10)//2}' fill='{top}' "
            f"stroke='white' stroke-width='3'/>"
            f"<rect x='{h//3}' y='{8+dy}' width='{w-2*(h//3)}' height='{(h-10)//4}' rx='{(h-10)//8}' "
            f"fill='white' opacity='0.3'/>"
            + icon.replace("DY", str(dy))
            + text(w / 2 + shift, (h - 10) / 2 + 3 + dy + size * 0.36, label, size, "white"))
    write(name, w, h, body)


# ---- avatars: six friendly animal faces -------------------------------------------------

def face(kind):
    """An animal face centred at (70, 74) for a 140 x 140 picture."""
    eyes = ("<circle cx='55' cy='70' r='7' fill='#2b2233'/><circle cx='85' cy='70' r='7' fill='#2b2233'/>"
            "<circle cx='57' cy='68' r='2.5' fill='white'/><circle cx='87' cy='68' r='2.5' fill='white'/>")
    smile = "<path d='M58 92 Q70 102 82 92' stroke='#2b2233' stroke-width='4' fill='none' stroke-linecap='round'/>"
    cheeks = "<circle cx='44' cy='88' r='7' fill='#ff8fa3' opacity='0.6'/><circle cx='96' cy='88' r='7' fill='#ff8fa3' opacity='0.6'/>"
    if kind == "cat":
        c = "#f5a742"
        head = (f"<path d='M30 55 L36 18 L60 40 Z' fill='{c}'/><path d='M110 55 L104 18 L80 40 Z' fill='{c}'/>"
                f"<circle cx='70' cy='76' r='44' fill='{c}'/>"
                "<path d='M70 84 l-5 -5 h10 z' fill='#e0607e'/>"
                "<path d='M30 84 h20 M30 92 h20 M90 84 h20 M90 92 h20' stroke='#7a4a12' stroke-width='2'/>")
    elif kind == "bear":
        c = "#a8744f"
        head = (f"<circle cx='34' cy='40' r='16' fill='{c}'/><circle cx='106' cy='40' r='16' fill='{c}'/>"
                f"<circle cx='70' cy='76' r='46' fill='{c}'/><ellipse cx='70' cy='90' rx='20' ry='15' fill='#e8c9a6'/>"
                "<ellipse cx='70' cy='83' rx='7' ry='5' fill='#2b2233'/>")
    elif kind == "rabbit":
        c = "#f1eef7"
        head = (f"<ellipse cx='52' cy='28' rx='11' ry='28' fill='{c}' stroke='#c9c2dc' stroke-width='2'/>"
                f"<ellipse cx='88' cy='28' rx='11' ry='28' fill='{c}' stroke='#c9c2dc' stroke-width='2'/>"
                "<ellipse cx='52' cy='28' rx='5' ry='20' fill='#ffb3c4'/><ellipse cx='88' cy='28' rx='5' ry='20' fill='#ffb3c4'/>"
                f"<circle cx='70' cy='80' r='42' fill='{c}' stroke='#c9c2dc' stroke-width='2'/>"
                "<path d='M70 86 l-5 -5 h10 z' fill='#e0607e'/>")
    elif kind == "frog":
        c = "#7ccf5b"
        head = (f"<circle cx='48' cy='46' r='18' fill='{c}'/><circle cx='92' cy='46' r='18' fill='{c}'/>"
                f"<ellipse cx='70' cy='84' rx='50' ry='38' fill='{c}'/>"
                "<circle cx='48' cy='46' r='11' fill='white'/><circle cx='92' cy='46' r='11' fill='white'/>")
        eyes = "<circle cx='48' cy='47' r='6' fill='#2b2233'/><circle cx='92' cy='47' r='6' fill='#2b2233'/>"
        smile = "<path d='M46 92 Q70 112 94 92' stroke='#2b2233' stroke-width='4' fill='none' stroke-linecap='round'/>"
    elif kind == "owl":
        c = "#8c7ad9"
        head = (f"<path d='M28 40 L40 20 L54 38 Z' fill='{c}'/><path d='M112 40 L100 20 L86 38 Z' fill='{c}'/>"
                f"<circle cx='70' cy='76' r='46' fill='{c}'/>"
                "<circle cx='52' cy='68' r='16' fill='white'/><circle cx='88' cy='68' r='16' fill='white'/>"
                "<path d='M70 78 l-7 6 l7 8 l7 -8 z' fill='#f5a742'/>")
        eyes = ("<circle cx='52' cy='68' r='8' fill='#2b2233'/><circle cx='88' cy='68' r='8' fill='#2b2233'/>"
                "<circle cx='54' cy='66' r='3' fill='white'/><circle cx='90' cy='66' r='3' fill='white'/>")
        smile = ""
    else:  # fox
        c = "#ef7a3a"
        head = (f"<path d='M26 60 L32 16 L62 42 Z' fill='{c}'/><path d='M114 60 L108 16 L78 42 Z' fill='{c}'/>"
                f"<path d='M24 64 Q70 10 116 64 Q110 110 70 122 Q30 110 24 64 Z' fill='{c}'/>"
                "<path d='M40 86 Q70 70 100 86 Q92 116 70 122 Q48 116 40 86 Z' fill='#fff3e6'/>"
                "<ellipse cx='70' cy='92' rx='7' ry='5' fill='#2b2233'/>")
        smile = ""
    return head + eyes + smile + cheeks


ANIMALS = ["cat", "bear", "rabbit", "frog", "owl", "fox"]
RINGS = ["#ffd36b", "#b8e0ff", "#ffd0e0", "#d7f5c4", "#e2dbff", "#ffe1c9"]


def avatars():
    for i, kind in enumerate(ANIMALS, start=1):
        ring = RINGS[i - 1]
        base = (f"<circle cx='70' cy='70' r='66' fill='{ring}' stroke='white' stroke-width='5'/>"
                f"<g transform='translate(70 70) scale(0.82) translate(-70 -74)'>{face(kind)}</g>")
        write(f"registe_image{i}", 140, 140, base)
        glow = ("<circle cx='80' cy='80' r='78' fill='#ffe066' opacity='0.55'/>"
                "<circle cx='80' cy='80' r='71' fill='none' stroke='#ffb400' stroke-width='6'/>"
                f"<g transform='translate(10 10)'>{base}</g>"
                "<path d='M80 0 l5 10 l11 1 l-8 7 l3 11 l-11 -6 l-11 6 l3 -11 l-8 -7 l11 -1 z' fill='#ffb400' "
                "stroke='white' stroke-width='2'/>")
        write(f"main_image{i}_select", 160, 160, glow)


# ---- main menu ------------------------------------------------------------------------------

def main_menu():
    sky = ("<defs><linearGradient id='sky' x1='0' y1='0' x2='0' y2='1'>"
           "<stop offset='0' stop-color='#8fd3ff'/><stop offset='1' stop-color='#e6f6ff'/></linearGradient></defs>"
           "<rect width='1366' height='768' fill='url(#sky)'/>"
           "<circle cx='1250' cy='210' r='55' fill='#ffe066'/>"
           "<g fill='white' opacity='0.9'><ellipse cx='200' cy='110' rx='90' ry='32'/><ellipse cx='260' cy='95' rx='60' ry='30'/>"
           "<ellipse cx='820' cy='80' rx='80' ry='26'/><ellipse cx='870' cy='68' rx='50' ry='24'/></g>"
           "<path d='M0 600 Q340 520 683 590 T1366 570 V768 H0 Z' fill='#9be07a'/>"
           "<path d='M0 660 Q400 600 800 660 T1366 650 V768 H0 Z' fill='#7ccf5b'/>")
    # floating numbers and shapes
    deco = ""
    for x, y, s, c in [(90, 300, "1", "#ff7aa2"), (1260, 300, "2", "#8c7ad9"), (160, 470, "+", "#ef7a3a"),
                       (1200, 460, "3", "#3aa0ef"), (330, 230, "=", "#2fb36d"), (1050, 240, "5", "#f5a742")]:
        deco += text(x, y, s, 86, c, extra="opacity='0.85' stroke='white' stroke-width='3'")
    write("main_book_bg", 1366, 768, sky + deco + text(683, 70, "Numiko", 64, "#ffffff",
                                                       extra="stroke='#3b2f5c' stroke-width='3'"))
    # the open book at the bottom of the screen, on which the avatars stand
    cover = ("<path d='M20 260 Q20 30 360 40 L360 300 L20 300 Z' fill='#ef7a3a'/>"
             "<path d='M700 260 Q700 30 360 40 L360 300 L700 300 Z' fill='#e0602a'/>"
             "<path d='M40 270 Q45 60 356 62 L356 300 L40 300 Z' fill='#fffaf0'/>"
             "<path d='M680 270 Q675 60 364 62 L364 300 L680 300 Z' fill='#fff3dc'/>"
             "<g stroke='#d9c9a8' stroke-width='3'>"
             "<path d='M90 120 H320 M80 160 H320 M75 200 H320'/><path d='M400 120 H630 M400 160 H640 M400 200 H645'/></g>"
             + text(190, 250, "1 2 3", 34, "#3aa0ef") + text(530, 250, "+ − =", 34, "#ff7aa2"))
    write("main_book_cover", 720, 300, cover)
    write("main_namelabel", 300, 64,
          "<rect x='4' y='4' width='292' height='56' rx='28' fill='#fff6e0' stroke='#f5a742' stroke-width='5'/>")
    play = "<path d='M46 DY+22 l0 0' />"
    for pressed, name in [(False, "main_bt_start_normal"), (True, "main_bt_start_sel")]:
        dy = 6 if pressed else 0
        body = (f"<circle cx='95' cy='101' r='86' fill='#1f8a4c'/>"
                f"<circle cx='95' cy='{95+dy}' r='86' fill='{'#26a65b' if pressed else '#34c46f'}' stroke='white' stroke-width='6'/>"
                f"<path d='M78 {48+dy} L134 {88+dy} L78 {128+dy} Z' fill='white'/>"
                + text(95, 162 + dy, "开始", 32, "white"))
        write(name, 190, 196, body)
    person = ("<circle cx='36' cy='DY1' r='12' fill='white'/>"
              "<path d='M18 DY2 q18 -22 36 0 z' fill='white'/>")
    for pressed in (False, True):
        dy = 4 if pressed else 0
        suffix = "-act" if pressed else ""
        icon = person.replace("DY1", str(34 + dy)).replace("DY2", str(64 + dy))
        button("login" + suffix, 200, 84, "登录", "#3aa0ef", "#1f6fae", pressed, 30, icon, 20)
        heart = (f"<path d='M36 {60+dy} l-16 -16 a10 10 0 0 1 16 -12 a10 10 0 0 1 16 12 z' fill='white'/>")
        button("parents" + suffix, 200, 84, "家长", "#ff7aa2", "#c94a72", pressed, 30, heart, 20)


# ---- dialogs and the download bar -------------------------------------------------------

def dialogs():
    write("Check_dialog_bg", 600, 320,
          "<rect x='6' y='10' width='588' height='304' rx='36' fill='#c9b27a'/>"
          "<rect x='6' y='4' width='588' height='304' rx='36' fill='#fff6e0' stroke='#f5a742' stroke-width='6'/>")
    write("Check_download_progress_bg", 520, 40,
          "<rect x='2' y='2' width='516' height='36' rx='18' fill='#e8dcc0' stroke='#c9b27a' stroke-width='3'/>")
    write("Check_download_progressing", 520, 40,
          "<defs><pattern id='st' width='30' height='40' patternUnits='userSpaceOnUse' patternTransform='skewX(-30)'>"
          "<rect width='30' height='40' fill='#34c46f'/><rect width='14' height='40' fill='#5fd68d'/></pattern></defs>"
          "<rect x='2' y='2' width='516' height='36' rx='18' fill='url(#st)' stroke='#1f8a4c' stroke-width='3'/>")


# ---- help pages ---------------------------------------------------------------------------

def page(name, title, colour, art, lines, foot=""):
    body = (f"<rect width='1366' height='768' fill='{colour}'/>"
            "<g fill='white' opacity='0.35'><circle cx='80' cy='90' r='50'/><circle cx='1290' cy='680' r='70'/>"
            "<circle cx='1240' cy='90' r='28'/></g>"
            f"<rect x='60' y='40' width='1246' height='110' rx='55' fill='white' opacity='0.9'/>"
            + text(683, 115, title, 56, INK) + art)
    y = 300
    for line in lines:
        body += text(545, y, line, 30, INK, "start")
        y += 58
    if foot:
        body += text(545, 612, foot, 24, "#5a4f7a", "start")
    write(name, 1366, 768, body)


def panel_art(x, y, w, h, inner):
    return (f"<g transform='translate({x} {y})'><rect width='{w}' height='{h}' rx='30' fill='white' "
            f"stroke='{INK}' stroke-width='5'/>{inner}</g>")


def help_pages():
    animals = "".join(f"<g transform='translate({100 + 130 * i} {560}) scale(0.8)'>"
                      f"<circle cx='70' cy='70' r='66' fill='{RINGS[i]}' stroke='white' stroke-width='5'/>"
                      f"<g transform='translate(70 70) scale(0.82) translate(-70 -74)'>{face(k)}</g></g>"
                      for i, k in enumerate(ANIMALS[:3]))
    book = panel_art(90, 200, 400, 320,
                     "<path d='M30 60 Q30 30 200 40 V290 Q30 280 30 300 Z' fill='#ef7a3a'/>"
                     "<path d='M370 60 Q370 30 200 40 V290 Q370 280 370 300 Z' fill='#3aa0ef'/>"
                     + text(115, 180, "1+2", 48, "white") + text(285, 180, "3", 64, "white"))
    page("helpscene_info_1", "欢迎来到 Numiko！", "#ffe9a8", book + animals,
         ["Numiko 是一本会陪你玩的数学书。",
          "在这里可以数数、算加法和减法、认识钟表，",
          "还能认识各种图形，一小步一小步地学。",
          "每一页都有图画和小游戏。",
          "向左滑一滑，或者按“下一页”接着看。"],
         "适合 5 到 9 岁左右的小朋友。刚开始时，请家长陪在孩子身边。")
    form = panel_art(90, 190, 420, 420,
                     "".join(f"<rect x='30' y='{40 + 80 * i}' width='250' height='52' rx='12' fill='#f3f3f3' "
                             f"stroke='#c9b27a' stroke-width='3'/>" + text(45, 76 + 80 * i, t, 24, '#9a8f7a', 'start')
                             for i, t in enumerate(["姓氏", "名字", "家长邮箱"]))
                     + f"<g transform='translate(300 90) scale(0.6)'><circle cx='70' cy='70' r='66' fill='{RINGS[3]}'/>"
                     f"<g transform='translate(70 70) scale(0.82) translate(-70 -74)'>{face('frog')}</g></g>"
                     + "<rect x='30' y='300' width='160' height='60' rx='30' fill='#34c46f'/>"
                     + text(110, 341, "确定", 30, "white")
                     + "<rect x='210' y='300' width='170' height='60' rx='30' fill='#f5a742'/>"
                     + text(295, 341, "小客人", 30, "white"))
    page("helpscene_info_2", "注册一个新玩家", "#d7f5c4", form,
         ["请家长帮忙填上孩子的姓氏和名字，",
          "再填上家长的邮箱，选好出生年份，",
          "然后让孩子挑一只最喜欢的小动物。",
          "只想先试一试？按“小客人”，什么都不用填。",
          "已经有账号了？按“登录”就可以。"],
         "填了家长邮箱，忘记密码时我们会把密码发到这个邮箱。")
    shelf = panel_art(90, 190, 420, 420,
                      "".join(f"<rect x='{40 + 120 * i}' y='60' width='100' height='140' rx='12' fill='{c}'/>"
                              + text(90 + 120 * i, 150, n, 44, "white")
                              for i, (c, n) in enumerate([("#ef7a3a", "1"), ("#3aa0ef", "2"), ("#8c7ad9", "3")]))
                      + "<rect x='40' y='240' width='340' height='26' rx='13' fill='#e8dcc0'/>"
                      + "<rect x='40' y='240' width='220' height='26' rx='13' fill='#34c46f'/>"
                      + text(210, 332, "第 1 章  ›  第 1 节", 28, INK))
    page("helpscene_info_3", "选一本课本", "#d9ecff", shelf,
         ["先选学校用的教材，再选一本课本。",
          "课本会和它的图片一起下载下来，",
          "绿色的进度条告诉你已经下载了多少。",
          "一本课本有好几章，每章有几个小节，",
          "每个小节里都有简短的练习。"],
         "以后想换课本，可以在“设置”里换。")
    coins = "".join(f"<circle cx='{160 + 70 * i}' cy='{560 - 20 * (i % 2)}' r='30' fill='#ffd23f' stroke='#e0a800' "
                    f"stroke-width='5'/>" + text(160 + 70 * i, 572 - 20 * (i % 2), "★", 30, "#b07d00")
                    for i in range(5))
    quiz = panel_art(90, 190, 420, 300,
                     text(210, 110, "2 + 3 = ?", 54, INK)
                     + "".join(f"<rect x='{30 + 125 * i}' y='170' width='105' height='80' rx='18' fill='{c}'/>"
                               + text(82 + 125 * i, 225, n, 44, "white")
                               for i, (c, n) in enumerate([("#ff7aa2", "4"), ("#34c46f", "5"), ("#3aa0ef", "6")])))
    page("helpscene_info_4", "练一练，玩一玩，攒一攒", "#ffe1ec", quiz + coins,
         ["点一点或者输入数字，来回答问题。",
          "答对了，就能得到金币和奖牌。",
          "有些练习还是好玩的小游戏：",
          "停小汽车、打气球、喂小猫……",
          "做错了也没关系，再试一次就好！"],
         "家长请注意：孩子加入班级后，练习结果会发给班级的老师。")
    menu = panel_art(90, 190, 420, 420,
                     "".join(f"<g transform='translate({40 + 120 * i} {70 + (0 if i == 1 else 20)}) "
                             f"scale({0.8 if i == 1 else 0.6})'><circle cx='70' cy='70' r='66' fill='{RINGS[i]}'/>"
                             f"<g transform='translate(70 70) scale(0.82) translate(-70 -74)'>{face(k)}</g></g>"
                             for i, k in enumerate(["owl", "cat", "bear"]))
                     + "<circle cx='210' cy='310' r='70' fill='#34c46f' stroke='white' stroke-width='6'/>"
                     + "<path d='M192 270 L240 310 L192 350 Z' fill='white'/>")
    page("helpscene_info_5", "准备好了吗？按“开始”！", "#e2dbff", menu,
         ["先点一下你的小动物，告诉我们是谁在玩；",
          "这台电脑上每个孩子都有自己的小动物。",
          "然后按绿色的“开始”按钮，",
          "就能打开你的课本啦。",
          "按“家长”按钮，可以再看一遍这些说明。"],
         "按“继续”，然后按“开始”。")
    teacher = [("老师，您好！", "#ffe9a8", ["Numiko 帮您上好班级的数学课：",
                                           "把一页内容展示给全班同学，",
                                           "布置练习，看看谁已经答完了。"]),
               ("您的班级", "#d7f5c4", ["学生用班级代码加入您的班级。",
                                         "他们一边做题，结果一边传过来，",
                                         "您可以及时帮助需要帮助的学生。"]),
               ("课程和作业", "#d9ecff", ["选一本课本，再选一章，",
                                           "把里面的练习布置成作业，",
                                           "或者在课堂上直接和学生一起用。"]),
               ("开始吧", "#e2dbff", ["请用您的教师账号登录；",
                                       "以后在这台电脑上打开程序时，",
                                       "会自动帮您登录。"])]
    board = panel_art(90, 200, 420, 300, "<rect x='30' y='30' width='360' height='220' rx='16' fill='#2f6b4f'/>"
                      + text(210, 160, "3 × 4 = 12", 48, "white"))
    for i, (title, colour, lines) in enumerate(teacher, start=1):
        page(f"teacher_help_{i}", title, colour, board, lines)
    for pressed in (False, True):
        dy = 4 if pressed else 0
        arrow = f"<path d='M150 {30+dy} l22 17 l-22 17 z' fill='white'/>"
        button("helpscene_bt_goon" + ("_sel" if pressed else ""), 200, 84, "继续", "#34c46f", "#1f8a4c",
               pressed, 32, arrow, -18)
        button("helpscene_bt_nextpage" + ("_sel" if pressed else ""), 200, 84, "下一页", "#3aa0ef", "#1f6fae",
               pressed, 30, arrow, -18)


# ---- registration and login panels ------------------------------------------------------

def panels():
    meadow = ("<rect width='1366' height='768' fill='#bfe8ff'/>"
              "<path d='M0 560 Q340 480 683 550 T1366 530 V768 H0 Z' fill='#9be07a'/>"
              "<g fill='white' opacity='0.9'><ellipse cx='180' cy='120' rx='90' ry='30'/>"
              "<ellipse cx='1180' cy='150' rx='110' ry='34'/></g>"
              + "".join(text(x, y, s, 80, c, extra="opacity='0.5'")
                        for x, y, s, c in [(110, 380, "1", "#ff7aa2"), (1260, 380, "2", "#8c7ad9"),
                                           (200, 700, "+", "#ef7a3a"), (1180, 700, "3", "#3aa0ef")]))
    write("firstlogin_bg", 1366, 768, meadow)

    def board(name, w, h, title, colour):
        write(name, w, h,
              f"<rect x='8' y='14' width='{w-16}' height='{h-20}' rx='40' fill='#c9b27a'/>"
              f"<rect x='8' y='6' width='{w-16}' height='{h-20}' rx='40' fill='{CREAM}' stroke='{colour}' stroke-width='8'/>"
              f"<rect x='{w/2-170}' y='24' width='340' height='64' rx='32' fill='{colour}'/>"
              + text(w / 2, 68, title, 34, "white"))
    board("firstlogin_register_bg", 820, 590, "新玩家注册", "#34c46f")
    board("firstlogin_login_bg", 720, 520, "登录", "#3aa0ef")
    board("parent_loginBG", 720, 520, "登录", "#3aa0ef")
    write("login_getpwd_bg", 640, 300,
          f"<rect x='6' y='6' width='628' height='288' rx='32' fill='{CREAM}' stroke='#ff7aa2' stroke-width='7'/>"
          + text(320, 62, "忘记密码了？", 32, INK))
    write("login_textfield", 120, 60,
          "<rect x='3' y='3' width='114' height='54' rx='14' fill='white' stroke='#c9b27a' stroke-width='4'/>")
    write("login_close", 64, 64,
          "<circle cx='32' cy='32' r='28' fill='#ff6b6b' stroke='white' stroke-width='5'/>"
          "<path d='M21 21 L43 43 M43 21 L21 43' stroke='white' stroke-width='7' stroke-linecap='round'/>")

    def caption(name, label, w):
        write(name, w, 40, text(4, 28, label, 22, "#9a8f7a", "start"))
    caption("register_last", "姓氏", 150)
    caption("register_first", "名字", 150)
    caption("register_email", "家长邮箱", 190)
    caption("login_username", "用户名", 150)
    caption("login_pswd", "密码", 140)

    for pressed in (False, True):
        sel = "_focus" if pressed else ""
        button("login_enter" + sel, 190, 80, "确定", "#34c46f", "#1f8a4c", pressed, 32)
        button("registe_reged" + sel, 190, 80, "登录", "#3aa0ef", "#1f6fae", pressed, 30)
        button("login_login" + sel, 190, 80, "登录", "#34c46f", "#1f8a4c", pressed, 30)
        button("login_to_register" + sel, 190, 80, "新玩家", "#f5a742", "#c47a12", pressed, 30)
        button("firstlogin_forgotpwd" + sel, 230, 60, "忘记密码？", "#b9a6ff", "#7d68c9", pressed, 22)
        dy = 4 if pressed else 0
        write("registe_right" + sel, 70, 80,
              f"<path d='M12 {10+dy} L62 {40+dy} L12 {70+dy} Z' fill='{'#c47a12' if pressed else '#f5a742'}' "
              "stroke='white' stroke-width='5' stroke-linejoin='round'/>")
    for pressed in (False, True):
        button("login_getpwd_submit" + ("_sel" if pressed else ""), 190, 80, "发送", "#ff7aa2", "#c94a72", pressed, 30)
    button("Button_Guest_N", 190, 80, "小客人", "#f5a742", "#c47a12", False, 30)
    button("Button_Guest_S", 190, 80, "小客人", "#f5a742", "#c47a12", True, 30)
    write("firstlogin_year_bg", 260, 70,
          "<rect x='3' y='3' width='254' height='64' rx='16' fill='white' stroke='#c9b27a' stroke-width='4'/>")
    write("firstlogin_year_shade", 260, 70,
          "<defs><linearGradient id='g' x1='0' x2='1'><stop offset='0' stop-color='white' stop-opacity='0.95'/>"
          "<stop offset='0.3' stop-color='white' stop-opacity='0'/><stop offset='0.7' stop-color='white' stop-opacity='0'/>"
          "<stop offset='1' stop-color='white' stop-opacity='0.95'/></linearGradient></defs>"
          "<rect x='3' y='3' width='254' height='64' rx='16' fill='url(#g)'/>"
          "<rect x='88' y='6' width='84' height='58' rx='10' fill='none' stroke='#f5a742' stroke-width='4'/>")


if __name__ == "__main__":
    avatars()
    main_menu()
    dialogs()
    help_pages()
    panels()
