#!/usr/bin/env python3
"""Writes the SVG sources of the dynamic pages: the fallback page style 5
with its corner pictures and its drop-target frame (art/learning/dynamic/,
rendered into resource/), and the stand-in's page backgrounds and element
pictures (art/learning/dynamic/standin/, rendered into the stand-in's
exercise images). tools/art/render.sh renders them at their own sizes."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "dynamic")
STANDIN = os.path.join(OUT, "standin")


def write(folder, name, width, height, body):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                  f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def style5():
    # Mint paper like the other styles, with a sun top left and flowers bottom right.
    sky, paper, edge = "#d8f3e6", "#fbfffc", "#3fb37f"
    dots = "".join(f'<circle cx="{90 + 130 * k}" cy="{44 + 16 * (k % 3)}" r="{5 + 3 * (k % 2)}" '
                   f'fill="#ffffff" opacity="0.6"/>' for k in range(10))
    write(OUT, "style5", 1366, 768,
          f'<rect width="1366" height="768" fill="{sky}"/>{dots}'
          f'<rect x="40" y="150" width="1286" height="570" rx="40" fill="{paper}" stroke="{edge}" stroke-width="8"/>'
          f'<rect x="0" y="700" width="1366" height="68" fill="#c3ead6"/>')
    # Bunting hangs from beside the back button; the corner itself stays clear.
    flags = ""
    colours = ["#ef5350", "#ffca28", "#42a5f5", "#66bb6a", "#ab47bc", "#ff7043"]
    for k in range(6):
        x = 120 + 34 * k
        y = 10 + 22 * (1 - ((k - 2.5) / 3) ** 2)
        flags += (f'<polygon points="{x - 14:.0f},{y:.0f} {x + 14:.0f},{y + 2:.0f} {x:.0f},{y + 34:.0f}" '
                  f'fill="{colours[k]}" stroke="#ffffff" stroke-width="2" stroke-linejoin="round"/>')
    write(OUT, "style5_left", 330, 80,
          '<path d="M96 6 Q205 50 318 8" stroke="#8d6e63" stroke-width="3" fill="none"/>' + flags)
    # Flowers stand left of the submit button in the bottom-right corner.
    flowers = ""
    for k, (x, colour) in enumerate([(40, "#ec407a"), (110, "#7e57c2"), (180, "#ff7043")]):
        top = 70 + 20 * (k % 2)
        flowers += (f'<rect x="{x - 3}" y="{top}" width="6" height="{170 - top}" fill="#43a047"/>'
                    f'<ellipse cx="{x + 14}" cy="{top + 40}" rx="14" ry="6" fill="#66bb6a"/>')
        flowers += "".join(f'<circle cx="{x + 16 * dx}" cy="{top + 16 * dy}" r="13" fill="{colour}"/>'
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        flowers += f'<circle cx="{x}" cy="{top}" r="10" fill="#ffee58"/>'
    write(OUT, "style5_right", 500, 170, flowers)
    # Drop target: a dashed frame, stretched to the target's size.
    write(OUT, "style5_none", 200, 120,
          f'<rect x="5" y="5" width="190" height="110" rx="22" fill="{sky}" fill-opacity="0.5" '
          f'stroke="{edge}" stroke-width="6" stroke-dasharray="16 10"/>')


def standin():
    # 1000091: a band of sky, fence and meadow; its centre 128 repeats seamlessly.
    write(STANDIN, "1000091", 256, 768,
          '<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#81d4fa"/><stop offset="1" stop-color="#e1f5fe"/></linearGradient></defs>'
          '<rect width="256" height="768" fill="url(#sky)"/>'
          '<rect y="560" width="256" height="208" fill="#9ccc65"/><rect y="560" width="256" height="10" fill="#7cb342"/>'
          '<rect y="500" width="256" height="14" fill="#d7a86e"/><rect y="532" width="256" height="14" fill="#d7a86e"/>'
          '<rect x="118" y="470" width="20" height="110" rx="4" fill="#bc8a5f"/>'
          '<circle cx="100" cy="660" r="7" fill="#fff176"/><circle cx="160" cy="700" r="7" fill="#f48fb1"/>')
    # 1000092: a stage; its 180-wide edges are curtains pinned to the screen's sides.
    folds = "".join(f'<rect x="{15 * k}" y="0" width="7" height="768" fill="#8e0000" opacity="0.35"/>' for k in range(12))
    folds_r = "".join(f'<rect x="{844 + 15 * k}" y="0" width="7" height="768" fill="#8e0000" opacity="0.35"/>'
                      for k in range(12))
    write(STANDIN, "1000092", 1024, 768,
          '<rect width="1024" height="768" fill="#fff3e0"/><rect y="640" width="1024" height="128" fill="#a1887f"/>'
          '<rect y="640" width="1024" height="10" fill="#6d4c41"/>'
          '<rect width="180" height="768" fill="#c62828"/>' + folds +
          '<rect x="844" width="180" height="768" fill="#c62828"/>' + folds_r +
          '<rect width="1024" height="40" fill="#b71c1c"/>')
    # 1000093: a garden at night, as wide as the widest screen.
    stars = "".join(f'<circle cx="{(97 * k) % 1366}" cy="{30 + (53 * k) % 300}" r="{2 + k % 3}" fill="#fffde7"/>'
                    for k in range(16))
    write(STANDIN, "1000093", 1366, 768,
          '<rect width="1366" height="768" fill="#1a237e"/>' + stars +
          '<circle cx="1150" cy="120" r="60" fill="#fff9c4"/><circle cx="1175" cy="105" r="55" fill="#1a237e"/>'
          '<path d="M0 640 Q340 560 683 630 T1366 610 V768 H0 Z" fill="#2e7d32"/>')
    # 1000094: a cloud behind a text.
    write(STANDIN, "1000094", 240, 120,
          '<path d="M40 100 C10 100 8 62 36 58 C34 26 76 18 92 40 C104 8 160 10 166 44 C200 34 230 60 212 84 '
          'C236 100 214 112 196 108 Z" fill="#ffffff" stroke="#90caf9" stroke-width="5" stroke-linejoin="round"/>')
    # 1000095: a card whose 20-unit corners stay round when it is stretched.
    write(STANDIN, "1000095", 100, 100,
          '<rect x="3" y="3" width="94" height="94" rx="18" fill="#ffffff" stroke="#8d6e63" stroke-width="6"/>')
    # 1000096: an input box's frame. The box stretches it by thirds: its
    # sides divide by three, so the slices meet on whole pixels.
    write(STANDIN, "1000096", 120, 81,
          '<rect x="3" y="3" width="114" height="75" rx="14" fill="#fffde7" stroke="#fbc02d" stroke-width="6"/>')
    # 1000097: a basket to drop things into.
    weave = "".join(f'<path d="M{30 + 24 * k} 60 L{40 + 20 * k} 134" stroke="#8d6e63" stroke-width="4"/>'
                    for k in range(7))
    write(STANDIN, "1000097", 200, 140,
          '<path d="M40 40 Q100 -10 160 40" stroke="#8d6e63" stroke-width="8" fill="none"/>'
          '<path d="M12 56 H188 L168 136 H32 Z" fill="#d7a86e" stroke="#8d6e63" stroke-width="6" '
          'stroke-linejoin="round"/>' + weave +
          '<rect x="8" y="50" width="184" height="16" rx="8" fill="#bc8a5f"/>')


if __name__ == "__main__":
    style5()
    standin()
