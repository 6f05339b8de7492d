// The teacher's class screens: the class picker's rows (tap versus drag,
// the scroll range), the gathering screen's cards, and the live results
// (marks, rates, clock, late pupils, answers beyond the questions).
#include <chrono>
#include <cmath>
#include <map>

#include "class_screens_support.h"
#include "classroom/ClassScreenRules.h"
#include "classroom/ConnectStudent.h"
#include "classroom/ResolvingQuestion.h"
#include "classroom/SelecteClassBG.h"
#include "classroom/SelecteClassLayer.h"
#include "classroom/TeacherMain.h"

using namespace cocos2d;
using namespace classtest;

namespace {

// Each open helper runs a scene, steps a frame and looks up the running node, giving null when the
// screen did not come up, so the tests assert the pointer before using it. Tests of the gathering
// and results screens call install(true) first. The picker tests do not, because tapping a row is
// what installs the service there.
class TeacherScreens : public ClassScreenTest {
protected:
    // The constructor runs before SetUp and the test body, so the edition is already chosen when
    // the first scene is built.
    TeacherScreens() { isTeacherEdition = true; }

    // The home with the picker over it, as the class toggle opens it.
    SelecteClassBG* openPicker()
    {
        driver.run(TeacherMain::scene());
        driver.advance(1);
        // The picker is opened through the home node, so without a running home there is nothing
        // to call and the caller gets null.
        TeacherMain* home = driver.findRunning<TeacherMain>();
        if (!home) return nullptr;
        home->openClassPicker();
        // The second frame lets the picker enter the running scene before the search for it.
        driver.advance(1);
        return driver.findRunning<SelecteClassBG>();
    }
    // The pointer belongs to the running scene. After a button has led to another screen it must
    // not be used again, so a test that goes on calls this helper a second time.
    ConnectStudent* openGathering()
    {
        driver.run(ConnectStudent::scene(""));
        driver.advance(1);
        return driver.findRunning<ConnectStudent>();
    }
    // The number of columns follows from practiceDocument, so a test that wants a certain number
    // of questions fills it before this call.
    ResolvingQuestion* openResults()
    {
        driver.run(ResolvingQuestion::scene());
        driver.advance(1);
        return driver.findRunning<ResolvingQuestion>();
    }
    static std::string text(CCNode* label) { return EngineDriver::labelText(label); }
    // The results a row shows, by question.
    static std::map<int, int> resultsOf(const StudentsInfoLayer::Row* row)
    {
        // A question without a mark has no key here, which keeps "not answered" apart from a wrong
        // answer, stored as 0.
        std::map<int, int> shown;
        for (const auto& [question, mark] : row->marks) shown[question] = mark.result;
        return shown;
    }
    // The centres of the header's question numbers, by question.
    static std::map<int, float> questionColumns(ResolvingQuestion* results)
    {
        std::map<int, float> columns;
        // A missing header ends the loop at once and gives an empty map. A number that is not
        // found just has no entry, so callers check the size before relying on the columns.
        CCNode* header = results->getChildByTag(ResolvingQuestion::kTagHeader);
        for (int q = 1; header && q <= results->questionCount; ++q)
            EngineDriver::findIf(header, [&](CCNode* n) {
                // The whole label must match, so the search for 1 does not stop at the 10.
                if (EngineDriver::labelText(n) != std::to_string(q)) return false;
                // World coordinates are needed because the marks compared with these columns hang
                // under the table, not under the header.
                columns[q] = EngineDriver::worldCenter(n).x;
                return true;
            });
        return columns;
    }
};

}  // namespace

// The index counts cells from 0, six to a row, so the spinner's cell index equals the number of
// pupils. Columns stand 0.16 W apart and rows 1.45 card heights apart.
TEST(ClassScreenRules, CardsFillRowsOfSixFromTheTopLeft)
{
    const float W = 1366, H = 768, ch = 80;
    struct Case {
        int index;
        float x, y;
    };
    // For index 7, 7 / 6 gives row 1 and 7 % 6 gives column 1, so x = 0.26 * 1366 = 355.16 and y =
    // 660.48 - 116 = 544.48. Index 13 is one row lower, at 428.48.
    const Case cases[] = {
        {0, 0.1f * W, 0.86f * H},                // no pupil: the spinner opens the first row
        {5, 0.9f * W, 0.86f * H},                // the sixth card ends the row
        {6, 0.1f * W, 0.86f * H - 1.45f * ch},   // six pupils: the spinner opens the second row
        {7, 0.26f * W, 0.86f * H - 1.45f * ch},  // seven: second row, second column
        {13, 0.26f * W, 0.86f * H - 2.9f * ch},
    };
    for (const Case& c : cases) {
        const CCPoint p = classscreens::cardCell(c.index, W, H, ch);
        EXPECT_NEAR(p.x, c.x, 0.01f) << "cell " << c.index;
        EXPECT_NEAR(p.y, c.y, 0.01f) << "cell " << c.index;
    }
}

TEST(ClassScreenRules, ADragEndsBackInRangeOrFlingsOrSettles)
{
    using D = classscreens::DragEnd;
    // Content reaching 250 points below zero can be scrolled up by those 250. Content that ends
    // above zero fits already and gives a range of 0, not a negative one.
    EXPECT_FLOAT_EQ(classscreens::scrollLimit(-250), 250);
    EXPECT_FLOAT_EQ(classscreens::scrollLimit(40), 0);
    struct Case {
        float y, limit, step;
        D expected;
    };
    // Position is judged before speed: below 0 or above the limit the content goes back, even with
    // a step of 30. Inside the range, both ends included, a step of more than 2 points either way
    // flings and exactly 2 settles. With a limit of 0, a y of 10 is already too far up.
    const Case cases[] = {
        {-1, 250, 0, D::BackToBottom}, {-1, 250, 30, D::BackToBottom}, {251, 250, 0, D::BackToTop},
        {10, 0, -9, D::BackToTop},     {100, 250, 3, D::Fling},        {100, 250, -2.5f, D::Fling},
        {100, 250, 2, D::Settle},      {0, 0, 0, D::Settle},           {250, 250, -2, D::Settle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classscreens::dragEnd(c.y, c.limit, c.step), c.expected)
            << "y " << c.y << " limit " << c.limit << " step " << c.step;
}

TEST(ClassScreenRules, RatesClocksAndTheTablesHeight)
{
    // Percentages are cut, not rounded: 2 of 3 is 66.67 and shows 66. No answers at all gives 0
    // instead of a division by zero.
    const int rates[][3] = {{2, 3, 66}, {0, 0, 0}, {1, 1, 100}, {0, 4, 0}, {1, 3, 33}, {9, 10, 90}};
    for (const auto& r : rates) EXPECT_EQ(classscreens::ratePercent(r[0], r[1]), r[2]) << r[0] << " of " << r[1];
    // Minutes do not roll over into hours, so 3600 seconds show as 60:00, and a negative time
    // shows as zero.
    const std::pair<int, const char*> clocks[] = {{0, "00:00"},    {65, "01:05"},   {59, "00:59"},
                                                  {3599, "59:59"}, {3600, "60:00"}, {-5, "00:00"}};
    for (const auto& [seconds, shown] : clocks) EXPECT_EQ(classscreens::clockText(seconds), shown) << seconds << " s";
    // The full table is 15 rows high: 0.89 * 768 = 683.52 points, so a row is 45.568.
    const float H = 768, row = 0.89f * H / 15;
    // One row belongs to the header, so the height is pupils + 1 rows: 13 pupils take 14 rows, and
    // 14 pupils fill all 15. From there the height stays the same however many pupils there are.
    EXPECT_FLOAT_EQ(classscreens::resultsTableHeight(0, H), row);
    EXPECT_FLOAT_EQ(classscreens::resultsTableHeight(13, H), 14 * row);
    EXPECT_FLOAT_EQ(classscreens::resultsTableHeight(14, H), 0.89f * H);
    EXPECT_FLOAT_EQ(classscreens::resultsTableHeight(60, H), 0.89f * H);

    // A null document has no questions, and the count falls back to ten columns instead of none.
    Json::Value practice;
    EXPECT_EQ(classscreens::resultsQuestionCount(practice), 10) << "a practice without questions";
    for (int i = 0; i < 4; ++i) practice["questions"][i]["q"] = i;
    EXPECT_EQ(classscreens::resultsQuestionCount(practice), 4);
}

TEST(ClassScreenRules, EachPupilsRateCountsOnlyItsOwnAnswersAndItsTimeStopsWhenAllAreAnswered)
{
    // Answers are keyed by pupil, then question, with the result under key 0. A pupil's entry is
    // keyed by id, then name, and holds the rate under 0 and the time in seconds under 1.
    classscreens::AnswerMap answers;
    classscreens::PupilMap pupils;
    pupils[1]["ann"];
    pupils[2]["bob"];
    answers[1] = {{1, {{0, 1}}}, {2, {{0, 0}}}, {3, {{0, 1}}}};
    answers[2] = {{1, {{0, 0}}}};
    answers[7] = {{1, {{0, 1}}}};  // answered without having joined
    // The call also fills in pupils: id 7 has an answer but no entry, so it gets one under its
    // placeholder name.
    classscreens::computeRates(answers, pupils);
    // Ann has 2 right of 3, which is cut to 66. Bob's single wrong answer gives 0, and nobody's
    // answers weigh on another pupil's rate.
    EXPECT_EQ(pupils[1]["ann"][0], 66);
    EXPECT_EQ(pupils[2]["bob"][0], 0);
    // This must hold before the next lines read begin(), which is not valid on an empty map.
    ASSERT_EQ(pupils[7].size(), 1u) << "the late pupil has no name entry";
    EXPECT_EQ(pupils[7].begin()->first, ClassModeTeacher::placeholderName(7));
    EXPECT_EQ(pupils[7].begin()->second[0], 100);

    // Pupil 1 has all three questions of a three-question practice: its
    // time stays; the others count on.
    classscreens::recordTimes(answers, pupils, 3, 4);
    // The second call, one second later, shows that a running time is overwritten: Bob and pupil 7
    // read 5, not 4. Ann had answered everything before the first call, so no time is ever written
    // for her.
    classscreens::recordTimes(answers, pupils, 3, 5);
    EXPECT_EQ(pupils[1]["ann"].count(1), 0u);
    EXPECT_EQ(pupils[2]["bob"][1], 5);
    EXPECT_EQ(pupils[7].begin()->second[1], 5);
}

TEST_F(TeacherScreens, APickerRowTapStartsTheClassAndADragOnlyScrolls)
{
    SelecteClassBG* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    SelecteClassLayer* list = picker->list();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->content, nullptr);
    EXPECT_EQ(list->content->getChildrenCount(), 20u);
    // Row tags count up from kTagFirstRow, so adding 1 to it finds the second row.
    CCNode* first = list->content->getChildByTag(SelecteClassLayer::kTagFirstRow);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EngineDriver::labelText(first->getChildren()->objectAtIndex(0)
                                          ? static_cast<CCNode*>(first->getChildren()->objectAtIndex(0))
                                          : nullptr),
              "class 1");
    // Touches are given in world coordinates, and the centre is taken before any scrolling so that
    // all the drags below start from a known place.
    const CCPoint row = EngineDriver::worldCenter(first);

    // A press that moves a little opens nothing: the rows follow the finger.
    driver.touchDown(row);
    driver.advance(1);
    // While pressed, the row shows its _S picture. It must go back to _N as soon as the finger
    // moves, which is the visible sign that the press no longer counts as a tap.
    EXPECT_EQ(EngineDriver::textureFile(first).find("teacher_bt_selectclass_S.png") != std::string::npos, true);
    // Three points are enough to turn the press into a drag.
    driver.touchMove(ccp(row.x, row.y + 3));
    driver.advance(1);
    EXPECT_NE(EngineDriver::textureFile(first).find("teacher_bt_selectclass_N.png"), std::string::npos);
    driver.touchUp(ccp(row.x, row.y + 3));
    driver.advance(2);
    // A row tap would install the service, set isInClass and leave the picker, so all three are
    // checked to show that none of it happened.
    EXPECT_EQ(ClassModeService::installed(), nullptr);
    EXPECT_FALSE(isInClass);
    EXPECT_NE(driver.findRunning<SelecteClassBG>(), nullptr);

    // A fling far up and a pull down both end inside the scroll range.
    const float limit = list->scrollLimit();
    // With a limit of 0 the range checks below would hold for a list that cannot move at all.
    EXPECT_GT(limit, 0) << "twenty rows should not fit the picker";
    driver.drag(ccp(row.x, row.y - 100), ccp(row.x, row.y + 200), 5);
    // The wait gives the fling or the return to the range time to come to rest, since the position
    // may lie outside the range while the finger still drags.
    driver.advanceSeconds(1.2f);
    EXPECT_GE(list->content->getPositionY(), 0.f);
    EXPECT_LE(list->content->getPositionY(), limit + 0.01f);
    // Pulling down by 2000 points goes far past the start of the list, so it has to come back to
    // exactly 0.
    driver.drag(ccp(row.x, row.y), ccp(row.x, row.y - 2000), 5);
    driver.advanceSeconds(1.2f);
    EXPECT_NEAR(list->content->getPositionY(), 0.f, 0.01f);

    // A tap on a row starts the class.
    driver.tap(EngineDriver::worldCenter(list->content->getChildByTag(SelecteClassLayer::kTagFirstRow + 1)));
    driver.advance(1);
    ASSERT_NE(ClassModeService::installed(), nullptr);
    EXPECT_NE(ClassModeService::installed()->teacher, nullptr);
    EXPECT_TRUE(isInClass);
    // The service is there one frame after the tap, but the gathering screen is looked for only
    // after half a second, to leave time for the change of scene.
    driver.advanceSeconds(0.5f);
    EXPECT_NE(driver.findRunning<ConnectStudent>(), nullptr);
}

TEST_F(TeacherScreens, ThePickerKeepsTouchesFromTheHomeAndItsCloseResetsTheToggle)
{
    SelecteClassBG* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    TeacherMain* home = driver.findRunning<TeacherMain>();
    CCMenu* menu = dynamic_cast<CCMenu*>(home->getChildByTag(TeacherMain::kTagMenu));
    auto* toggle = dynamic_cast<CCMenuItemToggle*>(menu->getChildByTag(TeacherMain::kTagClassToggle));
    ASSERT_NE(toggle, nullptr);
    // openPicker calls the home's method without tapping the toggle, so the index is set by hand.
    // The 0 expected after closing can then come only from a reset.
    toggle->setSelectedIndex(1);
    // The home's help button lies outside the picker: a tap there reaches
    // no one.
    driver.tap(EngineDriver::worldCenter(menu->getChildByTag(TeacherMain::kTagHelp)));
    driver.advance(3);
    // Comparing the pointer shows that the same home still runs. Had the help button reacted, the
    // three frames would have given another screen time to replace it.
    EXPECT_EQ(driver.findRunning<TeacherMain>(), home);

    CCMenu* close = dynamic_cast<CCMenu*>(picker->getChildByTag(SelecteClassBG::kTagMenu));
    ASSERT_NE(close, nullptr);
    driver.tap(EngineDriver::worldCenter(static_cast<CCNode*>(close->getChildren()->objectAtIndex(0))));
    driver.advance(2);
    EXPECT_EQ(driver.findRunning<SelecteClassBG>(), nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // Closing the picker without choosing a row must not start a class.
    EXPECT_EQ(ClassModeService::installed(), nullptr);
}

TEST_F(TeacherScreens, CardsStandInRowsOfSixWithTheSpinnerInTheNextPlace)
{
    ASSERT_NE(install(true), nullptr);
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    CCNode* cards = gathering->cardLayer();
    const float W = screenWidth, H = screenHeight;
    // Rows are spaced by card height, so the height is read from the card's own picture. The
    // expected places then stay right if the picture changes size.
    const float ch =
        CCTextureCache::sharedTextureCache()->addImage("teacher_connect_studentBg.png")->getContentSize().height;
    // This pointer is used again after every batch of joins, so the screen has to move this
    // spinner and not replace it with a new one.
    CCNode* spinner = cards->getChildByTag(ConnectStudent::kTagSpinner);
    ASSERT_NE(spinner, nullptr);
    struct Case {
        int pupils;
        float spinnerX, spinnerY;
    };
    const Case cases[] = {
        {0, 0.1f * W, 0.86f * H}, {6, 0.1f * W, 0.86f * H - 1.45f * ch}, {7, 0.26f * W, 0.86f * H - 1.45f * ch}};
    // The count carries over from case to case: the pupils already there stay, so the last case
    // adds just one to the six before it.
    int joined = 0;
    for (const Case& c : cases) {
        while (joined < c.pupils) {
            ++joined;
            // Ids run from 99 down to 93, the reverse of the joining order, so a layout by arrival
            // would put the wrong card first.
            join(100 - joined, "pupil " + std::to_string(joined));  // joins in falling id order
        }
        driver.advance(2);
        // The one extra child is the spinner.
        EXPECT_EQ(static_cast<int>(cards->getChildrenCount()), c.pupils + 1) << c.pupils << " pupils";
        EXPECT_NEAR(spinner->getPositionX(), c.spinnerX, 0.01f) << c.pupils << " pupils";
        EXPECT_NEAR(spinner->getPositionY(), c.spinnerY, 0.01f) << c.pupils << " pupils";
    }
    // Cards in ascending id order: the last to join (id 93) has the first place.
    CCNode* firstCard = nullptr;
    driver.findIf(cards, [&](CCNode* n) {
        // The label sits directly on its card, so the parent is the node whose place is checked.
        if (EngineDriver::labelText(n) == "pupil 7") firstCard = n->getParent();
        return firstCard != nullptr;
    });
    ASSERT_NE(firstCard, nullptr);
    EXPECT_NEAR(firstCard->getPositionX(), 0.1f * W, 0.01f);
    EXPECT_NEAR(firstCard->getPositionY(), 0.86f * H, 0.01f);
}

TEST_F(TeacherScreens, CardsDraggedOverTheBottomFrameAreCutAtIt)
{
    ASSERT_NE(install(true), nullptr);
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    // The 36 pupils fill six rows and the spinner begins a seventh. Pupil 31 is the first of the
    // sixth row, above the first point sampled below.
    for (int id = 1; id <= 36; ++id) join(id, "pupil " + std::to_string(id));
    driver.advance(2);
    // Points on the frame's bottom edge below the first columns, before any
    // card comes near them.
    const std::vector<CCPoint> edge = {ccp(0.1f * screenWidth, 4), ccp(0.26f * screenWidth, 6)};
    // The pixels are read after the pupils have joined but before the drag, so the only thing that
    // can change them is the movement of the cards.
    std::vector<unsigned> frame;
    for (const CCPoint& p : edge) frame.push_back(driver.pixelAt(p));
    // A drag down (finger still on the screen) brings the lowest row of
    // cards over the bottom edge.
    driver.touchDown(ccp(600, 400));
    driver.touchMove(ccp(600, 370));
    driver.touchMove(ccp(600, 340));
    driver.advance(1);
    CCNode* lowest = nullptr;
    driver.findIf(gathering->cardLayer(), [&](CCNode* n) {
        if (EngineDriver::labelText(n) == "pupil 31") lowest = n->getParent();
        return lowest != nullptr;
    });
    ASSERT_NE(lowest, nullptr);
    // The bounding box is in the coordinates of the card's parent, so its corner is converted
    // through that parent before it is compared with the screen's edge.
    const CCRect box = lowest->boundingBox();
    const CCPoint corner = lowest->getParent()->convertToWorldSpace(box.origin);
    // The card has to straddle the edge: its bottom below 0 and its top above 10, so that it would
    // cover the points at heights 4 and 6 if it were not cut. Otherwise the pixel comparison would
    // pass without testing the clip.
    ASSERT_LT(corner.y, 0.f) << "the drag did not bring the cards over the bottom edge";
    ASSERT_GT(corner.y + box.size.height, 10.f) << "the drag took the cards below the screen";
    for (size_t i = 0; i < edge.size(); ++i)
        EXPECT_EQ(driver.pixelAt(edge[i]), frame[i])
            << "a card covers the frame at (" << edge[i].x << ", " << edge[i].y << ")";
    driver.saveShot("gathering_dragged_down.png");
    driver.touchUp(ccp(600, 340));
}

TEST_F(TeacherScreens, AFullClassesCardsStayOnTheWallAboveTheFloor)
{
    ASSERT_NE(install(true), nullptr);
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    const float W = screenWidth;
    // The background's floor: a tan band over its lower 128 points, under a
    // line. Points of it where the sixth row of cards would stand, seen
    // before any card is there.
    const std::vector<CCPoint> floor = {ccp(0.1f * W, 80), ccp(0.42f * W, 60), ccp(0.74f * W, 100), ccp(0.9f * W, 118)};
    // These colours are taken before the first join and serve as the reference for both later
    // checks.
    std::vector<unsigned> bare;
    for (const CCPoint& p : floor) bare.push_back(driver.pixelAt(p));
    auto expectFloorBare = [&](const char* when) {
        for (size_t i = 0; i < floor.size(); ++i)
            EXPECT_EQ(driver.pixelAt(floor[i]), bare[i])
                << when << ": a card lies on the floor at (" << floor[i].x << ", " << floor[i].y << ")";
    };

    // With 200 pupils the spinner has index 200, the third place of the 34th row, so the list is
    // far longer than the wall.
    for (int id = 1; id <= 200; ++id) join(id, "pupil " + std::to_string(id));
    driver.advance(2);
    // kTagCards marks the clip node, which decides where cards are visible. cardLayer() gives the
    // node that holds the cards and is moved by scrolling.
    CCClipNode* clip = dynamic_cast<CCClipNode*>(gathering->getChildByTag(ConnectStudent::kTagCards));
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->getWorldClipRect().getMinY(), 128.f) << "the cards' clip reaches down over the floor";
    EXPECT_FLOAT_EQ(clip->getWorldClipRect().getMinY(), gathering->cardsBottom());
    expectFloorBare("200 pupils");
    driver.saveShot("gathering_200_pupils.png");

    // Scrolled to the end, the last row (the spinner's) stands whole on the
    // wall, and still no card lies on the floor.
    CCNode* cards = gathering->cardLayer();
    // Setting the position directly puts the cards exactly at the end of the range, without a drag
    // whose glide would first have to settle.
    cards->setPositionY(gathering->scrollLimit());
    driver.advance(1);
    CCNode* spinner = cards->getChildByTag(ConnectStudent::kTagSpinner);
    ASSERT_NE(spinner, nullptr);
    const float cardHeight =
        CCTextureCache::sharedTextureCache()->addImage("teacher_connect_studentBg.png")->getContentSize().height;
    // The spinner stands for a whole card place, so the lower edge is measured with the card's
    // height and not with the spinner's own size.
    const float lowestCell = EngineDriver::worldCenter(spinner).y - cardHeight / 2;
    EXPECT_GE(lowestCell, gathering->cardsBottom()) << "the last row cannot be scrolled up onto the wall";
    // Together with the check above, this leaves a band of 20 points: the last row must clear the
    // bottom of the wall but may not be pushed much higher.
    EXPECT_LE(lowestCell, gathering->cardsBottom() + 20) << "the scroll goes on past the last row";
    expectFloorBare("scrolled to the end");
    driver.saveShot("gathering_200_pupils_scrolled.png");
}

TEST_F(TeacherScreens, LongPupilNamesAreCutWithAnEllipsisOnCardsAndInTheResults)
{
    ASSERT_NE(install(true), nullptr);
    // The name is 130 characters long. Its start stays recognisable after the cut, which is how
    // the label is found on the card.
    const std::string longName = std::string(120, 'M') + " the third";
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    join(7, longName);
    driver.advance(2);
    CCLabelTTF* onCard = nullptr;
    driver.findIf(gathering->cardLayer(), [&](CCNode* n) {
        // rfind with position 0 matches only at the very start, so it works as a "begins with"
        // test.
        if (EngineDriver::labelText(n).rfind("MMM", 0) == 0) onCard = dynamic_cast<CCLabelTTF*>(n);
        return onCard != nullptr;
    });
    ASSERT_NE(onCard, nullptr);
    const std::string shown = EngineDriver::labelText(onCard);
    // The ellipsis is one character but three bytes in UTF-8, which is why the last three bytes
    // are compared.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << "card shows '" << shown << "'";
    CCNode* card = onCard->getParent();
    // The label's box is in its card's coordinates, so the card's content width is the right-hand
    // edge it must not pass.
    EXPECT_LE(onCard->boundingBox().getMaxX(), card->getContentSize().width) << "'" << shown << "' runs off its card";
    EXPECT_FLOAT_EQ(onCard->getScale(), 1.f) << "the name is cut, not shrunk";

    answer(7, 1, 1);
    ResolvingQuestion* results = openResults();
    ASSERT_NE(results, nullptr);
    const StudentsInfoLayer::Row* row = results->table->rowOf(7);
    ASSERT_NE(row, nullptr);
    const std::string inTable = text(row->name);
    EXPECT_EQ(inTable.substr(inTable.size() - 3), "\u2026") << "results show '" << inTable << "'";
    // The name column starts at 10 and takes 15% of the row's width. Both ends are checked,
    // because a centred label that is too long would run out on the left as well.
    const float nameColumnEnd = 0.15f * results->table->rowWidth + 10;
    EXPECT_LE(row->name->boundingBox().getMaxX(), nameColumnEnd) << "'" << inTable << "' runs into the marks";
    EXPECT_GE(row->name->boundingBox().getMinX(), 10.f) << "'" << inTable << "' starts left of the table";
    driver.saveShot("results_long_name.png");
}

TEST_F(TeacherScreens, RefreshesReplaceTheCardsInsteadOfPilingThemUp)
{
    ASSERT_NE(install(true), nullptr);
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    for (int id = 1; id <= 5; ++id) join(id, "p" + std::to_string(id));
    driver.advance(2);
    // Five cards and the spinner. The same number must come back after all the rounds.
    const unsigned cards = gathering->cardLayer()->getChildrenCount();
    EXPECT_EQ(cards, 6u);
    // The same pupils joining again (a second join of each) and twenty
    // refreshes more leave one card each and one spinner.
    for (int round = 0; round < 20; ++round) {
        for (int id = 1; id <= 5; ++id) join(id, "p" + std::to_string(id));
        driver.advance(1);
        // This refresh comes on top of whatever the repeated joins cause, so the cards are also
        // rebuilt when nothing has changed.
        gathering->refreshCards();
    }
    EXPECT_EQ(gathering->cardLayer()->getChildrenCount(), cards);
    int spinners = 0;
    // The callback returns false for every node, so the search does not stop at the first spinner
    // and the whole screen is counted.
    driver.findIf(gathering, [&](CCNode* n) {
        spinners += n->getTag() == ConnectStudent::kTagSpinner;
        return false;
    });
    EXPECT_EQ(spinners, 1);
}

TEST_F(TeacherScreens, TheGatheringScreensButtonsLeaveTheClassRunningOrEndIt)
{
    ASSERT_NE(install(true), nullptr);
    // The picker sets this flag when a row is tapped. This test skips the picker and sets it by
    // hand, so that Start can be seen to leave it alone and Quit to clear it.
    isInClass = true;
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    CCNode* menu = gathering->getChildByTag(ConnectStudent::kTagMenu);
    // The handler is called directly with the menu item as its sender, so no touch has to hit the
    // button.
    gathering->onButton(menu->getChildByTag(ConnectStudent::kTagStart));
    driver.advance(2);
    EXPECT_NE(driver.findRunning<TeacherMain>(), nullptr);
    EXPECT_NE(ClassModeService::installed(), nullptr);
    EXPECT_TRUE(isInClass);

    // Start has left the first gathering screen, so both the screen and its menu are looked up
    // again.
    gathering = openGathering();
    menu = gathering->getChildByTag(ConnectStudent::kTagMenu);
    gathering->onButton(menu->getChildByTag(ConnectStudent::kTagQuit));
    driver.advance(2);
    EXPECT_NE(driver.findRunning<TeacherMain>(), nullptr);
    EXPECT_EQ(ClassModeService::installed(), nullptr);
    EXPECT_FALSE(isInClass);
}

TEST_F(TeacherScreens, OnlyWhileTheGatheringScreenIsShownMayAJoinMoveAPupil)
{
    ASSERT_NE(install(true), nullptr);
    isInClass = true;
    ConnectStudent* gathering = openGathering();
    ASSERT_NE(gathering, nullptr);
    ClassModeTeacher* link = teacherLink();
    using boost::asio::ip::udp;
    const auto loopback = boost::asio::ip::make_address_v4("127.0.0.1");
    // This hides the fixture's join on purpose. It hands the link a raw datagram, so the test can
    // choose the sender's port and the time of arrival and can read the reply.
    auto join = [&](unsigned short port, const ClassModeTeacher::Arrival& at) {
        const std::string text = "1b2a3e,1,42,ann";
        return link->handleDatagram(text.data(), text.size(), udp::endpoint(loopback, port), at);
    };
    // While the screen discovers, the pupil's program joins, then joins
    // again from a new port.
    ASSERT_EQ(join(40001, ClassModeTeacher::Arrival::now()), "1b2a3e,2");
    driver.advance(1);
    // The same pupil and name from another port is taken as a move and gets the same reply as the
    // first join.
    EXPECT_EQ(join(40002, ClassModeTeacher::Arrival::now()), "1b2a3e,2") << "the join from port 40002 was refused";

    // Back home with the class running: no discovery goes out any more, so
    // a join that comes once the last one is long gone moves nobody.
    gathering->onButton(gathering->getChildByTag(ConnectStudent::kTagMenu)->getChildByTag(ConnectStudent::kTagStart));
    driver.advance(2);
    ASSERT_NE(driver.findRunning<TeacherMain>(), nullptr);
    // The arrival time is made up, one second past the join window from now, so the test need not
    // wait for the window to run out.
    const ClassModeTeacher::Arrival later{
        ClassModeTeacher::Clock::now() + ClassModeTeacher::kJoinWindow + std::chrono::seconds(1), 0};
    // An empty string means that no reply is sent.
    EXPECT_EQ(join(40003, later), "") << "a join from port 40003 after the gathering was answered";
    // The link's lines reach the program's log beside the frames.
    const std::string moved = "pupil 42 joined again from 127.0.0.1:40002";
    const std::string refused = "join of pupil 42 from 127.0.0.1:40003 outside the gathering is ignored";
    // The log lines may arrive some frames after the calls, so the test steps until both are there
    // instead of checking once.
    EXPECT_TRUE(driver.stepUntil([&] { return driver.logContains(moved) && driver.logContains(refused); }))
        << "expected the lines [" << moved << "] and [" << refused << "]";
}

TEST_F(TeacherScreens, TheResultsShowMarksRatesAndTimesAsAnswersArrive)
{
    ASSERT_NE(install(true), nullptr);
    join(41, "ann");
    join(42, "bob");
    ResolvingQuestion* results = openResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->questionCount, 10) << "no practice: ten columns";
    StudentsInfoLayer* table = results->table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    answer(41, 1, 1);
    answer(41, 2, 0);
    answer(41, 3, 1);
    driver.advance(2);
    // The checks further down read through these two pointers after more answers and more seconds,
    // so the table has to update its rows in place.
    const StudentsInfoLayer::Row* ann = table->rowOf(41);
    const StudentsInfoLayer::Row* bob = table->rowOf(42);
    ASSERT_TRUE(ann && bob);
    // Two of Ann's three answers are right, which is cut to 66. Bob has none, and his rate is 0%
    // and not blank.
    EXPECT_EQ(text(ann->rate), "66%");
    EXPECT_EQ(text(bob->rate), "0%");
    EXPECT_EQ(resultsOf(ann), (std::map<int, int>{{1, 1}, {2, 0}, {3, 1}}));
    EXPECT_NE(EngineDriver::textureFile(ann->marks.at(2).sign).find("teacher_resolving_wrong.png"), std::string::npos);

    // The hundredth of a second over 65 keeps rounding in the frame steps from leaving the clock
    // at 01:04.
    driver.advanceSeconds(65.01f);
    EXPECT_EQ(text(results->clockLabel), "01:05");
    EXPECT_EQ(text(bob->time), "01:05") << "a pupil without answers counts with the clock";

    // Ann answers all ten: her time stays at the last second before.
    for (int q = 4; q <= 10; ++q) answer(41, q, 1);
    driver.advance(2);
    // The time is compared with itself three seconds later, so the test does not depend on the
    // exact second at which it stopped.
    const std::string stopped = text(ann->time);
    driver.advanceSeconds(3);
    EXPECT_EQ(text(ann->time), stopped);
    // Nine of ten are right, as question 2 stays wrong.
    EXPECT_EQ(text(ann->rate), "90%");
    EXPECT_EQ(text(bob->time), "01:08");

    // The exit forgets the answers; the pupils stay.
    results->onExitButton(nullptr);
    // The test reads the link's maps directly, so it holds the link's mutex from here to its end.
    std::lock_guard<std::mutex> lock(teacherLink()->mutex);
    // Either form of "forgotten" will do: no entries at all, or an entry left without answers. The
    // empty() test comes first because begin() may not be read on an empty map.
    EXPECT_TRUE(teacherLink()->answers.empty() || teacherLink()->answers.begin()->second.empty());
    EXPECT_EQ(teacherLink()->pupils.size(), 2u);
}

TEST_F(TeacherScreens, APupilWhoAnswersWithoutANameGetsARowAndExtraAnswersStayInTheirColumns)
{
    ASSERT_NE(install(true), nullptr);
    join(41, "ann");
    for (int i = 0; i < 3; ++i) practiceDocument["questions"][i]["q"] = i;
    ResolvingQuestion* results = openResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->questionCount, 3);
    // Odd questions are right and even ones wrong, so Ann has 3 of 5, while the practice has just
    // three questions.
    for (int q = 1; q <= 5; ++q) answer(41, q, q % 2);
    answer(99, 1, 1);  // joined after the screen opened
    driver.advance(2);
    StudentsInfoLayer* table = results->table;
    // One row for Ann and one for pupil 99, who never joined by name.
    EXPECT_EQ(table->rowCount(), 2);
    const StudentsInfoLayer::Row* late = table->rowOf(99);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(text(late->name), ClassModeTeacher::placeholderName(99));
    EXPECT_EQ(text(late->rate), "100%");
    const StudentsInfoLayer::Row* ann = table->rowOf(41);
    // Answers 4 and 5 get no mark, yet they still count in the rate: 3 of 5 gives 60%, while the
    // three visible marks alone would give 66%.
    EXPECT_EQ(ann->marks.size(), 3u) << "five answers of a three-question practice";
    // The mark columns end at 80% of the row's width plus the left margin of 10. A mark drawn for
    // a fourth or fifth question would land beyond that.
    const float columnsEnd = 0.8f * table->rowWidth + 10;
    for (const auto& [question, mark] : ann->marks)
        for (CCNode* node : {mark.background, mark.sign})
            EXPECT_LT(node->boundingBox().getMaxX(), columnsEnd + 0.5f) << "question " << question;
    EXPECT_EQ(text(ann->rate), "60%") << "the rate counts every answer";
    driver.advanceSeconds(2);
    // The check asks only for a time other than zero, since the exact second depends on when the
    // answer came in.
    EXPECT_NE(text(late->time), "00:00") << "the late pupil's time counts";
}

TEST_F(TeacherScreens, ALostAnswerLeavesItsCellEmptyAndEveryMarkStaysUnderItsQuestion)
{
    ASSERT_NE(install(true), nullptr);
    join(41, "ann");
    join(42, "bob");
    for (int i = 0; i < 6; ++i) practiceDocument["questions"][i]["q"] = i;
    ResolvingQuestion* results = openResults();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->questionCount, 6);
    // The header positions are read before any answer arrives, and each mark is then matched to a
    // question by its x alone.
    const std::map<int, float> columns = questionColumns(results);
    ASSERT_EQ(columns.size(), 6u);
    // Ann's answer to question 2 was lost on the way; Bob's all came.
    const std::map<int, int> ann = {{1, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}};
    for (const auto& [question, result] : ann) answer(41, question, result);
    for (int q = 1; q <= 6; ++q) answer(42, q, q % 2);
    driver.advance(2);
    StudentsInfoLayer* table = results->table;
    // What the row shows, read from the drawing: the question whose header
    // number stands over each mark, and whether the mark is right or wrong.
    auto expectUnderTheirQuestions = [&](int userId, const std::map<int, int>& expected) {
        const StudentsInfoLayer::Row* row = table->rowOf(userId);
        // A failed ASSERT in a lambda leaves just the lambda, so the test goes on with its
        // remaining checks.
        ASSERT_NE(row, nullptr);
        std::map<int, int> shown;
        std::map<int, int> backgrounds;  // per question
        // The marks of all pupils are direct children of the table, so a pupil's own marks have to
        // be picked out by height.
        CCArray* children = table->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            CCNode* node = static_cast<CCNode*>(children->objectAtIndex(i));
            const std::string file = EngineDriver::textureFile(node);
            if (file.find("teacher_resolving_") == std::string::npos) continue;
            const bool background = file.find("bg.png") != std::string::npos;
            const bool right = file.find("_right") != std::string::npos;
            // Pictures that are neither right nor wrong are not marks and are skipped.
            if (!right && file.find("_wrong") == std::string::npos) continue;
            const CCPoint at = EngineDriver::worldCenter(node);
            // Half a point of tolerance absorbs rounding and is far less than the distance between
            // two rows.
            if (std::fabs(at.y - row->centreY) > 0.5f) continue;
            // Questions count from 1, so 0 is free to mean that no header number stands above the
            // mark.
            int question = 0;
            for (const auto& [q, x] : columns)
                if (std::fabs(at.x - x) < 0.5f) question = q;
            ASSERT_NE(question, 0) << "pupil " << userId << ": a mark at x " << at.x << " stands under no number";
            if (background) {
                ++backgrounds[question];
            } else {
                // Checked before the entry is written, since a second mark in the same column
                // would otherwise just replace the first and go unseen.
                EXPECT_EQ(shown.count(question), 0u) << "pupil " << userId << ": two marks under " << question;
                shown[question] = right ? 1 : 0;
            }
        }
        // Comparing whole maps also catches a mark under a question that was never answered, such
        // as Ann's question 2.
        EXPECT_EQ(shown, expected) << "pupil " << userId << ": marks by the number above them";
        for (const auto& [question, result] : expected)
            EXPECT_EQ(backgrounds[question], 1) << "pupil " << userId << ", question " << question;
    };
    expectUnderTheirQuestions(41, ann);
    expectUnderTheirQuestions(42, {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}});
    // Questions 1, 4 and 5 are right. The lost answer is left out of the total, so it is 3 of 5
    // and not 3 of 6.
    EXPECT_EQ(text(table->rowOf(41)->rate), "60%") << "three of the five answers that came";
    driver.saveShot("results_lost_answer.png");

    // An answer that arrives after later ones takes its own cell.
    answer(41, 2, 0);
    driver.advance(2);
    // The late answer adds a key for question 2 and must leave the five marks already shown where
    // they are.
    std::map<int, int> all = ann;
    all[2] = 0;
    expectUnderTheirQuestions(41, all);
}

TEST_F(TeacherScreens, ALatePupilsRowLiesInsideTheTablesFrame)
{
    ASSERT_NE(install(true), nullptr);
    join(41, "ann");
    ResolvingQuestion* results = openResults();
    ASSERT_NE(results, nullptr);
    // The table grows from 2 rows to 17, so the loop covers both the growing frame and the point
    // from which its height stays fixed.
    for (int late = 1; late <= 16; ++late) {
        answer(200 + late, 1, late % 2);  // joined after the screen opened
        driver.advance(2);
        // The table is read from the screen again in every round, so no pointer is carried over
        // from one late pupil to the next.
        StudentsInfoLayer* table = results->table;
        const int rows = table->rowCount();
        ASSERT_EQ(rows, 1 + late);
        EXPECT_FLOAT_EQ(results->tableHeight, classscreens::resultsTableHeight(rows, screenHeight)) << rows << " rows";
        // The frame's lines reach down to the bottom of the last row in view.
        CCNode* header = results->getChildByTag(ResolvingQuestion::kTagHeader);
        ASSERT_NE(header, nullptr);
        // The search for the lowest line starts at the top of the screen, so if no line is found
        // the comparison below fails.
        float frameBottom = screenHeight;
        CCArray* lines = header->getChildren();
        for (unsigned i = 0; i < lines->count(); ++i) {
            CCNode* line = static_cast<CCNode*>(lines->objectAtIndex(i));
            if (EngineDriver::textureFile(line).find("teacher_resolving_line") == std::string::npos) continue;
            frameBottom = std::min(frameBottom, line->boundingBox().getMinY());
        }
        const int inView = std::min(rows, StudentsInfoLayer::kVisibleRows);
        // Rows stand in ascending id order: 41 first, then 201, 202 and so on. With two rows in
        // view the last is 200 + 2 - 1 = 201, and with a single row it would be Ann's.
        const StudentsInfoLayer::Row* last = table->rowOf(200 + inView - 1 > 200 ? 200 + inView - 1 : 41);
        ASSERT_NE(last, nullptr);
        // The row's lower edge is half a row below its centre, and the frame has to reach at least
        // that far, give or take half a point.
        EXPECT_LE(frameBottom, last->centreY - table->rowHeight / 2 + 0.5f)
            << rows << " rows: the lowest row in view ends below the frame";
        if (late == 1) driver.saveShot("results_late_pupil.png");
    }
}

TEST_F(TeacherScreens, TheTableTakesTouchesFromFifteenPupilsOnAndScrollsWithinRange)
{
    for (int pupils : {0, 14, 15, 40}) {
        SCOPED_TRACE(testing::Message() << pupils << " pupils");
        // The service is installed anew for every count, so each round starts its own class.
        ASSERT_NE(install(true), nullptr);
        for (int id = 1; id <= pupils; ++id) join(id, "pupil " + std::to_string(id));
        ResolvingQuestion* results = openResults();
        ASSERT_NE(results, nullptr);
        StudentsInfoLayer* table = results->table;
        // 14 pupils and the header fill the 15 rows exactly, so the 15th pupil is the first who
        // needs scrolling.
        EXPECT_EQ(table->isTouchEnabled(), pupils > 14);
        EXPECT_FLOAT_EQ(results->tableHeight, classscreens::resultsTableHeight(pupils, screenHeight));
        // Shorter tables have nothing to scroll, so the drags are left out for them.
        if (pupils <= 14) continue;
        const float limit = table->scrollLimit();
        EXPECT_GT(limit, 0);
        driver.drag(ccp(600, 200), ccp(600, 600), 4);
        // The wait lets a fling or a return finish, so the position read is the one at rest.
        driver.advanceSeconds(1.5f);
        EXPECT_GE(table->getPositionY(), 0.f);
        EXPECT_LE(table->getPositionY(), limit + 0.01f);
        // The pull down of 500 points is longer than the 400 upwards and has to end with the table
        // back at its start.
        driver.drag(ccp(600, 600), ccp(600, 100), 4);
        driver.advanceSeconds(1.5f);
        EXPECT_NEAR(table->getPositionY(), 0, 0.01f);
    }
}
