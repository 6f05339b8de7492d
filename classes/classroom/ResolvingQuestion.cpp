/*
 * Draws live results from two timed callbacks. The per-frame one copies the answers out of the
 * class service when its flag says they changed; the one-second one advances the clock and records
 * times. Both work on the screen's own maps and then hand them to the table, which copies them
 * again and matches its nodes to them by user id. The table gets its data before the frame is
 * checked, because the frame's height follows the table's row count. Rows and header compute their
 * columns separately from the same fractions, so the two must change together.
 */
#include "classroom/ResolvingQuestion.h"

#include <algorithm>
#include <mutex>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "classroom/ClassModeService.h"
#include "classroom/link/ClassModeTeacher.h"
#include "cocos-ext.h"
#include "learning/PracticeState.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const char* kLine = "teacher_resolving_line.png";

// The line picture stretched down from its top to `length`.
CCSprite* verticalLine(float x, float top, float length)
{
    CCSprite* line = CCSprite::create(kLine);
    line->setAnchorPoint(ccp(0.5f, 1));
    line->setScaleY(length / line->getContentSize().height);
    line->setPosition(ccp(x, top));
    return line;
}

// The line picture turned across and stretched to `length`, centred.
CCSprite* horizontalLine(float x, float y, float length)
{
    CCSprite* line = CCSprite::create(kLine);
    // The scale acts along the picture's own height, before the turn, so the y scale sets the
    // length across the screen.
    line->setRotation(90);
    line->setScaleY(length / line->getContentSize().height);
    line->setPosition(ccp(x, y));
    return line;
}

CCLabelTTF* blackLabel(const std::string& text, const char* font, float size, const CCPoint& at)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), font, size);
    label->setColor(ccBLACK);
    label->setPosition(at);
    return label;
}

// Reads without inserting, so a missing key counts as 0. Key 0 holds an answer's result or a
// pupil's rate, key 1 a pupil's time.
int entryOf(const std::map<int, int>& entries, int key)
{
    auto it = entries.find(key);
    return it == entries.end() ? 0 : it->second;
}

}  // namespace

// ---- the rows ----

bool StudentsInfoLayer::init() { return CCLayer::init(); }

// The count is held to at least 1 because cellWidth divides by it. Pupils known from answers alone
// are added to the table's copy, not to the caller's map. Sizes and copies must be in place before
// buildRows reads them.
void StudentsInfoLayer::setData(int count, const classscreens::AnswerMap& newAnswers,
                                const classscreens::PupilMap& newPupils)
{
    const float W = screenWidth, H = screenHeight;
    questionCount = std::max(1, count);
    answers = newAnswers;
    pupils = newPupils;
    for (const auto& entry : answers)
        classscreens::pupilEntry(pupils, entry.first, ClassModeTeacher::placeholderName(entry.first));
    rowWidth = W - 20;
    cellWidth = (W - 20) * 0.65f / questionCount;
    rowHeight = 0.89f * H / 15;
    if (pupils.size() > static_cast<size_t>(kVisibleRows) && !isTouchEnabled()) setTouchEnabled(true);
    buildRows();
}

// Takes both nodes off the layer, which frees them. The Mark still holds their addresses
// afterwards, so the caller has to erase it at once.
void StudentsInfoLayer::removeMark(Mark& mark)
{
    mark.background->removeFromParentAndCleanup(true);
    mark.sign->removeFromParentAndCleanup(true);
}

void StudentsInfoLayer::clearMarks(Row& row)
{
    for (auto& [question, mark] : row.marks) removeMark(mark);
    row.marks.clear();
}

// Matches the nodes to answers and pupils: rows of pupils no longer listed go first, then each
// pupil's row is created or updated from the top down, and within a row stale marks go before new
// ones are made.
void StudentsInfoLayer::buildRows()
{
    const float W = screenWidth, H = screenHeight;
    // Rows are kept from one call to the next and only what changed is
    // redrawn: the screen calls this every time an answer arrives and every
    // second, for every pupil of the class.
    for (auto it = rows.begin(); it != rows.end();) {
        if (pupils.count(it->first)) {
            ++it;
            continue;
        }
        // The nodes are children of the layer, so erasing the entry alone would leave them on the
        // screen with nothing pointing to them.
        Row& row = it->second;
        clearMarks(row);
        for (CCNode* node : {static_cast<CCNode*>(row.name), static_cast<CCNode*>(row.rate),
                             static_cast<CCNode*>(row.time), static_cast<CCNode*>(row.separator)})
            node->removeFromParentAndCleanup(true);
        it = rows.erase(it);
    }

    nextY = 0.9f * H - rowHeight;
    size_t index = 0;
    for (auto& [userId, names] : pupils) {
        ++index;
        // The name is cut to its column.
        const std::string name =
            Utils::fitTextToCell(names.empty() ? ClassModeTeacher::placeholderName(userId) : names.begin()->first,
                                 "Arial", 26, 0.15f * rowWidth - 10);
        const std::map<int, int> empty;
        const std::map<int, int>& entries = names.empty() ? empty : names.begin()->second;
        const float y = nextY - rowHeight / 2;
        // A new pupil gets an empty Row here, and its null name tells the next step to create the
        // nodes. The labels are placed further down, old and new alike.
        Row& row = rows[userId];
        row.centreY = y;
        if (!row.name) {
            row.name = blackLabel(name, "Arial", 26, CCPointZero);
            row.rate = blackLabel("", "Arial", 27, CCPointZero);
            row.time = blackLabel("", "Arial", 27, CCPointZero);
            row.separator = horizontalLine(W / 2, 0, rowWidth);
            for (CCNode* node : {static_cast<CCNode*>(row.name), static_cast<CCNode*>(row.rate),
                                 static_cast<CCNode*>(row.time), static_cast<CCNode*>(row.separator)})
                addChild(node);
        }
        row.name->setString(name.c_str());
        row.name->setPosition(ccp(0.075f * rowWidth + 10, y));
        row.rate->setString((std::to_string(entryOf(entries, 0)) + "%").c_str());
        row.rate->setPosition(ccp(0.85f * rowWidth + 10, y));
        row.time->setString(classscreens::clockText(entryOf(entries, 1)).c_str());
        row.time->setPosition(ccp(0.95f * rowWidth + 10, y));

        // Each mark stands in its own question's column, so a question whose
        // answer was lost on the way leaves its cell empty. Answers beyond
        // the question columns are not drawn (they would lie over the rate
        // and time).
        std::map<int, int> results;
        auto answered = answers.find(userId);
        if (answered != answers.end())
            for (const auto& [question, entry] : answered->second)
                if (question >= 1 && question <= questionCount) results[question] = entryOf(entry, 0);
        for (auto it = row.marks.begin(); it != row.marks.end();) {
            auto now = results.find(it->first);
            // A mark stays while its question is still answered and its result is on the same side
            // of zero. A result going from 1 to 0 fails this, so the mark is removed here and made
            // again below with the other pictures.
            if (now != results.end() && (now->second != 0) == (it->second.result != 0)) {
                ++it;
                continue;
            }
            removeMark(it->second);
            it = row.marks.erase(it);
        }
        for (const auto& [question, result] : results) {
            Mark& mark = row.marks[question];
            if (!mark.background) {
                const bool right = result != 0;
                CCSprite* back =
                    CCSprite::create(right ? "teacher_resolving_rightbg.png" : "teacher_resolving_wrongbg.png");
                back->setScaleX((cellWidth - 2) / back->getContentSize().width);
                back->setScaleY((rowHeight - 2) / back->getContentSize().height);
                CCSprite* sign =
                    CCSprite::create(right ? "teacher_resolving_right.png" : "teacher_resolving_wrong.png");
                sign->setScale(0.8f * rowHeight / sign->getContentSize().height);
                addChild(back, 10);
                addChild(sign, 10);
                // A mark made for a row out of view must start hidden: setRowShown returns early
                // until the row's state changes, so it would not hide it later.
                back->setVisible(row.shown);
                sign->setVisible(row.shown);
                mark = Mark{result, back, sign};
            }
            // Centre of the question's cell. With rowWidth 1000 and 10 questions a cell is 65
            // wide, and question 3 lands at 150 + 10 + 2.5 × 65 = 322.5, under its number in the
            // header.
            const CCPoint at = ccp(0.15f * rowWidth + 10 + (question - 0.5f) * cellWidth, y);
            mark.background->setPosition(at);
            mark.sign->setPosition(at);
        }

        const bool last = index == pupils.size();
        row.separator->setVisible(!last && row.shown);
        if (!last) {
            row.separator->setPosition(ccp(W / 2, nextY - rowHeight));
            nextY -= rowHeight;
        }
    }
    // Ends 10 below the last row, the value scrollLimit works from. With three pupils and rows 50
    // high, nextY starts at 0.9 H - 50, loses 50 twice in the loop and once here, and ends at 0.9
    // H - 210.
    nextY -= rowHeight;
    nextY -= 10;
}

const StudentsInfoLayer::Row* StudentsInfoLayer::rowOf(int userId) const
{
    auto it = rows.find(userId);
    return it == rows.end() ? nullptr : &it->second;
}

// Leaves the separator to the caller, because whether it shows also depends on the row being the
// last.
void StudentsInfoLayer::setRowShown(Row& row, bool shown)
{
    if (row.shown == shown) return;
    row.shown = shown;
    for (CCNode* node :
         {static_cast<CCNode*>(row.name), static_cast<CCNode*>(row.rate), static_cast<CCNode*>(row.time)})
        node->setVisible(shown);
    for (auto& [question, mark] : row.marks) {
        mark.background->setVisible(shown);
        mark.sign->setVisible(shown);
    }
}

void StudentsInfoLayer::showRowsInView()
{
    // The view in the layer's own coordinates: lifting the layer moves this window down by as
    // much. With the layer at y 100 and rows 40 high it spans -90 to 470.
    const float bottom = 10 - getPositionY(), top = bottom + kVisibleRows * rowHeight;
    size_t index = 0;
    for (auto& [userId, row] : rows) {
        ++index;
        const bool shown = row.centreY + rowHeight / 2 >= bottom && row.centreY - rowHeight / 2 <= top;
        setRowShown(row, shown);
        const bool separator = shown && index < rows.size();
        if (row.separator->isVisible() != separator) row.separator->setVisible(separator);
    }
}

// Visibility is settled before the children draw, then the scissor trims rows that are partly in
// view. The scissor acts on whatever is drawn next, so it has to be off again before other nodes
// draw.
void StudentsInfoLayer::visit()
{
    if (!isVisible()) return;
    showRowsInView();
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    view->setScissorInPoints(0, 10, screenWidth, kVisibleRows * rowHeight);
    CCLayer::visit();
    view->disableScissor();
}

void StudentsInfoLayer::ccTouchesBegan(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    touchPrevY = touchCurY = touch->getLocation().y;
    stopAllActions();
}

// Keeps the two fields one step apart: a finger going from 300 over 310 to 325 leaves 310 and 325,
// so the release passes on a last step of 15 and not the whole drag.
void StudentsInfoLayer::ccTouchesMoved(CCSet* touches, CCEvent*)
{
    CCTouch* touch = static_cast<CCTouch*>(touches->anyObject());
    if (!touch) return;
    const float delta = touch->getLocation().y - touch->getPreviousLocation().y;
    setPositionY(getPositionY() + delta);
    touchPrevY = touchCurY;
    touchCurY += delta;
}

void StudentsInfoLayer::ccTouchesEnded(CCSet*, CCEvent*)
{
    classscreens::endDrag(this, scrollLimit(), touchCurY - touchPrevY);
    touchPrevY = touchCurY;
}

void StudentsInfoLayer::bounceBack() { classscreens::bounceBack(this, scrollLimit()); }

// ---- the screen ----

CCScene* ResolvingQuestion::scene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(ResolvingQuestion::create());
    return scene;
}

bool ResolvingQuestion::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    elapsedSeconds = 0;
    service = ClassModeService::installed();
    questionCount = classscreens::resultsQuestionCount(practiceDocument);
    if (service && service->teacher) {
        // One lock covers both copies, so answers and pupils come from the same moment. The pupils
        // are taken from the service here and not again; refresh copies the answers alone.
        std::lock_guard<std::mutex> lock(service->teacher->mutex);
        answers = service->teacher->answers;
        pupils = service->teacher->pupils;
    }
    tableWidth = W - 20;

    CCSprite* background = CCSprite::create("teacher_resolving_bg.png");
    background->setPosition(screenCenter);
    addChild(background);

    CCMenuItemImage* exit = CCMenuItemImage::create("teacher_resolving_exit_N.png", "teacher_resolving_exit_S.png",
                                                    this, menu_selector(ResolvingQuestion::onExitButton));
    exit->setPosition(ccp(0.7f * exit->getContentSize().width, 0.95f * H));
    CCMenu* menu = CCMenu::createWithItem(exit);
    menu->setPosition(CCPointZero);
    addChild(menu, 1, kTagMenu);

    CCSprite* clock = CCSprite::create("teacher_resolving_timebg.png");
    clock->setAnchorPoint(ccp(1, 1));
    clock->setPosition(ccp(W - 10, H));
    clockLabel = blackLabel("00:00", "Arial-BoldMT", 32,
                            ccp(0.65f * clock->getContentSize().width, clock->getContentSize().height / 2));
    clock->addChild(clockLabel);
    addChild(clock);

    schedule(schedule_selector(ResolvingQuestion::tick), 1.f);
    schedule(schedule_selector(ResolvingQuestion::refresh));

    table = StudentsInfoLayer::create();
    table->setPosition(CCPointZero);
    table->setData(questionCount, answers, pupils);
    addChild(table, 0, kTagTable);
    frameRows();
    return true;
}

void ResolvingQuestion::frameRows()
{
    // A pupil first known by an answer gets a row of the table: the frame
    // (its height, lines and bottom edge) grows with the rows.
    const int count = table ? table->rowCount() : static_cast<int>(pupils.size());
    // framedRows starts at -1, which no count equals, so the first call draws the frame even for
    // an empty class.
    if (count == framedRows && getChildByTag(kTagHeader)) return;
    framedRows = count;
    tableHeight = classscreens::resultsTableHeight(count, screenHeight);
    removeChildByTag(kTagHeader, true);
    buildHeader();
}

// Hangs the frame under one tagged node, so frameRows can drop it with a single removal. The
// height is shared among the header and the pupil rows, 15 at most: 3 pupils give 4 rows, 20
// pupils give 15 and the table scrolls inside the frame.
void ResolvingQuestion::buildHeader()
{
    const float W = screenWidth, H = screenHeight;
    const float TW = tableWidth;
    const int Q = questionCount;
    const int rows = std::min(framedRows + 1, 15);
    const float rowH = tableHeight / rows;
    const float top = 0.9f * H;
    const float y = top - rowH / 2;

    CCNode* header = CCNode::create();
    addChild(header, 0, kTagHeader);
    CCScale9Sprite* tab = CCScale9Sprite::create("teacher_resolving_tabbg.png");
    tab->setContentSize(CCSize(TW, rowH));
    tab->setPosition(ccp(W / 2, y));
    header->addChild(tab);

    header->addChild(blackLabel(LanguagePack::getStringForKey("student_name"), "Arial", 27, ccp(0.075f * TW + 10, y)));
    for (int i = 0; i < Q; ++i)
        header->addChild(
            blackLabel(std::to_string(i + 1), "Arial", 27, ccp(0.15f * TW + 10 + 0.65f * TW * (i + 0.5f) / Q, y)));
    header->addChild(blackLabel(LanguagePack::getStringForKey("CorrectRate"), "Arial", 27, ccp(0.85f * TW + 10, y)));
    header->addChild(blackLabel(LanguagePack::getStringForKey("time_spend"), "Arial", 27, ccp(0.95f * TW + 10, y)));

    // The vertical lines bound the columns. With TW 1000 and Q 10 they stand at 10 and 160, then
    // every 65 from 225 to 810, then at 910 and 1010.
    std::vector<float> xs = {10, 0.15f * TW + 10};
    for (int k = 1; k <= Q; ++k) xs.push_back(0.15f * TW + 10 + 0.65f * TW * k / Q);
    xs.push_back(0.9f * TW + 10);
    xs.push_back(TW + 10);
    for (float x : xs) header->addChild(verticalLine(x, top, tableHeight));

    header->addChild(horizontalLine(W / 2, top, TW));
    header->addChild(horizontalLine(W / 2, top - rowH, TW));
    // With no pupils the header is the whole table, and its lower line already lies on the bottom
    // edge.
    if (rows >= 2) header->addChild(horizontalLine(W / 2, top - tableHeight, TW));
}

void ResolvingQuestion::refresh(float)
{
    // Asked for anew each frame, so a service that has gone or been replaced is not reached
    // through an old pointer.
    service = ClassModeService::installed();
    if (!service || !service->teacher) return;
    bool copied = false;
    {
        std::lock_guard<std::mutex> lock(service->teacher->mutex);
        if (service->teacher->changed) {
            // Cleared under the same lock as the copy, so a change flagged afterwards is picked up
            // in a later frame. The drawing waits until the lock is released.
            service->teacher->changed = false;
            answers = service->teacher->answers;
            copied = true;
        }
    }
    if (!copied) return;
    size_t count = 0;
    for (const auto& [pupil, questions] : answers) count += questions.size();
    CCLog("ResolvingQuestion: %zu answer(s) in", count);
    // Works on the screen's pupils, so it has to come before setData hands the table its copy.
    computeRates();
    if (table) table->setData(questionCount, answers, pupils);
    frameRows();
}

void ResolvingQuestion::computeRates() { classscreens::computeRates(answers, pupils); }

void ResolvingQuestion::tick(float)
{
    ++elapsedSeconds;
    if (clockLabel) clockLabel->setString(classscreens::clockText(elapsedSeconds).c_str());
    classscreens::recordTimes(answers, pupils, questionCount, elapsedSeconds);
    if (table) table->setData(questionCount, answers, pupils);
    frameRows();
}

void ResolvingQuestion::onExitButton(CCObject*)
{
    // Both callbacks stop before the results are reset, so neither runs on the emptied results
    // while the scene is being left.
    unschedule(schedule_selector(ResolvingQuestion::tick));
    unschedule(schedule_selector(ResolvingQuestion::refresh));
    if (ClassModeService* installed = ClassModeService::installed())
        if (installed->teacher) installed->teacher->resetResults();
    CCDirector::sharedDirector()->popScene();
}
