// The rules every mini-game shares: which id opens which game, the answer
// rule, how many questions a game plays, where back and the end lead.
#include "games_support.h"
#include "classroom/StudentWaiting.h"
#include "games/Game_Clearball.h"
#include "games/Game_Memory.h"
#include "games/Game_Puzzle.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "learning/Tem_Dynamic.h"
#include "classroom/TeacherCoursewareList.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

class FrameTest : public GamesTest {};

}  // namespace

TEST_F(FrameTest, GameTableOpensTheBuiltGamesAndNothingForTheOthers)
{
    // A null opens means that no scene may be made, and logs is then the line expected. For a
    // built game logs is null and is not read.
    struct Case {
        int id;
        const char* opens;
        const char* logs;
    };
    // The refused ids cover both sides of the range (-1, 0 and 17) and the gap at 3 between built
    // games.
    const Case cases[] = {
        {0, nullptr, "unknown game id 0"},   {1, "Game_Parking", nullptr},     {2, "Game_ShootBalloon", nullptr},
        {3, nullptr, "unknown game id 3"},   {4, "Game_Supermarket", nullptr}, {5, "PirateShip", nullptr},
        {6, "GreedyCat", nullptr},           {7, "Woodpecker", nullptr},       {8, "Game_CatchRabbit", nullptr},
        {9, "Game_CrossRiver", nullptr},     {10, "Game_Digcarrots", nullptr}, {11, "Game_Clearball", nullptr},
        {12, "GameMonster", nullptr},        {13, "GameTrain", nullptr},       {14, "Game_LotusLeaf", nullptr},
        {15, "Game_Puzzle", nullptr},        {16, "Game_Memory", nullptr},     {17, nullptr, "unknown game id 17"},
        {-1, nullptr, "unknown game id -1"},
    };
    const Json::Value questions = games::questions(10);
    for (const Case& c : cases) {
        // The log is emptied for each id, so a line left by an earlier refused id cannot satisfy
        // this one.
        driver.clearLog();
        CCScene* scene = createMiniGameScene(c.id, questions);
        if (!c.opens) {
            EXPECT_EQ(scene, nullptr) << "game id " << c.id;
            EXPECT_TRUE(driver.logContains(c.logs)) << "game id " << c.id << " should log " << c.logs;
            continue;
        }
        ASSERT_NE(scene, nullptr) << "game id " << c.id;
        // A cocos2d node without children may return a null array, so that is tested before the
        // count. The first child is taken as the game's layer.
        CCNode* layer = scene->getChildren() && scene->getChildren()->count()
                            ? static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0))
                            : nullptr;
        // A dynamic_cast of a null layer gives null, so a scene without children falls through to
        // "something else" and fails the comparison instead of crashing.
        const std::string made = dynamic_cast<PirateShip*>(layer)          ? "PirateShip"
                                 : dynamic_cast<GreedyCat*>(layer)         ? "GreedyCat"
                                 : dynamic_cast<Woodpecker*>(layer)        ? "Woodpecker"
                                 : dynamic_cast<Game_Parking*>(layer)      ? "Game_Parking"
                                 : dynamic_cast<Game_ShootBalloon*>(layer) ? "Game_ShootBalloon"
                                 : dynamic_cast<Game_Supermarket*>(layer)  ? "Game_Supermarket"
                                 : dynamic_cast<GameTrain*>(layer)         ? "GameTrain"
                                 : dynamic_cast<Game_Clearball*>(layer)    ? "Game_Clearball"
                                 : dynamic_cast<Game_Puzzle*>(layer)       ? "Game_Puzzle"
                                 : dynamic_cast<Game_Memory*>(layer)       ? "Game_Memory"
                                 : dynamic_cast<Game_CatchRabbit*>(layer)  ? "Game_CatchRabbit"
                                 : dynamic_cast<Game_CrossRiver*>(layer)   ? "Game_CrossRiver"
                                 : dynamic_cast<Game_Digcarrots*>(layer)   ? "Game_Digcarrots"
                                 : dynamic_cast<GameMonster*>(layer)       ? "GameMonster"
                                 : dynamic_cast<Game_LotusLeaf*>(layer)    ? "Game_LotusLeaf"
                                                                           : "something else";
        EXPECT_EQ(made, c.opens) << "game id " << c.id;
        EXPECT_EQ(MiniGame::launchedGame(), c.id) << "the launch was not remembered for id " << c.id;
    }
}

// The stored answer counts from 1 and the option from 0, so answer "2" is option 1. Answer "0"
// with option -1 would match by arithmetic alone and must still be refused, as must empty text and
// text that is no number.
TEST_F(FrameTest, AnswerRuleComparesThePositionOnly)
{
    Json::Value q;
    q["content"] = "5|7|9";
    struct Case {
        const char* answer;
        int option;
        bool right;
    };
    // The last case is right although the content has only three options: the rule compares
    // positions and does not look at the content.
    const Case cases[] = {{"2", 1, true}, {"2", 0, false}, {"2", 2, false}, {"0", 0, false}, {"0", -1, false},
                          {"", 0, false}, {"x", 0, false}, {"3", 2, true},  {"4", 3, true}};
    for (const Case& c : cases) {
        q["answer"] = c.answer;
        EXPECT_EQ(MiniGame::isRightOption(q, c.option), c.right) << "answer '" << c.answer << "', option " << c.option;
    }
    Json::Value numeric;
    numeric["answer"] = 2;  // a number where text is expected still reads
    EXPECT_TRUE(MiniGame::isRightOption(numeric, 1));
    // The options come from q, whose content stays the same while the loop changes its answer.
    EXPECT_EQ(MiniGame::options(q), (std::vector<std::string>{"5", "7", "9"}));
}

// The number played is the smaller of 10 and the length of the list: 12 questions give 10, and 3
// give 3. A null or a text in place of the list counts as no questions.
TEST_F(FrameTest, TenQuestionGamesPlayAtMostWhatThePracticeHolds)
{
    struct Case {
        Json::Value questions;
        int plays;
    };
    const Case cases[] = {{games::questions(12), 10},         {games::questions(10), 10}, {games::questions(3), 3},
                          {Json::Value(Json::arrayValue), 0}, {Json::Value(), 0},         {Json::Value("text"), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MiniGame::questionsToPlay(c.questions), c.plays) << c.questions.toStyledString();
    const Json::Value three = games::questions(3);
    // An index past the end yields an object rather than null, so a caller can read fields from it
    // and gets empty text.
    EXPECT_TRUE(MiniGame::questionAt(three, 5).isObject());
    EXPECT_EQ(MiniGame::questionText(MiniGame::questionAt(three, 5), "text"), "");
    // In jsoncpp the non-const operator[] extends an array when the index is past its end, which
    // would turn a mere read into extra questions.
    EXPECT_EQ(three.size(), 3u) << "reading past the list grew it";
}

// The rules are tried in a fixed order: a pupil in class, then a courseware page, then a mode
// other than 0, and the section list when none applies. Being in class counts for pupils only, so
// a teacher in class with no page and mode 0 falls through to the section list.
TEST_F(FrameTest, BackRuleDecisionTable)
{
    using R = MiniGame::BackRoute;
    struct Case {
        bool teacher, inClass, courseware;
        int mode;
        R route;
        const char* what;
    };
    // Modes 2 and 3 stand only in rows that an earlier rule decides, so they show precedence and
    // not where those modes lead by themselves. Modes 1 and 5 are the ones that reach the
    // courseware list.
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

// The first argument is whether the user is a teacher, the second whether a class is on. Only the
// pair of pupil and class skips the result layer.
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
    // The chapter must be in place before back is pressed, since the section list is the screen
    // that back opens here.
    chapterDocument = screens::chapter("Adding", {2});
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    ASSERT_NE(cat, nullptr);
    cat->onBack(nullptr);
    // Engine time has to pass before the new screen is looked for, because the change of scene is
    // not finished when onBack returns.
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr) << "back did not reach the section list";

    // Outside the book, back to the practice list the game came from.
    {
        Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
        ASSERT_NE(bird, nullptr);
        // The mode is set only once the game is running, so back has to read it at the moment of
        // the press. A route fixed at launch would still lead to the section list.
        PracticeMode = PRACTICE_MODE_ASSIGNMENT;
        // The list opened by back takes its id from this stored value, which is why 23 is expected
        // from getCoursewareId below.
        Utils::base_int_encode("global_task_id", 23);
        bird->onBack(nullptr);
        driver.advanceSeconds(1.2f);
        TeacherCoursewareList* list = driver.findRunning<TeacherCoursewareList>();
        ASSERT_NE(list, nullptr) << "back did not reach the practice list";
        EXPECT_EQ(list->getCoursewareId(), 23);
        // The mode is a global that outlives the scene, so it is put back by hand before the next
        // part.
        PracticeMode = 0;
    }
    // In a class, back leads to the class waiting screen.
    struct Case {
        bool inClass, courseware;
        int mode;
        const char* logs;
    };
    for (const Case& c : {Case{true, false, 0, ""}}) {
        Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
        ASSERT_NE(bird, nullptr);
        isInClass = c.inClass;
        isCoursewarePage = c.courseware;
        PracticeMode = c.mode;
        savedPracticeDocument = screens::practice("Page", 8, 0, "77");
        driver.clearLog();
        bird->onBack(nullptr);
        if (c.inClass) {
            driver.advanceSeconds(0.7f);
            EXPECT_NE(driver.findRunning<StudentWaiting>(), nullptr)
                << "back in a class did not reach the waiting screen";
        } else {
            EXPECT_TRUE(driver.logContains(c.logs)) << c.logs;
        }
        if (c.courseware) {
            EXPECT_EQ(practiceDocument, savedPracticeDocument) << "the page's practice was not restored";
        }
        // Both flags are cleared before the last part. If the pupil still counted as in class,
        // that rule would win and the courseware page would not be reached.
        isInClass = isCoursewarePage = false;
        PracticeMode = 0;
    }
    // A game opened from a courseware page goes back to that page.
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    ASSERT_NE(bird, nullptr);
    isCoursewarePage = true;
    // Back must copy this saved practice into practiceDocument as well as open the page, so the
    // two are compared before the screen is looked for.
    savedPracticeDocument = screens::practice("Page", 8, 0, "77");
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
    // The result is a child of the game's own layer, so it lives and goes with the game. Its z
    // order of 100 draws it above siblings with a lower one.
    EXPECT_EQ(result->getParent(), cat);
    EXPECT_EQ(result->getZOrder(), 100);
    EXPECT_EQ(result->getScore(), 6);

    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    // The class begins after the game was launched, so the end rule has to look at the flag when
    // the game ends.
    isInClass = true;
    driver.clearLog();
    endMiniGame(bird, 6, true);
    // The bird is touched only before engine time moves on. Once the waiting screen replaces the
    // game's scene, the layer may be released and the pointer no longer valid.
    EXPECT_EQ(bird->getChildByTag(100), nullptr);
    EXPECT_EQ(driver.findRunning<Game_Gameover>(), nullptr) << "a pupil in class got a result layer";
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<StudentWaiting>(), nullptr) << "the game did not end on the class waiting screen";
    isInClass = false;
}

TEST_F(FrameTest, AGameWithoutPlayableQuestionsEndsWithoutStarsOrCoinsAndSaysSo)
{
    // Games without questions, or the shop and train with only questions
    // they cannot play (the shop's without both amounts, the train's without
    // a blank or a car for it): a message and no result layer; its OK leaves.
    Json::Value noAmounts(Json::arrayValue), noBlank(Json::arrayValue), noCar(Json::arrayValue);
    // The index is written 0u because a plain 0 is ambiguous in jsoncpp, where it could also be a
    // null key pointer.
    noAmounts.append(Json::Value(Json::objectValue));
    noAmounts[0u]["content"] = "abc";
    noBlank.append(Json::Value(Json::objectValue));
    // The text has no "__" place, so there is nowhere to put a car although the content offers
    // two.
    noBlank[0u]["text"] = "1|2|3";
    noBlank[0u]["content"] = "4|5";
    noBlank[0u]["answer"] = "1";
    // The copy keeps the answer, and the next two lines turn the fault round: the text now has a
    // blank, but the empty content offers no car to fill it.
    noCar.append(noBlank[0u]);
    noCar[0u]["text"] = "1|__|3";
    noCar[0u]["content"] = "";
    struct Case {
        int id;
        Json::Value questions;
        const char* what;
    };
    const Json::Value none(Json::arrayValue);
    const Case cases[] = {{11, none, "clear-ball without questions"},
                          {5, none, "the pirate ship without questions"},
                          {6, none, "the cat without questions"},
                          {7, none, "the woodpecker without questions"},
                          {9, none, "the river without questions"},
                          {10, none, "dig-carrots without questions"},
                          {16, none, "memory without questions"},
                          {14, none, "lotus-leaf without questions"},
                          {8, none, "catch-the-rabbit without questions"},
                          {12, none, "the monsters without questions"},
                          {4, Json::Value(Json::arrayValue), "the shop without questions"},
                          {4, noAmounts, "the shop with a question without amounts"},
                          {13, Json::Value(Json::arrayValue), "the train without questions"},
                          {13, noBlank, "a train without a blank"},
                          {13, noCar, "a train without a car for its blank"}};
    // The coins are read once, before the loop. No case may pay anything, so the same value holds
    // for all of them and a payment would also show in the later cases.
    const std::string coins = storedCoins();
    for (const Case& c : cases) {
        chapterDocument = screens::chapter("Adding", {2});
        driver.run(createMiniGameScene(c.id, c.questions));
        // Three seconds give a game time to get past its start, so a result layer shown a little
        // late would be caught as well.
        driver.advanceSeconds(3.f);
        EXPECT_EQ(resultLayer(), nullptr) << c.what << " showed a result";
        // The node has to match both the tag and the type. The static_cast below relies on that
        // dynamic_cast having succeeded.
        CCNode* message = driver.findIf(driver.scene(), [](CCNode* n) {
            return n->getTag() == MiniGame::kTagNoPlayMessage && dynamic_cast<MEMessageBox*>(n);
        });
        ASSERT_NE(message, nullptr) << c.what << " said nothing";
        EXPECT_EQ(storedCoins(), coins) << c.what << " paid coins";
        auto* box = static_cast<MEMessageBox*>(message);
        // OK is pressed by a tap at its place on the screen, not by calling its handler, so a
        // button that is covered or cannot be touched would fail here.
        driver.tap(EngineDriver::worldCenter(box->getOkButton()));
        driver.advanceSeconds(1.f);
        EXPECT_NE(driver.findRunning<SectionScene>(), nullptr) << c.what << ": OK did not leave the game";
    }
    // A key missing from the language pack shows up as text with "no such key" in it, so the
    // message must have real words. This test does not clear the log, so the next check looks back
    // over the games run above too.
    EXPECT_EQ(LanguagePack::getStringForKey("game_no_questions").find("no such key"), std::string::npos);
    EXPECT_FALSE(driver.logContains("no such key:game_no_questions"));
}

TEST_F(FrameTest, UnplayableQuestionsArePassedOverAndTheGameStillEnds)
{
    // Train: a question without a blank between two playable ones, and one
    // at the end; the game plays the two and ends with their score.
    Json::Value questions(Json::arrayValue);
    // The questions have the indexes 0 to 3, and only 0 and 2 have a blank. Index 1 tests passing
    // over between two turns, index 3 at the end of the list.
    for (const char* text : {"1|__|3", "1|2|3", "5|__|7", "8|9"}) {
        Json::Value q;
        q["text"] = text;
        // The questions without a blank still get cars, so the missing blank is the only reason to
        // pass them over. In both playable ones answer 1 means the first car: 2 completes 1, 3 and
        // 6 completes 5, 7.
        q["content"] = std::string(text) == "1|__|3" ? "2|9" : "6|9";
        q["answer"] = "1";
        questions.append(q);
    }
    GameTrain* train = play<GameTrain>(GameTrain::scene(questions, 0, 0));
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->getTurn(), 0);
    // The places count from 0 as the parts of the text do, so place 1 is the blank in "1|__|3".
    // Car 0 is the first option, which is the right answer.
    driver.drag(train->optionCar(0)->getPosition(), train->trainPlace(1));
    ASSERT_TRUE(train->isDecided());
    driver.advanceSeconds(3.f);
    // The layer is looked up again because the next question may run in a new one, which would
    // leave the old pointer invalid.
    train = driver.findRunning<GameTrain>();
    ASSERT_NE(train, nullptr);
    // The turn is the index in the whole list, not a count of trains played, so it goes from 0
    // straight to 2.
    EXPECT_EQ(train->getTurn(), 2) << "the train without a blank was not passed over";
    driver.drag(train->optionCar(0)->getPosition(), train->trainPlace(1));
    driver.advanceSeconds(3.f);
    ASSERT_NE(resultLayer(), nullptr) << "the game waited on a train without a blank";
    // Two right answers give 2: the trains passed over add nothing to the score.
    EXPECT_EQ(resultLayer()->getScore(), 2);

    // Shop: a question without amounts first; the playable one is played.
    Json::Value shop(Json::arrayValue);
    // The empty content has no amounts, and "50|30" has both, so the second question is the first
    // one the shop can play.
    for (const char* content : {"", "50|30"}) {
        Json::Value q;
        q["text"] = "Here you are.";
        q["content"] = content;
        shop.append(q);
    }
    Game_Supermarket* market = play<Game_Supermarket>(Game_Supermarket::scene(shop, 0, 0));
    ASSERT_NE(market, nullptr);
    // Passing over happens at the start too: the game was launched at turn 0 and already stands at
    // turn 1, with no move by the player.
    EXPECT_EQ(market->getTurn(), 1);
    // One playable question is enough, so the message for a game without any must stay away.
    EXPECT_EQ(driver.scene()->getChildByTag(MiniGame::kTagNoPlayMessage), nullptr);
}
