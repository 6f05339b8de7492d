#include "painting/PaintingData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/CCJsonText.h"

USING_NS_CC;

namespace {
// Every number of the document is read through here: a member of another
// kind (text, true, an object) is malformed and reads as 0, as does a number
// outside int's range; jsoncpp would throw on some of them.
int intOf(const Json::Value& value) { return jsonNumberToInt(value, 0); }

// Const access only: jsoncpp's non-const operator[] adds what it cannot find.
const Json::Value& memberOf(const Json::Value& object, const char* name)
{
    static const Json::Value none;
    if (!object.isObject()) return none;
    const Json::Value* found = object.find(name, name + std::strlen(name));
    return found ? *found : none;
}

const Json::Value& elementOf(const Json::Value& array, long long i)
{
    static const Json::Value none;
    if (!array.isArray() || i < 0 || i >= static_cast<long long>(array.size())) return none;
    return array[static_cast<Json::ArrayIndex>(i)];
}

const Json::Value& linesOf(const Json::Value& doc) { return memberOf(doc, "drawlines"); }

int countOf(const Json::Value& array) { return array.isArray() ? static_cast<int>(array.size()) : 0; }

int pointCountOf(const Json::Value& line) { return countOf(memberOf(line, "points")) / 2; }

int coordinateOf(const Json::Value& line, int k, int which)
{
    if (k < 0) return 0;
    return intOf(elementOf(memberOf(line, "points"), 2LL * k + which));
}

// Far outside any canvas, yet small enough that stepping along a segment
// stays exact in float and inside int.
const int kFarthestCoordinate = 100000;
int nearCanvas(int v) { return std::max(-kFarthestCoordinate, std::min(kFarthestCoordinate, v)); }

void appendPair(Json::Value& entry, int x, int y)
{
    Json::Value& points = entry["points"];
    points.append(x);
    points.append(y);
}

// Every number of `doc` becomes the int its readers take it for, wherever
// it stands: a real written back as it was parsed (100.1 as
// 100.09999999999999) would make the text three times longer than the one
// read, and past the longest text that is read again.
void numbersToInts(Json::Value& doc)
{
    std::vector<Json::Value*> pending{&doc};
    while (!pending.empty()) {
        Json::Value& value = *pending.back();
        pending.pop_back();
        switch (value.type()) {
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue: {
            const int v = intOf(value);
            // A whole real (100.0) counts as an int to jsoncpp, yet is
            // written with its ".0".
            if (value.type() != Json::intValue || value.asLargestInt() != v) value = v;
            break;
        }
        case Json::arrayValue:
        case Json::objectValue:
            for (Json::Value& member : value) pending.push_back(&member);
            break;
        default:
            break;
        }
    }
}

std::string compactText(const Json::Value& value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

// The line or dense entry i of a writable copy, or null when i names none.
Json::Value* writableLine(Json::Value& doc, int i)
{
    if (!doc.isObject() || !doc.isMember("drawlines")) return nullptr;
    Json::Value& lines = doc["drawlines"];
    if (!lines.isArray() || i < 0 || i >= static_cast<int>(lines.size())) return nullptr;
    Json::Value& line = lines[static_cast<Json::ArrayIndex>(i)];
    if (!line.isObject()) line = Json::Value(Json::objectValue);
    if (line.isMember("points") && !line["points"].isArray()) line.removeMember("points");
    return &line;
}

void removeLinesMember(Json::Value& doc)
{
    if (doc.isObject()) doc.removeMember("drawlines");
}
// A line as the document holds it before its points.
Json::Value lineObject(int type, int r, int g, int b, int size)
{
    Json::Value line(Json::objectValue);
    line["type"] = type;
    line["R"] = r;
    line["G"] = g;
    line["B"] = b;
    line["size"] = size;
    return line;
}

}  // namespace

PaintingData::PaintingData(bool readOnly) : readOnly(readOnly) {}

PaintingData::PaintingData(const std::string& json, bool readOnly) : readOnly(readOnly)
{
    if (parseText(json)) rebuildDense(true);
}

bool PaintingData::parseText(const std::string& json)
{
    damaged_ = json.size() > kLongestText;
    if (damaged_) {
        CCLog("PaintingData: a painting text of %zu bytes is longer than %zu and is not read", json.size(),
              kLongestText);
        return false;
    }
    if (parseJsonText(json, document_) && document_.isObject()) {
        numbersToInts(document_);
        return true;
    }
    document_ = Json::Value();
    damaged_ = true;
    return false;
}

PaintingData::PaintingData(const Json::Value& doc, bool readOnly) : document_(doc), readOnly(readOnly)
{
    numbersToInts(document_);
    rebuildDense(true);
}

bool PaintingData::refused() const
{
    if (!readOnly) return false;
    CCLog("The data can only to read !");
    return true;
}

Json::Value& PaintingData::documentObject()
{
    // Text that parsed to an array or a number holds no painting; writing
    // into it starts one instead of making jsoncpp throw.
    if (!document_.isObject()) document_ = Json::Value(Json::objectValue);
    return document_;
}

int PaintingData::getWidth() const { return intOf(memberOf(document_, "width")); }
int PaintingData::getHeight() const { return intOf(memberOf(document_, "height")); }
int PaintingData::getLineCount() const { return countOf(linesOf(document_)); }

int PaintingData::getLineType(int i) const { return intOf(memberOf(elementOf(linesOf(document_), i), "type")); }
int PaintingData::getLineSize(int i) const { return intOf(memberOf(elementOf(linesOf(document_), i), "size")); }

ccColor3B PaintingData::getLineColor(int i) const
{
    const Json::Value& line = elementOf(linesOf(document_), i);
    auto channel = [&line](const char* name) {
        const int v = intOf(memberOf(line, name)) % 256;
        return static_cast<GLubyte>(v < 0 ? v + 256 : v);
    };
    return ccc3(channel("R"), channel("G"), channel("B"));
}

int PaintingData::getPointCount(int i) const { return pointCountOf(elementOf(linesOf(document_), i)); }
int PaintingData::getPointX(int i, int k) const { return coordinateOf(elementOf(linesOf(document_), i), k, 0); }
int PaintingData::getPointY(int i, int k) const { return coordinateOf(elementOf(linesOf(document_), i), k, 1); }
CCPoint PaintingData::getPoint(int i, int k) const { return CCPoint(getPointX(i, k), getPointY(i, k)); }

const PaintingData::DenseLine* PaintingData::denseLine(int i) const
{
    if (i < 0 || i >= static_cast<int>(dense_.size())) return nullptr;
    return &dense_[static_cast<size_t>(i)];
}

int PaintingData::getDensePointCount(int i) const
{
    const DenseLine* line = denseLine(i);
    return line ? static_cast<int>(line->size()) : 0;
}

int PaintingData::getDensePointX(int i, int k) const
{
    const DenseLine* line = denseLine(i);
    return line && k >= 0 && k < static_cast<int>(line->size()) ? (*line)[static_cast<size_t>(k)].x : 0;
}

int PaintingData::getDensePointY(int i, int k) const
{
    const DenseLine* line = denseLine(i);
    return line && k >= 0 && k < static_cast<int>(line->size()) ? (*line)[static_cast<size_t>(k)].y : 0;
}

std::vector<CCPoint> PaintingData::getDensePoints(int i) const
{
    std::vector<CCPoint> out;
    const DenseLine* line = denseLine(i);
    if (!line) return out;
    out.reserve(line->size());
    for (const DensePoint& p : *line) out.emplace_back(p.x, p.y);
    return out;
}

std::vector<CCPoint> PaintingData::getDensePoints(int i, int from, int count) const
{
    std::vector<CCPoint> out;
    const DenseLine* line = denseLine(i);
    if (!line || from < 0 || count <= 0) return out;
    const size_t begin = std::min(static_cast<size_t>(from), line->size());
    const size_t end = std::min(line->size(), begin + static_cast<size_t>(count));
    out.reserve(end - begin);
    for (size_t k = begin; k < end; ++k) out.emplace_back((*line)[k].x, (*line)[k].y);
    return out;
}

CCPoint PaintingData::getDensePoint(int i, int k) const { return CCPoint(getDensePointX(i, k), getDensePointY(i, k)); }

std::string PaintingData::toString() const { return compactText(document_); }
std::string PaintingData::toStyledString() const { return document_.toStyledString(); }
namespace {
// The dense copy in the document's shape: {"drawlines":[{"points":[x,y,...]},...]}.
template <class Lines>
Json::Value denseDocument(const Lines& lines)
{
    if (lines.empty()) return Json::Value();
    Json::Value doc(Json::objectValue);
    Json::Value& out = doc["drawlines"];
    out = Json::Value(Json::arrayValue);
    for (const auto& line : lines) {
        Json::Value entry(Json::objectValue);
        for (const auto& p : line) appendPair(entry, p.x, p.y);
        out.append(entry);
    }
    return doc;
}
}  // namespace

std::string PaintingData::denseToString() const { return compactText(denseDocument(dense_)); }
std::string PaintingData::denseToStyledString() const { return denseDocument(dense_).toStyledString(); }

bool PaintingData::setWidth(int width)
{
    if (refused()) return false;
    textLength_ = kUnknownLength;
    documentObject()["width"] = width;
    return true;
}

bool PaintingData::setHeight(int height)
{
    if (refused()) return false;
    textLength_ = kUnknownLength;
    documentObject()["height"] = height;
    return true;
}

bool PaintingData::newLine(int type, int r, int g, int b, int size)
{
    if (refused()) return false;
    Json::Value line = lineObject(type, r, g, b, size);
    if (textLength_ != kUnknownLength) {
        const Json::Value& had = linesOf(document_);
        textLength_ += lineTextLength(type, r, g, b, size);
        // A new list: the member and its brackets (null or another kind
        // written before was counted already).
        if (!had.isArray()) textLength_ += std::strlen("\"drawlines\":[],");
    }
    Json::Value& lines = documentObject()["drawlines"];
    if (!lines.isArray()) lines = Json::Value(Json::arrayValue);
    lines.append(line);
    // The dense copy keeps one entry per line, so a line added after a
    // damaged document still gets its dense points at its own index.
    dense_.resize(lines.size() - 1);
    dense_.emplace_back();
    return true;
}

bool PaintingData::newLine(int type, ccColor3B color, int size)
{
    return newLine(type, color.r, color.g, color.b, size);
}

bool PaintingData::addPoint(int line, int x, int y)
{
    if (refused()) return false;
    if (textLength_ != kUnknownLength) {
        const Json::Value& had = elementOf(linesOf(document_), line);
        const Json::Value& points = memberOf(had, "points");
        // A line that is no object, or points that are no list, are
        // rewritten by writableLine: the length is measured again.
        if (!had.isObject() || !(points.isNull() || points.isArray()))
            textLength_ = kUnknownLength;
        else
            textLength_ += pointTextLength(x, y, countOf(points) > 0);
    }
    Json::Value* target = writableLine(document_, line);
    if (!target) return false;
    appendPair(*target, x, y);
    return true;
}

size_t PaintingData::lineTextLength(int type, int r, int g, int b, int size)
{
    Json::Value line = lineObject(type, r, g, b, size);
    // The compact text ends with a line feed, which stands for the comma.
    return compactText(line).size();
}

size_t PaintingData::pointTextLength(int x, int y, bool lineHasPoints)
{
    const size_t digits = std::to_string(x).size() + std::to_string(y).size();
    // ",x,y" after other points; ',"points":[x,y]' as the line's first.
    return lineHasPoints ? digits + 2 : digits + std::strlen(",\"points\":[,]");
}

size_t PaintingData::textLengthAtMost() const
{
    if (textLength_ == kUnknownLength) textLength_ = toString().size();
    return textLength_;
}

bool PaintingData::lastLineHasPoints() const
{
    return countOf(memberOf(elementOf(linesOf(document_), getLineCount() - 1), "points")) > 0;
}

bool PaintingData::hasRoomForLine(int type, ccColor3B color, int size, int x, int y) const
{
    if (readOnly) return true;
    const size_t needed = lineTextLength(type, color.r, color.g, color.b, size) + std::strlen("\"drawlines\":[],") +
                          pointTextLength(x, y, false);
    return textLengthAtMost() + needed <= kLongestText;
}

bool PaintingData::hasRoomForPoint(int x, int y) const
{
    if (readOnly) return true;
    return textLengthAtMost() + pointTextLength(x, y, lastLineHasPoints()) <= kLongestText;
}

bool PaintingData::addPoint(int x, int y) { return addPoint(getLineCount() - 1, x, y); }

bool PaintingData::addDensePoint(int line, int x, int y)
{
    if (refused()) return false;
    if (line < 0 || line >= static_cast<int>(dense_.size())) return false;
    dense_[static_cast<size_t>(line)].push_back({x, y});
    return true;
}

bool PaintingData::addDensePoint(int x, int y) { return addDensePoint(static_cast<int>(dense_.size()) - 1, x, y); }

template <class Keep>
void PaintingData::keepLines(Keep keep)
{
    const Json::Value& lines = linesOf(document_);
    // Fresh lists, null until something passes: a document left with no
    // line writes "drawlines":null, which every reader takes as empty.
    Json::Value keptLines;
    std::vector<DenseLine> keptDense;
    for (int i = 0; i < countOf(lines); ++i) {
        if (!keep(i, elementOf(lines, i))) continue;
        keptLines.append(elementOf(lines, i));
        if (i < static_cast<int>(dense_.size())) keptDense.push_back(std::move(dense_[static_cast<size_t>(i)]));
    }
    removeLinesMember(document_);
    textLength_ = kUnknownLength;
    dense_ = std::move(keptDense);
    if (document_.isObject() || document_.isNull()) document_["drawlines"] = keptLines;
}

bool PaintingData::removeLine(int i)
{
    if (refused()) return false;
    keepLines([i](int index, const Json::Value&) { return index != i; });
    return true;
}

bool PaintingData::removeLastLine() { return removeLine(getLineCount() - 1); }

bool PaintingData::rebuildDense(bool force)
{
    if (!force && refused()) return false;
    dense_.clear();
    const Json::Value& lines = linesOf(document_);
    const int lineCount = countOf(lines);
    if (lineCount == 0) return true;
    dense_.resize(static_cast<size_t>(lineCount));
    long budget = kMostDensePoints;
    std::vector<int> values;
    for (int i = 0; i < lineCount; ++i) {
        DenseLine& entry = dense_[static_cast<size_t>(i)];
        const Json::Value& points = memberOf(elementOf(lines, i), "points");
        // Only whole pairs count: a stray last value has no partner.
        const int n = countOf(points) / 2 * 2;
        // Read in one pass: jsoncpp keeps an array in a search tree, so
        // looking each value up by its index costs a search.
        values.clear();
        for (auto it = points.begin(); it != points.end() && static_cast<int>(values.size()) < n; ++it)
            values.push_back(nearCanvas(intOf(*it)));
        auto value = [&values](int j) { return values[static_cast<size_t>(j)]; };
        // The line's points are counted first, so they go in without moving.
        long expected = n > 2 ? 1 : 0;
        for (int j = 2; j < n && expected < budget; j += 2) {
            const double dx = double(value(j)) - value(j - 2), dy = double(value(j + 1)) - value(j - 1);
            expected += 1 + std::min(static_cast<int>(std::sqrt(dx * dx + dy * dy)), kLongestSegment);
        }
        entry.reserve(static_cast<size_t>(std::min(std::max(expected, 1L), budget)));
        if (n == 2 && budget > 0) {
            entry.push_back({value(0), value(1)});
            --budget;
        }
        for (int j = 2; j < n && budget > 0; j += 2) {
            const int x0 = value(j - 2), y0 = value(j - 1);
            const int x1 = value(j), y1 = value(j + 1);
            if (j == 2) {
                entry.push_back({x0, y0});
                --budget;
            }
            const double dx = double(x1) - x0, dy = double(y1) - y0;
            const int d = std::min(static_cast<int>(std::sqrt(dx * dx + dy * dy)), kLongestSegment);
            // x difference first: sin gives the x step and cos the y step.
            const float a = atan2f(static_cast<float>(x1 - x0), static_cast<float>(y1 - y0));
            const float sa = sinf(a), ca = cosf(a);
            for (int s = 0; s <= d && budget > 0; ++s, --budget) {
                entry.push_back({static_cast<int>(x0 + sa * s), static_cast<int>(y0 + ca * s)});
            }
        }
    }
    return true;
}

bool PaintingData::clearLines()
{
    removeLinesMember(document_);
    textLength_ = kUnknownLength;
    dense_.clear();
    return true;
}

bool PaintingData::keepPencilLines()
{
    keepLines([](int, const Json::Value& line) { return intOf(memberOf(line, "type")) < kBrushTypeBase; });
    return true;
}

bool PaintingData::loadFromString(const std::string& json)
{
    // The old dense copy goes too: a failed load must not leave the last
    // painting's strokes to be drawn over an empty document.
    document_ = Json::Value();
    textLength_ = kUnknownLength;
    dense_.clear();
    if (parseText(json)) rebuildDense(true);
    return true;
}

bool PaintingData::loadFromValue(const Json::Value& doc)
{
    damaged_ = false;
    textLength_ = kUnknownLength;
    dense_.clear();
    document_ = doc;
    numbersToInts(document_);
    rebuildDense(true);
    return true;
}

CCSize paintingCanvasSize(const PaintingData& painting)
{
    const int width = painting.getWidth();
    const int height = painting.getHeight();
    if (width <= 0 || height <= 0) return CCSize(PaintingData::kNewWidth, PaintingData::kNewHeight);
    return CCSize(width, height);
}
