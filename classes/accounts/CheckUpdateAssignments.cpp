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
#include "learning/SlicedStore.h"

using namespace cocos2d;
using namespace cocos2d::extension;

// ---- assignment synchronisation ----

namespace {
void logOverdueRemoval(int removed)
{
    for (; removed > 0; --removed) CCLog("aaaaaaaa");
}
}  // namespace

void CheckUpdate::requestAssignments()
{
    assignmentsRequested = true;
    assignmentsWholeList = AssignmentStore::asksForWholeList(currentUserId);
    const std::string url = AssignmentStore::requestUrl(currentUserId, sessionKey);
    CCLog("task=%s", accounts::urlForLog(url).c_str());
    accounts::sendGet(url, "GET Task data", this, httpresponse_selector(CheckUpdate::getAssignmentsOnFinished),
                      reply_bounds::kList);
}

void CheckUpdate::getAssignmentsOnFinished(CCHttpClient*, CCHttpResponse* response)
{
    if (!isCurrentRun()) return;
    if (!response || !response->isSucceed()) {
        remindAssignments();
        return;
    }
    // A school's list can be megabytes: it is read on a worker, "status"
    // with it, its pictures fetched, then it is stored a slice per frame.
    if (assignmentsStore) assignmentsStore->release();
    assignmentsStore = SlicedStore::parse(response, true);
    assignmentsStore->retain();
    assignmentPicturesAsked = false;
    schedule(schedule_selector(CheckUpdate::followAssignments));
}

void CheckUpdate::followAssignments(float)
{
    SlicedStore* store = assignmentsStore;
    if (!store) return;
    const SlicedStore::State state = store->state();
    if (state == SlicedStore::State::Parsing || state == SlicedStore::State::Storing) return;
    if (state == SlicedStore::State::Parsed) {
        if (store->status() != 1) {
            endAssignments();
            return;
        }
        if (!assignmentPicturesAsked) {
            assignmentPicturesAsked = true;
            loader()->loadImagesByBook(store->takeText(), "");
            return;
        }
        const int pictures = loader()->getState();
        if (pictures == -1) return;
        if (pictures == 1) {
            // The store may outlive the checker: its steps hold no checker.
            store->store(AssignmentStore::storeSteps(currentUserId, assignmentsWholeList, logOverdueRemoval));
            return;
        }
        CCLog("CheckUpdate: the assignments' pictures did not all arrive; the reply is not stored");
    }
    endAssignments();
}

void CheckUpdate::endAssignments()
{
    unschedule(schedule_selector(CheckUpdate::followAssignments));
    if (assignmentsStore) assignmentsStore->release();
    assignmentsStore = nullptr;
    remindAssignments();
}

void CheckUpdate::parseAssignments()
{
    // The whole reply at once, in one transaction (short replies, benchmarks).
    DBService::Batch batch;
    const Json::Value reply = accounts::parseObject(assignmentsReply);
    const std::string timenow = AssignmentStore::timeNow(reply);
    removeOverdueAssignments(timenow);
    AssignmentStore::storeAssignments(currentUserId, reply, timenow);
    remindAssignments();
}

void CheckUpdate::removeOverdueAssignments(const std::string& timenow)
{
    logOverdueRemoval(AssignmentStore::removeEnded(currentUserId, timenow));
}

void CheckUpdate::remindAssignments()
{
    reminderChecked = true;
    if (DBService::syn_assignment_hasOpen(currentUserId)) showTaskReminder();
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
