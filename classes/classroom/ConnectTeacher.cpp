/*
 * Waits for the link's connected flag and then changes scene. startClass creates the service and
 * hands it to the director before it builds the scene, because init only looks up the service
 * already installed. Polling starts after the enter transition, and both ways out unschedule it
 * before they replace the scene.
 */
#include "classroom/ConnectTeacher.h"

#include <mutex>

#include "app/Globals.h"
#include "classroom/ClassModeService.h"
#include "classroom/StudentWaiting.h"
#include "classroom/link/ClassModeStudent.h"
#include "learning/ChapterScene.h"

using namespace cocos2d;

CCScene* ConnectTeacher::scene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(ConnectTeacher::create());
    return scene;
}

CCScene* ConnectTeacher::startClass(CCNode* messageParent)
{
    ClassModeService* service = ClassModeService::createOrExplain(messageParent);
    if (!service) return nullptr;
    // The director retains the notification node apart from the running scene, so the link
    // outlives the scene changes that follow.
    CCDirector::sharedDirector()->setNotificationNode(service);
    return scene();
}

bool ConnectTeacher::init()
{
    if (!CCLayer::init()) return false;
    service = ClassModeService::installed();
    const float W = screenWidth, H = screenHeight;

    CCSprite* background = CCSprite::create("teacher_connect_bg.png");
    background->setPosition(screenCenter);
    addChild(background);

    CCSprite* search = CCSprite::create("classmode_search.png");
    search->setPosition(ccp(W / 2 - 100, H / 2));
    // The two halves cancel out, 200 points and 60 degrees each way, so the endless repeat does
    // not drift.
    search->runAction(CCRepeatForever::create(CCSequence::create(
        CCSpawn::create(CCMoveBy::create(2.f, ccp(200, 0)), CCRotateBy::create(2.f, 60), nullptr),
        CCSpawn::create(CCMoveBy::create(2.f, ccp(-200, 0)), CCRotateBy::create(2.f, -60), nullptr), nullptr)));
    addChild(search);

    CCMenuItemImage* exit = CCMenuItemImage::create("teacher_resolving_exit_N.png", "teacher_resolving_exit_S.png",
                                                    this, menu_selector(ConnectTeacher::onExitButton));
    exit->setAnchorPoint(ccp(0, 1));
    exit->setPosition(ccp(8, 0.99f * H));
    CCMenu* menu = CCMenu::createWithItem(exit);
    menu->setPosition(CCPointZero);
    addChild(menu);
    return true;
}

void ConnectTeacher::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
    // Started here rather than in init, so that a link already connected cannot replace the scene
    // in the middle of the transition that brings this one in.
    schedule(schedule_selector(ConnectTeacher::poll));
}

void ConnectTeacher::poll(float)
{
    // The service may have gone (the class ended elsewhere): then there is
    // nothing to wait for.
    service = ClassModeService::installed();
    if (!service || !service->student) return;
    bool connected = false;
    {
        // Only the flag is read under the lock; the scene change happens after it is released.
        std::lock_guard<std::mutex> lock(service->student->mutex);
        connected = service->student->connected;
    }
    if (!connected) return;
    // This layer keeps running during the one-second fade, so without this each further frame
    // would start another scene change.
    unschedule(schedule_selector(ConnectTeacher::poll));
    CCDirector::sharedDirector()->replaceScene(CCTransitionFade::create(1.f, StudentWaiting::scene()));
}

void ConnectTeacher::onExitButton(CCObject*)
{
    unschedule(schedule_selector(ConnectTeacher::poll));
    ClassModeService::endClass();
    service = nullptr;
    CCDirector::sharedDirector()->replaceScene(CCTransitionMoveInB::create(0.5f, ChapterScene::scene(1)));
}
