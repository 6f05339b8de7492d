// The painting editors' rules apart from their nodes: where the sheet and
// the tool column stand on a screen of a given width, which buttons the
// column holds, when the column slides away, when undo may remove a line,
// and which boards are open after each tap. The editors, learn-to-draw and
// the tests share them, so one rule never exists in two versions.
#pragma once

#include <cstddef>
#include <vector>

namespace editor_rules {

// Below this screen width the tool column covers the sheet's edge, so it
// slides out by itself and a hide/show toggle brings it back.
constexpr float kNarrowScreenWidth = 1150;
constexpr float kSheetWidth = 1024;
constexpr float kSheetHeight = 768;
// How far the column slides, and how long it waits before sliding out.
constexpr float kColumnSlide = 128;
constexpr float kColumnSlideSeconds = 0.6f;
constexpr float kAutoHideSeconds = 5;

enum ToolTag {
    kTagHideShow = 400,
    kTagBack = 401,
    kTagPencilLayer = 402,
    kTagBrushLayer = 403,
    kTagColour = 404,
    kTagClear = 405,
    kTagUndo = 406,
    kTagSave = 407,
};

enum class EditorKind { NewPainting, ColourPainting };

bool toolColumnSlides(float screenWidth);
// Left edge of the sheet: centred where the column fits beside it, else as
// far right as the column needs, else flush right.
float sheetLeft(float screenWidth);
float toolColumnX(float screenWidth);

struct ToolSlot {
    int tag;
    float y;
};
// The column's buttons from top to bottom (the hide/show toggle, which
// stands apart, is not among them). The colour swatch shares the colour
// button's place.
std::vector<ToolSlot> toolColumn(EditorKind kind);
float toolY(EditorKind kind, int tag);

// A line may be undone only while it is newer than what both pads baked.
bool undoAllowed(int lineCount, int brushBaked, int pencilBaked);

// Which boards are open. The three boards share one place; at most one type
// board is open, and a layer toggle closes the colour board.
class Boards {
public:
    enum TypeBoard { kNoTypeBoard, kPencilTypes, kBrushTypes };

    bool typeBoardShown() const { return type_ != kNoTypeBoard; }
    TypeBoard typeBoard() const { return type_; }
    bool colourBoardShown() const { return colour_; }
    bool pickerShown() const { return picker_; }
    bool anyOpen() const { return typeBoardShown() || colour_; }

    // A layer toggle opens that layer's type board and closes the colour board.
    void openTypeBoard(TypeBoard board);
    // The colour button: a closed board opens, an open one closes; type
    // boards close either way. Returns whether the colour board is now open.
    bool toggleColourBoard();
    void closeColourBoard();
    // The custom button: shows the picker, or hides it when it is shown
    // (the caller then closes the board). Returns whether it is now shown.
    bool pressCustom();
    void closeTypeBoards();
    // A fixed colour was chosen: the board closes.
    void chooseColour() { closeColourBoard(); }
    // A touch ended on the editor. The colour board closes once the pen
    // colour differs from the boards' tint (a colour came from the picker);
    // a type board closes when the touch lay outside it.
    void touchEnded(bool penDiffersFromTint, bool outsideBoards);

private:
    TypeBoard type_ = kNoTypeBoard;
    bool colour_ = false;
    bool picker_ = false;
};

}  // namespace editor_rules
