// The colouring editor: a model's outline (its pencil lines) that the pupil
// colours in on the brush layer beneath it.
#pragma once

#include <string>

#include "painting/PaintingEditor.h"

class PH_StepDraw_ColourPainting : public PaintingEditor {
public:
    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);

private:
    PH_StepDraw_ColourPainting() : PaintingEditor(editor_rules::EditorKind::ColourPainting) {}
};
