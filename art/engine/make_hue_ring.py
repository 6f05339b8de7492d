#!/usr/bin/env python3
# Writes colour_picker_hue_ring.svg: a ring of every hue, red at the right,
# going round counter-clockwise through yellow, green, cyan, blue, magenta.
# The picker maps touch angles to hues the same way.
import colorsys
import math

SIZE = 288
C = SIZE / 2
OUTER = 143
INNER = 112
STEPS = 180

parts = []
for i in range(STEPS):
    a0 = 2 * math.pi * i / STEPS
    a1 = 2 * math.pi * (i + 1.15) / STEPS  # slight overlap hides seams
    h = (i + 0.5) / STEPS
    r, g, b = colorsys.hsv_to_rgb(h, 1.0, 1.0)
    colour = "#%02X%02X%02X" % (round(r * 255), round(g * 255), round(b * 255))
    # SVG's y axis points down; the ring's angles go counter-clockwise on screen.
    pts = [(C + OUTER * math.cos(a0), C - OUTER * math.sin(a0)),
           (C + OUTER * math.cos(a1), C - OUTER * math.sin(a1)),
           (C + INNER * math.cos(a1), C - INNER * math.sin(a1)),
           (C + INNER * math.cos(a0), C - INNER * math.sin(a0))]
    d = "M%.2f,%.2f L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f Z" % tuple(v for p in pts for v in p)
    parts.append('  <path d="%s" fill="%s"/>' % (d, colour))

svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (SIZE, SIZE, SIZE, SIZE)]
svg += parts
svg.append('  <circle cx="%g" cy="%g" r="%g" fill="none" stroke="#FFFFFF" stroke-width="3"/>' % (C, C, OUTER - 0.5))
svg.append('  <circle cx="%g" cy="%g" r="%g" fill="none" stroke="#FFFFFF" stroke-width="3"/>' % (C, C, INNER + 0.5))
svg.append('</svg>')
with open("colour_picker_hue_ring.svg", "w") as f:
    f.write("\n".join(svg) + "\n")
