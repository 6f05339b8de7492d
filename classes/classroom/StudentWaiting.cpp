/*
 * Turns a start sent over the class link into a scene change. The per-frame poll copies the start
 * out of the link under its lock, stops itself, looks the practice up in the book and hands it to
 * launchPractice, which opens a template or passes on to launchGame. When no scene can be opened,
 * keepWaiting clears the start and sets the poll going again, so stopping and restarting come in
 * pairs. The dots run on a timer of their own and do not touch that state.
 */
#include "classroom/StudentWaiting.h"

#include <cstdint>
#include <mutex>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "classroom/ClassModeService.h"
#include "classroom/ClassScreenRules.h"
#include "classroom/link/ClassModeStudent.h"
#include "learning/BookDocument.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeState.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;

CCScene* StudentWaiting::scene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(StudentWaiting::create());
    return scene;
}

bool StudentWaiting::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    service = ClassModeService::installed();
    // A start that arrived while the pupil was still searching or
    // practising is not this screen's: only a later one opens a practice.
    if (service && service->student) service->student->reset();
    isInClass = true;

    for (const char* file : {"classmode_bg.png", "classmode_bg_waiting.png"}) {
        CCSprite* picture = CCSprite::create(file);
        picture->setPosition(screenCenter);
        addChild(picture);
    }
    for (int i = 0; i < kDots; ++i) {
        CCSprite* dot = CCSprite::create("classmode_dot_white.png");
        // The offsets run from -100 to +100 in steps of 50, so the five dots stand evenly about
        // the middle of the screen.
        dot->setPosition(ccp(W / 2 - 100 + 50 * i, 0.45f * H));
        addChild(dot, 1, kTagFirstDot + i);
    }
    CCSprite* orange = CCSprite::create("classmode_dot_orange.png");
    orange->setPosition(getChildByTag(kTagFirstDot)->getPosition());
    // The user data holds a plain number, the index of the covered dot, and no pointer to memory:
    // nothing may dereference or free it.
    orange->setUserData(reinterpret_cast<void*>(std::intptr_t{0}));
    // Same z as the white dots but added after them, so it is drawn on top of the one it covers.
    addChild(orange, 1, kTagOrangeDot);

    CCMenuItemImage* exit = CCMenuItemImage::create("teacher_resolving_exit_N.png", "teacher_resolving_exit_S.png",
                                                    this, menu_selector(StudentWaiting::onExitButton));
    exit->setAnchorPoint(ccp(0, 1));
    exit->setPosition(ccp(8, 0.99f * H));
    CCMenu* menu = CCMenu::createWithItem(exit);
    menu->setPosition(CCPointZero);
    addChild(menu);

    schedule(schedule_selector(StudentWaiting::animateDots), 0.2f);
    startPolling();
    return true;
}

int StudentWaiting::orangeDotIndex()
{
    CCNode* orange = getChildByTag(kTagOrangeDot);
    return orange ? static_cast<int>(reinterpret_cast<std::intptr_t>(orange->getUserData())) : 0;
}

void StudentWaiting::animateDots(float)
{
    CCNode* orange = getChildByTag(kTagOrangeDot);
    if (!orange) return;
    // The remainder wraps the walk round: after dot 4, (4 + 1) % 5 gives 0 and the orange dot
    // jumps back to the first.
    const int index = (orangeDotIndex() + 1) % kDots;
    orange->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(index)));
    if (CCNode* dot = getChildByTag(kTagFirstDot + index)) orange->setPosition(dot->getPosition());
}

// The polling flag mirrors whether poll is scheduled, so callers may start or stop twice without
// harm. Change the two together, or a later start would be skipped.
void StudentWaiting::startPolling()
{
    if (polling) return;
    polling = true;
    schedule(schedule_selector(StudentWaiting::poll));
}

void StudentWaiting::stopPolling()
{
    if (!polling) return;
    polling = false;
    unschedule(schedule_selector(StudentWaiting::poll));
}

void StudentWaiting::poll(float)
{
    // Fetched anew each frame, because the service may have been installed, replaced or ended
    // since the last one.
    service = ClassModeService::installed();
    if (!service || !service->student) return;
    bool started = false;
    int chapter = 0, section = 0, practice = 0;
    {
        ClassModeStudent* link = service->student;
        // The four fields are copied under one lock so that they belong to the same start. The
        // lock ends with the block, before keepWaiting resets the link or a scene is built.
        std::lock_guard<std::mutex> lock(link->mutex);
        started = link->practiceStarted;
        chapter = link->chapter;
        section = link->section;
        practice = link->practice;
    }
    if (!started) return;
    // Stopped before anything is opened: this layer may live on during the transition, and another
    // poll would open the same practice again.
    stopPolling();
    currentChapter = chapter;
    currentSection = section;
    currentPractice = practice;
    const Json::Value* found = classscreens::startedPractice(bookDocument, chapter, section, practice);
    if (!found) {
        CCLog("StudentWaiting: the book has no practice %d/%d/%d", chapter, section, practice);
        keepWaiting();
        return;
    }
    practiceDocument = *found;
    CCLog("StudentWaiting: practice %d/%d/%d starts", chapter, section, practice);
    launchPractice();
}

void StudentWaiting::launchPractice()
{
    stopPolling();
    const classscreens::LaunchTarget target = classscreens::launchTargetFor(practiceDocument);
    const int gameId = jsonInt(jsonMember(practiceDocument, "game_id"));
    // A game id other than 0 wins over the template, even if the game then turns out not to open.
    if (gameId != 0) {
        launchGame(gameId);
        return;
    }
    CCScene* page = target.kind == classscreens::LaunchTarget::Template ? PracticeTargets::templateScene(target.id, 1)
                                                                        : nullptr;
    if (!page) {
        CCLog("StudentWaiting: practice %d/%d/%d has no template to open (template id \"%s\")", currentChapter,
              currentSection, currentPractice, jsonText(jsonMember(practiceDocument, "template_id")).c_str());
        keepWaiting();
        return;
    }
    CCDirector::sharedDirector()->replaceScene(CCTransitionPageTurn::create(0.5f, page, false));
}

void StudentWaiting::launchGame(int gameId)
{
    stopPolling();
    // Ids 1, 2 and 4 to 16 are passed on. For 0, 3 or 17 no scene is asked for, and the pupil goes
    // on waiting.
    const bool known = gameId >= 1 && gameId <= 16 && gameId != 3;
    CCScene* game = known ? PracticeTargets::gameScene(gameId, jsonMember(practiceDocument, "questions")) : nullptr;
    if (!game) {
        CCLog("StudentWaiting: practice %d/%d/%d has no game to open (game id %d)", currentChapter, currentSection,
              currentPractice, gameId);
        keepWaiting();
        return;
    }
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInR::create(0.5f, game));
}

void StudentWaiting::keepWaiting()
{
    // Comes before polling restarts: a start left standing would be picked up by the next poll and
    // fail again, frame after frame.
    if (service && service->student) service->student->reset();
    // The three copies of one start may still come in: one message is enough.
    bool shown = false;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (dynamic_cast<MEMessageBox*>(child)) shown = true;
    }
    if (!shown) MEMessageBox::create(LanguagePack::getStringForKey("classmode_practice_missing"), this, 257, 0);
    startPolling();
}

void StudentWaiting::onExitButton(CCObject*)
{
    // Stopped first so that a start arriving now cannot replace the scene while the exit is under
    // way.
    stopPolling();
    ClassModeService::endClass();
    service = nullptr;
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInB::create(0.5f, ChapterScene::scene(1)));
}
