// Paintings that take longer to read and to draw than a frame may last, as
// the painting tests and roads open them.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "painting/PaintingData.h"

namespace long_paintings {

inline void startSheet(PaintingData& p, int lineSize)
{
    p.setWidth(1024);
    p.setHeight(768);
    p.newLine(1, 20, 20, 20, lineSize);
}

// One line run 2,000 times along the diagonal: 26 KB of text, a million
// dense points.
inline void diagonal(PaintingData& p)
{
    startSheet(p, 4);
    for (int i = 0; i < 2000; ++i) {
        p.addPoint(0, 0);
        p.addPoint(1024, 768);
    }
}

// A scribble of 12,300 points (112 KB), as a long drawing in the editor makes.
inline void scribble(PaintingData& p)
{
    startSheet(p, 0);
    for (int i = 0; i < 12300; ++i) {
        const double t = i * 0.02;
        p.addPoint(static_cast<int>(512 + 420 * std::sin(t * 3.1)), static_cast<int>(384 + 330 * std::sin(t * 2.3)));
    }
}

// One line back and forth across the sheet while `more(x, y)` allows its
// next point.
template <typename More>
void sheetOfRows(PaintingData& p, More more)
{
    startSheet(p, 0);
    for (int row = 0, k = 0;; k = (k + 1) % 267, row += k == 0) {
        const int x = row % 2 ? 900 - 3 * k : 100 + 3 * k, y = 120 + 2 * (row % 270);
        if (!more(x, y)) break;
        p.addPoint(x, y);
    }
}

// As long as the editor lets a painting grow.
inline void fullSheet(PaintingData& p)
{
    sheetOfRows(p, [&p](int x, int y) { return p.hasRoomForPoint(x, y); });
}

// 2,000 bytes of text short of the longest painting the program reads.
inline void nearlyFullSheet(PaintingData& p)
{
    sheetOfRows(p, [&p](int, int) { return p.textLengthAtMost() < PaintingData::kLongestText - 2000; });
}

// Another program's painting of about `bytes` bytes, as its text: dark
// lines of 400 points back and forth across the sheet, every number written
// by `number` (which may write 100 as 100.1, 1e2 or 1.0e2).
inline std::string otherProgramsText(size_t bytes, std::string (*number)(int))
{
    std::string text = R"({"drawlines":[)";
    const std::string end = R"(],"height":768,"width":1024})";
    for (int line = 0; text.size() + end.size() < bytes; ++line) {
        text += line ? "," : "";
        text += R"({"B":20,"G":20,"R":20,"points":[)";
        for (int k = 0; k < 400; ++k) {
            text += k ? "," : "";
            text += number(100 + 2 * k) + "," + number(100 + (line * 7) % 600);
        }
        text += R"(],"size":2,"type":1})";
    }
    return text + end;
}

}  // namespace long_paintings
