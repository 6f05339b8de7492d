// The clear-ball game: the value of a ball's text, selecting and judging with
// scripted taps, token mode's pre-selected answer ball, the physics box that
// holds twenty balls, and the end after ten matches.
#include <cmath>

#include "games_support.h"
#include "games/Game_Clearball.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Drives the ball game by tapping sprites where the physics has left them. Questions built here
// become balls whose tags encode their kind and number, and the tests find balls by tag, or by
// label where several share a tag. Tapped balls gather in a selection, and when the first one's
// value equals the sum of the others, the whole group is cleared and counted as one match. Balls
// keep moving after a start or a clearing, so most steps let the box settle before the next tap.
// Parsing of ball texts is tested apart, without a scene.
Json::Value sums(const std::vector<std::pair<std::string, std::string>>& contentAndAnswer, const std::string& text = "")
{
    Json::Value list(Json::arrayValue);
    for (const auto& [content, answer] : contentAndAnswer) {
        Json::Value q;
        q["content"] = content;
        q["answer"] = answer;
        // The key is left out altogether when no text is given; a text on the first question is
        // what the token mode tests use to switch that mode on.
        if (!text.empty()) q["text"] = text;
        list.append(q);
    }
    return list;
}

// Ten questions a+b=c; question 3 is 2+5=7.
Json::Value tenSums()
{
    std::vector<std::pair<std::string, std::string>> list;
    // Several sums are equal on purpose or by chance of the numbers: 7 appears three times, 8
    // three times and 9 twice. A ball's value alone therefore does not tell which question it
    // belongs to, and the tests go by tag.
    const int pairs[10][2] = {{1, 2}, {2, 2}, {3, 4}, {2, 5}, {6, 3}, {4, 4}, {5, 2}, {7, 1}, {2, 6}, {1, 8}};
    for (const auto& p : pairs)
        list.push_back({std::to_string(p[0]) + "+" + std::to_string(p[1]) + "=" + std::to_string(p[0] + p[1]),
                        std::to_string(p[0] + p[1])});
    return sums(list);
}

class ClearballTest : public GamesTest {
protected:
    Game_Clearball* start(const Json::Value& questions)
    {
        Game_Clearball* game = play<Game_Clearball>(Game_Clearball::scene(questions, 0));
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null is passed on for the caller's own ASSERT.
        EXPECT_NE(game, nullptr);
        if (game) settle(game);
        return game;
    }
    // Lets the balls come to rest (the simulation runs 1/15 s a frame).
    void settle(Game_Clearball*) { driver.advance(120); }
    // Returns the first child with the tag, or null when there is none. In token mode pieces of
    // different questions share tags, so there this finds only the first of them.
    CCSprite* ball(Game_Clearball* game, int tag) { return dynamic_cast<CCSprite*>(game->getChildByTag(tag)); }
    // Reads the position at the moment of the tap, so it follows a ball that has moved since it
    // was dropped. With a missing ball only this helper returns and the test continues.
    void tapBall(Game_Clearball* game, int tag)
    {
        CCSprite* b = ball(game, tag);
        ASSERT_NE(b, nullptr) << "no ball " << tag;
        driver.tap(b->getPosition());
    }
    static std::string label(CCNode* ball, int tag)
    {
        return ball && ball->getChildByTag(tag) ? EngineDriver::labelText(ball->getChildByTag(tag)) : "<none>";
    }
};

}  // namespace

TEST(ClearballValue, TextsReadAsSumsDifferencesProductsQuotientsOrNumbers)
{
    struct Case {
        const char* text;
        double value;
    };
    // The multiplication and division signs are UTF-8 bytes, and the literals are split after them
    // because a hex escape would swallow the digit that follows. "3-1+2" must be 5, which needs
    // reading from left to right; grouping the other way would give 0. Text without a number
    // counts as 0, and stray operators as in "++3+" are passed over.
    const Case cases[] = {{"3+4", 7},
                          {"3-1+2", 5},
                          {"-5", -5},
                          {"2\xC3\x97"
                           "3",
                           6},
                          {"8\xC3\xB7"
                           "2",
                           4},
                          {"", 0},
                          {"seven", 0},
                          {"12", 12},
                          {"2+5=7", 7},
                          {"++3+", 3},
                          {"1.5+1.5", 3},
                          {"10-4", 6}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Game_Clearball::evaluateExpression(c.text), c.value) << c.text;
    // Division by zero must come back as infinity and not as an error or 0. EXPECT_DOUBLE_EQ suits
    // the finite values above, so this one has its own check.
    EXPECT_TRUE(
        std::isinf(Game_Clearball::evaluateExpression("6\xC3\xB7"
                                                      "0")))
        << "6÷0";
    // Operators, the equals sign, the underscore and the bar all separate pieces and vanish.
    // Neighbouring separators such as "=_" and the bar at the end must not produce empty pieces.
    const std::vector<std::string> pieces = Game_Clearball::tokenPieces("3+5=_8|");
    EXPECT_EQ(pieces, (std::vector<std::string>{"3", "5", "8"}));
}

TEST_F(ClearballTest, UsualModeDropsAnAnswerAndAnExpressionBallPerQuestion)
{
    Game_Clearball* game = start(tenSums());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isTokenMode());
    EXPECT_EQ(game->getDropCount(), 10);
    // Question i drops an answer ball tagged 500 + i and an expression ball tagged 600 + i, with
    // labels tagged 100 + i and 200 + i. For question 3 the content "2+5=7" is cut at the equals
    // sign, so the expression ball reads "2+5".
    CCSprite* seven = ball(game, 503);
    CCSprite* sum = ball(game, 603);
    ASSERT_NE(seven, nullptr);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(label(seven, 103), "7");
    EXPECT_EQ(label(sum, 203), "2+5");
    EXPECT_NE(EngineDriver::textureFile(seven).find("game_clearballs_circle_violet.png"), std::string::npos);
    EXPECT_NE(EngineDriver::textureFile(sum).find("game_clearballs_rectangle_violet.png"), std::string::npos);

    // Both orders match and clear the pair.
    tapBall(game, 603);
    EXPECT_TRUE(game->isSelected(sum));
    // A selected ball is dimmed to opacity 100; deselecting brings it back to 255.
    EXPECT_EQ(sum->getOpacity(), 100);
    tapBall(game, 503);
    // The match has removed both sprites, so from here on the pointers seven and sum must not be
    // used.
    EXPECT_EQ(ball(game, 503), nullptr);
    EXPECT_EQ(ball(game, 603), nullptr);
    EXPECT_TRUE(game->getSelection().empty());
    EXPECT_EQ(EngineDriver::labelText(
                  game->getChildByTag(Game_Clearball::kTagScorePanel)->getChildByTag(Game_Clearball::kTagScoreLabel)),
              "10");
    settle(game);
    // This pair is tapped with the answer first, the opposite order to the pair above.
    tapBall(game, 500);
    tapBall(game, 600);
    EXPECT_EQ(game->getRightCount(), 2);
}

TEST_F(ClearballTest, TheFirstSelectedBallMustEqualTheSumOfTheOthers)
{
    // Answer balls 3, 4 and 7 (tags 500, 501, 502).
    const Json::Value questions = sums({{"1+2=3", "3"}, {"2+2=4", "4"}, {"3+4=7", "7"}});
    {
        // The first game is kept in a block of its own, so its pointer cannot be used after the
        // scene is replaced below.
        Game_Clearball* game = start(questions);
        ASSERT_NE(game, nullptr);
        for (int tag : {500, 501, 502}) tapBall(game, tag);  // 3 = 4 + 7? no
        // Each selected ball adds two strings, its tag and its text, so three balls make six
        // entries. A failed match clears nothing and leaves them all selected.
        EXPECT_EQ(game->getSelection().size(), 6u);
        for (int tag : {500, 501, 502}) EXPECT_TRUE(game->isSelected(ball(game, tag))) << tag;
        EXPECT_EQ(game->getRightCount(), 0);

        // Deselecting the middle one drops its pair wherever it stands.
        tapBall(game, 501);
        // Removing 501 takes out the two entries in the middle and keeps the order of the rest, so
        // 500 is still the first ball, the one the others must add up to.
        EXPECT_EQ(game->getSelection(), (std::vector<std::string>{"500", "3", "502", "7"}));
        EXPECT_FALSE(game->isSelected(ball(game, 501)));
        EXPECT_EQ(ball(game, 501)->getOpacity(), 255);
    }
    driver.run(CCScene::create());
    driver.advance(2);
    Game_Clearball* game = start(questions);
    ASSERT_NE(game, nullptr);
    // The same three balls as before, but now 7 comes first. After the second tap 7 = 3 does not
    // hold and the selection waits; the third tap makes 7 = 3 + 4.
    for (int tag : {502, 500, 501}) tapBall(game, tag);  // 7 = 3 + 4
    for (int tag : {500, 501, 502}) EXPECT_EQ(ball(game, tag), nullptr) << tag;
    // A match counts once, however many balls it clears.
    EXPECT_EQ(game->getRightCount(), 1);
}

TEST_F(ClearballTest, OverlappingBallsToggleTheOneWhoseCentreIsNearer)
{
    Game_Clearball* game = start(tenSums());
    ASSERT_NE(game, nullptr);
    CCSprite* a = ball(game, 500);
    CCSprite* b = ball(game, 601);
    // Put two balls on top of each other, a little apart, and tap nearer b.
    a->setPosition(ccp(600, 300));
    // No frame may run between these moves and the checks, since a sprite follows its physics body
    // and would be put back.
    b->setPosition(ccp(630, 300));
    // (620, 300) is 20 from a and 10 from b, so b wins; (605, 300) is 5 from a and 25 from b, so a
    // wins.
    EXPECT_EQ(game->ballAt(ccp(620, 300)), b);
    EXPECT_EQ(game->ballAt(ccp(605, 300)), a);
    EXPECT_EQ(game->ballAt(ccp(20, 700)), nullptr);
}

TEST_F(ClearballTest, TokenModePreselectsTheAnswerBallWithTheWholeContent)
{
    Json::Value questions = sums({{"3+5", "8"}, {"2+4", "6"}, {"1+1", "2"}});
    // Only the first question has a text, and that is enough to put the whole game into token
    // mode.
    questions[0u]["text"] = "1";
    Game_Clearball* game = start(questions);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isTokenMode());
    CCSprite* answer = ball(game, 1000);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(game->isSelected(answer));
    // The entry for an answer ball holds the question's content and not the 8 on its label. As
    // "3+5" is worth 8, the pieces 3 and 5 complete the match.
    EXPECT_EQ(game->getSelection(), (std::vector<std::string>{"1000", "3+5"}));
    EXPECT_EQ(label(answer, 0), "8");
    // Taps never select an answer ball.
    driver.tap(answer->getPosition());
    // The tap neither adds the answer ball a second time nor takes it out of the selection.
    EXPECT_EQ(game->getSelection().size(), 2u);

    // Pieces of every question share tags 700 + j; the first question's are
    // the first children with them.
    CCSprite* three = ball(game, 700);
    ASSERT_EQ(label(three, 300), "3");
    tapBall(game, 700);
    EXPECT_EQ(game->getRightCount(), 0);
    // The 5 of the first question: find it among the balls tagged 701.
    CCSprite* five = nullptr;
    // ball() would return the first child tagged 701, whichever question it is from, so the label
    // decides here. Only the first question has a 5.
    for (unsigned c = 0; c < game->getChildren()->count(); ++c) {
        CCSprite* s = dynamic_cast<CCSprite*>(game->getChildren()->objectAtIndex(c));
        if (s && s->getTag() == 701 && label(s, 301) == "5") five = s;
    }
    ASSERT_NE(five, nullptr);
    driver.tap(five->getPosition());
    EXPECT_EQ(game->getRightCount(), 1);
    EXPECT_EQ(ball(game, 1000), nullptr);
    // Clearing one answer ball selects the next by itself, so the selection is never left empty
    // between these two questions.
    EXPECT_TRUE(game->isSelected(ball(game, 1001))) << "the next answer ball waits selected";
    EXPECT_EQ(game->getSelection(), (std::vector<std::string>{"1001", "2+4"}));

    // A later question's piece under the finger is tapped even though an
    // earlier question's piece shares its tag.
    settle(game);
    CCSprite* two = nullptr;
    CCSprite* four = nullptr;
    for (unsigned c = 0; c < game->getChildren()->count(); ++c) {
        CCSprite* s = dynamic_cast<CCSprite*>(game->getChildren()->objectAtIndex(c));
        if (!s) continue;
        if (s->getTag() == 700 && label(s, 300) == "2" && !two) two = s;
        if (s->getTag() == 701 && label(s, 301) == "4") four = s;
    }
    ASSERT_NE(two, nullptr);
    ASSERT_NE(four, nullptr);
    driver.tap(two->getPosition());
    driver.tap(four->getPosition());
    EXPECT_EQ(game->getRightCount(), 2);
    EXPECT_TRUE(game->isSelected(ball(game, 1002)));
}

TEST_F(ClearballTest, TwentyBallsSettleInsideTheBox)
{
    // Uses play and not start, so that the full 300 frames below are the only time the balls get.
    Game_Clearball* game = play<Game_Clearball>(Game_Clearball::scene(tenSums(), 0));
    ASSERT_NE(game, nullptr);
    driver.advance(300);  // 20 simulated seconds
    int balls = 0;
    for (b2Body* body = game->getWorld()->GetBodyList(); body; body = body->GetNext()) {
        // The world's list also holds bodies that are not balls, so only the dynamic ones are
        // counted and checked.
        if (body->GetType() != b2_dynamicBody) continue;
        ++balls;
        // Each ball's body carries its sprite as user data, which leads from the physics world
        // back to the node on screen.
        CCNode* sprite = reinterpret_cast<CCNode*>(body->GetUserData().pointer);
        const CCPoint p = sprite->getPosition();
        EXPECT_GT(p.x, game->leftWallX()) << "ball " << sprite->getTag();
        EXPECT_LT(p.x, game->rightWallX()) << "ball " << sprite->getTag();
        EXPECT_GT(p.y, game->floorY()) << "ball " << sprite->getTag();
        EXPECT_LT(p.y, screenHeight) << "ball " << sprite->getTag();
        EXPECT_LT(body->GetLinearVelocity().Length(), 0.5f) << "ball " << sprite->getTag() << " still moving";
        // One physics unit is 32 points on screen: a body at x = 10 has its sprite at 320.
        EXPECT_NEAR(p.x, body->GetPosition().x * 32, 0.01) << "sprite follows its body";
    }
    // Ten questions with an answer ball and an expression ball each.
    EXPECT_EQ(balls, 20);
}

TEST_F(ClearballTest, TenMatchesShowTheResultWithScoreTen)
{
    Game_Clearball* game = start(tenSums());
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 10; ++i) {
        tapBall(game, 500 + i);
        tapBall(game, 600 + i);
        // Stops at the first pair that does not match, since the later counts would all be off as
        // well.
        ASSERT_EQ(game->getRightCount(), i + 1) << "question " << i;
        // After the tenth match the result is expected at once, so there is nothing left to wait
        // for.
        if (i < 9) settle(game);
    }
    EXPECT_TRUE(driver.logContains("10+++++++++"));
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getScore(), 10);
    EXPECT_TRUE(driver.logContains("Game_Gameover: score 10, success"));
}

TEST_F(ClearballTest, FewerQuestionsEndAfterTheirLastMatch)
{
    Game_Clearball* game = start(sums({{"1+1=2", "2"}, {"2+1=3", "3"}}));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getDropCount(), 2);
    tapBall(game, 500);
    tapBall(game, 600);
    settle(game);
    // The second pair is tapped with the expression first, and the last tap must bring up the
    // result without any further frames.
    tapBall(game, 601);
    tapBall(game, 501);
    ASSERT_NE(resultLayer(), nullptr) << "two questions, two matches";
    // The result shows 10 here too, although only two matches were made, so it does not stand for
    // the number of matches.
    EXPECT_EQ(resultLayer()->getScore(), 10);
}

TEST_F(ClearballTest, PiecesSharingATagAreSelectedAndClearedOneByOne)
{
    // Both questions have a piece "3" tagged 700.
    Json::Value questions = sums({{"3+5", "8"}, {"3+4", "7"}});
    questions[0u]["text"] = "1";
    Game_Clearball* game = start(questions);
    ASSERT_NE(game, nullptr);
    // Collected as pointers, because both balls have the same tag and the same label and ball()
    // could reach only the first.
    std::vector<CCSprite*> threes;
    CCSprite* five = nullptr;
    for (unsigned c = 0; c < game->getChildren()->count(); ++c) {
        CCSprite* s = dynamic_cast<CCSprite*>(game->getChildren()->objectAtIndex(c));
        if (s && s->getTag() == 700) threes.push_back(s);
        if (s && s->getTag() == 701 && label(s, 301) == "5") five = s;
    }
    ASSERT_EQ(threes.size(), 2u);
    ASSERT_NE(five, nullptr);
    for (CCSprite* three : threes) driver.tap(three->getPosition());
    EXPECT_TRUE(game->isSelected(threes[0]) && game->isSelected(threes[1]));
    EXPECT_EQ(game->getSelection().size(), 6u) << "8 = 3 + 3 does not hold";
    driver.tap(threes[1]->getPosition());
    // Both threes have the identical entries "700" and "3", so the list alone cannot tell which
    // one is left. The isSelected check after it settles that it is the first.
    EXPECT_EQ(game->getSelection(), (std::vector<std::string>{"1000", "3+5", "700", "3"}))
        << "one 3 left the selection, the other stays";
    EXPECT_TRUE(game->isSelected(threes[0]));
    driver.tap(five->getPosition());
    // 8 = 3 + 5 holds with the one selected 3. The match must remove that sprite and not simply
    // whichever child has the tag 700.
    EXPECT_EQ(game->getRightCount(), 1);
    EXPECT_EQ(threes[1]->getParent(), game) << "the unselected 3 stays";
    int left = 0;
    for (unsigned c = 0; c < game->getChildren()->count(); ++c)
        left += static_cast<CCNode*>(game->getChildren()->objectAtIndex(c))->getTag() == 700;
    // The comparison adds 1 for each child still tagged 700. Exactly one must remain: 0 would mean
    // that both threes were cleared, 2 that the selected one was left behind.
    EXPECT_EQ(left, 1);
}
