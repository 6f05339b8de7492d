// A painting's text as the web service or the drawing table hands it over:
// reading it, every reader at and beyond its counts, the edits of the
// editors and the round trip of its stored text never crash or throw, the
// readers never grow the document, the dense copy stays bounded, and every
// number is held (and so written) as an int, whatever way the text spelt it.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "painting/PaintingData.h"

namespace {
// The first number of the document that is not held as an int, or null.
const Json::Value* numberNotInt(const Json::Value& doc)
{
    std::vector<const Json::Value*> pending{&doc};
    while (!pending.empty()) {
        const Json::Value& value = *pending.back();
        pending.pop_back();
        if (value.isNumeric() && value.type() != Json::intValue) return &value;
        if (value.isArray() || value.isObject())
            for (const Json::Value& member : value) pending.push_back(&member);
    }
    return nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::workFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);

    PaintingData viewed(text, true);
    const std::string stored = viewed.toString();
    const std::string dense = viewed.denseToString();
    const int lines = viewed.getLineCount();
    long densePoints = 0;
    for (int i = -1; i <= lines; ++i) {
        (void)viewed.getLineType(i);
        (void)viewed.getLineSize(i);
        (void)viewed.getLineColor(i);
        const int points = viewed.getPointCount(i);
        for (int k = -1; k <= points && k < 64; ++k) (void)viewed.getPoint(i, k);
        const int densePointCount = viewed.getDensePointCount(i);
        FUZZ_CHECK(densePointCount >= 0, "line %d has %d dense points", i, densePointCount);
        densePoints += densePointCount;
        (void)viewed.getDensePoint(i, densePointCount);
    }
    FUZZ_CHECK(densePoints <= PaintingData::kMostDensePoints, "%ld dense points", densePoints);
    FUZZ_CHECK(viewed.toString() == stored, "a reader changed the document");
    FUZZ_CHECK(viewed.denseToString() == dense, "a reader changed the dense copy");
    if (const Json::Value* number = numberNotInt(viewed.document()))
        FUZZ_CHECK(false, "a number is kept as %s", number->toStyledString().c_str());
    const cocos2d::CCSize canvas = paintingCanvasSize(viewed);
    FUZZ_CHECK(canvas.width > 0 && canvas.height > 0, "canvas %gx%g", canvas.width, canvas.height);

    // The stored text reads back to the same text. Text that is not UTF-8 is
    // left out of this one check: the writer spells every broken sequence as
    // the same replacement character, so two member names that differ only in
    // broken bytes become one name on the way back. The program's own members
    // are plain ASCII, so nothing it reads or draws is lost that way.
    if (fuzz::isUtf8(text)) {
        PaintingData again(stored, true);
        FUZZ_CHECK(again.toString() == stored, "stored text does not read back");
    }

    // The editors' edits on whatever arrived.
    PaintingData edited(text, false);
    edited.setWidth(1024);
    edited.newLine(3, 1, 2, 3, 4);
    edited.addPoint(5, 6);
    edited.addDensePoint(5, 6);
    edited.addPoint(lines + 3, 1, 1);
    edited.removeLine(0);
    edited.keepPencilLines();
    edited.rebuildDense(false);
    edited.removeLastLine();
    (void)edited.toStyledString();
    edited.clearLines();
    edited.loadFromString(stored);
    return 0;
}
