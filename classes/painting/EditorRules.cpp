#include "painting/EditorRules.h"

namespace editor_rules {

namespace {

// Rows of the column, top down, shared by every screen with a tool column.
constexpr float kRows[] = {714.24f, 599.04f, 506.88f, 414.72f, 322.56f, 230.4f, 138.24f};

bool columnFitsBesideCentredSheet(float screenWidth) { return (screenWidth - kSheetWidth) * 0.5f >= kColumnSlide; }

}  // namespace

bool toolColumnSlides(float screenWidth) { return screenWidth < kNarrowScreenWidth; }

float sheetLeft(float screenWidth)
{
    if (columnFitsBesideCentredSheet(screenWidth)) return screenWidth * 0.5f - kSheetWidth * 0.5f;
    if (screenWidth - kSheetWidth >= kColumnSlide) return kColumnSlide;
    return screenWidth - kSheetWidth;
}

float toolColumnX(float screenWidth)
{
    return columnFitsBesideCentredSheet(screenWidth) ? (screenWidth - kSheetWidth) * 0.25f : kColumnSlide * 0.5f;
}

std::vector<ToolSlot> toolColumn(EditorKind kind)
{
    // The colouring editor has no pencil layer to switch to: its column is
    // one button shorter and everything below the back button moves up.
    std::vector<int> tags = {kTagBack, kTagPencilLayer, kTagBrushLayer, kTagColour, kTagClear, kTagUndo, kTagSave};
    if (kind == EditorKind::ColourPainting) tags.erase(tags.begin() + 1);
    std::vector<ToolSlot> slots;
    for (std::size_t i = 0; i < tags.size(); ++i) slots.push_back({tags[i], kRows[i]});
    return slots;
}

float toolY(EditorKind kind, int tag)
{
    // The colouring editor keeps a hidden pencil toggle in the brush row.
    if (kind == EditorKind::ColourPainting && tag == kTagPencilLayer) return kRows[1];
    for (const ToolSlot& slot : toolColumn(kind))
        if (slot.tag == tag) return slot.y;
    return 0;
}

bool undoAllowed(int lineCount, int brushBaked, int pencilBaked)
{
    return lineCount > brushBaked && lineCount > pencilBaked;
}

void Boards::openTypeBoard(TypeBoard board)
{
    type_ = board;
    closeColourBoard();
}

bool Boards::toggleColourBoard()
{
    type_ = kNoTypeBoard;
    if (colour_) {
        closeColourBoard();
        return false;
    }
    colour_ = true;
    return true;
}

void Boards::closeColourBoard()
{
    colour_ = false;
    picker_ = false;
}

bool Boards::pressCustom()
{
    if (!colour_) return false;
    if (picker_) {
        // The board itself closes through the colour board's own toggle.
        picker_ = false;
        return false;
    }
    picker_ = true;
    return true;
}

void Boards::closeTypeBoards() { type_ = kNoTypeBoard; }

void Boards::touchEnded(bool penDiffersFromTint, bool outsideBoards)
{
    if (colour_ && penDiffersFromTint) closeColourBoard();
    if (typeBoardShown() && outsideBoards) closeTypeBoards();
}

}  // namespace editor_rules
