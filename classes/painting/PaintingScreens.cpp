/*
 * Replaces the running scene with the gallery scene from PracticeTargets, when it gives one.
 */
#include "painting/PaintingScreens.h"

#include "cocos2d.h"
#include "learning/PracticeTargets.h"

void openPaintingGallery(int tab)
{
    (void)tab;
    if (cocos2d::CCScene* scene = PracticeTargets::paintingGalleryScene())
        cocos2d::CCDirector::sharedDirector()->replaceScene(scene);
}
