// The painting editors' layout by screen width, their tool columns, the undo
// rule and the boards that each tap opens or closes.
#include <gtest/gtest.h>

#include "painting/EditorRules.h"

using namespace editor_rules;

TEST(EditorRules, SheetAndColumnByScreenWidth)
{
    struct Case {
        float width, sheet, column;
        bool slides;
    } cases[] = {
        {1024, 0, 64, true},  // the column lies over the sheet and slides out
        {1100, 76, 64, true},      {1149, 125, 64, true},
        {1150, 126, 64, false},                             // one threshold for the toggle, the slide and the timer
        {1152, 128, 64, false},    {1280, 128, 64, false},  // the column fits beside the sheet pushed right
        {1366, 171, 85.5f, false},                          // centred sheet, column in the middle of the margin
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(sheetLeft(c.width), c.sheet) << "width " << c.width;
        EXPECT_FLOAT_EQ(toolColumnX(c.width), c.column) << "width " << c.width;
        EXPECT_EQ(toolColumnSlides(c.width), c.slides) << "width " << c.width;
    }
}

TEST(EditorRules, ToolColumnPerEditor)
{
    struct Case {
        EditorKind kind;
        int tag;
        float y;
    } cases[] = {
        {EditorKind::NewPainting, kTagBack, 714.24f},           {EditorKind::NewPainting, kTagPencilLayer, 599.04f},
        {EditorKind::NewPainting, kTagBrushLayer, 506.88f},     {EditorKind::NewPainting, kTagColour, 414.72f},
        {EditorKind::NewPainting, kTagClear, 322.56f},          {EditorKind::NewPainting, kTagUndo, 230.4f},
        {EditorKind::NewPainting, kTagSave, 138.24f},           {EditorKind::ColourPainting, kTagBack, 714.24f},
        {EditorKind::ColourPainting, kTagPencilLayer, 599.04f}, {EditorKind::ColourPainting, kTagBrushLayer, 599.04f},
        {EditorKind::ColourPainting, kTagColour, 506.88f},      {EditorKind::ColourPainting, kTagClear, 414.72f},
        {EditorKind::ColourPainting, kTagUndo, 322.56f},        {EditorKind::ColourPainting, kTagSave, 230.4f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(toolY(c.kind, c.tag), c.y)
            << "tag " << c.tag << " colouring " << (c.kind == EditorKind::ColourPainting);
    EXPECT_EQ(toolColumn(EditorKind::NewPainting).size(), 7u);
    EXPECT_EQ(toolColumn(EditorKind::ColourPainting).size(), 6u) << "no pencil layer toggle";
}

TEST(EditorRules, UndoOnlyAboveWhatBothPadsBaked)
{
    struct Case {
        int lines, brushBaked, pencilBaked;
        bool allowed;
    } cases[] = {
        {0, 0, 0, false}, {1, 0, 0, true}, {3, 3, 3, false},  // a painting just opened
        {4, 3, 3, true},  {6, 1, 0, true}, {6, 0, 6, false}, {5, 6, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(undoAllowed(c.lines, c.brushBaked, c.pencilBaked), c.allowed)
            << c.lines << " lines, baked " << c.brushBaked << "/" << c.pencilBaked;
}

TEST(EditorRules, BoardsOpenAndCloseByTap)
{
    Boards b;
    EXPECT_FALSE(b.anyOpen());

    b.openTypeBoard(Boards::kPencilTypes);
    EXPECT_EQ(b.typeBoard(), Boards::kPencilTypes);
    EXPECT_FALSE(b.colourBoardShown());
    b.openTypeBoard(Boards::kBrushTypes);
    EXPECT_EQ(b.typeBoard(), Boards::kBrushTypes) << "one type board at a time";

    EXPECT_TRUE(b.toggleColourBoard());
    EXPECT_FALSE(b.typeBoardShown()) << "the colour button closes the type board";
    EXPECT_TRUE(b.pressCustom());
    EXPECT_TRUE(b.pickerShown());
    b.touchEnded(false, true);
    EXPECT_TRUE(b.colourBoardShown()) << "a touch ending while the pen keeps its colour leaves the board";
    b.touchEnded(true, false);
    EXPECT_FALSE(b.colourBoardShown()) << "a colour taken from the picker closes the board at touch end";
    EXPECT_FALSE(b.pickerShown());

    // Custom twice: the board closes without a colour change.
    b.toggleColourBoard();
    b.pressCustom();
    EXPECT_FALSE(b.pressCustom());
    EXPECT_FALSE(b.pickerShown());
    EXPECT_FALSE(b.toggleColourBoard()) << "the second press closes the board";
    EXPECT_FALSE(b.anyOpen());
    EXPECT_FALSE(b.pressCustom()) << "no custom button while the board is closed";

    // A second tap on the colour button closes it; a layer toggle does too.
    b.toggleColourBoard();
    EXPECT_FALSE(b.toggleColourBoard());
    b.toggleColourBoard();
    b.openTypeBoard(Boards::kPencilTypes);
    EXPECT_FALSE(b.colourBoardShown());

    // A type board closes on a touch outside it, not inside.
    b.touchEnded(true, false);
    EXPECT_TRUE(b.typeBoardShown());
    b.touchEnded(false, true);
    EXPECT_FALSE(b.anyOpen());

    b.toggleColourBoard();
    b.chooseColour();
    EXPECT_FALSE(b.anyOpen()) << "a fixed colour closes the board";
}
