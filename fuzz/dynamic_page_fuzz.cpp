// A dynamic page's two documents, as the web service hands them over: the
// element list ("content") and the background ("images"). Reading them and
// every element's keys never crashes, and what the reader keeps holds to its
// caps, whatever the bytes.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "learning/DynamicDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const Json::Value list = DynamicPage::parseContent(text, &errors);
    FUZZ_CHECK(list.isArray(), "the element list is always a list");
    int position = 0;
    for (const Json::Value& item : list) {
        ++position;
        DynamicPage::Element e;
        std::string error;
        FUZZ_CHECK(DynamicPage::readElement(item, e, error), "a kept element reads again: %s", error.c_str());
        if (e.kind == DynamicPage::ElementType::Widget) {
            FUZZ_CHECK(e.value.size() <= DynamicPage::kMaxWidgetScript, "widget script of %zu bytes", e.value.size());
        } else {
            for (const std::string& key : item.getMemberNames())
                if (item[key].isString())
                    FUZZ_CHECK(item[key].asString().size() <= DynamicPage::kMaxElementText, "\"%s\" of %zu bytes",
                               key.c_str(), item[key].asString().size());
        }
        (void)DynamicPage::describeElement(item, position);
        (void)DynamicPage::sequenceOf(item);
        if (DynamicPage::isTextColour(e.color)) (void)DynamicPage::parseColor(e.color);
        (void)DynamicPage::needsTextFont(e.value);
        // Sizes read from a page are clamped, so the wrap width never overflows.
        (void)DynamicPage::wrapWidthFor(e.width, e.size);
    }
    std::string why;
    const DynamicPage::Background b = DynamicPage::parseBackground(text, &why);
    (void)b.usable();
    return 0;
}
