// The new-painting editor: a free drawing on an empty sheet, or one of the
// pupil's own paintings opened again for further work.
#pragma once

#include <string>

#include "painting/PaintingEditor.h"

class PH_StepDraw_NewPainting : public PaintingEditor {
public:
    static cocos2d::CCScene* scene();
    static cocos2d::CCScene* scene(std::string paintingJson, std::string paintingId);

private:
    PH_StepDraw_NewPainting() : PaintingEditor(editor_rules::EditorKind::NewPainting) {}
};
