/*
 * Holds one demonstration as a JSON document of drawn lines and prepares a second copy of its
 * points for replay. document_ is what gets saved; display_ keeps the same line indexes but has
 * points stamped closely along each segment. Loading stores the document, recomputes its derived
 * members and then rebuilds the display copy, in that order. Reads go through helpers that turn
 * missing or odd values into plain numbers and texts. addLine(), removeLine() and the point
 * methods are refused on a read-only object.
 */
#include "tools/DemoData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/CCJsonText.h"
#include "cocos2d.h"

USING_NS_CC;

namespace {
// A received document may carry any JSON where numbers belong; jsoncpp throws
// on conversions it cannot make, so every number is read through here.
int intOf(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return jsonNumberToInt(value, 0);
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::stringValue:
        return textToIntClamped(value.asString());
    default:
        return 0;
    }
}

// Points lie flat in one array as x0, y0, x1, y1, so the count is half its size. A lone number at
// the end is not counted: seven numbers make three points.
int pointCountOf(const Json::Value& line)
{
    const Json::Value& points = jsonMember(line, "points");
    return points.isArray() ? static_cast<int>(points.size() / 2) : 0;
}

// `index` counts numbers, not points: point k has its x at 2k and its y at 2k + 1.
int coordinateOf(const Json::Value& line, int index) { return intOf(jsonElement(jsonMember(line, "points"), index)); }

// A replay stamps one point every 3 units; a segment longer than any canvas
// (only a damaged document has one) is cut, and a document never makes more
// display points than this, so a hostile reply cannot exhaust memory.
const int kLongestSegment = 4096;
// Counted over all lines of a document together, not for each line.
const long kMostDisplayPoints = 400000;
// Far outside any canvas, yet small enough that stepping along a segment
// never leaves int's range.
const int kFarthestCoordinate = 100000;
// Limits a value to plus or minus 100000; 250000 becomes 100000.
int nearCanvas(int v) { return std::max(-kFarthestCoordinate, std::min(kFarthestCoordinate, v)); }

// A received document may carry any size and offset an int holds; their sum
// is taken in a wider type and kept within int's range.
int sumClamped(int a, int b)
{
    // The cast must come before the addition, or the sum would overflow as int. 2147483647 + 1
    // comes out as 2147483647.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
}
}  // namespace

DemoData::DemoData(bool readOnly) : readOnly_(readOnly) {}

DemoData::DemoData(const std::string& text, bool readOnly)
{
    Json::Value value;
    if (parseJsonText(text, value)) load(value);
    // Set only after loading, because recompute() and rebuildDisplayCopy() both turn back on a
    // read-only object and the derived members and display points would be missing.
    readOnly_ = readOnly;
}

DemoData::DemoData(const Json::Value& value, bool readOnly)
{
    load(value);
    readOnly_ = readOnly;
}

void DemoData::load(const Json::Value& value)
{
    document_ = value;
    // Runs before the display copy is rebuilt and touches only document_; the display points are
    // made from the same stored lines.
    recompute();
    rebuildDisplayCopy();
}

bool DemoData::setJson(const std::string& text)
{
    // The old document is dropped before parsing, so a text that does not parse leaves a null
    // document rather than the previous one.
    clearDocument();
    Json::Value value;
    if (parseJsonText(text, value)) load(value);
    return true;
}

bool DemoData::setJson(const Json::Value& value)
{
    clearDocument();
    load(value);
    return true;
}

bool DemoData::clearDocument()
{
    document_ = Json::Value();
    return true;
}

std::string DemoData::toCompactString() const
{
    Json::FastWriter writer;
    return writer.write(document_);
}

std::string DemoData::toStyledString() const { return document_.toStyledString(); }

// The guard at the head of the editing methods: true means the caller must stop without changing
// anything. It also writes the log line, so callers need none of their own.
bool DemoData::refused() const
{
    if (!readOnly_) return false;
    CCLog("The data can only to read !");
    return true;
}

// Access by name works in jsoncpp only on an object or null, so any other document is replaced by
// an empty object before a member is written.
Json::Value& DemoData::documentObject()
{
    if (!document_.isObject()) document_ = Json::Value(Json::objectValue);
    return document_;
}

Json::Value& DemoData::lineObject(Json::Value& lines, int i)
{
    Json::Value& line = lines[static_cast<Json::ArrayIndex>(i)];
    if (!line.isObject()) line = Json::Value(Json::objectValue);
    return line;
}

// ---------------------------------------------------------------- queries

int DemoData::getWidth() const { return intOf(jsonMember(document_, "width")); }
int DemoData::getHeight() const { return intOf(jsonMember(document_, "height")); }
int DemoData::getMaxOffsetX() const { return intOf(jsonMember(document_, "maxOffsetX")); }
int DemoData::getMaxOffsetY() const { return intOf(jsonMember(document_, "maxOffsetY")); }
int DemoData::getCountSteps() const { return intOf(jsonMember(document_, "countSteps")); }
// The drawing's own size plus the furthest offset of its lines, which recompute() keeps in
// maxOffsetX; width 800 with offset 150 gives 1150.
int DemoData::getTotalWidth() const { return sumClamped(getWidth(), getMaxOffsetX()); }
int DemoData::getTotalHeight() const { return sumClamped(getHeight(), getMaxOffsetY()); }

int DemoData::getLineCount() const
{
    const Json::Value& lines = jsonMember(document_, "drawlines");
    // Anything but an array counts as no lines, which also makes the range checks of the editing
    // methods turn every index down.
    return lines.isArray() ? static_cast<int>(lines.size()) : 0;
}

int DemoData::getLineType(int i) const
{
    return intOf(jsonMember(jsonElement(jsonMember(document_, "drawlines"), i), "type"));
}
int DemoData::getLineStep(int i) const
{
    return intOf(jsonMember(jsonElement(jsonMember(document_, "drawlines"), i), "step"));
}
int DemoData::getLineOffsetX(int i) const
{
    return intOf(jsonMember(jsonElement(jsonMember(document_, "drawlines"), i), "offsetX"));
}
int DemoData::getLineOffsetY(int i) const
{
    return intOf(jsonMember(jsonElement(jsonMember(document_, "drawlines"), i), "offsetY"));
}
std::string DemoData::getLineText(int i) const
{
    return jsonStringText(jsonMember(jsonElement(jsonMember(document_, "drawlines"), i), "text"));
}

int DemoData::getPointCount(int i) const { return pointCountOf(jsonElement(jsonMember(document_, "drawlines"), i)); }
int DemoData::getPointX(int i, int k) const
{
    return coordinateOf(jsonElement(jsonMember(document_, "drawlines"), i), 2 * k);
}
int DemoData::getPointY(int i, int k) const
{
    return coordinateOf(jsonElement(jsonMember(document_, "drawlines"), i), 2 * k + 1);
}

// Counts the stamped points, usually many more than getPointCount() gives, so a point index from
// one copy must not be used with the other.
int DemoData::getDisplayPointCount(int i) const
{
    return pointCountOf(jsonElement(jsonMember(display_, "drawlines"), i));
}
int DemoData::getDisplayPointX(int i, int k) const
{
    return coordinateOf(jsonElement(jsonMember(display_, "drawlines"), i), 2 * k);
}
int DemoData::getDisplayPointY(int i, int k) const
{
    return coordinateOf(jsonElement(jsonMember(display_, "drawlines"), i), 2 * k + 1);
}

// ---------------------------------------------------------------- mutations

bool DemoData::setWidth(int width)
{
    if (refused()) return false;
    documentObject()["width"] = width;
    return true;
}

bool DemoData::setHeight(int height)
{
    if (refused()) return false;
    documentObject()["height"] = height;
    return true;
}

bool DemoData::addLine(int type, const std::string& text, int offsetX, int offsetY)
{
    if (refused()) return false;
    Json::Value line(Json::objectValue);
    // Only a placeholder; recompute() at the end writes the real step into document_.
    line["step"] = 0;
    line["offsetX"] = offsetX;
    line["offsetY"] = offsetY;
    line["type"] = type;
    line["text"] = text;
    Json::Value& lines = documentObject()["drawlines"];
    if (!lines.isArray()) lines = Json::Value(Json::arrayValue);
    // The display copy's entries stay at the same index as their lines.
    if (!display_.isObject()) display_ = Json::Value(Json::objectValue);
    Json::Value& shown = display_["drawlines"];
    if (!shown.isArray()) shown = Json::Value(Json::arrayValue);
    // Must come before lines.append(): until then lines.size() is the index the new line is about
    // to get. If the display copy is shorter, because the last lines had no display points, the
    // gap is filled with null.
    shown[lines.size()] = line;
    lines.append(line);
    return recompute();
}

bool DemoData::setLineText(int i, const std::string& text)
{
    if (refused()) return false;
    if (i < 0 || i >= getLineCount()) return false;
    // An index that passed the check proves that document_ is an object whose "drawlines" is an
    // array, so both can be indexed here without further tests.
    lineObject(document_["drawlines"], i)["text"] = text;
    return true;
}

// The value lasts only until the next recompute(), which numbers all steps afresh when a line is
// added or removed.
bool DemoData::setLineStep(int i, int step)
{
    if (refused()) return false;
    if (i < 0 || i >= getLineCount()) return false;
    lineObject(document_["drawlines"], i)["step"] = step;
    return true;
}

namespace {
// The array without element i; null when nothing is left, as a stored
// document with no line has always been.
Json::Value withoutElement(const Json::Value& array, int i)
{
    Json::Value kept(Json::arrayValue);
    if (array.isArray())
        for (Json::ArrayIndex k = 0; k < array.size(); ++k)
            if (static_cast<int>(k) != i) kept.append(array[k]);
    return kept.empty() ? Json::Value() : kept;
}
}  // namespace

bool DemoData::removeLine(int i)
{
    if (refused()) return false;
    Json::Value& document = documentObject();
    document["drawlines"] = withoutElement(jsonMember(document, "drawlines"), i);
    if (!display_.isObject()) display_ = Json::Value(Json::objectValue);
    // The same index is taken out of both copies, so later lines move up together: removing 1 from
    // A, B, C leaves A, C in each.
    display_["drawlines"] = withoutElement(jsonMember(display_, "drawlines"), i);
    return recompute();
}

bool DemoData::removeLastLine() { return removeLine(getLineCount() - 1); }

// Adds to the stored document only; a point that should also show in the replay needs its own
// addDisplayPoint(). No recompute() is needed, as offsets and steps do not depend on points.
bool DemoData::addPoint(int i, int x, int y)
{
    if (refused()) return false;
    if (i < 0 || i >= getLineCount()) return false;
    Json::Value& points = lineObject(document_["drawlines"], i)["points"];
    if (!points.isArray()) points = Json::Value(Json::arrayValue);
    points.append(x);
    points.append(y);
    return true;
}

bool DemoData::addPointToLastLine(int x, int y)
{
    if (getLineCount() == 0) {
        // Called only for its log line on a read-only object; the result is false either way.
        refused();
        return false;
    }
    return addPoint(getLineCount() - 1, x, y);
}

bool DemoData::addDisplayPoint(int i, int x, int y)
{
    if (refused()) return false;
    // There is no upper limit against the line count, as lineObject() extends the display copy
    // when needed.
    if (i < 0) return false;
    if (!display_.isObject()) display_ = Json::Value(Json::objectValue);
    Json::Value& lines = display_["drawlines"];
    if (!lines.isArray()) lines = Json::Value(Json::arrayValue);
    Json::Value& points = lineObject(lines, i)["points"];
    if (!points.isArray()) points = Json::Value(Json::arrayValue);
    points.append(x);
    points.append(y);
    return true;
}

bool DemoData::addDisplayPointToLastLine(int x, int y)
{
    if (getLineCount() == 0) {
        refused();
        return false;
    }
    return addDisplayPoint(getLineCount() - 1, x, y);
}

bool DemoData::recompute()
{
    if (refused()) return false;
    // Only an object can hold the computed members; anything else is left
    // as it came and reads as an empty demonstration.
    if (!document_.isObject()) return true;
    Json::Value& lines = document_["drawlines"];
    const int count = lines.isArray() ? static_cast<int>(lines.size()) : 0;

    // Starting from 0 means negative offsets never count: -20, 50 and 30 give 50, and lines that
    // all lie at negative offsets give 0.
    int maxX = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
        const int x = getLineOffsetX(i), y = getLineOffsetY(i);
        if (x > maxX) maxX = x;
        if (y > maxY) maxY = y;
    }
    document_["maxOffsetX"] = maxX;
    document_["maxOffsetY"] = maxY;

    // A text line opens a new step; the first line is step 0 whatever it is.
    int step = 0;
    for (int i = 0; i < count; ++i) {
        // Type 7 is the text line. Types 7, 1, 7, 1 get the steps 0, 0, 1, 1, and countSteps
        // becomes 2.
        if (i > 0 && getLineType(i) == 7) ++step;
        // A line that is no object is left as it came, since a member cannot be written into it.
        if (lines[static_cast<Json::ArrayIndex>(i)].isObject()) lines[static_cast<Json::ArrayIndex>(i)]["step"] = step;
    }
    document_["countSteps"] = count > 0 ? step + 1 : 0;
    return true;
}

bool DemoData::rebuildDisplayCopy()
{
    // Tested directly rather than through refused(), so nothing is logged. addDisplayPoint() would
    // refuse each point anyway.
    if (readOnly_) return false;
    if (!display_.isObject()) display_ = Json::Value(Json::objectValue);
    display_.removeMember("drawlines");
    const Json::Value& lines = jsonMember(document_, "drawlines");
    const int count = getLineCount();
    long made = 0;
    for (int i = 0; i < count && made < kMostDisplayPoints; ++i) {
        const Json::Value& line = jsonElement(lines, i);
        const Json::Value& points = jsonMember(line, "points");
        // Skipping leaves a gap or a shorter array in the display copy, but later lines still land
        // at their own index `i`.
        if (!points.isArray()) continue;
        const int size = static_cast<int>(points.size());
        for (int a = 2; a < size && made < kMostDisplayPoints; a += 2) {
            const int x0 = nearCanvas(coordinateOf(line, a - 2)), y0 = nearCanvas(coordinateOf(line, a - 1));
            const int x1 = nearCanvas(coordinateOf(line, a)), y1 = nearCanvas(coordinateOf(line, a + 1));
            if (a == 2) {
                addDisplayPoint(i, x0, y0);
                ++made;
            }
            // Differences can reach 200000, whose square does not fit in an int, so the length is
            // worked out in double.
            const double dx = double(x1) - x0, dy = double(y1) - y0;
            double length = std::sqrt(dx * dx + dy * dy);
            // Only the length is cut, not the direction, so a long segment is drawn from its start
            // for 4096 units, which makes at most 1366 points.
            if (length > kLongestSegment) length = kLongestSegment;
            const int d = static_cast<int>(length);
            // The arguments are dx, dy and not the usual order, so the angle is measured from the
            // y axis; that is why the sine gives the x step and the cosine the y step. For dx 30
            // and dy 40 they are 0.6 and 0.8.
            const float theta = std::atan2(static_cast<float>(dx), static_cast<float>(dy));
            const float sx = std::sin(theta), sy = std::cos(theta);
            // From (0, 0) to (10, 0) this stamps x at 0, 3, 6 and 9. The end itself is stamped as
            // the start of the next segment, if there is one.
            for (int s = 0; s <= d && made < kMostDisplayPoints; s += 3) {
                addDisplayPoint(i, static_cast<int>(x0 + sx * s), static_cast<int>(y0 + sy * s));
                ++made;
            }
        }
    }
    if (made >= kMostDisplayPoints) CCLog("DemoData: the demonstration is too long; its replay is cut");
    return true;
}

bool DemoData::clearLines()
{
    documentObject()["drawlines"] = Json::Value();
    if (!display_.isObject()) display_ = Json::Value(Json::objectValue);
    display_["drawlines"] = Json::Value();
    // With no lines left this sets both maximum offsets and countSteps to 0; width and height stay
    // as they were.
    recompute();
    return true;
}
