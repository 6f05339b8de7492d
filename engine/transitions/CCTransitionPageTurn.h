#pragma once
#include "transitions/CCTransition.h"

NS_CC_BEGIN

class CCPageTurn3D;

// A book's page turning. Forward, the old scene is the page: it lifts at its
// bottom-right corner and rolls away, uncovering the new scene. Backwards, the
// new scene is a page laid down over the old one.
class CCTransitionPageTurn : public CCTransitionScene {
public:
    CCTransitionPageTurn();
    ~CCTransitionPageTurn() override;
    static CCTransitionPageTurn* create(float t, CCScene* scene, bool backwards);
    virtual bool initWithDuration(float t, CCScene* scene, bool backwards);

    bool isBackwards() const { return m_bBack; }
    // Cells of the page's mesh.
    static CCSize gridSize();

    void draw() override;

protected:
    void sceneOrder() override { m_bIsInSceneOnTop = m_bBack; }
    void setupScenes() override;
    void updateTransition(float t) override;
    void teardown() override;

    bool m_bBack = false;
    CCPageTurn3D* m_pTurn = nullptr;
    // The scene under the page, kept while neither scene changes.
    CCTexture2D* m_pUnderLayer = nullptr;
};

NS_CC_END
