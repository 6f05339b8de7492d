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

    const DemoData* getDocument() const { return m_document.get(); }
    cocos2d::CCRenderTexture* getCanvas() { return m_canvas; }
    int getCurrentLine() const { return m_currentLine; }
    int getSpeed() const { return m_speed; }
    bool isReady() const { return m_ready; }
    bool isPaused() const { return m_paused; }
    bool isFinished() const { return m_currentLine >= (m_document ? m_document->getLineCount() : 0); }
    float getScaleFactor() const { return m_scale; }
    unsigned dabCount() const { return m_stamper ? m_stamper->stampCount() : 0; }

private:
    void initCanvas();
    void initColours();

    std::unique_ptr<DemoData> m_document;
    std::unique_ptr<DemoStamper> m_stamper;
    Demo* m_parent = nullptr;
    int m_clipRight = 0, m_clipTop = 0, m_clipLeft = 0, m_clipBottom = 0;
    float m_canvasWidth = 2048, m_canvasHeight = 1536;
    float m_documentWidth = 0, m_documentHeight = 0;
    float m_screenWidth = 0, m_screenHeight = 0;
    float m_scale = 1;
    int m_offsetX = 0, m_offsetY = 0;
    cocos2d::CCRenderTexture* m_canvas = nullptr;
    int m_currentLine = 0;
    int m_speed = 0;
    bool m_ready = true;
    bool m_paused = false;
    // Whether a drawn line has slid the canvas into place yet.
    bool m_placed = false;
};
