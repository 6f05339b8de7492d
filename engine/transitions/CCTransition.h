#pragma once
#include "base/ccTypes.h"
#include "nodes/CCScene.h"

NS_CC_BEGIN

class CCLayerColor;
class CCRenderTexture;
class CCTexture2D;

// A scene that shows the change from the running scene (out) to a new one
// (in) over a duration, then hands over to the new scene.
//
// Life cycle (the director leaves the scenes' calls to the transition):
//  - start: touches off, out gets onExitTransitionDidStart, in gets onEnter;
//  - every frame both scenes are drawn as the effect wants;
//  - end: the director replaces the transition by in; then out gets onExit,
//    in gets onEnterTransitionDidFinish, touches come back on, and out gets
//    cleanup when it was replaced (not pushed);
//  - another scene change before the end cuts it short: out leaves as at the
//    end, in stays running and is the scene that change leaves (a new
//    transition starts from it).
class CCTransitionScene : public CCScene {
public:
    CCTransitionScene();
    ~CCTransitionScene() override;

    static CCTransitionScene* create(float t, CCScene* scene);
    // False when scene is null or is the running scene.
    virtual bool initWithDuration(float t, CCScene* scene);

    bool isTransition() const override { return true; }
    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

    // Ends the transition: in shown, out hidden, and the director told to run
    // in, unless another scene change was asked for already in this frame
    // (that one stands, and the director cuts the transition short for it).
    // Called by the transition itself when its time is up.
    void finish();
    // Ends the transition at once, without telling the director, because
    // another scene change came before its end: the effect is undone and the
    // new scene (already entered) is returned to stay running, for the
    // change that came to leave it. The director then lets the transition
    // exit, which lets the old scene go as at a normal end.
    CCScene* cutShort();
    void hideOutShowIn();

    float getDuration() const { return m_fDuration; }
    CCScene* getInScene() { return m_pInScene; }
    CCScene* getOutScene() { return m_pOutScene; }
    // Not in the 2.x API: how far the transition has gone, 0..1.
    float getProgress() const { return m_fProgress; }
    bool isFinished() const { return m_bFinished; }
    bool isCutShort() const { return m_bCutShort; }
    // Whether the old scene goes for good at the end (replaced, not pushed).
    bool leavesOutSceneForGood() const { return m_bIsSendCleanupToScene; }

protected:
    // Which scene is drawn last.
    virtual void sceneOrder() { m_bIsInSceneOnTop = true; }
    // Places the scenes for progress 0.
    virtual void setupScenes() {}
    // Moves the effect to progress t (0..1).
    virtual void updateTransition(float t) {}
    // Undoes what the effect did to the scenes.
    virtual void teardown() {}

    // Whether anything but the transition's own progress changed what the
    // scenes show since the last drawScenesDone(): an action or update of
    // theirs, a picture arriving, a node that draws every frame. True until
    // the first drawing.
    bool scenesChanged() const;
    void drawScenesDone();
    // Draws the scene through a picture of it kept in `layer` (released by the
    // caller), drawn again only when `redraw` is set or the picture is new.
    static void visitThroughLayer(CCScene* scene, CCTexture2D*& layer, bool redraw);

    CCScene* m_pInScene = nullptr;
    CCScene* m_pOutScene = nullptr;
    float m_fDuration = 0.f;
    float m_fElapsed = 0.f;
    float m_fProgress = 0.f;
    bool m_bIsInSceneOnTop = true;
    bool m_bIsSendCleanupToScene = false;
    bool m_bFinished = false;
    bool m_bCutShort = false;

private:
    bool m_bScenesDrawn = false;
    unsigned int m_uMarksAtDraw = 0;
    // Marks made by the transition itself since then (its progress).
    unsigned int m_uOwnMarks = 0;
};

// The transitions that have a direction (page turns) take it as an
// orientation.
typedef enum {
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
} tOrientation;

// The new scene slides in over the old one from the left (L), right (R),
// top (T) or bottom (B), slowing down as it arrives.
class CCTransitionMoveInL : public CCTransitionScene {
public:
    static CCTransitionMoveInL* create(float t, CCScene* scene);

protected:
    void setupScenes() override;
    void updateTransition(float t) override;
    void teardown() override;
    // Where the new scene starts.
    virtual CCPoint startPosition();
};

class CCTransitionMoveInR : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInR* create(float t, CCScene* scene);

protected:
    CCPoint startPosition() override;
};

class CCTransitionMoveInT : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInT* create(float t, CCScene* scene);

protected:
    CCPoint startPosition() override;
};

class CCTransitionMoveInB : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInB* create(float t, CCScene* scene);

protected:
    CCPoint startPosition() override;
};

// The new scene comes in from the left (L) or right (R) pushing the old one
// out on the other side.
class CCTransitionSlideInL : public CCTransitionScene {
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);

protected:
    void sceneOrder() override { m_bIsInSceneOnTop = false; }
    void setupScenes() override;
    void updateTransition(float t) override;
    void teardown() override;
    // +1 when the new scene comes from the left, -1 from the right.
    virtual float direction() { return 1.f; }
};

class CCTransitionSlideInR : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInR* create(float t, CCScene* scene);

protected:
    void sceneOrder() override { m_bIsInSceneOnTop = true; }
    float direction() override { return -1.f; }
};

// The old scene fades out to a colour (black by default) during the first
// half; the new scene fades in from it during the second.
class CCTransitionFade : public CCTransitionScene {
public:
    CCTransitionFade();
    ~CCTransitionFade() override;
    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    static CCTransitionFade* create(float duration, CCScene* scene);
    virtual bool initWithDuration(float t, CCScene* scene, const ccColor3B& color);
    bool initWithDuration(float t, CCScene* scene) override;

    void draw() override;

protected:
    void updateTransition(float t) override;
    void teardown() override;

    ccColor3B m_tColor = {0, 0, 0};
    CCLayerColor* m_pLayer = nullptr;
};

// The new scene appears over the old one, from transparent to opaque.
class CCTransitionCrossFade : public CCTransitionScene {
public:
    CCTransitionCrossFade();
    ~CCTransitionCrossFade() override;
    static CCTransitionCrossFade* create(float t, CCScene* scene);

    void draw() override;

protected:
    CCRenderTexture* m_pInTexture = nullptr;
    CCTexture2D* m_pOutLayer = nullptr;
};

NS_CC_END
