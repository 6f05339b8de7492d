/*
 * Scores a finished practice, stores the result and shows it. The records in the shared
 * answersArray are counted into stars and coins, the SummaryRules functions decide what happens to
 * the stored practice row, and a history document is built for upload. The first onEnter runs it
 * all in a fixed order: the history comes first because the assignment handling reads the stars
 * and adds to that document, then come the buttons and the upload, then the animation, in which
 * the last coin to arrive starts the stars. The service's reply settles the coin grant separately,
 * whenever it comes.
 */
#include "Summary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "AnswerRecords.h"
#include "PracticeState.h"
#include "PracticeTargets.h"
#include "Tem_Dynamic.h"
#include "ResultDay.h"
#include "SectionScene.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/SoundHelpers.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "database/DBService.h"
#include "learning/ClassroomWayBack.h"
#include "learning/Coins.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace SummaryRules {

// Five stars times the share of right answers, rounded down: 7 of 9 gives 3.89 and so 3 stars, 4
// of 5 gives exactly 4. The caller passes right as n minus the wrong ones, which keeps the result
// at 5 or below.
int starsFor(int right, int n)
{
    if (n <= 0) return 0;  // an empty practice earns nothing
    if (right < 0) right = 0;
    const double value = static_cast<double>(right) / n * 10 / 2;
    return static_cast<int>(std::floor(value));
}

// Each star adds 5 coins to those of the answers: 12 coins and 4 stars make 32. The product is
// taken as long long, so it cannot overflow before the cap is applied.
int coinsFor(int coinSum, int stars) { return addCoinsCapped(coinSum, 5LL * stars); }

RowAction rowActionFor(bool rowExists, const std::string& storedStar, const std::string& storedTime, int stars,
                       const std::string& today)
{
    if (!rowExists) return RowAction::Insert;
    const int storedStars = textToIntClamped(storedStar);
    // Must stand before the test for 5 stars below, which would otherwise answer Update and let
    // the same day's repeat earn its coins again.
    if (ResultDay::fiveStarsToday(storedStar, storedTime, today)) return RowAction::SkipSameDay;
    // A result of 5 stars updates even a stored 5, which renews the row's day. Below that only an
    // improvement counts: stored 3 and now 4 updates, stored 4 and now 3 keeps the row.
    if (stars == 5 || storedStars < stars) return RowAction::Update;
    return RowAction::Keep;
}

}  // namespace SummaryRules

namespace {

std::string memberText(const Json::Value& record, const char* key) { return jsonText(jsonMember(record, key)); }

// Each record's number read clamped, the sum held within int.
int sumOf(const Json::Value& records, const char* key)
{
    int sum = 0;
    if (!records.isArray()) return 0;
    for (const Json::Value& record : records) sum = addCoinsCapped(sum, textToIntClamped(memberText(record, key)));
    return sum;
}

// A record is wrong when its score reads as 0; any other score counts as right, whatever its size.
int countWrong(const Json::Value& records)
{
    int wrong = 0;
    if (!records.isArray()) return 0;
    for (const Json::Value& record : records)
        if (textToIntClamped(memberText(record, "score")) == 0) ++wrong;
    return wrong;
}

// Looks up without inserting, so a missing column and an empty one both come back as empty text.
std::string valueOr(const std::map<std::string, std::string>& row, const char* key)
{
    auto it = row.find(key);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

Summary::Summary() = default;

Summary::~Summary() = default;

// create() runs init() before the fields below are set, so init() must not read them. They must be
// set before addChild, because a running parent calls onEnter at once, and that already builds the
// history from typeId and practiceId. Without a parent the summary is returned unattached and
// nothing is recorded until it enters a scene.
Summary* Summary::show(CCNode* parent, int typeId, int practiceId, std::vector<int> indices)
{
    Summary* summary = Summary::create();
    if (!summary) return nullptr;
    summary->typeId = typeId;
    summary->practiceId = practiceId;
    summary->practiceIndices = indices;
    if (parent) parent->addChild(summary, kZOrder);
    return summary;
}

bool Summary::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth;
    const float H = screenHeight;

    CCSprite* background = CCSprite::create("Summary_BG.png");
    if (background) {
        background->setPosition(screenCenter);
        const float width = background->getContentSize().width;
        // The picture is drawn 1.4 times as wide as the screen, 1434 units on a screen of 1024, so
        // that there is some to spare at the edges while it turns. The test on width avoids a
        // division by zero.
        if (width > 0) background->setScale(W * 1.4f / width);
        // It turns for the look alone: at the decorative rate.
        background->setDecorative(true);
        background->runAction(CCRepeatForever::create(CCRotateBy::create(10.f, 360.f)));
        addChild(background);
    }
    const bool taskFrame = PracticeMode == PRACTICE_MODE_ASSIGNMENT || PracticeMode == PRACTICE_MODE_STAYING_COURSEWARE;
    CCSprite* frame = CCSprite::create(taskFrame ? "Summary_frameTask.png" : "Summary_frame.png");
    if (frame) {
        frame->setPosition(screenCenter);
        addChild(frame);
    }
    preloadSoundHelper("Summary_coinSound.mp3", false);

    const float cx = W * 0.5f;
    const float sy = H * 0.785f;
    // Five places on a shallow arc, the middle one highest. showNextStar uses one index for both
    // this list and the rotations, so the two must keep the same length and order.
    starPositions = {ccp(cx - 153, sy - 12), ccp(cx - 77, sy - 3), ccp(cx + 2, sy), ccp(cx + 81, sy - 3),
                     ccp(cx + 159, sy - 12)};
    starRotations = {-8.f, -6.f, 0.f, 6.f, 8.f};
    return true;
}

void Summary::onEnter()
{
    // Registered before the children enter, so the summary's own menu (which
    // registers later at the same priority) is asked first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    CCLayer::onEnter();
    // A node can enter more than once. The touch registration has to be repeated each time, since
    // onExit removes it, but the result must be stored, uploaded and animated once only.
    if (entered) return;
    entered = true;
    buildHistory();
    finishPractice();
    showResult();
}

void Summary::onExit()
{
    stopAllEffectsHelper();
    stopBackgroundMusicHelper(true);
    // The coin sound has just been stopped with the other effects; clearing the flag keeps later
    // code from stopping an id that is no longer playing.
    coinSoundPlaying = false;
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayer::onExit();
}

// Claims every touch that the summary's own menu did not take. As the delegate was registered as
// swallowing, nothing with a later turn receives it.
bool Summary::ccTouchBegan(CCTouch*, CCEvent*) { return true; }

// Sets the stars member as a side effect and returns the coins to grant. The stars are set before
// any early return because the assignment rules and the verdict picture need them in the modes
// that earn no coins too.
int Summary::computeStarsAndCoins()
{
    const int n = answersArray.isArray() ? static_cast<int>(answersArray.size()) : 0;
    const int coinSum = sumOf(answersArray, "coin");
    const int right = n - countWrong(answersArray);
    stars = SummaryRules::starsFor(right, n);
    const int granted = SummaryRules::coinsFor(coinSum, stars);

    // Assignments and staying coursewares earn no coins here and leave the practice row untouched.
    if (PracticeMode == PRACTICE_MODE_ASSIGNMENT || PracticeMode == PRACTICE_MODE_STAYING_COURSEWARE) return 0;

    const std::string chapter = formatInt(currentChapter);
    const std::string section = formatInt(currentSection);
    const std::string practice = formatInt(currentPractice);
    const DBService::Row stored =
        DBService::practice_info_getRecord(currentUserId, currentBookId, chapter, section, practice);
    const std::string today = ResultDay::today();
    DBService::Row row{
        {"account_id", currentUserId}, {"book_id", currentBookId}, {"chapter_id", chapter}, {"section_id", section},
        {"practice_id", practice},     {"star", formatInt(stars)}, {"time", today}};
    switch (
        SummaryRules::rowActionFor(!stored.empty(), valueOr(stored, "star"), valueOr(stored, "time"), stars, today)) {
    case SummaryRules::RowAction::Insert:
        DBService::practice_info_insert(row);
        return granted;
    case SummaryRules::RowAction::SkipSameDay:
        return 0;
    case SummaryRules::RowAction::Update:
        DBService::practice_info_update(row);
        return granted;
    // A weaker result leaves the better stored stars alone but still earns its coins.
    case SummaryRules::RowAction::Keep:
        return granted;
    }
    return granted;
}

void Summary::buildHistory()
{
    Json::Value practice(Json::objectValue);
    practice["practice_id"] = formatInt(practiceId);
    practice["score"] = formatInt(sumOf(answersArray, "score"));
    practice["time"] = formatInt(sumOf(answersArray, "time"));
    // Anything but an array is sent as an empty list, in line with sumOf and countWrong, which
    // count it as nothing.
    practice["questions"] = answersArray.isArray() ? answersArray : Json::Value(Json::arrayValue);

    {
        // The stars and the grant of their coins are written together or not
        // at all. The coins reach the balance once the service took the
        // history; a program that ends before its reply settles them at the
        // next start (Coins.h).
        DBService::Batch together;
        coins = computeStarsAndCoins();
        // A courseware page never uploads (see uploadHistory), so no reply would come to settle a
        // grant recorded for it.
        if (coins > 0 && !isCoursewarePage) coinGrant = CoinGrants::record(coins, CoinGrants::kUpload);
    }
    CoinGrants::killPoint("stars written");
    animatedCoins = coins;

    StudentHistoryBody doc(Json::objectValue);
    doc["coins"] = formatInt(coins);
    doc["user_id"] = currentUserId;
    doc["key"] = sessionKey;
    doc["type"] = PracticeMode == PRACTICE_MODE_BOOK ? "section" : "task";
    doc["type_id"] = formatInt(typeId);
    doc["bronze"] = bronzeCount;
    doc["practices"] = Json::Value(Json::arrayValue);
    doc["practices"].append(practice);
    // Starts as not submitted; finishPractice and completeAssignmentIfDone raise it to 1 before
    // the upload that should carry it.
    doc["submitted"] = 0;
    history = doc;
}

// Decides what the result means for its task and whether it is uploaded. Outside assignment mode
// it goes out at once. For an assignment, the stored assignment and its practice rows decide, and
// addButtons has to wait until assignmentInfo is loaded because it reads the type from there.
void Summary::finishPractice()
{
    taskIdText = formatInt(Utils::base_int_decode("global_task_id", 0));
    if (PracticeMode != PRACTICE_MODE_ASSIGNMENT) {
        addButtons();
        uploadHistory();
        return;
    }

    history["assignment_id"] = taskIdText;
    const DBService::Rows assignments = DBService::syn_assignment_getAssignments(currentUserId, "", taskIdText);
    if (assignments.empty()) {
        // Nothing to mark and nothing the server could file the result under.
        assignmentMissing = true;
        CCLog("Summary: assignment %s is not in the database", taskIdText.c_str());
        addButtons();
        return;
    }
    assignmentInfo = assignments.front();
    for (const auto& row : DBService::syn_courseware_practice_getRows(currentUserId, taskIdText, "assignment"))
        assignmentPractices.push_back(row);
    isTest = valueOr(assignmentInfo, "assignment_type") == "test";
    addButtons();

    // An overdue assignment still shows its result, but nothing is marked or uploaded.
    if (textToIntClamped(valueOr(assignmentInfo, "overdue")) > 0) return;
    if (textToIntClamped(valueOr(assignmentInfo, "assignment_submitted")) > 0) {
        // A test that was already submitted is not reported again: this further attempt marks it
        // overdue, so later ones stop at the check above. An ordinary assignment may be repeated
        // and is uploaded as submitted.
        if (isTest) {
            assignmentInfo["overdue"] = "1";
            DBService::syn_assignment_update(assignmentInfo);
        } else {
            history["submitted"] = 1;
            uploadHistory();
        }
        return;
    }

    // The same practice can occur in several rows; this flag keeps the report to one upload
    // however many match. When no row matches, nothing is sent.
    bool uploaded = false;
    for (auto& row : assignmentPractices) {
        if (textToIntClamped(valueOr(row, "practice_id")) != practiceId) continue;
        if (textToIntClamped(valueOr(row, "status")) > 0) {
            if (!uploaded) uploadHistory();
            uploaded = true;
            if (isTest) break;
            continue;
        }
        // A test is done after any result, an ordinary practice only from 4 stars: 4 of 5 right
        // passes, 7 of 9 gives 3 stars and leaves the row open.
        if (isTest || stars >= 4) {
            row["status"] = "1";
            DBService::syn_courseware_practice_update(row);
            // Has to run before uploadHistory, which writes the history out as it stands at the
            // call; otherwise the submitted mark would miss this report.
            completeAssignmentIfDone();
        }
        if (!uploaded) uploadHistory();
        uploaded = true;
    }
}

// Works on the rows in memory, where finishPractice has just set the new status through a
// reference. One row still at "0" holds the assignment open.
void Summary::completeAssignmentIfDone()
{
    for (const auto& row : assignmentPractices)
        if (valueOr(row, "status") == "0") return;
    assignmentInfo["assignment_submitted"] = "1";
    DBService::syn_assignment_update(assignmentInfo);
    history["submitted"] = 1;
}

std::string Summary::uploadBody() const
{
    Json::FastWriter writer;
    return formBody("data", writer.write(history));
}

void Summary::uploadHistory()
{
    if (isCoursewarePage) return;
    const std::string body = uploadBody();
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl(URL_STUDENT_HISTORY.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setRequestData(body.data(), static_cast<unsigned>(body.size()));
    request->setTag("SET History data");
    request->setResponseCallback(this, httpresponse_selector(Summary::onHistoryUploaded));
    CCHttpClient::getInstance()->send(request);
    // Drops the reference from new; the client keeps its own while the request is under way.
    request->release();
}

// Settles the grant recorded in buildHistory. The animation does not wait for this: the coins may
// already have been counted up on screen when the reply arrives or fails.
void Summary::onHistoryUploaded(CCHttpClient*, CCHttpResponse* response)
{
    std::string body;
    if (response && response->isSucceed()) {
        const MappedBytes* data = response->getResponseData();
        if (data) body.assign(data->begin(), data->end());
    }
    // The server takes the report only with status 1; anything else leaves
    // the coins ungranted.
    if (!response || !response->isSucceed() || Utils::getReplyStatus(body) != 1) {
        std::cout << "upload failed" << std::endl;
        // Should the service have counted the coins before the failure, the
        // report of the program's balance sets it back.
        CoinGrants::refused(coinGrant);
        coinGrant.clear();
        MEMessageBox::create(LanguagePack::getStringForKey("upload_failed"), this, 257, 0);
        return;
    }
    CoinGrants::apply(coinGrant, coins);
    CoinGrants::acknowledged(coinGrant);
    coinGrant.clear();
}

void Summary::addButtons()
{
    const float W = screenWidth;
    const float H = screenHeight;
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    backButton =
        CCMenuItemImage::create("Summary_backN.png", "Summary_backS.png", this, menu_selector(Summary::onBack));
    backButton->setPosition(ccp(W / 2, H * 0.3f));
    menu->addChild(backButton);
    // A test offers no second try, so its back button stays in the middle. When assignmentInfo is
    // empty, as for a book practice, the type is empty too and both buttons appear.
    if (valueOr(assignmentInfo, "assignment_type") != "test") {
        doAgainButton = CCMenuItemImage::create("Summary_do_againN.png", "Summary_do_againS.png", this,
                                                menu_selector(Summary::onDoAgain));
        const float doAgainWidth = doAgainButton->getContentSize().width;
        const float backWidth = backButton->getContentSize().width;
        // Each button is shifted by half the other's width plus 15, which centres the pair with a
        // gap of 30. With W 1000, back 200 wide and again 100 wide, the centres are 435 and 615,
        // so they span 335 to 535 and 565 to 665.
        backButton->setPosition(ccp(W / 2 - doAgainWidth / 2 - 15, H * 0.3f));
        doAgainButton->setPosition(ccp(W / 2 + backWidth / 2 + 15, H * 0.3f));
        menu->addChild(doAgainButton);
    }
    addChild(menu, 1, kTagButtons);
}

void Summary::showResult()
{
    const float W = screenWidth;
    const float H = screenHeight;
    const int n = answersArray.isArray() ? static_cast<int>(answersArray.size()) : 0;
    const int wrong = countWrong(answersArray);
    const int right = n - wrong;

    // Places a picture with its number at three quarters of the width, and returns it so that the
    // caller can move it; null when the picture is missing.
    auto countImage = [&](const char* file, int count, float x) {
        CCSprite* image = CCSprite::create(file);
        if (!image) return image;
        const CCSize size = image->getContentSize();
        image->setPosition(ccp(x, H * 0.62f));
        CCLabelTTF* label = CCLabelTTF::create(formatInt(count).c_str(), "Arial", 50);
        label->setColor(ccBLACK);
        label->setPosition(ccp(size.width * 0.75f, size.height / 2));
        image->addChild(label);
        addChild(image);
        return image;
    };
    // The probes are never added to the layer. They give the widths needed to place the two
    // pictures 10 units either side of the middle.
    CCSprite* probe = CCSprite::create("Summary_right_count.png");
    const float rightWidth = probe ? probe->getContentSize().width : 0;
    CCSprite* probeWrong = CCSprite::create("Summary_wrong_count.png");
    const float wrongWidth = probeWrong ? probeWrong->getContentSize().width : 0;
    CCSprite* rightImage = countImage("Summary_right_count.png", right, W / 2 - rightWidth / 2 - 10);
    CCSprite* wrongImage = countImage("Summary_wrong_count.png", wrong, W / 2 + wrongWidth / 2 + 10);

    // Task modes show a verdict in place of coins and stars, with the same limit of 4 stars that
    // marks a practice done. The counts move down to make room for it.
    if (PracticeMode == PRACTICE_MODE_ASSIGNMENT || PracticeMode == PRACTICE_MODE_STAYING_COURSEWARE) {
        const bool ok = stars >= 4;
        const char* file = isTest ? (ok ? "Summary_testOk.png" : "Summary_testNo.png")
                                  : (ok ? "Summary_practiceOk.png" : "Summary_practiceNo.png");
        CCSprite* verdict = CCSprite::create(file);
        if (verdict) {
            verdict->setPosition(ccp(W / 2, H * 0.62f));
            addChild(verdict, 0, kTagVerdict);
        }
        if (rightImage) rightImage->setPositionY(H * 0.45f);
        if (wrongImage) wrongImage->setPositionY(H * 0.45f);
        return;
    }

    CCSprite* counter = CCSprite::create("Summary_coin_count.png");
    // With its anchor at the left edge, the counter lines up with the left edge of the
    // right-answer picture above it.
    CCPoint counterPos = ccp(W / 2 - rightWidth - 10, H * 0.47f);
    float counterWidth = 0;
    if (counter) {
        counter->setAnchorPoint(ccp(0, 0.5f));
        counter->setPosition(counterPos);
        counterWidth = counter->getContentSize().width;
        addChild(counter, 0, kTagCoinCounter);
    }
    // Must exist before the coin loop, since a coin without a picture reports its arrival from
    // inside that loop.
    CCLabelTTF* counterLabel = CCLabelTTF::create("0", "Arial", 50);
    counterLabel->setColor(ccBLACK);
    counterLabel->setAnchorPoint(ccp(0, 0.5f));
    counterLabel->setPosition(ccp(counterPos.x + counterWidth * 0.3f, counterPos.y));
    addChild(counterLabel, 1, kTagCoinLabel);

    // Coin rain: every granted coin falls in, bounces and flies to the counter.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // At least 1, because it is the divisor for the random start position.
    const int width = W > 1 ? static_cast<int>(W) : 1;
    for (int i = 0; i < animatedCoins; ++i) {
        CCSprite* coin = CCSprite::create("Summary_coin.png");
        if (!coin) {
            // A coin that cannot be drawn counts as arrived at once; otherwise the total would
            // never be reached and the stars would not start.
            onCoinArrived(nullptr);
            continue;
        }
        const float h = coin->getContentSize().height;
        const float startX = static_cast<float>(std::rand() % width);
        coin->setPosition(ccp(startX, -h));
        addChild(coin, 3);
        // Between 0.5 and 1.4 seconds, drawn anew for each of the three moves, so with the
        // half-second pause a coin takes 2 to 4.7 seconds in all.
        auto seconds = [] { return (std::rand() % 10) / 10.f + 0.5f; };
        // Starting at -h, the coin's centre rises to between h and h + 49, then sinks to -h / 2,
        // half a coin below the edge, before it flies to the counter.
        const float up = 2 * h + std::rand() % 50;
        coin->runAction(CCSequence::create(
            CCMoveBy::create(seconds(), ccp(0, up)), CCMoveTo::create(seconds(), ccp(startX, -h / 2)),
            CCDelayTime::create(0.5f), CCMoveTo::create(seconds(), ccp(counterPos.x + 30, counterPos.y)),
            CCCallFuncN::create(this, callfuncN_selector(Summary::onCoinArrived)), nullptr));
    }
    if (animatedCoins >= 1) {
        coinSoundId = playEffectHelper("Summary_coinSound.mp3", true);
        coinSoundPlaying = true;
    }
}

void Summary::onCoinArrived(CCNode* coin)
{
    if (coin) coin->removeFromParentAndCleanup(true);
    ++arrivedCoins;
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagCoinLabel)))
        label->setString(formatInt(arrivedCoins).c_str());
    // The count only grows by one, so this holds at a single arrival: the last coin stops the
    // looping sound and starts the chain of stars.
    if (arrivedCoins == animatedCoins) {
        if (coinSoundPlaying) stopEffectHelper(coinSoundId);
        coinSoundPlaying = false;
        starIndex = 0;
        showNextStar();
    }
}

// Shows one star and lets its action call this again for the next, until starIndex reaches the
// stars earned: with 3 stars the indices 0, 1 and 2 are shown and the call with 3 returns. The
// limit of 4 protects the five-entry position lists.
void Summary::showNextStar()
{
    const int i = starIndex;
    if (i < 0 || i > 4 || i >= stars) return;
    CCSprite* star = CCSprite::create("Summary_star.png");
    if (star) {
        star->setScale(2.f);
        star->setRotation(starRotations[i]);
        star->setPosition(starPositions[i]);
        addChild(star, 4, kTagStarBase + i);
        // Advanced before the action runs, because the call at its end reads the new index.
        starIndex += 1;
        // The counter already ends at the coins granted (the stars' coins
        // fell with the rain), so a star adds nothing to it.
        star->runAction(CCSequence::create(
            CCScaleTo::create(0.5f, 1.f), CCCallFunc::create(this, callfunc_selector(Summary::showNextStar)), nullptr));
    } else {
        // Without a picture there is no action to continue the chain, so it goes on directly; the
        // index has moved, which bounds the recursion.
        starIndex += 1;
        showNextStar();
    }
}

// Each way out empties the shared answers first, because a summary counts whatever the array
// holds. Where it leads depends on how the practice was opened: the courseware page, the
// classroom, the task's list or the chapter's section list.
void Summary::onBack(CCObject*)
{
    CCDirector* director = CCDirector::sharedDirector();
    if (isCoursewarePage) {
        answersArray = Json::Value(Json::arrayValue);
        // Puts the saved document back before the page scene is built.
        practiceDocument = savedPracticeDocument;
        CCScene* page = Tem_Dynamic::scene(Utils::base_int_decode("classroompage", 0));
        if (page) director->replaceScene(CCTransitionFade::create(0.5f, page));
        return;
    }
    answersArray = Json::Value(Json::arrayValue);
    if (coinSoundPlaying) stopEffectHelper(coinSoundId);
    coinSoundPlaying = false;
    if (PracticeMode == PRACTICE_MODE_CLASSROOM_COURSEWARE) {
        leaveClassroomPractice();
        return;
    }
    if (PracticeMode != PRACTICE_MODE_BOOK) {
        CCScene* list = PracticeTargets::teacherCoursewareListScene(Utils::base_int_decode("global_task_id", 0));
        if (list) director->replaceScene(list);
        return;
    }
    director->replaceScene(CCTransitionMoveInL::create(0.5f, SectionScene::scene(chapterDocument)));
}

// Opens the practice from its own document: a nonzero game_id selects a game, otherwise
// template_id selects a template. Returns false and leaves the summary on screen when no scene
// results, as for games 15 and 16 or a document that names nothing that can be opened.
bool Summary::openPracticeAgain(const Json::Value& practice)
{
    const Json::Value empty;
    const int gameId = practice.isObject() ? textToIntClamped(memberText(practice, "game_id")) : 0;
    const int templateId = practice.isObject() ? textToIntClamped(memberText(practice, "template_id")) : 0;
    CCScene* scene = nullptr;
    if (gameId == 15 || gameId == 16) {
        // The puzzle and memory games are not replayed from here.
        CCLog("Summary: game %d is not opened again from the summary", gameId);
    } else if (gameId != 0) {
        scene = PracticeTargets::gameScene(gameId, practice.isObject() ? practice["questions"] : empty);
    } else {
        scene = PracticeTargets::templateScene(templateId, 1);
    }
    if (!scene) return false;
    CCDirector::sharedDirector()->replaceScene(scene);
    return true;
}

void Summary::onDoAgain(CCObject*)
{
    // Emptied before the new scene is created, so that the old records do not count towards the
    // stars and coins of the next run.
    answersArray = Json::Value(Json::arrayValue);
    openPracticeAgain(practiceDocument);
}
