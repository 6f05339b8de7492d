// The question page base through a fake template whose verdict the test
// sets: review modes, progress row, submit flow, streak and bronze coin,
// feedback board, try again and look-up, end of practice and the way back.
#include <cstdlib>
#include <set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "classroom/ClassModeService.h"
#include "classroom/TeacherCoursewareList.h"
#include "classroom/link/ClassModeMessage.h"
#include "classroom/StudentWaiting.h"
#include "learning/PracticeTargets.h"
#include "learning/Tem_Dynamic.h"
#include "templates_support.h"
#include "tools/DraftTool.h"
#include "tools/Tools_Calculator.h"
#include "../support/PortLease.h"

using namespace cocos2d;
using boost::asio::ip::udp;
using templates::Q;

namespace {

// Judges as the test says; counts its judgings.
class FakeTemplate : public DescriptionLayer {
public:
    // Static because "next" and "try again" build new pages that the test has no pointer to
    // beforehand. The verdict has to be in place before any of them is judged.
    static bool nextVerdict;
    // Counts over all pages of a test, not per page, and is set back by the fixture's constructor.
    static int judgings;

    // The autorelease hands the creating reference to the pool, so a caller that wants to keep the
    // layer must retain it, as addChild does in scene().
    static FakeTemplate* create()
    {
        FakeTemplate* layer = new FakeTemplate();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Builds a page for one question. The question index is set before setupQuestion runs, and the
    // layer is already in its scene by then. The signature with a single index lets nextQuestion
    // pass this function on as the builder of the following page.
    static CCScene* scene(int index)
    {
        CCScene* scene = CCScene::create();
        FakeTemplate* layer = create();
        layer->placeInPractice(index);
        scene->addChild(layer);
        layer->setupQuestion();
        return scene;
    }
    // Leaves the verdict in isRight and the answer in answerText for the base to use. The two
    // strings differ so that a recorded answer tells which verdict it came from.
    void checkAnswer() override
    {
        ++judgings;
        isRight = nextVerdict;
        answerText = nextVerdict ? "right" : "wrong";
    }
    void nextQuestion() override { showNextQuestion(&FakeTemplate::scene); }
};
bool FakeTemplate::nextVerdict = true;
int FakeTemplate::judgings = 0;

// The entries are all alike, because the verdict comes from the test and the fake never looks at
// the question. Only their number matters.
std::vector<Q> questions(int n)
{
    std::vector<Q> list;
    for (int i = 0; i < n; ++i) list.push_back({"1|2", "1"});
    return list;
}

class BaseTest : public templates::TemplateTest {
protected:
    // These statics and globals outlive a single test. Without the reset, a streak or wrong try
    // left by one test would change the coins, buttons and transitions of the next.
    BaseTest()
    {
        FakeTemplate::nextVerdict = true;
        FakeTemplate::judgings = 0;
        rightStreak = 0;
        wrongTries = 0;
    }
    // The index counts from 1, so openFake(4, 3) opens the third of four questions. The extra
    // entries are added to the practice description, for instance a transition or a content
    // widget.
    FakeTemplate* openFake(int count, int index = 1, std::map<std::string, std::string> extra = {})
    {
        return open<FakeTemplate>(templates::practiceOf(3, questions(count), extra), index);
    }
    // Submits with the given verdict and lets the board arrive.
    void submit(FakeTemplate* page, bool right)
    {
        // Set before the press, because the press is what calls the judge.
        FakeTemplate::nextVerdict = right;
        page->pressSubmit();
        driver.advance(1);
    }
    // Presses "next" and returns the question that follows.
    FakeTemplate* next(FakeTemplate* page)
    {
        // The same button that submits leads on once the question has been judged, so this expects
        // a page that has been through submit(). Afterwards the old pointer should be dropped for
        // the returned one.
        page->pressSubmit();
        driver.advance(2);
        return driver.findRunning<FakeTemplate>();
    }
    CCNode* board(FakeTemplate* page) { return page->getChildByTag(DescriptionLayer::kTagFeedbackBoard); }
    // Gives null when the board, its menu or the button is missing. A null alone does not tell
    // which, so tests that expect no button first assert that the board is there.
    CCNode* boardButton(FakeTemplate* page, int tag)
    {
        CCNode* b = board(page);
        CCNode* menu = b ? b->getChildByTag(DescriptionLayer::kTagBoardMenu) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
};

}  // namespace

TEST(TemplateRules, TransitionIds)
{
    // Ids 2 to 6 are used as they are, and the others in the table become 0. One wrong try is
    // enough to switch the transition off, as {2, 1, 0} shows.
    const std::tuple<int, int, int> table[] = {
        // id, wrong tries, used
        {0, 0, 0}, {1, 0, 0}, {2, 0, 2},  {3, 0, 3},  {4, 0, 4},  {5, 0, 5},  {6, 0, 6}, {7, 0, 0},
        {8, 0, 0}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0}, {-3, 0, 0}, {99, 0, 0}, {2, 1, 0}, {6, 3, 0},
    };
    for (const auto& [id, tries, used] : table)
        EXPECT_EQ(TemplateRules::effectiveTransitionId(id, tries), used) << "id " << id << ", wrong tries " << tries;
}

TEST(TemplateRules, ReviewModeAndPracticeEnd)
{
    using End = TemplateRules::PracticeEnd;
    struct Case {
        bool teacher;
        bool inClass;
        int mode;
        bool review;
        End end;
    };
    // The teacher edition comes first: it always reviews and goes back, even in class with mode 3.
    // Next comes the class, which sends a pupil to the waiting room. Only then does the mode
    // decide, where 1 and 2 are reviews and 2 and 5 end with going back.
    const Case cases[] = {
        {false, false, 0, false, End::Summary},    {false, false, 1, true, End::Summary},
        {false, false, 2, true, End::Back},        {false, false, 3, false, End::Summary},
        {false, false, 4, false, End::Summary},    {false, false, 5, false, End::Back},
        {false, true, 0, false, End::WaitingRoom}, {true, false, 0, true, End::Back},
        {true, true, 3, true, End::Back},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.teacher ? "teacher" : "pupil") + (c.inClass ? " in class" : "") +
                                 ", mode " + std::to_string(c.mode);
        EXPECT_EQ(TemplateRules::reviewModeFor(c.teacher, c.mode), c.review) << what;
        EXPECT_EQ(TemplateRules::practiceEndFor(c.teacher, c.inClass, c.mode), c.end) << what;
    }
    // In the book all three positions drop by one, so 2, 3, 4 become 1, 2, 3. In the task case
    // below, 1, 1, 2 become 0, 1, 1: the middle one stays, and the type is the task id 77.
    const auto book = TemplateRules::summaryTargetFor(0, 2, 3, 4, 77);
    EXPECT_EQ(book.typeId, 3);
    EXPECT_EQ(book.indices, (std::vector<int>{1, 2, 3}));
    const auto task = TemplateRules::summaryTargetFor(1, 1, 1, 2, 77);
    EXPECT_EQ(task.typeId, 77);
    EXPECT_EQ(task.indices, (std::vector<int>{0, 1, 1})) << "outside the book the section is not lowered";
}

TEST(TemplateRules, AStyleWithoutItsPicturesFallsBackToTheDefault)
{
    // Style 2 has its full set of six pictures here, while style 5 has only two and so counts as
    // missing. Style 1 is accepted although the set has no file for it, as it is the last resort.
    const std::set<std::string> files = {"style2.png",      "style2_bg.png",    "style2_box.png", "style2_blank.png",
                                         "style2_none.png", "style2_focus.png", "style5.png",     "style5_none.png"};
    // Stands in for the file system, so the rule can be tested without any pictures on disk.
    auto exists = [&](const std::string& name) { return files.count(name) > 0; };
    struct Case {
        int asked, used;
    };
    for (const Case& c : {Case{2, 2}, Case{0, 1}, Case{-3, 1}, Case{5, 1}, Case{9, 1}, Case{1, 1}})
        EXPECT_EQ(TemplateRules::usableStyle(c.asked, exists), c.used) << "style " << c.asked;
}

TEST(TemplateRules, LookUpCoinsPanelAndSplit)
{
    struct Look {
        int tries;
        const char* templ;
        int content;
        bool offered;
    };
    // At least two wrong tries are needed, but they are not enough: template "8" and the content
    // widgets 5 and 6 rule the look-up out, while widget 7 does not.
    for (const Look& c : {Look{1, "3", 0, false}, Look{2, "3", 0, true}, Look{5, "5", 7, true}, Look{2, "8", 0, false},
                          Look{2, "5", 5, false}, Look{3, "3", 6, false}})
        EXPECT_EQ(TemplateRules::lookUpOffered(c.tries, c.templ, c.content), c.offered)
            << "tries " << c.tries << ", template " << c.templ << ", content widget " << c.content;

    using Coin = TemplateRules::CoinAward;
    // Hundreds go before tens: 200 divides by both and gives gold, 110 divides only by ten and
    // gives silver, and 31 stays copper.
    for (const auto& [n, coin] : {std::pair{30, Coin::Silver}, std::pair{100, Coin::Gold}, std::pair{31, Coin::Copper},
                                  std::pair{1, Coin::Copper}, std::pair{200, Coin::Gold}, std::pair{110, Coin::Silver}})
        EXPECT_EQ(TemplateRules::coinAwardFor(n), coin) << "bronze coin " << n;

    // Kind -1 means no widget. Only then is the text shown, and an empty text gives way to the
    // caption. With a widget the caption is used even when it is empty.
    struct Panel {
        const char* caption;
        const char* text;
        int kind;
        const char* shown;
    };
    // With any widget the text holds its parameters and the caption is the
    // instruction, also on the pages where a widget takes the answer.
    for (const Panel& c :
         {Panel{"Cap", "", -1, "Cap"}, Panel{"Cap", "Text", -1, "Text"}, Panel{"Cap", "Text", 1, "Cap"},
          Panel{"Cap", "-7", 5, "Cap"}, Panel{"Cap", "Text", 6, "Cap"}, Panel{"Cap", "2&2&0&1", 7, "Cap"},
          Panel{"", "2&2&0&1", 7, ""}, Panel{"", "Text", 1, ""}, Panel{"", "", -1, ""}})
        EXPECT_EQ(TemplateRules::panelTextFor(c.caption, c.text, c.kind), c.shown)
            << "caption \"" << c.caption << "\", text \"" << c.text << "\", widget " << c.kind;

    // One empty piece at the end is dropped, while empty pieces elsewhere stay. So "a&&" gives "a"
    // and one empty piece, not two, and an empty text still gives one empty piece.
    struct Split {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    };
    for (const Split& c :
         {Split{"1|2", "|", {"1", "2"}}, Split{"1|2|", "|", {"1", "2"}}, Split{"1||2", "|", {"1", "", "2"}},
          Split{"", "|", {""}}, Split{"a&&", "&", {"a", ""}}, Split{"3", "|", {"3"}}, Split{"a::b", "::", {"a", "b"}}})
        EXPECT_EQ(DescriptionLayer::split(c.text, c.sep), c.pieces) << "\"" << c.text << "\" by \"" << c.sep << "\"";
}

TEST_F(BaseTest, ProgressRowPerModeAndEdition)
{
    struct Case {
        bool teacher;
        int mode;
        // True for the star row, false for the counter. The loop also checks that the counter goes
        // with review mode and the stars with the other modes.
        bool stars;
    };
    for (const Case& c : {Case{false, 0, true}, Case{false, 1, false}, Case{false, 2, false}, Case{false, 3, true},
                          Case{true, 0, false}}) {
        isTeacherEdition = c.teacher;
        // Edition and mode are set before the page opens, because the page chooses its row while
        // it is being built.
        PracticeMode = c.mode;
        FakeTemplate* page = openFake(4, 3);
        const std::string what = std::string(c.teacher ? "teacher" : "pupil") + ", mode " + std::to_string(c.mode);
        ASSERT_NE(page, nullptr) << what;
        EXPECT_EQ(page->getIsReviewMode(), !c.stars) << what;
        if (c.stars) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_NE(page->getChildByTag(DescriptionLayer::kTagProgressStarBase + i), nullptr) << what << i;
                // The second group of tags, 100 higher, marks questions already done. On question
                // 3 of 4 that is stars 0 and 1, and the star of the open question must not have it
                // yet.
                EXPECT_EQ(page->getChildByTag(DescriptionLayer::kTagProgressStarBase + 100 + i) != nullptr, i < 2)
                    << what << ": star " << i;
            }
        } else {
            CCNode* counter = page->getChildByTag(DescriptionLayer::kTagCounter);
            ASSERT_NE(counter, nullptr) << what;
            CCNode* label = counter->getChildByTag(DescriptionLayer::kTagCounterLabel);
            // The counter shows finished questions and not the current one: question 3 starts at
            // 2, and submitting raises it to 3 on the same label.
            EXPECT_EQ(screens::EngineDriver::labelText(label), "2/4") << what;
            submit(page, true);
            EXPECT_EQ(screens::EngineDriver::labelText(label), "3/4") << what << " after submitting";
        }
    }
    isTeacherEdition = false;
}

TEST_F(BaseTest, TwentyRightAnswersEarnABronzeCoin)
{
    Json::Value list = Utils::readUserList();
    // Deliberately different from the 29 in memory. The 30 expected later shows that the saved
    // value comes from the running count and is not the stored 3 plus one.
    list[0]["bronze_counts"] = "3";
    Utils::base_json_encode(list, "setting");
    bronzeCount = "29";
    // Two short of twenty: the first right answer makes 19 and earns nothing, the second completes
    // the streak, gives the coin and sets the streak to 0.
    rightStreak = 18;
    FakeTemplate* page = openFake(3);
    submit(page, true);
    EXPECT_EQ(rightStreak, 19);
    EXPECT_EQ(bronzeCount, "29");
    page = next(page);
    ASSERT_NE(page, nullptr);
    submit(page, true);
    EXPECT_EQ(rightStreak, 0) << "the streak starts again";
    EXPECT_EQ(bronzeCount, "30");
    EXPECT_EQ(Utils::readUserList()[0]["bronze_counts"].asString(), "30");
    // The coin first appears in copper, which is how it is found. The same node is kept, because
    // its picture is looked at again after the flip.
    CCNode* coin = driver.findIf(page, [](CCNode* n) {
        return screens::EngineDriver::textureFile(n).find("award_copper.png") != std::string::npos;
    });
    ASSERT_NE(coin, nullptr) << "no coin award";
    // Lets the flip finish. The new count is 30, a multiple of ten, so copper turns to silver.
    driver.advanceSeconds(1.1f);
    EXPECT_NE(screens::EngineDriver::textureFile(coin).find("award_silver.png"), std::string::npos)
        << "the thirtieth coin flips to silver";

    // A wrong answer at 19 clears the streak; outside the book it is left alone.
    rightStreak = 19;
    page = next(page);
    ASSERT_NE(page, nullptr);
    submit(page, false);
    EXPECT_EQ(rightStreak, 0);
    EXPECT_EQ(bronzeCount, "30");
    // Own courseware does not take part in the streak, so even a right answer at 19 neither
    // reaches twenty nor earns a coin.
    PracticeMode = PRACTICE_MODE_OWN_COURSEWARE;
    rightStreak = 19;
    page = openFake(1);
    submit(page, true);
    EXPECT_EQ(rightStreak, 19);
}

TEST_F(BaseTest, BronzeCoinWithoutAUserEntryKeepsTheListIntact)
{
    // Points past the single stored user, so there is no entry to write the coins to. The count in
    // memory must still go from 5 to 6.
    Utils::base_int_encode("current_user", 4);
    bronzeCount = "5";
    rightStreak = 19;
    FakeTemplate* page = openFake(1);
    submit(page, true);
    EXPECT_EQ(bronzeCount, "6");
    const Json::Value list = Utils::readUserList();
    // A writing access past the end of a JSON array makes it longer and fills it with nulls. The
    // size of one shows that saving the coin did not do that.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].isMember("bronze_counts"));
}

TEST_F(BaseTest, BoardOffersLookUpFromTheSecondWrongTry)
{
    struct Case {
        std::map<std::string, std::string> practice;
        bool lookUpOnSecond;
    };
    // The empty map stands for a plain practice. The others name a content widget, of which 5 and
    // 6 rule out the look-up even on the second wrong try.
    for (const Case& c : {Case{{}, true}, Case{{{"widget_content_id", "5"}}, false},
                          Case{{{"widget_content_id", "6"}}, false}, Case{{{"widget_content_id", "7"}}, true}}) {
        const std::string what = c.practice.empty() ? "plain" : "content widget " + c.practice.begin()->second;
        // Each case has to begin at zero, since the wrong tries of the case before would offer the
        // look-up too early.
        wrongTries = 0;
        FakeTemplate* page = openFake(2, 1, c.practice);
        submit(page, false);
        ASSERT_NE(board(page), nullptr) << what;
        CCNode* tryAgain = boardButton(page, DescriptionLayer::kTagTryAgain);
        ASSERT_NE(tryAgain, nullptr) << what;
        // Kept as a plain number because this page and its board are replaced by the rebuild,
        // while the width is needed again for the second board.
        const float bw = board(page)->getContentSize().width;
        EXPECT_FLOAT_EQ(tryAgain->getPositionX(), 0.6f * bw) << what;
        EXPECT_EQ(boardButton(page, DescriptionLayer::kTagLookUp), nullptr) << what << ": offered on the first try";

        ASSERT_TRUE(driver.tap(tryAgain)) << what;
        driver.advance(2);
        FakeTemplate* again = driver.findRunning<FakeTemplate>();
        ASSERT_NE(again, page) << what << ": try again did not rebuild the question";
        // Try again stays on the same question: the page is new, but the index must not move on.
        EXPECT_EQ(again->getQuestionIndex(), 1) << what;
        submit(again, false);
        // The second wrong submit brings the tries to two. They are counted outside the page, so
        // they survive the rebuild.
        EXPECT_EQ(boardButton(again, DescriptionLayer::kTagLookUp) != nullptr, c.lookUpOnSecond) << what;
        if (c.lookUpOnSecond) {
            // Standing alone, the button is at 0.6 of the width; with the look-up beside it, it
            // moves to 0.55.
            EXPECT_FLOAT_EQ(boardButton(again, DescriptionLayer::kTagTryAgain)->getPositionX(), 0.55f * bw) << what;
        }
    }
}

TEST_F(BaseTest, BoardDropsToTheTopEdge)
{
    FakeTemplate* page = openFake(2);
    submit(page, true);
    CCNode* b = board(page);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getZOrder(), DescriptionLayer::kZFeedback);
    driver.advanceSeconds(1.2f);
    // Adding half the height to the centre gives the upper edge, which must meet the top of the
    // screen when the drop has ended.
    EXPECT_NEAR(b->getPositionY() + b->getContentSize().height / 2, screenHeight, 1.0);
    EXPECT_EQ(wrongTries, 0);
}

TEST_F(BaseTest, LookUpShowsTheAnswerButRecordsTheFirstVerdict)
{
    wrongTries = 1;  // the second wrong try of this question
    FakeTemplate* page = openFake(2);
    submit(page, false);
    CCNode* lookUp = boardButton(page, DescriptionLayer::kTagLookUp);
    ASSERT_NE(lookUp, nullptr);
    FakeTemplate::nextVerdict = true;  // a careless judge that now says right
    ASSERT_TRUE(driver.tap(lookUp));
    EXPECT_TRUE(page->getIsReviewMode());
    // One judging from the submit and one from the look-up. The second sets isRight and answerText
    // anew, which is why the record checked below matters.
    EXPECT_EQ(FakeTemplate::judgings, 2);
    driver.advanceSeconds(1.2f);
    // The centre must be above the screen, so at least the lower half of the board has to have
    // left too.
    EXPECT_GT(board(page)->getPositionY(), screenHeight) << "the board did not leave upwards";
    page->pressSubmit();  // next
    ASSERT_EQ(answersArray.size(), 1u);
    // The entry keeps the first verdict: score 0 and "wrong", although the judge has since said
    // "right". Looking the answer up must not turn a failed question into a solved one.
    EXPECT_EQ(answersArray[0]["score"].asString(), "0");
    EXPECT_EQ(answersArray[0]["answer"].asString(), "wrong");
}

TEST_F(BaseTest, TryAgainRestartsTheQuestionClockAndSkipsTheTransition)
{
    std::time_t now = 1000;
    // Time moves only when the test changes the variable, so the seconds are exact. The lambda
    // holds a reference to a local variable, so the clock must be replaced again before this test
    // returns.
    questionStopwatchClock = [&now] { return now; };
    FakeTemplate* page = openFake(2, 1, {{"transition_id", "6"}});
    // Thirty seconds go to the first attempt. They must not show up in the record, which would
    // read 34 if the clock ran on across the rebuild.
    now += 30;
    submit(page, false);
    ASSERT_TRUE(driver.tap(boardButton(page, DescriptionLayer::kTagTryAgain)));
    driver.advance(1);
    // Looked at right after the tap, while a transition would still be the running scene. The
    // practice asks for transition 6, so its absence here comes from the wrong try.
    EXPECT_EQ(dynamic_cast<CCTransitionScene*>(CCDirector::sharedDirector()->getRunningScene()), nullptr)
        << "a try-again rebuild used a transition";
    // Fetched again because the tap replaced the page, and the old pointer no longer belongs to
    // the running scene.
    page = driver.findRunning<FakeTemplate>();
    ASSERT_NE(page, nullptr);
    now += 4;
    submit(page, true);
    page->pressSubmit();
    ASSERT_EQ(answersArray.size(), 1u);
    EXPECT_EQ(answersArray[0]["time"].asString(), "4") << "the rebuilt question was not timed alone";
    // A right answer cleared the wrong tries: the next question comes with its cross-fade.
    driver.advance(1);
    EXPECT_NE(dynamic_cast<CCTransitionCrossFade*>(CCDirector::sharedDirector()->getRunningScene()), nullptr);
    // Puts the real clock back. The replacement would otherwise read a variable that no longer
    // exists.
    questionStopwatchClock = [] { return std::time(nullptr); };
}

TEST_F(BaseTest, LastQuestionOpensTheSummary)
{
    currentSection = 2;
    FakeTemplate* page = openFake(2, 2);
    submit(page, true);
    page->pressSubmit();
    // Searched for under the page itself: the summary opens on top of the last question and is not
    // a scene of its own.
    Summary* summary =
        dynamic_cast<Summary*>(driver.findIf(page, [](CCNode* n) { return dynamic_cast<Summary*>(n) != nullptr; }));
    ASSERT_NE(summary, nullptr) << "no summary after the last question";
    EXPECT_EQ(page->getChildByTag(DescriptionLayer::kTagFeedbackBoard), nullptr) << "the board stayed";
    EXPECT_EQ(answersArray.size(), 1u);
}

TEST_F(BaseTest, BackRoutesByMode)
{
    // Book: the section list.
    FakeTemplate* page = openFake(2);
    // A dummy answer and two wrong tries give back something to clear. Starting from empty values,
    // the zero checks below would prove nothing.
    answersArray.append(Json::Value("x"));
    wrongTries = 2;
    page->onBack(nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr);
    EXPECT_EQ(answersArray.size(), 0u);
    EXPECT_EQ(wrongTries, 0);

    // The practice lists of an assignment or a courseware.
    for (int mode : {PRACTICE_MODE_ASSIGNMENT, PRACTICE_MODE_COLLECTED_COURSEWARE}) {
        PracticeMode = mode;
        // Both flags are off so that the mode alone decides where back leads.
        isInClass = isCoursewarePage = false;
        // The list reached by going back must show this same task, so 31 is expected as its
        // courseware id.
        Utils::base_int_encode("global_task_id", 31);
        page = openFake(2);
        page->onBack(nullptr);
        driver.advanceSeconds(0.7f);
        TeacherCoursewareList* list = driver.findRunning<TeacherCoursewareList>();
        ASSERT_NE(list, nullptr) << "mode " << mode;
        EXPECT_EQ(list->getCoursewareId(), 31) << "mode " << mode;
    }
    // In a class, back leads to the class waiting screen.
    PracticeMode = 0;
    // With mode 0 the way back would be the section list, as at the start of this test. The class
    // flag overrides that.
    isInClass = true;
    isCoursewarePage = false;
    page = openFake(2);
    page->onBack(nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<StudentWaiting>(), nullptr) << "back in a class did not reach the waiting screen";
    isInClass = false;
    // Back from a practice opened on a courseware page: the page's practice
    // comes back and the dynamic page opens again.
    PracticeMode = 0;
    isCoursewarePage = true;
    // Differs from the practice that openFake puts in place, so finding it in practiceDocument
    // afterwards shows that it was restored from the saved copy.
    savedPracticeDocument = Json::Value("saved page");
    page = openFake(2);
    page->onBack(nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_EQ(practiceDocument, Json::Value("saved page"));
    EXPECT_NE(driver.findRunning<Tem_Dynamic>(), nullptr) << "back did not reopen the courseware page";
    // Classroom courseware without stored practices: the page stays.
    PracticeMode = PRACTICE_MODE_CLASSROOM_COURSEWARE;
    isInClass = false;
    isCoursewarePage = false;
    page = openFake(2);
    page->onBack(nullptr);
    driver.advance(3);
    // The same pointer is expected, so the question was neither left nor rebuilt.
    EXPECT_EQ(driver.findRunning<FakeTemplate>(), page);
}

TEST_F(BaseTest, LiveClassShowsNoBoard)
{
    isInClass = true;
    FakeTemplate* page = openFake(2);
    submit(page, false);
    EXPECT_EQ(board(page), nullptr);
    // In a live class a wrong answer does not count as a wrong try either, as there is no board to
    // try again from.
    EXPECT_EQ(wrongTries, 0);
    // This test starts no class service, so the answer has no way to the teacher, and the log must
    // say so.
    EXPECT_TRUE(driver.logContains("not reported"));
    isInClass = false;
}

TEST_F(BaseTest, LiveClassAnswerGoesToTheTeacher)
{
    // The pupil's class service on a leased port; a plain socket
    // plays the teacher.
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port for the teacher. The pupil answers to the sender's
    // address, so that number need not be known here.
    udp::socket teacher(io, udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    const unsigned short pupilPort = test_support::leasePort();
    // The variable is there only while the service is created and is removed right after, so later
    // services do not pick up the leased port.
    setenv("NUMIKO_CLASS_PORT", std::to_string(pupilPort).c_str(), 1);
    const std::string savedUser = currentUserId;
    // The user is switched only for the creation. Later messages still carry 42 although the
    // global has been put back, so the service keeps the id it started with.
    currentUserId = "42";
    ClassModeService* service = ClassModeService::create();
    unsetenv("NUMIKO_CLASS_PORT");
    currentUserId = savedUser;
    ASSERT_NE(service, nullptr) << ClassModeService::lastError();
    // The director's notification node stays in place when scenes change, so the service goes on
    // while question pages come and go.
    CCDirector::sharedDirector()->setNotificationNode(service);
    isInClass = true;

    const udp::endpoint pupil(boost::asio::ip::make_address_v4("127.0.0.1"), pupilPort);
    // The teacher speaks first: this message tells the pupil's service of the class, and its
    // sender address is where the join and the answers go.
    teacher.send_to(
        boost::asio::buffer(ClassModeMessage::discover(classmode::kClassCode, std::atoi(currentBookId.c_str()))),
        pupil);
    // Steps the engine until one datagram arrives and returns its text, or an empty string if the
    // wait ends first. The call order matters, since each call takes one message.
    auto next = [&] {
        char buffer[256];
        udp::endpoint from;
        // A blocking read would hold the only thread here, the engine would stop stepping and the
        // awaited message could never be sent.
        teacher.non_blocking(true);
        std::string got;
        driver.stepUntil([&] {
            boost::system::error_code error;
            const std::size_t n = teacher.receive_from(boost::asio::buffer(buffer), from, 0, error);
            if (!error) got.assign(buffer, n);
            return !error;
        });
        return got;
    };
    // rfind from position 0 tests the beginning only, so whatever follows the last comma is left
    // open.
    EXPECT_EQ(next().rfind("1b2a3e,1,42,", 0), 0u) << "the pupil did not join";

    FakeTemplate* page = openFake(3, 2);  // question 2 of 3
    submit(page, true);
    EXPECT_EQ(board(page), nullptr);
    // The whole message is compared this time. After the user 42 comes 2, the number of the
    // question opened above, counted from 1.
    EXPECT_EQ(next(), "1b2a3e,4,42,2,1") << "the answer to question 2 did not reach the teacher";
    ClassModeService::endClass();
}

TEST_F(BaseTest, ToolboxFansOutAndSavesThePage)
{
    FakeTemplate* page = openFake(1);
    CCNode* frame = page->getChildByTag(DescriptionLayer::kTagFrameMenu);
    ASSERT_NE(frame, nullptr);
    CCMenuItemToggle* toggle =
        dynamic_cast<CCMenuItemToggle*>(frame->getChildByTag(DescriptionLayer::kTagToolboxToggle));
    ASSERT_NE(toggle, nullptr);
    // Acts like a tap: the toggle switches to its other state and calls its handler, which starts
    // the fan-out.
    toggle->activate();
    driver.advanceSeconds(0.5f);
    CCNode* tools = page->getChildByTag(DescriptionLayer::kTagToolMenu);
    const float r = page->getToolFanRadius();
    EXPECT_GT(r, 0);
    // An open tool menu lies at depth 1 and a closed one at -3, which is checked again after the
    // toolbox has closed.
    EXPECT_EQ(tools->getZOrder(), 1);
    CCNode* draft = tools->getChildByTag(DescriptionLayer::kTagToolDraft);
    // The angle is 15 degrees in radians, so the draft tool stands on the fan's circle at about
    // 0.97 of the radius across and 0.26 up.
    EXPECT_NEAR(draft->getPositionX(), r * std::cos(0.261799f), 0.5);
    EXPECT_NEAR(draft->getPositionY(), r * std::sin(0.261799f), 0.5);
    EXPECT_FLOAT_EQ(page->getChildByTag(DescriptionLayer::kTagToolboxBackground)->getScale(), 1.f);

    // The scratch pad: the page is saved first and shown under the pad; the
    // toolbox closes.
    driver.clearLog();
    // The file must exist as soon as this returns, because the pad loads it as its background
    // picture.
    page->onToolboxItem(draft);
    const std::string saved = CCFileUtils::sharedFileUtils()->getWritablePath() + "DraftTool/TemporaryDemo.png";
    EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
    driver.advance(2);
    DraftTool* pad = driver.findRunning<DraftTool>();
    ASSERT_NE(pad, nullptr) << "the scratch pad was not pushed";
    ASSERT_NE(pad->getSnapshot(), nullptr);
    EXPECT_EQ(screens::EngineDriver::textureFile(pad->getSnapshot()), saved) << "the pad shows the page's picture";
    // The pad was pushed over the question, so popping it brings back the same page object with
    // its state, which the pointer comparison below confirms.
    CCDirector::sharedDirector()->popScene();
    driver.advance(2);
    EXPECT_EQ(driver.findRunning<FakeTemplate>(), page) << "closing the pad returns to the question";
    EXPECT_EQ(page->saveSnapshot(), saved) << "the path handed on is the file written";
    driver.advanceSeconds(0.5f);
    // Index 0 is the closed state. The half second before lets the tools slide back to the middle
    // of the fan.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(tools->getZOrder(), -3);
    EXPECT_NEAR(draft->getPositionX(), 0, 0.5);
}

TEST_F(BaseTest, ToolboxCalculatorGrowsAndTheSecondPressRemovesIt)
{
    FakeTemplate* page = openFake(1);
    CCNode* tools = page->getChildByTag(DescriptionLayer::kTagToolMenu);
    ASSERT_NE(tools, nullptr);
    CCNode* key = tools->getChildByTag(DescriptionLayer::kTagToolCalculator);
    ASSERT_NE(key, nullptr);
    // One handler both opens and closes the calculator; which of the two happens depends on
    // whether it is already on the page.
    page->onToolboxItem(key);
    Tools_Calculator* calc = dynamic_cast<Tools_Calculator*>(page->getChildByTag(DescriptionLayer::kTagCalculator));
    ASSERT_NE(calc, nullptr) << "the calculator opens";
    EXPECT_EQ(calc->getZOrder(), 5);
    EXPECT_FLOAT_EQ(calc->getScale(), 0.5f) << "it starts small";
    // Slightly longer than the growth, so that the scale has reached its end value.
    driver.advanceSeconds(0.55f);
    EXPECT_FLOAT_EQ(calc->getScale(), 1.f) << "and grows in half a second";
    // The bounding box includes the panel's own scale, so this is the height as drawn inside the
    // calculator and not the size of the picture.
    EXPECT_NEAR(calc->getPanel()->boundingBox().size.height, 500, 0.01);
    EXPECT_NEAR(calc->getPanel()->getPositionX(), 400, 0.01);
    EXPECT_NEAR(calc->getPanel()->getPositionY(), screenHeight / 2, 0.01);
    // Its keys work on the question page.
    for (int k : {6, 14, 7, 17}) ASSERT_TRUE(driver.tap(screens::EngineDriver::find(calc, "*/*/" + std::to_string(k))));
    // The display has to show a result and not the bare digits 6 and 7, so the keys both arrive
    // and calculate.
    EXPECT_EQ(calc->getDisplayText(), "42");
    page->onToolboxItem(key);
    // Checked without stepping the engine, so the removal has to happen at once and not at the end
    // of an animation.
    EXPECT_EQ(page->getChildByTag(DescriptionLayer::kTagCalculator), nullptr) << "the second press removes it";
}
