// The rules every mini-game shares: which id opens which game, the answer
// rule, how many questions a game plays, where back and the end lead.
#include "games_support.h"
#include "learning/Tem_Dynamic.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

class FrameTest : public GamesTest {};

}  // namespace

TEST_F(FrameTest, GameTableOpensTheBuiltGamesAndNothingForTheOthers)
{
    struct Case { int id; const char* opens; const char* logs; };
    const Case cases[] = {
        {0, nullptr, "unknown game id 0"},     {1, nullptr, "Game_Parking"},
        {2, nullptr, "Game_ShootBalloon"},     {3, nullptr, "unknown game id 3"},
        {4, nullptr, "Game_Supermarket"},      {5, "PirateShip", nullptr},
        {6, "GreedyCat", nullptr},             {7, "Woodpecker", nullptr},
        {8, nullptr, "Game_CatchRabbit"},      {9, nullptr, "Game_CrossRiver"},
        {10, nullptr, "Game_Digcarrots"},      {11, nullptr, "Game_Clearball"},
        {12, nullptr, "GameMonster"},          {13, nullptr, "GameTrain"},
        {14, nullptr, "Game_LotusLeaf"},       {15, nullptr, "Game_Puzzle"},
        {16, nullptr, "Game_Memory"},          {17, nullptr, "unknown game id 17"},
        {-1, nullptr, "unknown game id -1"},
    };
    const Json::Value questions = games::questions(10);
    for (const Case& c : cases) {
        driver.clearLog();
        CCScene* scene = createMiniGameScene(c.id, questions);
        if (!c.opens) {
            EXPECT_EQ(scene, nullptr) << "game id " << c.id;
            EXPECT_TRUE(driver.logContains(c.logs)) << "game id " << c.id << " should log " << c.logs;
            continue;
        }
        ASSERT_NE(scene, nullptr) << "game id " << c.id;
        CCNode* layer = scene->getChildren() && scene->getChildren()->count()
                            ? static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0))
                            : nullptr;
        const std::string made = dynamic_cast<PirateShip*>(layer)   ? "PirateShip"
                                 : dynamic_cast<GreedyCat*>(layer)  ? "GreedyCat"
                                 : dynamic_cast<Woodpecker*>(layer) ? "Woodpecker"
                                                                    : "something else";
        EXPECT_EQ(made, c.opens) << "game id " << c.id;
        EXPECT_EQ(MiniGame::launchedGame(), c.id) << "the launch was not remembered for id " << c.id;
    }
}

TEST_F(FrameTest, AnswerRuleComparesThePositionOnly)
{
    Json::Value q;
    q["content"] = "5|7|9";
    struct Case { const char* answer; int option; bool right; };
    const Case cases[] = {{"2", 1, true}, {"2", 0, false}, {"2", 2, false}, {"0", 0, false}, {"0", -1, false},
                          {"", 0, false}, {"x", 0, false},  {"3", 2, true},  {"4", 3, true}};
    for (const Case& c : cases) {
        q["answer"] = c.answer;
        EXPECT_EQ(MiniGame::isRightOption(q, c.option), c.right) << "answer '" << c.answer << "', option " << c.option;
    }
    Json::Value numeric;
    numeric["answer"] = 2;  // a number where text is expected still reads
    EXPECT_TRUE(MiniGame::isRightOption(numeric, 1));
    EXPECT_EQ(MiniGame::options(q), (std::vector<std::string>{"5", "7", "9"}));
}

TEST_F(FrameTest, TenQuestionGamesPlayAtMostWhatThePracticeHolds)
{
    struct Case { Json::Value questions; int plays; };
    const Case cases[] = {{games::questions(12), 10}, {games::questions(10), 10}, {games::questions(3), 3},
                          {Json::Value(Json::arrayValue), 0}, {Json::Value(), 0}, {Json::Value("text"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MiniGame::questionsToPlay(c.questions), c.plays) << c.questions.toStyledString();
    const Json::Value three = games::questions(3);
    EXPECT_TRUE(MiniGame::questionAt(three, 5).isObject());
    EXPECT_EQ(MiniGame::questionText(MiniGame::questionAt(three, 5), "text"), "");
    EXPECT_EQ(three.size(), 3u) << "reading past the list grew it";
}

TEST_F(FrameTest, BackRuleDecisionTable)
{
    using R = MiniGame::BackRoute;
    struct Case { bool teacher, inClass, courseware; int mode; R route; const char* what; };
    const Case cases[] = {
        {false, true, true, 3, R::ClassWaiting, "a pupil in class wins over a courseware page and a mode"},
        {false, true, false, 0, R::ClassWaiting, "a pupil in class"},
        {true, true, false, 0, R::SectionList, "a teacher in class follows the other rules"},
        {true, true, true, 0, R::CoursewarePage, "a teacher on a courseware page"},
        {false, false, true, 2, R::CoursewarePage, "a courseware page wins over a mode"},
        {false, false, false, 1, R::CoursewareList, "an assignment"},
        {false, false, false, 5, R::CoursewareList, "a classroom courseware"},
        {false, false, false, 0, R::SectionList, "the learning road"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiniGame::backRoute(c.teacher, c.inClass, c.courseware, c.mode), c.route) << c.what;
}

TEST_F(FrameTest, EndRuleDecisionTable)
{
    using R = MiniGame::EndRoute;
    EXPECT_EQ(MiniGame::endRoute(false, false), R::ResultLayer);
    EXPECT_EQ(MiniGame::endRoute(false, true), R::ClassWaiting);
    EXPECT_EQ(MiniGame::endRoute(true, false), R::ResultLayer);
    EXPECT_EQ(MiniGame::endRoute(true, true), R::ResultLayer) << "the teacher always sees the result";
}

TEST_F(FrameTest, BackLeadsToTheSectionListOrThroughTheLauncher)
{
    chapterDocument = road2::chapter("Adding", {2});
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    ASSERT_NE(cat, nullptr);
    cat->onBack(nullptr);
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr) << "back did not reach the section list";

    // Screens of the classroom are reached through the launcher, which names them.
    struct Case { bool inClass, courseware; int mode; const char* logs; };
    for (const Case& c : {Case{true, false, 0, "StudentWaiting"}, Case{false, false, 1, "TeacherCoursewareList"}}) {
        Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
        ASSERT_NE(bird, nullptr);
        isInClass = c.inClass;
        isCoursewarePage = c.courseware;
        PracticeMode = c.mode;
        savedPracticeDocument = road2::practice("Page", 8, 0, "77");
        driver.clearLog();
        bird->onBack(nullptr);
        EXPECT_TRUE(driver.logContains(c.logs)) << c.logs;
        if (c.courseware) EXPECT_EQ(practiceDocument, savedPracticeDocument) << "the page's practice was not restored";
        isInClass = isCoursewarePage = false;
        PracticeMode = 0;
    }
    // A game opened from a courseware page goes back to that page.
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    ASSERT_NE(bird, nullptr);
    isCoursewarePage = true;
    savedPracticeDocument = road2::practice("Page", 8, 0, "77");
    bird->onBack(nullptr);
    driver.advanceSeconds(1.2f);
    EXPECT_EQ(practiceDocument, savedPracticeDocument) << "the page's practice was not restored";
    EXPECT_NE(driver.findRunning<Tem_Dynamic>(), nullptr) << "back did not reopen the courseware page";
    isCoursewarePage = false;
}

TEST_F(FrameTest, EndRuleAddsTheResultLayerOrLeavesForTheClass)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    ASSERT_NE(cat, nullptr);
    endMiniGame(cat, 6, true);
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getParent(), cat);
    EXPECT_EQ(result->getZOrder(), 100);
    EXPECT_EQ(result->getScore(), 6);

    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    isInClass = true;
    driver.clearLog();
    endMiniGame(bird, 6, true);
    EXPECT_EQ(bird->getChildByTag(100), nullptr);
    EXPECT_EQ(driver.findRunning<Game_Gameover>(), nullptr) << "a pupil in class got a result layer";
    EXPECT_TRUE(driver.logContains("StudentWaiting"));
    isInClass = false;
}
