/*
 * Turns the two JSON texts of a question page into checked values, and holds the colour, font,
 * wrap and position rules that go with them. parseContent runs each list item through readElement
 * to weed out bad ones, yet returns the JSON items themselves, so the typed Element is dropped
 * after the check. readElement fetches its keys through a Reader, which remembers the first
 * failure. Reading keeps no state between calls; the coordinate functions also depend on the
 * globals designOffsetX and screenHeight.
 */
#include "DynamicDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Globals.h"
#include "base/CCJsonText.h"

using namespace cocos2d;

namespace DynamicPage {

const char* const kMonoFont = "Andale Mono.ttf";
const char* const kTextFont = "Arial";
const char* const kBoldTextFont = "Arial-BoldMT";

namespace {

// The longest text `text` leaves whole: cut at `max` bytes, moved back to the
// start of a UTF-8 character so no character is split.
std::string cutText(const std::string& text, size_t max)
{
    if (text.size() <= max) return text;
    // text[max] exists because the text is longer than max here. With max 2, the bytes 33 C3 97 34
    // of "3×4" have a continuation byte at index 2, so end drops to 1 and "3" is left.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string sizeText(size_t bytes)
{
    if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string realText(double v)
{
    // The shortest decimal text that reads back as the same number.
    char buffer[40];
    // Seventeen significant digits bring back any finite double, but 0.1 already passes at 15 and
    // stays "0.1" instead of 0.10000000000000001. A NaN equals nothing, so it leaves with the last
    // text.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    return buffer;
}

// Failure is sticky: after the first bad key, later reads return "" or 0 and error keeps its
// message, so readElement can fetch a long run of keys and test ok once. item and error are
// references and must outlive the Reader.
struct Reader {
    const Json::Value& item;
    std::string& error;
    bool ok = true;

    std::string text(const char* key)
    {
        std::string out;
        if (!ok) return out;
        if (!readText(item[key], out)) {
            ok = false;
            error = std::string("\"") + key + "\" must be text or a number";
        }
        return out;
    }
    double number(const char* key)
    {
        double out = 0;
        if (!ok) return out;
        if (!readNumber(item[key], out)) {
            ok = false;
            error = std::string("\"") + key + "\" must be a number";
        }
        return out;
    }
    int textInt(const char* key) { return textToInt(text(key)); }
    double textReal(const char* key) { return textToReal(text(key)); }
};

}  // namespace

// ---------------------------------------------------------------- reading rules

bool readText(const Json::Value& value, std::string& out)
{
    out.clear();
    switch (value.type()) {
    case Json::nullValue:
        return true;
    case Json::stringValue:
        out = value.asString();
        return true;
    case Json::intValue:
        out = std::to_string(value.asLargestInt());
        return true;
    case Json::uintValue:
        out = std::to_string(value.asLargestUInt());
        return true;
    case Json::realValue:
        out = realText(value.asDouble());
        return true;
    case Json::booleanValue:
        out = value.asBool() ? "true" : "false";
        return true;
    default:
        return false;
    }
}

std::string textOf(const Json::Value& element, const char* key)
{
    std::string out;
    // Json::Value refuses a key lookup on a string, number or array, hence the test. readText's
    // result can be ignored because it clears out first.
    if (element.isObject()) readText(element[key], out);
    return out;
}

int textToInt(const std::string& text) { return textToIntClamped(text); }

double textToReal(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    // "nan", "inf" and overflow would leave a node nowhere: read them as 0.
    return std::isfinite(v) ? v : 0.0;
}

bool readNumber(const Json::Value& value, double& out)
{
    out = 0;
    switch (value.type()) {
    case Json::nullValue:
        return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        out = value.asDouble();
        if (!std::isfinite(out)) out = 0;
        return true;
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

int sequenceOf(const Json::Value& element) { return textToInt(textOf(element, "sequence")); }

std::string typeOf(const Json::Value& element) { return textOf(element, "type"); }

// ---------------------------------------------------------------- elements

ElementType elementTypeFor(const std::string& type)
{
    if (type == "text") return ElementType::Text;
    if (type == "image") return ElementType::Image;
    if (type == "input") return ElementType::Input;
    if (type == "placeholder") return ElementType::Placeholder;
    if (type == "widget") return ElementType::Widget;
    return ElementType::Other;
}

// Sizes a page can sensibly ask for: a few times the page itself. A
// 100000-point picture would ask the renderer for gigabytes, and a font size
// near int's limit overflows the wrap-width sums.
constexpr double kMaxElementSide = 4096;
constexpr double kMaxElementPosition = 16384;
constexpr int kMaxFontSize = 512;

// Runs on values the readers have already made finite, as std::clamp cannot put a NaN in range.
// Positions and sides keep their sign, so a width of -5000 becomes -4096, while size and round
// stop at 0.
static void clampSizes(Element& e)
{
    const auto within = [](double v, double limit) { return std::clamp(v, -limit, limit); };
    e.left = within(e.left, kMaxElementPosition);
    e.top = within(e.top, kMaxElementPosition);
    e.width = within(e.width, kMaxElementSide);
    e.height = within(e.height, kMaxElementSide);
    e.padding = within(e.padding, kMaxElementSide);
    e.size = std::clamp(e.size, 0, kMaxFontSize);
    e.round = std::clamp(e.round, 0, static_cast<int>(kMaxElementSide));
}

static double wholeToward0(double v)
{
    // Integer keys truncate toward zero and stay inside int's range.
    v = std::trunc(v);
    return std::clamp(v, -2147483648.0, 2147483647.0);
}

// The type is read early because it decides which keys are looked at: an array under "padding"
// spoils a text but goes unnoticed in an image. out is reset first, so nothing carries over from
// an earlier element; after a false return it may be half filled.
bool readElement(const Json::Value& item, Element& out, std::string& error)
{
    out = Element();
    error.clear();
    if (!item.isObject()) {
        error = "an element must be an object";
        return false;
    }
    Reader r{item, error};
    out.sequence = r.textInt("sequence");
    out.type = r.text("type");
    out.kind = elementTypeFor(out.type);
    const ElementType k = out.kind;
    const bool T = k == ElementType::Text, I = k == ElementType::Image, N = k == ElementType::Input,
               P = k == ElementType::Placeholder, W = k == ElementType::Widget;
    if (T || I || N || P) {
        out.left = r.number("left");
        out.top = r.number("top");
        if (I || P) {
            out.left = wholeToward0(out.left);
            out.top = wholeToward0(out.top);
        }
        // The JSON string "200" is accepted as the width of a text or image, but makes an input
        // box a document error, because readNumber refuses strings.
        if (N) {
            out.width = r.number("width");
            out.height = r.number("height");
        } else {
            out.width = r.textReal("width");
            out.height = r.textReal("height");
        }
        out.z = r.textInt("z");
    }
    if (T || I || P) out.name = r.text("name");
    if (T || I) {
        out.operation = r.text("operation");
        out.data = r.text("data");
        out.color = r.text("color");
        out.flip = r.text("flip");
        out.bgcolor = r.text("bgcolor");
        out.rotate = r.textInt("rotate");
        out.skewX = r.textInt("skewX");
        out.skewY = r.textInt("skewY");
    }
    if (T || I || N || W) out.value = r.text("value");
    if (T) {
        out.align = r.text("align");
        out.valign = r.text("valign");
        out.weight = r.text("weight");
        // Limited to int's range before the cast, as casting a larger double is undefined. 18.9
        // gives 18, and clampSizes later lowers anything above 512.
        out.size = static_cast<int>(wholeToward0(r.number("size")));
        out.padding = r.textReal("padding");
    }
    if (T || N || P) out.bgimage = r.text("bgimage");
    if (I) out.round = r.textInt("round");
    if (P) out.num = r.textInt("num");
    // Must come before the colour test, which would otherwise replace the message when "color"
    // itself could not be read.
    if (!r.ok) return false;
    clampSizes(out);
    if (T && !isTextColour(out.color)) {
        error = "a text needs a \"color\" of six hexadecimal digits";
        return false;
    }
    return true;
}

// Works for items that are not objects too, since typeOf and textOf give "" for them: a bare
// number in third place is "element 3", an image named cat there is: element 3 (image) "cat". The
// 40-byte cuts keep log lines short.
std::string describeElement(const Json::Value& item, int position)
{
    std::string what = "element " + std::to_string(position);
    const std::string type = typeOf(item);
    if (!type.empty()) what += " (" + type.substr(0, 40) + ")";
    const std::string name = textOf(item, "name");
    if (!name.empty()) what += " \"" + name.substr(0, 40) + "\"";
    return what;
}

// errors may be null; the list is then the same, without the messages. A problem in one item skips
// or shortens that item and the loop goes on, while a problem with the whole text returns an empty
// array.
Json::Value parseContent(const std::string& text, std::vector<std::string>* errors)
{
    Json::Value list(Json::arrayValue);
    if (text.empty()) return list;
    if (text.size() > kMaxContentBytes) {
        if (errors)
            errors->push_back("the element list has " + std::to_string(text.size()) + " bytes, more than the " +
                              sizeText(kMaxContentBytes) + " a page may have: the page is left empty");
        return list;
    }
    Json::Value parsed;
    std::string why;
    if (!parseJsonText(text, parsed, &why)) {
        if (errors) errors->push_back("the element list is not JSON");
        return list;
    }
    // The JSON text null counts as an empty page and, unlike other values that are not arrays,
    // brings no message.
    if (parsed.isNull()) return list;
    if (!parsed.isArray()) {
        if (errors) errors->push_back("the element list is not a list");
        return list;
    }
    int position = 0;
    for (const Json::Value& item : parsed) {
        // Counted before anything can skip the item, so logged positions match the source list
        // even after items were left out.
        ++position;
        Element e;
        std::string error;
        if (!readElement(item, e, error)) {
            if (errors) errors->push_back(describeElement(item, position) + " left out: " + error);
            continue;
        }
        if (e.kind == ElementType::Other && errors)
            errors->push_back(describeElement(item, position) + " builds nothing: unknown type");
        // Widgets are settled before the cutting loop, so a 200 KiB script stays whole although it
        // exceeds kMaxElementText.
        if (e.kind == ElementType::Widget) {
            // Half a script is a broken script: one that is too long is left
            // out whole.
            if (e.value.size() > kMaxWidgetScript) {
                if (errors)
                    errors->push_back(describeElement(item, position) + " left out: its script has " +
                                      std::to_string(e.value.size()) + " bytes, more than the " +
                                      sizeText(kMaxWidgetScript) + " a widget may have");
                continue;
            }
            list.append(item);
            continue;
        }
        // The copy takes the cuts while item stays the source of names and lengths. String members
        // are measured even under keys that readElement does not use for this type.
        Json::Value kept = item;
        for (const std::string& key : item.getMemberNames()) {
            const Json::Value& member = item[key];
            if (!member.isString() || member.asString().size() <= kMaxElementText) continue;
            const std::string cut = cutText(member.asString(), kMaxElementText);
            if (errors)
                errors->push_back(describeElement(item, position) + ": \"" + key.substr(0, 40) + "\" cut from " +
                                  std::to_string(member.asString().size()) + " to " + std::to_string(cut.size()) +
                                  " bytes");
            kept[key] = cut;
        }
        list.append(kept);
    }
    return list;
}

// ---------------------------------------------------------------- background

Background parseBackground(const std::string& text, std::string* error)
{
    Background b;
    if (text.empty()) return b;
    Json::Value parsed;
    if (!parseJsonText(text, parsed) || !parsed.isObject()) {
        if (error) *error = "the background is not a JSON object";
        return b;
    }
    if (parsed.empty()) return b;
    std::string unit, side;
    if (!readText(parsed["background"], b.picture) || !readText(parsed["unit"], unit) ||
        !readText(parsed["side"], side)) {
        if (error) *error = "the background's keys must be text or numbers";
        // A fresh Background, because b.picture may already be filled when "unit" or "side" turns
        // out to be an array or object, and b could then still count as usable.
        return Background();
    }
    b.unit = textToReal(unit);
    b.side = textToReal(side);
    return b;
}

// ---------------------------------------------------------------- colours and fonts

int hexByte(const std::string& two)
{
    // In ASCII ':' follows '9' and 'G' follows 'F', so two comparisons pick the range: 'A' is 65 -
    // 55 = 10 and 'a' is 97 - 87 = 10. "C8" gives 12 * 16 + 8 = 200. Other characters can push the
    // sum outside 0 to 255, which is why parseColor clamps it.
    auto digit = [](char ch) {
        const int c = static_cast<unsigned char>(ch);
        if (c < ':') return c - '0';
        if (c < 'G') return c - 55;
        return c - 87;
    };
    const int first = two.size() > 0 ? digit(two[0]) : 0;
    const int second = two.size() > 1 ? digit(two[1]) : 0;
    return first * 16 + second;
}

ccColor3B parseColor(const std::string& text)
{
    if (text.size() < 6) return ccc3(0, 0, 0);
    const size_t n = text.size();
    // Counting from the end skips a prefix: "#FF8000" has n = 7, so the pairs start at 1, 3 and 5
    // and give 255, 128 and 0.
    auto channel = [&](size_t at) { return static_cast<GLubyte>(std::clamp(hexByte(text.substr(at, 2)), 0, 255)); };
    return ccc3(channel(n - 6), channel(n - 4), channel(n - 2));
}

bool isTextColour(const std::string& text) { return text.size() >= 6; }
bool isExactColour(const std::string& text) { return text.size() == 6; }

bool needsTextFont(const std::string& text)
{
    for (unsigned char c : text) {
        // The first byte in the set settles the answer and the rest is not read. "中" begins with
        // E4 and gives true, while the C3 of "×" gives false. Plain ASCII has no such byte.
        if (c == 0x9B || (c >= 0xBB && c <= 0xFD)) return c != 0xC3 && c != 0xE2;
    }
    return false;
}

std::string fontFor(const std::string& text, const std::string& weight)
{
    if (!needsTextFont(text)) return kMonoFont;
    return weight == "bold" ? kBoldTextFont : kTextFont;
}

float wrapWidthFor(double width, int size)
{
    // With size 20, a width of 24 gives 25 and 24.5 stays 24.5. For a size of 0 or more the result
    // is above 4, so countLines can divide by it.
    if (width > size + 4.0) return static_cast<float>(width);
    return static_cast<float>(size + 5);
}

int countLines(const std::string& text, float& wrapWidth, bool monospaced,
               const std::function<float(const std::string&)>& measure)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // Pushed before the end is tested, so there is at least one piece: "" counts as 1 line and
        // "a\n" as 2.
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int extra = 0;
    for (const std::string& piece : pieces) {
        const float width = measure(piece);
        if (monospaced) {
            wrapWidth = std::max(wrapWidth, width);
        } else if (wrapWidth > 0) {
            // A piece 250 wide at wrap width 100 adds 2 to its own line, 3 in total; one exactly
            // 100 wide already adds 1.
            extra += static_cast<int>(std::floor(width / wrapWidth));
        }
    }
    return static_cast<int>(pieces.size()) + extra;
}

// ---------------------------------------------------------------- coordinates

CCPoint textCentre(double left, double top, double padding, float w, float h)
{
    // Layout y runs down from the top and cocos2d y runs up, hence the subtraction. For left 10,
    // top 20, padding 5 and a 100 × 40 text, x is designOffsetX + 65 and y is screenHeight - 45.
    return ccp(static_cast<float>(designOffsetX + left + padding + w / 2.0),
               static_cast<float>(screenHeight - top - padding - h / 2.0));
}

CCPoint boxCentre(double left, double top, float w, float h)
{
    return ccp(static_cast<float>(designOffsetX + left + w / 2.0), static_cast<float>(screenHeight - top - h / 2.0));
}

}  // namespace DynamicPage
