#!/bin/sh
# Renders the SVG sources under art/ to the PNG files the program and tools load.
# Run from the repository root: sh tools/art/render.sh
set -e
cd "$(dirname "$0")/../.."

# Stand-in web service: exercise pictures served through "/loadfiles" (128 x 128).
mkdir -p tools/standin/content/images
for src in art/standin/*.svg; do
  rsvg-convert -w 128 -h 128 "$src" -o "tools/standin/content/images/$(basename "$src" .svg).png"
done

# Application frame: waiting indicator, message and prompt boxes, the keypad
# of the text field. Each picture keeps its SVG's own size.
for src in art/app/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Engine colour picker: panel, hue ring (generated), saturation/brightness
# square and its shading, the handle. Drawn at twice the picker's size.
(cd art/engine && python3 make_hue_ring.py)
mkdir -p resource/engine
for src in art/engine/colour_picker_*.svg; do
  rsvg-convert "$src" -o "resource/engine/$(basename "$src" .svg).png"
done

# Engine interaction tests: buttons, a nine-slice panel, a progress bar and a
# star for the frame animation. Each picture keeps its SVG's own size.
mkdir -p tests/engine/fixtures/interaction
for src in art/interaction/*.svg; do
  rsvg-convert "$src" -o "tests/engine/fixtures/interaction/$(basename "$src" .svg).png"
done

# Pictures the application-frame tests give the text field and the year
# picker (the screens bring their own).
for src in tests/app/fixtures/*.svg; do
  rsvg-convert "$src" -o "tests/app/fixtures/$(basename "$src" .svg).png"
done

# Engine core tests: a 2 x 2 sprite sheet, a ball and a small landscape.
mkdir -p tests/engine/fixtures/core
for src in art/core/*.svg; do
  rsvg-convert "$src" -o "tests/engine/fixtures/core/$(basename "$src" .svg).png"
done

# Learning road: syllabus and book choice (background, syllabus icons, page
# dots, book slots, download progress bar, back button). Each picture keeps
# its SVG's own size.
for src in art/learning/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
