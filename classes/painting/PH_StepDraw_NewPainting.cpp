/*
 * Builds the editor scene from either an empty painting of the default new size or the JSON text
 * and id of an existing one; both go through makeScene().
 */
#include "painting/PH_StepDraw_NewPainting.h"

using namespace cocos2d;

CCScene* PH_StepDraw_NewPainting::scene()
{
    PaintingData* painting = new PaintingData(false);
    painting->setWidth(PaintingData::kNewWidth);
    painting->setHeight(PaintingData::kNewHeight);
    return makeScene(new PH_StepDraw_NewPainting(), painting, std::string());
}

CCScene* PH_StepDraw_NewPainting::scene(std::string paintingJson, std::string paintingId)
{
    CCLog("DBG newPainting --> paintingID: %s", paintingId.c_str());
    return makeScene(new PH_StepDraw_NewPainting(), std::move(paintingJson), paintingId);
}
