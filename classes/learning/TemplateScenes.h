// Two-step creation and the scene of one question page, shared by the
// question templates: the page is placed in the running practice, added to
// its scene, then set up (frame and widgets first, the template's own layout
// after them).
#pragma once

#include "cocos2d.h"

namespace TemplateScenes {

template <class T>
T* createLayer()
{
    T* layer = new T();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

template <class T>
cocos2d::CCScene* sceneOf(int questionIndex)
{
    cocos2d::CCScene* scene = cocos2d::CCScene::create();
    T* layer = T::create();
    if (!layer) return scene;
    layer->placeInPractice(questionIndex);
    scene->addChild(layer);
    layer->setupQuestion();
    layer->showQuestion();
    return scene;
}

}  // namespace TemplateScenes
