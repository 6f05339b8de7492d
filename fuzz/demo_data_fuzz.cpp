// A demonstration document from the web service: reading it (for the
// player, read-only, and for the recorder, writable), walking every line and
// point, and writing it back never crashes, and the written form reads again.
#include <string>

#include "FuzzSupport.h"
#include "tools/DemoData.h"

namespace {

void walk(const DemoData& demo)
{
    (void)demo.getWidth();
    (void)demo.getHeight();
    (void)demo.getTotalWidth();
    (void)demo.getTotalHeight();
    (void)demo.getMaxOffsetX();
    (void)demo.getMaxOffsetY();
    (void)demo.getCountSteps();
    const int lines = demo.getLineCount();
    for (int i = -1; i <= lines && i < 200; ++i) {
        (void)demo.getLineType(i);
        (void)demo.getLineStep(i);
        (void)demo.getLineOffsetX(i);
        (void)demo.getLineOffsetY(i);
        (void)demo.getLineText(i);
        const int points = demo.getPointCount(i);
        for (int k = -1; k <= points && k < 200; ++k) {
            (void)demo.getPointX(i, k);
            (void)demo.getPointY(i, k);
        }
        const int shown = demo.getDisplayPointCount(i);
        for (int k = -1; k <= shown && k < 200; ++k) {
            (void)demo.getDisplayPointX(i, k);
            (void)demo.getDisplayPointY(i, k);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DemoData player(text, true);
    walk(player);
    DemoData recorder(text, false);
    walk(recorder);
    recorder.addLine(1, "x", 10, 10);
    recorder.addPointToLastLine(5, 5);
    recorder.recompute();
    walk(recorder);
    // What the recorder uploads is read again by the player.
    DemoData again(recorder.toCompactString(), true);
    walk(again);
    FUZZ_CHECK(again.getLineCount() >= 1, "the recorded line is lost: %s", recorder.toCompactString().c_str());
    return 0;
}
