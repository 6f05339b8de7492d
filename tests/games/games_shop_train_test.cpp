// The supermarket and train games: their rules as tables, and whole turns
// played with scripted touches and the stepped clock.
#include <fstream>
#include <iterator>

#include "games_support.h"
#include "app/LanguagePack.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Each content is "payment|bill" in jiao, ten to the yuan: "100|35" is 10 yuan paid for goods of 3
// yuan 5 jiao. There is no answer key, because the right change is the difference, here 65.
Json::Value shopQuestions(std::initializer_list<const char*> contents)
{
    Json::Value list(Json::arrayValue);
    for (const char* content : contents) {
        Json::Value q;
        q["text"] = "Here you are.";
        q["content"] = content;
        q["images"] = "";
        list.append(q);
    }
    return list;
}

// The helpers play the shop through real touches, so a test covers hit areas as well as sums.
// Areas are kinds of money in the drawer, while places are the numbered spots on the counter where
// laid money lands; the two numberings are unrelated.
class ShopTest : public GamesTest {
protected:
    Game_Supermarket* start(const Json::Value& questions)
    {
        Game_Supermarket* shop = play<Game_Supermarket>(Game_Supermarket::scene(questions, 0, 0));
        driver.advanceSeconds(1.5f);  // the child walks in and pays
        return shop;
    }
    // Taps the middle of a money area of the drawer.
    void tapArea(Game_Supermarket* shop, int area)
    {
        CCNode* drawer = shop->getChildByTag(Game_Supermarket::kTagDrawer);
        // A failed ASSERT leaves only this helper, which must return void for that; the calling
        // test carries on.
        ASSERT_NE(drawer, nullptr) << "no drawer";
        // The area is given in the drawer's own coordinates and has to be converted, since touches
        // are sent in world coordinates.
        const CCRect r = Game_Supermarket::moneyArea(area);
        driver.tap(drawer->convertToWorldSpace(ccp(r.getMidX(), r.getMidY())));
    }
    void tapPlace(Game_Supermarket* shop, int place)
    {
        CCNode* counter = shop->getChildByTag(Game_Supermarket::kTagCounter);
        // Money on the counter is tagged with its place number. A missing counter ends in the same
        // failure as an empty place instead of a null call.
        CCNode* piece = counter ? counter->getChildByTag(place) : nullptr;
        ASSERT_NE(piece, nullptr) << "no money on place " << place;
        driver.tap(EngineDriver::worldCenter(piece));
    }
    // The label holds three lines: the payment, the bill and the change laid down so far.
    std::string accounts(Game_Supermarket* shop)
    {
        return EngineDriver::labelText(shop->getChildByTag(Game_Supermarket::kTagAccounts));
    }
};

// Options and slots are both counted from 0. A slot is a position in the whole train, fixed cars
// included, so "1|__|3|__" has its blanks at slots 1 and 3.
class TrainTest : public GamesTest {
protected:
    GameTrain* start(const Json::Value& questions) { return play<GameTrain>(GameTrain::scene(questions, 0, 0)); }
    void place(GameTrain* train, int option, int slot)
    {
        CCSprite* car = train->optionCar(option);
        ASSERT_NE(car, nullptr) << "no option car " << option;
        // The release is 10 points off both ways, about 14 in all. That is inside the snapping
        // distance of 40, yet far enough to show that the car is pulled to the exact place.
        driver.drag(car->getPosition(), train->trainPlace(slot) + ccp(10, 10));
    }
};

// The text is the train with "__" for each blank, the content lists the option cars, and the
// answer names an option, counted from 1, for each blank in turn. With "1|__|3|__", "4|2|9" and
// "2|1" the blanks take the cars "2" and "4", making 1 2 3 4.
Json::Value trainQuestions(int n, const char* text, const char* content, const char* answer)
{
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        Json::Value q;
        q["text"] = text;
        q["content"] = content;
        q["answer"] = answer;
        list.append(q);
    }
    return list;
}

}  // namespace

TEST(ShopRules, FormatMoneyJoinsBothPartsDirectly)
{
    // Units with blanks in them: an amount read back as its first word
    // would lose everything after the first blank.
    const std::string spaced = R"({"yuan": {"cn": " 元 ", "en": " yuan and "}, "jiao": {"cn": " 角", "en": " jiao"},
                                   "unknown_error": {"cn": "?", "en": "?"}})";
    // And the program's own pack, whose two units differ.
    std::ifstream file(std::string(NUMIKO_SOURCE_DIR) + "/resource/language.json");
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string pack((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(pack.empty()) << "resource/language.json not found";
    struct Case {
        const std::string* pack;
        const char* language;
        int jiao;
        const char* text;
    };
    // The yuan are the amount divided by ten and the jiao the remainder: 1234 gives 123 and 4.
    // Both parts are shown even when they are 0, and blanks come only from the units, so the
    // program's own pack yields "3yuan5jiao".
    const Case cases[] = {
        {&spaced, "en", 100, "10 yuan and 0 jiao"},
        {&spaced, "en", 35, "3 yuan and 5 jiao"},
        {&spaced, "cn", 1234, "123 元 4 角"},
        {&spaced, "cn", 0, "0 元 0 角"},
        {&pack, "cn", 100, "10元0角"},
        {&pack, "cn", 7, "0元7角"},
        {&pack, "cn", 1234, "123元4角"},
        {&pack, "en", 35, "3yuan5jiao"},
    };
    for (const Case& c : cases) {
        // The pack is state shared by the whole program, so each row drops the one before it and
        // loads its own language.
        LanguagePack::reset();
        LanguagePack::initWithText(c.language, *c.pack);
        EXPECT_EQ(Game_Supermarket::formatMoney(c.jiao), c.text)
            << c.jiao << " jiao in " << c.language << (c.pack == &spaced ? " with blanks in the units" : "");
    }
    // Leaves none of the packs loaded here behind for the tests that run after this one.
    LanguagePack::reset();
}

TEST(ShopRules, GoodsFitTheShelfPlaceAndAreNeverEnlarged)
{
    struct Case {
        float w, h, scale;
    };
    // The expected values fit a place of 202 x 111: the smaller of 202 / w and 111 / h, but at
    // most 1. So 404 x 50 is held by its width (0.5), 300 x 222 by its height (0.5), and 100 x 100
    // stays as it is. A size of 0 x 0 must give 1 and not a division by zero.
    for (const Case& c : {Case{128, 128, 111.f / 128}, Case{100, 100, 1}, Case{404, 50, 0.5f}, Case{202, 111, 1},
                          Case{300, 222, 0.5f}, Case{0, 0, 1}})
        EXPECT_FLOAT_EQ(Game_Supermarket::goodsScale(CCSize(c.w, c.h)), c.scale) << c.w << " x " << c.h;
}

TEST_F(ShopTest, TakeSlotHandsOutFifteenPlaces)
{
    Game_Supermarket* shop = Game_Supermarket::create();
    // -1 asks for any free place, and the lowest one is given. The same value as a result means
    // that no place was given.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shop->takeSlot(-1), i);
    EXPECT_EQ(shop->takeSlot(-1), -1) << "a sixteenth place";
    EXPECT_EQ(shop->takeSlot(3), -1) << "a taken place was handed out again";
    // Places run from 0 to 14, so 15 is refused for being out of range, not for being taken.
    EXPECT_EQ(shop->takeSlot(15), -1);
}

TEST_F(ShopTest, ChangeOfAHundredForThirtyFiveIsRight)
{
    // The second question is there so that a turn follows, to which the score can be carried.
    Game_Supermarket* shop = start(shopQuestions({"100|35", "50|20"}));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->isPaying()) << "the child never paid";
    EXPECT_EQ(shop->getPayment(), 100);
    EXPECT_EQ(shop->getBill(), 35);
    CCNode* child = shop->getChildByTag(Game_Supermarket::kTagChild);
    EXPECT_TRUE(EngineDriver::textureFile(child->getChildByTag(Game_Supermarket::kTagPaymentNote))
                    .find("game_supermarket_100.png") != std::string::npos);
    const std::string yuan = LanguagePack::getStringForKey("yuan"), jiao = LanguagePack::getStringForKey("jiao");
    EXPECT_EQ(accounts(shop), "10" + yuan + "0" + jiao + "\n3" + yuan + "5" + jiao + "\n0" + yuan + "0" + jiao);

    tapArea(shop, 3);  // 50
    tapArea(shop, 4);  // 10
    tapArea(shop, 2);  // 100: too much, taken back
    // 50 + 10 + 100 = 160. Money beyond the 65 due is still accepted and counted; nothing is
    // judged before the OK area is tapped.
    EXPECT_EQ(shop->getChange(), 160);
    // The pieces took places 0, 1 and 2 in the order of the taps, so the 100 lies on place 2.
    tapPlace(shop, 2);
    EXPECT_EQ(shop->getChange(), 60);
    EXPECT_FALSE(shop->isPlaceTaken(2));
    tapArea(shop, 8);  // 5 jiao coin, onto the freed place
    EXPECT_TRUE(shop->isPlaceTaken(2));
    // 60 + 5 = 65, exactly 100 - 35.
    EXPECT_EQ(shop->getChange(), 65);
    // Takes what follows the last line break, the line with the change.
    EXPECT_EQ(accounts(shop).substr(accounts(shop).rfind('\n') + 1), "6" + yuan + "5" + jiao);

    tapArea(shop, Game_Supermarket::kAreaOk);
    // The verdict and the score are settled by the tap itself, before the animation that follows
    // has run.
    EXPECT_FALSE(shop->isPaying());
    EXPECT_EQ(shop->getScore(), 1);
    // Happy (0.9 s), the step away (0.7 s), then a 1 s fade to the next turn.
    driver.advanceSeconds(3.f);
    // The next turn is a new scene with its own game object, so it has to be looked up again; the
    // pointer to the old shop is not used past this point.
    Game_Supermarket* next = driver.findRunning<Game_Supermarket>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTurn(), 1);
    EXPECT_EQ(next->getScore(), 1) << "the score was not carried";
}

TEST_F(ShopTest, FifteenPiecesFillTheCounter)
{
    Game_Supermarket* shop = start(shopQuestions({"500|1"}));
    // Two taps more than there are places: the last two must change neither the counter nor the
    // sum.
    for (int i = 0; i < 17; ++i) tapArea(shop, 9);  // 1 jiao coins
    EXPECT_EQ(shop->getChange(), 15) << "more than fifteen pieces were laid down";
    // Taking one coin back leaves 14 and frees a place, so the 500 is accepted again: 14 + 500 =
    // 514.
    tapPlace(shop, 14);
    tapArea(shop, 0);
    EXPECT_EQ(shop->getChange(), 514);
}

TEST_F(ShopTest, WrongChangeIsSadButTheGameGoesOnToTheResult)
{
    // The first turn owes 50 - 20 = 30, the second 100 - 100 = 0.
    Game_Supermarket* shop = start(shopQuestions({"50|20", "100|100"}));
    tapArea(shop, 4);  // 10 of 30
    tapArea(shop, Game_Supermarket::kAreaOk);
    EXPECT_EQ(shop->getScore(), 0);
    driver.advanceSeconds(4.f);  // sad (1.5 s), step away, fade
    shop = driver.findRunning<Game_Supermarket>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getTurn(), 1);
    // The second turn has its own walk in and payment. start() waited only for the first, so the
    // wait is repeated before OK is tapped.
    driver.advanceSeconds(1.5f);
    tapArea(shop, Game_Supermarket::kAreaOk);  // nothing is right for 100|100
    driver.advanceSeconds(3.f);
    ASSERT_NE(resultLayer(), nullptr);
    // Nothing for the wrong turn and one for the right one.
    EXPECT_EQ(resultLayer()->getScore(), 1);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 1, success"));
}

TEST(TrainRules, SplitTextAndPlaces)
{
    EXPECT_EQ(GameTrain::splitText("1|2|__|4", "|"), (std::vector<std::string>{"1", "2", "__", "4"}));
    // Empty pieces are kept, so the pieces after them keep their positions.
    EXPECT_EQ(GameTrain::splitText("1||3", "|"), (std::vector<std::string>{"1", "", "3"}));
    // An empty text gives one empty piece, not an empty list, so a caller cannot use the size to
    // tell that there was no text.
    EXPECT_EQ(GameTrain::splitText("", "|"), (std::vector<std::string>{""}));

    // Engine 201 wide, cars 151: 100 + 100.5 + 75.5 = 276, then whole steps of 151.
    const auto train = GameTrain::trainPlaces(3, 201, 151);
    ASSERT_EQ(train.size(), 3u);
    EXPECT_EQ(train[0].x, 276);
    EXPECT_EQ(train[1].x, 427);
    EXPECT_EQ(train[2].x, 578);
    EXPECT_EQ(train[2].y, 375);
    // Three option cars of 151 in 1366: (1366 − 573 + 40) / 2 + 75.5 = 492, cut after each step.
    const auto options = GameTrain::optionPlaces(3, 151, 1366);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].x, 492);
    EXPECT_EQ(options[1].x, 683);
    EXPECT_EQ(options[2].x, 874);
    EXPECT_EQ(options[0].y, 160);
}

TEST(TrainRules, SolvedNeedsTheRightCarInEveryBlank)
{
    struct Case {
        std::vector<int> placed;
        std::vector<std::string> answers;
        bool solved;
    };
    // Placed options count from 0 and answers from 1, so option 0 matches "1". Placed -1 is an
    // empty blank and never solved, and an answer that is no number matches nothing. Answers
    // beyond the blanks are ignored, and a train without blanks counts as solved.
    const Case cases[] = {
        {{0, 1}, {"1", "2"}, true}, {{1, 0}, {"1", "2"}, false}, {{0, 1}, {"1"}, false},  // an answer list shorter than the blanks is wrong, not read past
        {{0}, {"1", "2"}, true},    {{-1}, {"1"}, false},        {{0}, {"x"}, false},    {{}, {}, true},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int p : c.placed) text += std::to_string(p) + " ";
        EXPECT_EQ(GameTrain::solved(c.placed, c.answers), c.solved) << "placed " << text;
    }
}

TEST_F(TrainTest, CarsSnapWithinFortyAndFreeTheirBlank)
{
    GameTrain* train = start(trainQuestions(2, "1|__|3|__", "4|2|9", "2|1"));
    ASSERT_NE(train, nullptr);
    ASSERT_EQ(train->optionCount(), 3u);
    // Released 50 points from the blank: back to its place in 0.2 s.
    CCSprite* car = train->optionCar(1);
    // 50 points is just outside the 40 at which a car is caught.
    driver.drag(car->getPosition(), train->trainPlace(1) + ccp(50, 0));
    // Already empty at the release, before the car has glided back.
    EXPECT_EQ(train->optionInSlot(1), -1);
    driver.advanceSeconds(0.3f);
    EXPECT_EQ(car->getPosition().x, train->optionPlace(1).x);
    EXPECT_EQ(car->getPosition().y, train->optionPlace(1).y);
    // Within 40: it snaps into the blank.
    place(train, 1, 1);
    EXPECT_EQ(train->optionInSlot(1), 1);
    EXPECT_EQ(car->getPosition().x, train->trainPlace(1).x);
    // From one blank to the other: the first is free again.
    driver.drag(car->getPosition(), train->trainPlace(3));
    EXPECT_EQ(train->optionInSlot(1), -1);
    EXPECT_EQ(train->optionInSlot(3), 1);
    // One of the two blanks is still open, and nothing is judged until both are filled.
    EXPECT_FALSE(train->isDecided());
    // A fixed car's place takes nothing.
    CCSprite* other = train->optionCar(2);
    // Slot 2 is the fixed "3" of "1|__|3|__". The car is dropped exactly on it, so it is refused
    // for the slot's kind and not for the distance.
    driver.drag(other->getPosition(), train->trainPlace(2));
    EXPECT_EQ(train->optionInSlot(2), -1);
    driver.advanceSeconds(0.3f);
    EXPECT_EQ(other->getPosition().x, train->optionPlace(2).x);
}

TEST_F(TrainTest, RightTrainLeavesWrongOneShakesAndTheScoreReachesTheEnd)
{
    // The answer "2|1" counts from 1, so option 1 belongs in slot 1 and option 0 in slot 3.
    start(trainQuestions(2, "1|__|3|__", "4|2|9", "2|1"));
    GameTrain* train = driver.findRunning<GameTrain>();
    place(train, 1, 1);
    place(train, 0, 3);
    // Filling the last blank decides the turn; no button has to be pressed.
    ASSERT_TRUE(train->isDecided());
    EXPECT_EQ(train->getScore(), 1);
    CCNode* engine = train->getChildByTag(GameTrain::kTagEngine);
    // Read before the clock moves on, as the starting point for the distance checked below.
    const float engineX = engine->getPositionX();
    CCSprite* unused = train->optionCar(2);
    const CCPoint unusedAt = unused->getPosition();
    // Stops 0.1 s before the 2 s are over, while this train's scene is still the running one. At
    // 1000 points in 2 s the engine has then gone 950, with 30 allowed for the clock's steps.
    driver.advanceSeconds(1.9f);
    EXPECT_NEAR(engine->getPositionX(), engineX - 1000 * 0.95f, 30.f) << "the train did not leave";
    EXPECT_LT(train->optionCar(1)->getPositionX(), 0) << "the placed car stayed behind";
    EXPECT_EQ(unused->getPositionX(), unusedAt.x) << "an unplaced car left with the train";
    // 1.9 + 0.8 = 2.7 s, past the 2.5 s at which the next turn stands.
    driver.advanceSeconds(0.8f);  // 2 s, then the 0.5 s slide

    train = driver.findRunning<GameTrain>();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->getTurn(), 1);
    EXPECT_EQ(train->getScore(), 1);
    place(train, 0, 1);  // swapped: wrong
    place(train, 1, 3);
    ASSERT_TRUE(train->isDecided());
    driver.advanceSeconds(1.f);
    // One second in, the wrong train is in the middle of its shaking, so a placed car must be
    // tilted.
    EXPECT_NE(train->optionCar(0)->getRotation(), 0.f);
    // Later touches are ignored.
    driver.drag(train->optionCar(2)->getPosition(), ccp(200, 600));
    // Checked without the 0.3 s that a car needs to glide back, so a car that had followed the
    // touch would still be out of place.
    EXPECT_EQ(train->optionCar(2)->getPosition().x, train->optionPlace(2).x);
    driver.advanceSeconds(1.5f);
    // A placed car must end at the exact height of its slot; jumps that left a remainder would
    // show here.
    EXPECT_EQ(train->optionCar(0)->getPositionY(), train->trainPlace(1).y) << "the jumps did not land";
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 1);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 1, success"));
}
