/*
 * Wraps a new colouring editor in a scene for the given painting.
 */
#include "painting/PH_StepDraw_ColourPainting.h"

using namespace cocos2d;

CCScene* PH_StepDraw_ColourPainting::scene(std::string paintingJson, std::string paintingId)
{
    // Moved to spare a copy; paintingJson is spent afterwards.
    return makeScene(new PH_StepDraw_ColourPainting(), std::move(paintingJson), paintingId);
}
