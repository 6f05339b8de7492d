// The step that ends every start-up check that gets so far: the assignments
// brought up to date with their pictures, the ended ones removed, and the
// reminder of open work.
#include "accounts/CheckUpdate.h"

#include "accounts/AccountsCommon.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "database/DBService.h"
#include "learning/AssignmentStore.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// ---- assignment synchronisation ----

void CheckUpdate::requestAssignments()
{
    assignmentsRequested = true;
    const std::string url = AssignmentStore::requestUrl(currentUserId, sessionKey);
    CCLog("task=%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET Task data", this, httpresponse_selector(CheckUpdate::getAssignmentsOnFinished));
}

void CheckUpdate::getAssignmentsOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) return;
    const std::string body = (response && response->isSucceed()) ? accounts::responseText(response) : std::string();
    if (body.empty() || Utils::getReplyStatus(body) != 1) {
        remindAssignments();
        return;
    }
    assignmentsReply = body;
    loader()->loadImagesByBook(assignmentsReply, "");
    schedule(schedule_selector(CheckUpdate::waitAssignmentImages));
}

void CheckUpdate::waitAssignmentImages(float)
{
    const int state = loader()->getState();
    if (state == -1) return;
    unschedule(schedule_selector(CheckUpdate::waitAssignmentImages));
    if (state == 1) {
        parseAssignments();
        return;
    }
    CCLog("CheckUpdate: the assignments' pictures did not all arrive; the reply is not stored");
    remindAssignments();
}

void CheckUpdate::parseAssignments()
{
    // Hundreds of small writes: one transaction keeps the screen from
    // stalling on a write of the file per row.
    DBService::Batch batch;
    const Json::Value reply = accounts::parseObject(assignmentsReply);
    const std::string timenow = AssignmentStore::timeNow(reply);
    removeOverdueAssignments(timenow);
    AssignmentStore::storeAssignments(currentUserId, reply, timenow);
    remindAssignments();
}

void CheckUpdate::removeOverdueAssignments(const std::string& timenow)
{
    for (int removed = AssignmentStore::removeEnded(currentUserId, timenow); removed > 0; --removed) CCLog("aaaaaaaa");
}

void CheckUpdate::remindAssignments()
{
    reminderChecked = true;
    for (DBService::Row& row : DBService::syn_assignment_getAssignments(currentUserId, "0", "")) {
        if (row["overdue"] == "0") {
            showTaskReminder();
            return;
        }
    }
}

void CheckUpdate::showTaskReminder()
{
    if (CCDirector::sharedDirector()->getNotificationNode() != this) return;
    CCLayerColor* layer = openDialog("TaskRemind_BG.png", 0, kTagReminder);
    // The picture of openDialog is the reminder's board; its text and button
    // sit on it.
    CCSprite* board = nullptr;
    if (layer->getChildren() && layer->getChildren()->count() > 0)
        board = dynamic_cast<CCSprite*>(layer->getChildren()->objectAtIndex(0));
    if (!board) return;
    board->setPosition(ccp(screenWidth / 2, screenHeight / 2));
    const CCSize size = board->getContentSize();
    CCLabelTTF* text = CCLabelTTF::create(LanguagePack::getStringForKey("TaskAlert").c_str(), "Arial", 25,
                                          CCSize(0.6f * size.width, 0), kCCTextAlignmentCenter);
    text->setColor(ccc3(0, 0, 0));
    text->setPosition(ccp(size.width * 0.6f, size.height * 0.7f));
    board->addChild(text);
    CCMenu* menu = CCMenu::create();
    menu->setPosition(ccp(0, 0));
    menu->setHandlerPriority(kTouchPriority);
    addButton(menu, "TaskRemind_opentaskN.png", "TaskRemind_opentaskS.png", ccp(size.width * 0.5f, size.height * 0.4f),
              nullptr, 0, menu_selector(CheckUpdate::openTaskList));
    board->addChild(menu);
}

void CheckUpdate::openTaskList(CCObject*)
{
    // Dropping the notification node may release this checker.
    retain();
    CCDirector* director = CCDirector::sharedDirector();
    if (CCNode* node = director->getNotificationNode()) {
        node->onExit();
        director->setNotificationNode(nullptr);
    }
    if (CCScene* list = PracticeTargets::taskSelectScene(true)) director->replaceScene(list);
    release();
}
