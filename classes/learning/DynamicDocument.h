// The two documents of a dynamic question page, read without a window: the
// element list ("content") and the page background ("images"), both JSON
// text inside the question object, and the rule that turns the elements'
// top-left layout coordinates into screen positions.
//
// Two reading rules apply to every key:
// - text form: a string gives its characters, a number its decimal text,
//   true/false "true"/"false", missing or null ""; where a number is needed
//   the text is read like atoi / atof (the leading numeric part, else 0);
// - number form: a JSON number, true/false (1/0) or missing/null (0); any
//   other JSON type is a document error.
// An array or object in a text-form key is a document error too. An element
// with a document error is left out of the page with one log line naming it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"

namespace DynamicPage {

// ---------------------------------------------------------------- reading rules

// Text form of `value`; false (and "") for an array or object.
bool readText(const Json::Value& value, std::string& out);
// Text form of a member (missing → "").
std::string textOf(const Json::Value& element, const char* key);
// atoi / atof of a text (leading blanks, sign, digits; 0 when none).
int textToInt(const std::string& text);
double textToReal(const std::string& text);
// Number form of `value`; false for a string, array or object.
bool readNumber(const Json::Value& value, double& out);

// "sequence" of an element in text form (the step it is shown in); 0 for
// anything that is not an object.
int sequenceOf(const Json::Value& element);
// "type" of an element in text form.
std::string typeOf(const Json::Value& element);

// ---------------------------------------------------------------- elements

enum class ElementType { Text, Image, Input, Placeholder, Widget, Other };
ElementType elementTypeFor(const std::string& type);

// Every key of an element, read by its rule for the element's type.
struct Element {
    int sequence = 0;
    std::string type;
    ElementType kind = ElementType::Other;
    double left = 0;  // real for text and input, whole for image and placeholder
    double top = 0;
    double width = 0;  // text form (number form for input boxes)
    double height = 0;
    int z = 0;
    std::string name;
    std::string operation;
    std::string data;
    std::string value;
    std::string align;
    std::string valign;
    std::string weight;
    int size = 0;
    double padding = 0;
    std::string color;
    std::string flip;
    std::string bgcolor;
    std::string bgimage;
    int rotate = 0;
    int skewX = 0;
    int skewY = 0;
    int round = 0;
    int num = 0;
};

// Reads one element. False with `error` set ("<key> must be a number", ...)
// on a document error; the element is then not to be built.
bool readElement(const Json::Value& item, Element& out, std::string& error);

// A short name of an element for log lines: position in the list (1-based),
// type and, when it has one, its "name".
std::string describeElement(const Json::Value& item, int position);

// What a page document may hold: the whole element list, one widget's
// script, and one text of any other element.
constexpr size_t kMaxContentBytes = size_t(4) << 20;
constexpr size_t kMaxWidgetScript = size_t(1) << 20;
constexpr size_t kMaxElementText = size_t(64) << 10;

// Parses a "content" text into the list of elements to build, in order.
// Empty text → empty list. Text that is not JSON, or JSON that is not an
// array, → empty list and one error; so is a text longer than
// kMaxContentBytes. Items with a document error are left out, one error
// each; items of an unknown type stay (they count for their step but build
// nothing) and get one error each. A widget whose script is longer than
// kMaxWidgetScript is left out; a text of another element longer than
// kMaxElementText is cut there (never inside a character), one error each.
Json::Value parseContent(const std::string& text, std::vector<std::string>* errors);

// ---------------------------------------------------------------- background

struct Background {
    std::string picture;  // "background"
    double unit = 0;      // width of the repeated centre band
    double side = 0;      // width of the pinned edge bands
    // The page uses this picture (else the practice's style pictures).
    bool usable() const { return picture.size() > 4; }
};

// Parses an "images" text. Empty, not JSON, not an object or an object
// without members → a background that is not usable.
Background parseBackground(const std::string& text, std::string* error = nullptr);

// ---------------------------------------------------------------- colours and fonts

// Two hexadecimal characters (digits, A-F, a-f) as a byte value.
int hexByte(const std::string& two);
// Red, green, blue from the last six characters of `text` ("" or shorter
// than six characters → black; the builders reject those before asking).
cocos2d::ccColor3B parseColor(const std::string& text);
// The colour rules of the keys: "color" of a text needs six characters or
// more; "color" of an image and every "bgcolor" exactly six.
bool isTextColour(const std::string& text);
bool isExactColour(const std::string& text);

extern const char* const kMonoFont;      // "Andale Mono.ttf"
extern const char* const kTextFont;      // "Arial"
extern const char* const kBoldTextFont;  // "Arial-BoldMT"
// True when the text needs the proportional face: its first byte that is
// 0x9B or in 0xBB..0xFD is neither 0xC3 (×, ÷) nor 0xE2 (−, ≠ and the other
// signs of U+2000..U+2FFF). Chinese text does; "3×4=12" does not.
bool needsTextFont(const std::string& text);
// The font a text element uses.
std::string fontFor(const std::string& text, const std::string& weight);

// Wrap width of a text element: "width" when it is above size + 4, else
// size + 5.
float wrapWidthFor(double width, int size);

// Lines a text takes, as the text builder counts them: pieces between line
// feeds; with the monospaced face each piece is one line and `wrapWidth`
// grows to the widest piece; with another face each piece adds
// floor(piece width / wrapWidth) lines. `measure` gives a one-line width.
int countLines(const std::string& text, float& wrapWidth, bool monospaced,
               const std::function<float(const std::string&)>& measure);

// ---------------------------------------------------------------- coordinates

// Screen centre of a text box w × h with padding p whose layout top-left
// corner is (left, top).
cocos2d::CCPoint textCentre(double left, double top, double padding, float w, float h);
// Screen centre of a box of the displayed size w × h (images, input boxes,
// drop targets).
cocos2d::CCPoint boxCentre(double left, double top, float w, float h);

}  // namespace DynamicPage
