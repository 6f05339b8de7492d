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
for name in syllabus_bg syllabus_icon_xxb syllabus_icon_jsb ph_market_dot_normal ph_market_dot_selected \
            book_bar book_undownload book_unprogress book_progressing back back-act; do
  rsvg-convert "art/learning/$name.svg" -o "resource/$name.png"
done

# The learning screens: chapter book, section list and practice summary. The SVG
# sources are written by a script (themes, page tabs, buttons share shapes);
# each picture keeps its SVG's own size.
python3 art/learning/screens_make_art.py
for src in art/learning/chapter_*.svg art/learning/page*.svg art/learning/section_*.svg \
           art/learning/practice_icon_1.svg art/learning/global_medal_list_label.svg art/learning/teacher_*.svg \
           art/learning/windows_ad*.svg art/learning/Summary_*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# The summary's coin jingle (two short bright notes), the desktop's ".wav".
sox -n -r 22050 -c 1 -b 16 resource/Summary_coinSound.wav synth 0.12 sine 1568 fade 0 0.12 0.08 : \
  synth 0.12 sine 2093 fade 0 0.12 0.08 : synth 0.06 sine 0

# Start screens: main menu, avatars, help pages, teacher cover, registration
# and login panels, download dialog. The SVG sources are written by a script
# (the buttons, avatars and pages share shapes); each picture keeps its SVG's
# own size.
python3 art/accounts/make_art.py
python3 art/accounts/setting_make_art.py
for src in art/accounts/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Question pages: frame buttons, toolbox, page styles, option cards, progress
# stars, feedback boards with their helper, coins and marks. The SVG sources
# are written by a script; each picture keeps its SVG's own size.
python3 art/learning/templates_make_art.py
for src in art/learning/question/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# Their sounds, the desktop's ".wav": a rising chime for a right answer, a
# soft falling pair for a wrong one, short slides for the toolbox.
sox -n -r 22050 -c 1 -b 16 resource/sound_answer_correct.wav synth 0.1 sine 1047 fade 0 0.1 0.03 : \
  synth 0.1 sine 1319 fade 0 0.1 0.03 : synth 0.18 sine 1568 fade 0 0.18 0.12
sox -n -r 22050 -c 1 -b 16 resource/sound_answer_incorrect.wav synth 0.16 triangle 392 fade 0 0.16 0.05 : \
  synth 0.24 triangle 311 fade 0 0.24 0.16 vol 0.7
sox -n -r 22050 -c 1 -b 16 resource/sound_opentoolbox.wav synth 0.12 sine 600-1200 fade 0 0.12 0.06 vol 0.6
sox -n -r 22050 -c 1 -b 16 resource/sound_closetoolbox.wav synth 0.12 sine 1200-600 fade 0 0.12 0.06 vol 0.6

# Mini-games: the result layer, the greedy cat, the woodpecker and the pirate
# ship. The SVG sources are written by a script (strips are cut into equal
# frames by the games); each picture keeps its SVG's own size.
python3 art/games/make_art.py
for src in art/games/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# Their sounds, the desktop's ".wav", small and mono.
sox -n -r 16000 -c 1 -b 16 resource/game_greedyCat_successful.wav synth 0.18 sine 520-780 fade 0 0.18 0.04 : \
  synth 0.3 sine 780-1040 tremolo 12 40 fade 0 0.3 0.15
sox -n -r 16000 -c 1 -b 16 resource/game_greedyCat_fail.wav synth 0.25 square 392-330 vol 0.4 fade 0 0.25 0.05 : \
  synth 0.45 square 330-220 vol 0.4 fade 0 0.45 0.3
sox -n -r 16000 -c 1 -b 16 resource/game_woodpecker_knock.wav synth 0.05 sine 180 fade 0 0.05 0.04 : \
  synth 0.07 sine 0 : synth 0.05 sine 180 fade 0 0.05 0.04 : synth 0.07 sine 0 : \
  synth 0.05 sine 180 fade 0 0.05 0.04 : synth 0.35 sine 0
sox -n -r 16000 -c 1 -b 16 resource/game_woodpecker_shock.wav synth 0.7 whitenoise vol 0.3 highpass 2500 \
  fade 0.05 0.7 0.4
sox -n -r 16000 -c 1 -b 16 resource/game_pirateship_bomb.wav synth 0.8 brownnoise lowpass 300 vol 0.9 fade 0 0.8 0.6
sox -n -r 16000 -c 1 -b 16 resource/game_pirateship_battle.wav \
  synth 0.25 triangle 392 fade 0 0.25 0.05 : synth 0.25 triangle 523 fade 0 0.25 0.05 : \
  synth 0.25 triangle 659 fade 0 0.25 0.05 : synth 0.25 triangle 523 fade 0 0.25 0.05 : \
  synth 0.25 triangle 440 fade 0 0.25 0.05 : synth 0.25 triangle 587 fade 0 0.25 0.05 : \
  synth 0.5 triangle 698 fade 0 0.5 0.1 : \
  synth 0.25 triangle 659 fade 0 0.25 0.05 : synth 0.25 triangle 587 fade 0 0.25 0.05 : \
  synth 0.25 triangle 523 fade 0 0.25 0.05 : synth 0.25 triangle 494 fade 0 0.25 0.05 : \
  synth 0.5 triangle 523 fade 0 0.5 0.1 vol 0.5

# Maths widgets: base-ten blocks, the number model's picture sets, counting
# sticks, the bead frame and the solid graph's cubes. The SVG sources are
# written by a script (the blocks share one oblique drawing); each picture
# keeps its SVG's own size.
python3 art/tools/make_widget_art.py
for src in art/tools/widget_*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Maths widgets: clock faces and hands, the number-writing templates and
# brush, the calendar sheet and its marker. The SVG sources are written by a
# script; each picture keeps its SVG's own size.
python3 art/tools/clock_calendar_make_art.py
for src in art/tools/clock-calendar/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Learning tools: the calculator's panel, screen and keys (the keys the text
# field's keypad does not share), the scratch pad's paper, tool bar, pens,
# eraser, slider and brushes. The SVG sources are written by a script; each
# picture keeps its SVG's own size.
python3 art/tools/make_art.py
for src in art/tools/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Dynamic question pages: the fallback page style 5 with its corner pictures
# and drop-target frame, and the stand-in's page backgrounds and element
# pictures (backgrounds as large as a page). Each keeps its SVG's own size.
python3 art/learning/dynamic_make_art.py
for src in art/learning/dynamic/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
for src in art/learning/dynamic/standin/*.svg; do
  rsvg-convert "$src" -o "tools/standin/content/images/$(basename "$src" .svg).png"
done

# Dynamic pages: the sliding tool panel and its arrows, the sign that more
# steps follow, the line drawn between elements and the selection highlight.
# Each picture keeps its SVG's own size.
for name in dynamic_toolbox_bg dynamic_toolbox_right dynamic_toolbox_left pub_sequence_sign tem_sp_line \
            style6_none; do
  rsvg-convert "art/learning/dynamic_tools/$name.svg" -o "resource/$name.png"
done

# Worked demonstrations: the recorder's clear, upload and move buttons and
# crayons, the player's control bar and buttons, the list bar and its
# entries. The SVG sources are written by a script; each picture keeps its
# SVG's own size.
python3 art/tools/demo/make_demo_art.py
for src in art/tools/demo/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Start-up check: the assigned-book buttons and the homework reminder. The SVG
# sources are written by a script; each picture keeps its SVG's own size.
python3 art/accounts/startup/make_art.py
for src in art/accounts/startup/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Mini-games II: parking, shoot-balloon, supermarket and train. The SVG
# sources and the sprite sheets' property lists are written by a script
# (sheets hold equal frames named "1.png", "2.png", ...); each picture keeps
# its SVG's own size.
python3 art/games-balloon-parking-shop/make_art.py
for src in art/games-balloon-parking-shop/*.svg; do
  # The balloon's four answer patches are loaded as "game_ballon_part<k>_...".
  name=$(basename "$src" .svg)
  rsvg-convert "$src" -o "resource/${name/_patch/_part}.png"
done
# Their sounds, the desktop's ".wav", small and mono.
sox -n -r 16000 -c 1 -b 16 resource/game_parking_successful.wav synth 0.15 sine 660 fade 0 0.15 0.03 : \
  synth 0.15 sine 880 fade 0 0.15 0.03 : synth 0.35 sine 1320 fade 0 0.35 0.2 vol 0.7
sox -n -r 16000 -c 1 -b 16 resource/game_parking_fail.wav synth 0.5 sawtooth 300-150 vol 0.35 fade 0 0.5 0.2
sox -n -r 16000 -c 1 -b 16 resource/game_ballon_arrow.wav synth 0.35 pinknoise highpass 1500 vol 0.6 fade 0.05 0.35 0.25
sox -n -r 16000 -c 1 -b 16 resource/game_ballon_scream1.wav synth 0.08 whitenoise vol 0.6 fade 0 0.08 0.05 : \
  synth 0.6 sine 900-300 vol 0.5 fade 0 0.6 0.2
sox -n -r 16000 -c 1 -b 16 resource/game_ballon_scream2.wav synth 0.08 whitenoise vol 0.6 fade 0 0.08 0.05 : \
  synth 0.6 triangle 700-250 vol 0.5 fade 0 0.6 0.2
sox -n -r 16000 -c 1 -b 16 resource/game_ballon_splash.wav synth 0.6 brownnoise lowpass 900 vol 0.8 fade 0 0.6 0.45
sox -n -r 16000 -c 1 -b 16 resource/game_train_put.wav synth 0.04 square 220 vol 0.4 fade 0 0.04 0.03 : \
  synth 0.05 sine 0 : synth 0.04 square 180 vol 0.4 fade 0 0.04 0.03
sox -n -r 16000 -c 1 -b 16 resource/game_train_run.wav synth 0.7 sine 587 sine 740 vol 0.4 fade 0.05 0.7 0.2 : \
  synth 0.15 brownnoise vol 0.5 fade 0 0.15 0.1 : synth 0.15 brownnoise vol 0.5 fade 0 0.15 0.1 : \
  synth 0.15 brownnoise vol 0.5 fade 0 0.15 0.1

# Mini-games: clear-ball (balls, their masks and the shape file of their
# outlines), puzzle (board, frame and twenty pictures) and memory (cards).
# The SVG sources and the shape file are written by a script; each picture
# keeps its SVG's own size.
python3 art/games-ball-puzzle-memory/make_art.py
for src in art/games-ball-puzzle-memory/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# Their sounds, the desktop's ".wav", small and mono: a sparkling rise when
# balls clear, a soft swish when a card or piece turns.
sox -n -r 16000 -c 1 -b 16 resource/game_clearballs_fairy.wav synth 0.08 sine 1319 fade 0 0.08 0.03 : \
  synth 0.08 sine 1568 fade 0 0.08 0.03 : synth 0.08 sine 2093 fade 0 0.08 0.03 : \
  synth 0.25 sine 2637 tremolo 18 50 fade 0 0.25 0.18 vol 0.6
sox -n -r 16000 -c 1 -b 16 resource/game_memory_turn.wav synth 0.18 pinknoise bandpass 1800 900 \
  fade 0.03 0.18 0.1 vol 0.5

# Mini-games III: catch-the-rabbit, cross-river, dig-carrots, lotus-leaf and
# monster. The SVG sources are written by a script (strips are cut into equal
# frames by the games); each picture keeps its SVG's own size.
python3 art/games-garden/make_art.py
for src in art/games-garden/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# Their sounds, the desktop's ".wav", small and mono: two short looping tunes
# (the chase, the monsters' march), the river's murmur, a laugh, a splash and
# screams. The lotus game's landing chime and scream are the parking and
# balloon games' own (made in their section).
sox -n -r 16000 -c 1 -b 16 resource/game_catchRabbit_run.wav \
  synth 0.15 triangle 523 fade 0 0.15 0.03 : synth 0.15 triangle 659 fade 0 0.15 0.03 : \
  synth 0.15 triangle 784 fade 0 0.15 0.03 : synth 0.15 triangle 659 fade 0 0.15 0.03 : \
  synth 0.15 triangle 587 fade 0 0.15 0.03 : synth 0.15 triangle 698 fade 0 0.15 0.03 : \
  synth 0.15 triangle 880 fade 0 0.15 0.03 : synth 0.15 triangle 698 fade 0 0.15 0.03 vol 0.4
sox -n -r 16000 -c 1 -b 16 resource/game_catchRabbit_scream.wav synth 0.6 sine 900-400 tremolo 18 60 \
  fade 0 0.6 0.2 vol 0.5
sox -n -r 16000 -c 1 -b 16 resource/game_crossRiver_stream.wav synth 2.0 pinknoise lowpass 900 tremolo 0.5 40 \
  vol 0.25
sox -n -r 16000 -c 1 -b 16 resource/game_crossRiver_laugh.wav synth 0.12 sine 700 fade 0 0.12 0.04 : \
  synth 0.06 sine 0 : synth 0.12 sine 760 fade 0 0.12 0.04 : synth 0.06 sine 0 : \
  synth 0.16 sine 820 fade 0 0.16 0.08 vol 0.6
sox -n -r 16000 -c 1 -b 16 resource/game_lotusleaf_splash.wav synth 0.5 whitenoise lowpass 1500 \
  fade 0.01 0.5 0.4 vol 0.6
sox -n -r 16000 -c 1 -b 16 resource/game_monster_back.wav \
  synth 0.2 square 196 fade 0 0.2 0.05 : synth 0.2 square 0 : synth 0.2 square 233 fade 0 0.2 0.05 : \
  synth 0.2 square 0 : synth 0.2 square 196 fade 0 0.2 0.05 : synth 0.2 square 175 fade 0 0.2 0.05 : \
  synth 0.4 square 0 vol 0.2
sox -n -r 16000 -c 1 -b 16 resource/game_monster_scream.wav synth 0.8 sawtooth 300-120 tremolo 9 50 \
  fade 0 0.8 0.3 vol 0.4

# Dynamic question pages: the fallback page style 5 with its corner pictures
# and drop-target frame, and the stand-in's page backgrounds and element
# pictures (backgrounds as large as a page). Each keeps its SVG's own size.
python3 art/learning/dynamic_make_art.py
for src in art/learning/dynamic/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
for src in art/learning/dynamic/standin/*.svg; do
  rsvg-convert "$src" -o "tools/standin/content/images/$(basename "$src" .svg).png"
done

# Play-house: the rooms, their furniture and things, the cat, the hub picture
# and the first-use documents (resource/ph_*.json), written by one script so
# that surfaces lie where the pictures draw them. Each picture keeps its SVG's
# own size.
python3 art/playhouse/make_art.py
python3 art/playhouse/rooms.py
python3 art/playhouse/market.py
python3 art/playhouse/fishing_adopt.py
for src in art/playhouse/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
# Their sounds, the desktop's ".wav", small and mono: the cat's purr, munching
# and meow, a cupboard door opening and closing, a light switch, a curtain's
# swish, the fish tank's bubbles, and the weather outside (birds, rain).
# The outings: the car's engine hum (looped), the pond's music box tune
# (looped), the splash of a catch, and the adopted pets' happy yip.
sox -n -r 16000 -c 1 -b 16 resource/ph_car_ontheway.wav synth 2 sawtooth 55 tremolo 18 40 lowpass 600 vol 0.35
sox -n -r 16000 -c 1 -b 16 resource/ph_fishing_back.wav synth 0.3 pluck C5 : synth 0.3 pluck E5 : synth 0.3 pluck G5 \
  : synth 0.3 pluck E5 : synth 0.3 pluck D5 : synth 0.3 pluck F5 : synth 0.6 pluck A5 : synth 0.4 sine 0 vol 0.4
sox -n -r 16000 -c 1 -b 16 resource/ph_fishing_catched.wav synth 0.25 pinknoise lowpass 1500 fade 0 0.25 0.2 : \
  synth 0.15 sine 880-1320 fade 0 0.15 0.05 vol 0.5
sox -n -r 16000 -c 1 -b 16 resource/ph_pet_happy.wav synth 0.09 sine 900-1400 : synth 0.05 sine 0 : \
  synth 0.09 sine 1000-1500 vol 0.5
sox -n -r 16000 -c 1 -b 16 resource/ph_cat_purr.wav synth 1.2 brownnoise tremolo 24 90 lowpass 400 vol 0.5 \
  fade 0.1 1.2 0.2
sox -n -r 16000 -c 1 -b 16 resource/ph_cat_eat.wav synth 0.08 pinknoise fade 0 0.08 0.05 : synth 0.1 sine 0 : \
  synth 0.08 pinknoise fade 0 0.08 0.05 : synth 0.1 sine 0 : synth 0.08 pinknoise fade 0 0.08 0.05 vol 0.5
sox -n -r 16000 -c 1 -b 16 resource/ph_cat_meow.wav synth 0.5 sawtooth 520-760 lowpass 1800 fade 0.05 0.5 0.2 vol 0.35
sox -n -r 16000 -c 1 -b 16 resource/ph_door_open.wav synth 0.35 sawtooth 180-320 lowpass 900 fade 0 0.35 0.1 vol 0.35
sox -n -r 16000 -c 1 -b 16 resource/ph_door_close.wav synth 0.12 brownnoise lowpass 300 fade 0 0.12 0.1 vol 0.9
sox -n -r 16000 -c 1 -b 16 resource/ph_switch.wav synth 0.03 square 1200 fade 0 0.03 0.02 vol 0.4
sox -n -r 16000 -c 1 -b 16 resource/ph_curtain.wav synth 0.4 pinknoise highpass 2000 fade 0.1 0.4 0.2 vol 0.4
sox -n -r 16000 -c 1 -b 16 resource/ph_bubbles.wav synth 0.06 sine 700-1100 fade 0 0.06 0.03 : synth 0.08 sine 0 : \
  synth 0.06 sine 800-1300 fade 0 0.06 0.03 : synth 0.05 sine 0 : synth 0.06 sine 650-1000 fade 0 0.06 0.03 vol 0.5
sox -n -r 16000 -c 1 -b 16 resource/ph_weather_birds.wav synth 0.12 sine 2400-3000 fade 0 0.12 0.04 : \
  synth 0.2 sine 0 : synth 0.1 sine 2800-3400 fade 0 0.1 0.04 : synth 0.08 sine 3200-2600 fade 0 0.08 0.03 : \
  synth 0.6 sine 0 vol 0.35
sox -n -r 16000 -c 1 -b 16 resource/ph_weather_rain.wav synth 1.5 pinknoise highpass 1200 lowpass 6000 vol 0.25

# The teacher's sign-in and home screens, the courseware lists and practice
# tabs, and the live class screens (the pupil's search and waiting screens,
# the class picker, the gathering screen, the live results and the settings'
# class-mode button).
python3 -B art/classroom/teacher_make_art.py
python3 -B art/classroom/courseware_make_art.py
python3 -B art/classroom/class_make_art.py
for src in art/classroom/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# The pupil's homework screens: the assignment list and its practice list.
python3 -B art/classroom/tasks/make_art.py
for src in art/classroom/tasks/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Painting: the sketchpad's pen and brush stamps (white, tinted when drawn),
# the gallery's background, frame, tabs, buttons, coin frame and page dots,
# written by one script. Each picture keeps its SVG's own size.
python3 art/painting/make_art.py
for src in art/painting/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done

# Painting editors and views: the tool column's buttons, the colour swatch,
# the boards, the colour dot and custom button, the type cells and brush
# icons, the own painting view's bar and buttons, written by one script.
# Each picture keeps its SVG's own size.
python3 art/painting/editor_make_art.py
for src in art/painting/editor/*.svg; do
  rsvg-convert "$src" -o "resource/$(basename "$src" .svg).png"
done
