// Replays one worked demonstration inside the demonstration list's page: the
// recorded lines are stamped dab by dab into an off-screen canvas, in their
// order and at the chosen speed, the canvas pans the way it was panned while
// recording, and step titles are shown as captions with a pause.
#pragma once

#include <memory>
#include <string>

#include "cocos2d.h"
#include "tools/DemoData.h"
#include "tools/DemoStamper.h"

class Demo;

class Player : public cocos2d::CCLayer {
public:
    static Player* create();
    // The page passes its own size as the clip and the text of the
    // demonstration; the caller adds the player as a child.
    static Player* layer(Demo* parent, int clipRight, int clipTop, int clipLeft, int clipBottom,
                         const std::string& demoText);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    // One drawing step of the current line: t counts its display points.
    void update(float t) override;

    // −1 slow, 0 normal, 1 quick; read when the next line starts.
    void setSpeed(int speed);
    // While paused no new line starts; the line being drawn finishes.
    void setPaused(bool paused);
    // Clears the canvas and starts over with the first line.
    void replay();

    void driveReplay(float dt);
    void playLine(int i, float interval);
    void drawDab(int x, int y);
    void nextLine();
    // Where the canvas centre goes for line i.
    float canvasX(int i);
    float canvasY(int i);
    // Seconds per display point at a speed.
    static float intervalForSpeed(int speed);

    const DemoData* getDocument() const { return document_.get(); }
    cocos2d::CCRenderTexture* getCanvas() { return canvas_; }
    int getCurrentLine() const { return currentLine; }
    int getSpeed() const { return speed_; }
    bool isReady() const { return ready; }
    bool isPaused() const { return paused_; }
    bool isFinished() const { return currentLine >= (document_ ? document_->getLineCount() : 0); }
    float getScaleFactor() const { return scale; }
    unsigned dabCount() const { return stamper ? stamper->stampCount() : 0; }

private:
    void initCanvas();
    void initColours();

    std::unique_ptr<DemoData> document_;
    std::unique_ptr<DemoStamper> stamper;
    Demo* parent_ = nullptr;
    int clipRight_ = 0, clipTop_ = 0, clipLeft_ = 0, clipBottom_ = 0;
    float canvasWidth = 2048, canvasHeight = 1536;
    float documentWidth = 0, documentHeight = 0;
    float screenWidth_ = 0, screenHeight_ = 0;
    float scale = 1;
    int offsetX = 0, offsetY = 0;
    cocos2d::CCRenderTexture* canvas_ = nullptr;
    int currentLine = 0;
    int speed_ = 0;
    bool ready = true;
    bool paused_ = false;
    // Whether a drawn line has slid the canvas into place yet.
    bool placed = false;
};
