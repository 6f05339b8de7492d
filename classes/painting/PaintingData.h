// One painting: the canvas size and its lines in drawing order, each with a
// kind, a colour, a brush size and the touch points it passed, kept as the
// JSON document the web service and the drawing table store. Beside it a
// dense copy holds, for every line, points about one pixel apart; drawing,
// replay and scoring stamp along those. Only the document is written out
// (the dense copy's text is for tests and logs).
//
// The text may come from the network, so every reader is safe on any JSON:
// a member of the wrong kind reads as 0, a missing array as empty, and an
// index outside the counts reads as 0 without touching the document.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

class PaintingData {
public:
    // Line kinds: below this a pencil line, above it a brush (colouring)
    // line; this one belongs to neither and is never drawn.
    static constexpr int kBrushTypeBase = 100;
    // The size every new painting is made with.
    static constexpr int kNewWidth = 1024;
    static constexpr int kNewHeight = 768;

    explicit PaintingData(bool readOnly);
    PaintingData(const std::string& json, bool readOnly);
    PaintingData(const Json::Value& doc, bool readOnly);
    // A string literal is text, not a bool.
    PaintingData(const char* json, bool readOnly) : PaintingData(std::string(json ? json : ""), readOnly) {}

    int getWidth() const;
    int getHeight() const;
    int getLineCount() const;
    int getLineType(int i) const;
    int getLineSize(int i) const;
    cocos2d::ccColor3B getLineColor(int i) const;
    int getPointCount(int i) const;
    cocos2d::CCPoint getPoint(int i, int k) const;
    int getPointX(int i, int k) const;
    int getPointY(int i, int k) const;
    int getDensePointCount(int i) const;
    cocos2d::CCPoint getDensePoint(int i, int k) const;
    int getDensePointX(int i, int k) const;
    int getDensePointY(int i, int k) const;
    // Every dense point of line i in order, read in one pass (drawing a line
    // point by point through the readers above looks each one up anew).
    std::vector<cocos2d::CCPoint> getDensePoints(int i) const;
    // Dense points from..from+count-1 of line i (fewer at its end).
    std::vector<cocos2d::CCPoint> getDensePoints(int i, int from, int count) const;

    // Compact one-line text, members in byte order of their names, ending
    // with one line feed: the "data" of requests, rows and thumbnails.
    std::string toString() const;
    std::string toStyledString() const;
    std::string denseToString() const;
    std::string denseToStyledString() const;

    bool setWidth(int width);
    bool setHeight(int height);
    bool newLine(int type, int r, int g, int b, int size);
    bool newLine(int type, cocos2d::ccColor3B color, int size);
    bool addPoint(int line, int x, int y);
    bool addPoint(int x, int y);
    bool addDensePoint(int line, int x, int y);
    bool addDensePoint(int x, int y);
    bool removeLine(int i);
    bool removeLastLine();
    bool rebuildDense(bool force);
    bool clearLines();
    bool keepPencilLines();
    bool loadFromString(const std::string& json);
    bool loadFromValue(const Json::Value& doc);

    const Json::Value& document() const { return document_; }

    // The longest painting text that is read. A 1024 x 768 painting of
    // twenty minutes' steady drawing (some 57,000 touch points at 50 a
    // second, about nine bytes each) stays below it; a longer text is
    // damaged or hostile, and parsing it would hold hundreds of megabytes
    // and stop the frames for seconds.
    static constexpr size_t kLongestText = 512 * 1024;
    // Whether a new line of these values with its first point (x, y), or one
    // more point on the last line, still leaves the document's text within
    // kLongestText: what the editors save must always open again. The text's
    // length is known after one toString and followed through every line and
    // point added (counted generously), so asking costs nothing per point.
    bool hasRoomForLine(int type, cocos2d::ccColor3B color, int size, int x, int y) const;
    bool hasRoomForPoint(int x, int y) const;
    // No shorter than toString().size().
    size_t textLengthAtMost() const;

    // The text given could not be read as a painting (refused as too long,
    // no JSON, nested too deep, or JSON that is no object): the document is
    // empty, and writing it back would lose the painting the text holds.
    bool isDamaged() const { return damaged_; }

    // A dense copy never holds more points than this, and one segment
    // gives at most kLongestSegment + 1: a real stroke stays far below both,
    // a hostile document cannot exhaust memory.
    static constexpr int kLongestSegment = 4096;
    static constexpr long kMostDensePoints = 1000000;

private:
    bool refused() const;
    Json::Value& documentObject();
    template <class Keep>
    void keepLines(Keep keep);

    // A dense point; whole canvas units, as the document's points.
    struct DensePoint {
        int x, y;
    };
    using DenseLine = std::vector<DensePoint>;
    const DenseLine* denseLine(int i) const;

    // Parses text into the empty document, unless it is too long; marks the
    // document damaged when the text holds no painting object.
    bool parseText(const std::string& json);

    // Bytes a line object with these values takes in the text, with its
    // comma and, when it starts the list, the "drawlines" member around it.
    static size_t lineTextLength(int type, int r, int g, int b, int size);
    // Bytes one more point takes on a line that has points or has none.
    static size_t pointTextLength(int x, int y, bool lineHasPoints);
    bool lastLineHasPoints() const;

    static constexpr size_t kUnknownLength = static_cast<size_t>(-1);

    Json::Value document_;
    bool damaged_ = false;
    // textLengthAtMost, once known; kUnknownLength after any change other
    // than a line or point added.
    mutable size_t textLength_ = kUnknownLength;
    // The dense copy is plain memory, not JSON: it holds hundreds of points a
    // line, is never written out, and every drawing and replay reads it.
    std::vector<DenseLine> dense_;

public:
    const bool readOnly;
};

// The canvas size a painting is drawn at: its own, or the size of a new
// painting when it has none (unreadable text, a zero or negative member),
// so scaling a painting onto a picture never divides by zero.
cocos2d::CCSize paintingCanvasSize(const PaintingData& painting);
