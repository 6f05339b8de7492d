// Playing the three option games with scripted touches and the stepped clock.
#include "games_support.h"
#include "app/LanguagePack.h"

using namespace cocos2d;
using games::GamesTest;
using numiko::testing::EngineDriver;

namespace {

// Plays the three option games from question to result: the cat is fed by dragging a fish, the
// woodpecker and the ships are answered by tapping. Each test starts a scene, sends touches
// through the driver, steps the clock and then reads getters, tagged children and icon textures.
// The default questions offer 5, 7 and 9 for "1 + 6 = ?", so option index 1 is right and the
// others are wrong. Many waits end just before or just after a step of the feedback, so changing a
// delay in a game means adjusting the sums here.
class CatTest : public GamesTest {
protected:
    CCPoint mouth() { return ccp(GreedyCat::mouthZone().getMidX(), GreedyCat::mouthZone().getMidY()); }
    // Drags fish `option` to `to` and lets the feedback play out.
    void feed(GreedyCat* cat, int option, const CCPoint& to)
    {
        // Looked up anew on each call, because an eaten fish is removed and the next question
        // brings its own.
        CCNode* fish = cat->getChildByTag(GreedyCat::kTagFishBase + option);
        ASSERT_NE(fish, nullptr) << "no fish " << option << " on question " << cat->getIndex();
        driver.drag(fish->getPosition(), to);
    }
    std::string icon(CCNode* game, int tag) { return EngineDriver::textureFile(game->getChildByTag(tag)); }
};

class WoodpeckerTest : public GamesTest {};
class ShipTest : public GamesTest {
protected:
    void tapShip(PirateShip* game, int option)
    {
        // A ship is found by its option index; one that was sunk or has left is no longer under
        // this tag, and the ASSERT then ends the helper before the tap.
        CCNode* ship = game->getChildByTag(PirateShip::kTagShipBase + option);
        ASSERT_NE(ship, nullptr) << "no ship " << option;
        driver.tap(EngineDriver::worldCenter(ship));
    }
    std::string icon(CCNode* game, int i)
    {
        return EngineDriver::textureFile(game->getChildByTag(PirateShip::kTagIconBase + i));
    }
};

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test has to come first: the sizes are unsigned, so subtracting a longer tail would
    // wrap round to a huge start position and compare() would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST_F(CatTest, QuestionShowsTextFishAndTenIcons)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    ASSERT_NE(cat, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(endsWith(icon(cat, GreedyCat::kTagIconBase + i), "greedycat_icon_unanswered.png")) << i;
    // Ten questions get the icon tags base + 0 to base + 9, so the next tag must be unused.
    EXPECT_EQ(cat->getChildByTag(GreedyCat::kTagIconBase + 10), nullptr);
    CCNode* bubble = cat->getChildByTag(GreedyCat::kTagBubble);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(EngineDriver::labelText(static_cast<CCNode*>(bubble->getChildren()->objectAtIndex(0))), "1 + 6 = ?");
    for (int i = 0; i < 3; ++i) {
        CCNode* fish = cat->getChildByTag(GreedyCat::kTagFishBase + i);
        ASSERT_NE(fish, nullptr) << i;
        // Indexing the literal picks one character per fish: 5, 7 and 9 for i = 0, 1 and 2.
        EXPECT_EQ(EngineDriver::labelText(static_cast<CCNode*>(fish->getChildren()->objectAtIndex(0))),
                  std::string(1, "579"[i]));
    }
}

TEST_F(CatTest, DropOutsideTheMouthPutsTheFishBack)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    CCNode* fish = cat->getChildByTag(GreedyCat::kTagFishBase + 1);
    const CCPoint start = fish->getPosition();
    struct Case {
        CCPoint to;
        const char* where;
    };
    for (const Case& c : {Case{ccp(200, 600), "in the sky"}, Case{ccp(mouth().x, 300), "above the mouth"},
                          Case{ccp(GreedyCat::mouthZone().getMaxX() + 120, 70), "right of the mouth"}}) {
        // Every drag can begin at the same point because the fish must have returned there after
        // the previous case; if it had not, the checks below would already have failed.
        driver.drag(start, c.to);
        EXPECT_EQ(fish->getPosition().x, start.x) << c.where;
        EXPECT_EQ(fish->getPosition().y, start.y) << c.where;
        EXPECT_FALSE(cat->isLocked()) << c.where;
    }
    // Five seconds outlast the feedback of a right or a wrong meal, so a feedback wrongly started
    // by a drop would show up as a changed index.
    driver.advanceSeconds(5.f);
    EXPECT_EQ(cat->getIndex(), 0) << "the question moved on without a meal";
}

TEST_F(CatTest, RightAndWrongFishMarkTheIconsWithTheirTimings)
{
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(10), 0));
    feed(cat, 1, mouth());  // 7: right
    EXPECT_TRUE(cat->isLocked());
    EXPECT_EQ(cat->getChildByTag(GreedyCat::kTagFishBase + 1), nullptr) << "the eaten fish is still there";
    // Further drags are ignored while the cat eats.
    CCNode* other = cat->getChildByTag(GreedyCat::kTagFishBase + 0);
    const CCPoint otherStart = other->getPosition();
    driver.drag(otherStart, mouth());
    EXPECT_EQ(other->getPosition().x, otherStart.x);
    driver.advanceSeconds(1.9f);  // with the ignored drag: 2.0 s since the drop
    EXPECT_TRUE(endsWith(icon(cat, GreedyCat::kTagIconBase), "greedycat_icon_right.png"));
    // This brings the time since the drop to 2.8 s, just short of 1.8 + 0.6 + 0.5 = 2.9 s. The 0.2
    // s that follow carry it over.
    driver.advanceSeconds(0.8f);
    EXPECT_EQ(cat->getIndex(), 0) << "a right answer moves on after 1.8 + 0.6 + 0.5 s";
    driver.advanceSeconds(0.2f);
    EXPECT_EQ(cat->getIndex(), 1);

    feed(cat, 2, mouth());  // 9: wrong
    driver.advanceSeconds(1.9f);
    EXPECT_TRUE(endsWith(icon(cat, GreedyCat::kTagIconBase + 1), "greedycat_icon_wrong.png"));
    // 1.9 + 1.7 = 3.6 s stays just under the 3.7 s of a wrong answer, and another 0.2 s passes it.
    driver.advanceSeconds(1.7f);
    EXPECT_EQ(cat->getIndex(), 1) << "a wrong answer moves on after 1.8 + 0.9 + 1.0 s";
    driver.advanceSeconds(0.2f);
    EXPECT_EQ(cat->getIndex(), 2);
    EXPECT_EQ(cat->getRightCount(), 1);
}

TEST_F(CatTest, EndsAfterTenWithTheRightCount)
{
    // Two questions more than the game plays, to show that it stops at ten by itself and not
    // because the list ran out.
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(games::questions(12), 0));
    for (int q = 0; q < 10; ++q) {
        feed(cat, q % 3 == 0 ? 0 : 1, mouth());  // questions 0, 3, 6, 9 wrong
        // Four seconds cover even the 3.7 s after a wrong fish, so the next question is ready to
        // be fed.
        driver.advanceSeconds(4.f);
    }
    // The index has moved one past the last question played, 9. Four wrong answers out of ten
    // leave the count of 6.
    EXPECT_EQ(cat->getIndex(), 10);
    EXPECT_EQ(cat->getRightCount(), 6);
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr) << "no result layer after ten questions";
    EXPECT_EQ(result->getScore(), 6);
    EXPECT_EQ(cat->getChildByTag(GreedyCat::kTagCat), nullptr) << "an eleventh question was shown";
}

TEST_F(CatTest, FewerQuestionsEndAfterTheLast)
{
    const Json::Value three = games::questions(3);
    GreedyCat* cat = play<GreedyCat>(GreedyCat::scene(three, 0));
    for (int q = 0; q < 3; ++q) {
        feed(cat, 1, mouth());
        driver.advanceSeconds(4.f);
    }
    Game_Gameover* result = resultLayer();
    ASSERT_NE(result, nullptr) << "the game did not end after its third question";
    EXPECT_EQ(result->getScore(), 3);

    // Without questions it ends at once, with a message instead of a result.
    GreedyCat* none = play<GreedyCat>(GreedyCat::scene(Json::Value(Json::arrayValue), 0));
    ASSERT_NE(none, nullptr);
    driver.advanceSeconds(0.5f);
    EXPECT_EQ(resultLayer(), nullptr) << "a game without questions showed a result";
    EXPECT_NE(none->getChildByTag(MiniGame::kTagNoPlayMessage), nullptr);
}

TEST_F(WoodpeckerTest, TapHitTestChoosesOnlyOnALabel)
{
    // Five options are given on purpose: the tree has four holes, and the last option must be
    // dropped without harming the others.
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10, "3", "2|4|6|8|10"), 0));
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->getChildByTag(Woodpecker::kTagOptionBase + 4), nullptr) << "a fifth option has no hole";
    for (int i = 0; i < 4; ++i) {
        CCNode* label = bird->getChildByTag(Woodpecker::kTagOptionBase + i);
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(bird->optionAt(Woodpecker::optionPoint(i)), i) << "the label's own point";
        const CCRect box = label->boundingBox();
        // Three points outside the label's box is already a miss; optionAt() reports that as -1.
        EXPECT_EQ(bird->optionAt(ccp(box.getMaxX() + 3, box.getMidY())), -1) << "beside label " << i;
        EXPECT_EQ(bird->optionAt(ccp(box.getMidX(), box.getMinY() - 3)), -1) << "below label " << i;
    }
    driver.tap(ccp(screenWidth / 2, 200));
    EXPECT_FALSE(bird->isLocked()) << "a tap beside every label chose something";
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(endsWith(EngineDriver::textureFile(bird->getChildByTag(Woodpecker::kTagIconBase + i)),
                             "woodpecker_icon_unanswered.png"))
            << i;
}

TEST_F(WoodpeckerTest, RightPeckKnocksUntilTheNextQuestionAndIgnoresSecondTaps)
{
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    // The bird is locked from the tap onwards, before it reaches the hole, and that is what turns
    // the second tap away.
    driver.tap(Woodpecker::optionPoint(1));  // 7: right
    EXPECT_TRUE(bird->isLocked());
    driver.tap(Woodpecker::optionPoint(2));  // ignored while the bird flies
    driver.advanceSeconds(1.5f);
    EXPECT_TRUE(bird->isKnocking());
    EXPECT_EQ(bird->getChildByTag(Woodpecker::kTagSnake), nullptr) << "a snake came out of the right hole";
    EXPECT_TRUE(endsWith(EngineDriver::textureFile(bird->getChildByTag(Woodpecker::kTagIconBase)),
                         "woodpecker_icon_right.png"));
    // 3.5 s after the first wait began the question is still the same and the knocking goes on; at
    // 4.5 s the next question has come and must have ended it.
    driver.advanceSeconds(2.0f);
    EXPECT_TRUE(bird->isKnocking()) << "the knocking stopped before the next question";
    driver.advanceSeconds(1.0f);
    EXPECT_EQ(bird->getIndex(), 1);
    EXPECT_FALSE(bird->isKnocking());
    EXPECT_EQ(bird->getRightCount(), 1) << "the ignored second tap was judged";
}

TEST_F(WoodpeckerTest, WrongPeckStopsKnockingWhenTheSnakeBites)
{
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    driver.tap(Woodpecker::optionPoint(0));  // 5: wrong
    driver.advanceSeconds(1.5f);
    EXPECT_TRUE(bird->isKnocking());
    ASSERT_NE(bird->getChildByTag(Woodpecker::kTagSnake), nullptr) << "no snake at a wrong hole";
    EXPECT_TRUE(endsWith(EngineDriver::textureFile(bird->getChildByTag(Woodpecker::kTagIconBase)),
                         "woodpecker_icon_wrong.png"));
    // At 3.5 s the bite has silenced the bird but question 0 is still on show, so the knocking
    // ended because of the snake and not through the change of question.
    driver.advanceSeconds(2.0f);
    EXPECT_FALSE(bird->isKnocking()) << "the snake's bite should end the knocking";
    EXPECT_EQ(bird->getIndex(), 0);
    driver.advanceSeconds(1.0f);
    EXPECT_EQ(bird->getIndex(), 1);
    EXPECT_EQ(bird->getChildByTag(Woodpecker::kTagSnake), nullptr) << "the snake stayed";
}

TEST_F(WoodpeckerTest, TenQuestionsEndWithTheRightCount)
{
    Woodpecker* bird = play<Woodpecker>(Woodpecker::scene(games::questions(10), 0));
    ASSERT_NE(bird, nullptr);
    for (int q = 0; q < 10; ++q) {
        // The first seven taps hit the right option and the last three a wrong one, which gives
        // the score of 7.
        driver.tap(Woodpecker::optionPoint(q < 7 ? 1 : 2));
        // Longer than the 4.5 s within which the tests above see the next question, after a right
        // peck as after a wrong one.
        driver.advanceSeconds(4.6f);
    }
    ASSERT_NE(resultLayer(), nullptr);
    EXPECT_EQ(resultLayer()->getScore(), 7);
}

TEST_F(ShipTest, ShipsSailAndUnshotShipsMakeTheQuestionWrongAfterThirtySeconds)
{
    PirateShip* game = play<PirateShip>(PirateShip::scene(games::questions(10), 0));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getShipsCreated(), 3);
    EXPECT_EQ(game->getShipsSailing(), 3);
    EXPECT_NE(game->getChildByTag(PirateShip::kTagCannon), nullptr);
    EXPECT_EQ(EngineDriver::labelText(game->getChildByTag(PirateShip::kTagQuestion)),
              LanguagePack::getStringForKey("shoot") + "1 + 6 = ?");
    // Just short of the 30 s crossing, with all three ships still counted. The 0.6 s below pass
    // it, and the unanswered question is then marked wrong.
    driver.advanceSeconds(29.5f);
    EXPECT_EQ(game->getIndex(), 0);
    EXPECT_EQ(game->getShipsSailing(), 3);
    driver.advanceSeconds(0.6f);
    EXPECT_EQ(game->getIndex(), 1) << "the question did not end when the ships crossed";
    EXPECT_TRUE(endsWith(icon(game, 0), "pirateShip_icon_wrong.png"));
    EXPECT_EQ(game->getShipTime(), 30) << "ship time changed without a shot";
    // The count is back at three because the next question has launched its own ships.
    EXPECT_EQ(game->getShipsSailing(), 3) << "the next question's ships";
}

TEST_F(ShipTest, RightShotSinksOnceAndTapsDuringAShotAreIgnored)
{
    PirateShip* game = play<PirateShip>(PirateShip::scene(games::questions(10), 0));
    driver.advanceSeconds(6.5f);  // all three ships are on the sea
    tapShip(game, 1);             // 7: right
    EXPECT_TRUE(game->isShooting());
    // A shot takes 2 s off the ship time as soon as it is fired, 30 - 2 = 28. The value can
    // therefore tell whether a later tap fired another one.
    EXPECT_EQ(game->getShipTime(), 28);
    tapShip(game, 0);  // during the shot: ignored
    tapShip(game, 1);
    EXPECT_EQ(game->getShipTime(), 28) << "a tap during the shot started another";
    // Long enough for the shot to land and be judged, but not for the other two ships to leave, so
    // the state in between can be seen.
    driver.advanceSeconds(1.9f);
    EXPECT_FALSE(game->isShooting());
    EXPECT_EQ(game->getSunk(), 1);
    EXPECT_TRUE(endsWith(icon(game, 0), "pirateShip_icon_right.png"));
    // The hit ship now goes by another tag, which keeps it on screen while it is no longer a
    // target and no longer counted as sailing.
    EXPECT_NE(game->getChildByTag(PirateShip::kTagSunk), nullptr) << "the sinking ship is gone at once";
    EXPECT_EQ(game->getShipsSailing(), 2) << "the sunk ship still counts as sailing";
    // Tapping the sinking ship does nothing.
    driver.tap(EngineDriver::worldCenter(game->getChildByTag(PirateShip::kTagSunk)));
    EXPECT_FALSE(game->isShooting());
    driver.advanceSeconds(1.1f);
    EXPECT_EQ(game->getIndex(), 1) << "the other ships should have sailed off";
    EXPECT_EQ(game->getSunk(), 1);
    EXPECT_TRUE(endsWith(icon(game, 0), "pirateShip_icon_right.png")) << "the right mark changed";
}

TEST_F(ShipTest, ClearingTheBirdsLeavesTheSinkingShip)
{
    PirateShip* game = play<PirateShip>(PirateShip::scene(games::questions(10), 0));
    driver.advanceSeconds(6.5f);  // three birds are out
    // Several birds may share a tag, and getChildByTag() would return just the first, so every
    // child is compared with each of the 20 bird tags. A match adds 1 to the count.
    auto birds = [&] {
        int n = 0;
        for (int tag = PirateShip::kTagBirdBase; tag < PirateShip::kTagBirdBase + 20; ++tag)
            for (unsigned i = 0; i < game->getChildrenCount(); ++i)
                n += static_cast<CCNode*>(game->getChildren()->objectAtIndex(i))->getTag() == tag;
        return n;
    };
    ASSERT_GE(birds(), 3);
    tapShip(game, 1);  // right
    driver.advanceSeconds(1.9f);
    CCNode* sinking = game->getChildByTag(PirateShip::kTagSunk);
    ASSERT_NE(sinking, nullptr);
    driver.advanceSeconds(1.1f);  // the other ships are gone: the next question clears the sky
    ASSERT_EQ(game->getIndex(), 1);
    EXPECT_EQ(birds(), 0) << "a bird of the last question stayed";
    // Comparing the pointers shows that it is the very same sprite that outlived the change of
    // question, not a new one under the same tag.
    EXPECT_EQ(game->getChildByTag(PirateShip::kTagSunk), sinking) << "the sinking ship went before it sank";
    driver.advanceSeconds(1.f);
    EXPECT_EQ(game->getChildByTag(PirateShip::kTagSunk), nullptr) << "the sunk ship stayed";
}

TEST_F(ShipTest, WrongShotSplashesAndShipTimeFallsToTen)
{
    // The first ship is the wrong answer in the first five questions and the
    // right one in the last five.
    Json::Value questions = games::questions(5, "2");
    // Appending joins both halves in one list, so ship 0 can be tapped throughout: wrong in
    // questions 0 to 4 and right in 5 to 9.
    for (const Json::Value& q : games::questions(5, "1")) questions.append(q);
    PirateShip* game = play<PirateShip>(PirateShip::scene(questions, 0));
    std::vector<int> times;
    for (int q = 0; q < 10; ++q) {
        // Gives the first ship time to come out on the sea before it is tapped.
        driver.advanceSeconds(2.f);
        ASSERT_EQ(game->getIndex(), q);
        tapShip(game, 0);
        // Read straight after the tap, since the time drops when the shot is fired.
        times.push_back(game->getShipTime());
        driver.advanceSeconds(1.9f);
        if (q == 0) {
            EXPECT_TRUE(endsWith(icon(game, 0), "pirateShip_icon_wrong.png"));
            EXPECT_EQ(game->getSunk(), 0);
        }
        driver.advanceSeconds(1.1f);
    }
    // The ship time carries over from question to question and falls by 2 after right and wrong
    // shots alike: 30 - 2 × 10 = 10 after the last.
    EXPECT_EQ(times, (std::vector<int>{28, 26, 24, 22, 20, 18, 16, 14, 12, 10}));
    ASSERT_NE(resultLayer(), nullptr) << "no result after ten questions";
    EXPECT_EQ(resultLayer()->getScore(), 5);
    EXPECT_EQ(game->getSunk(), 5);
}

TEST_F(ShipTest, BackRemovesTheShipsFirst)
{
    // Set before going back, because the section screen that the game returns to needs a chapter
    // to show.
    chapterDocument = screens::chapter("Adding", {2});
    PirateShip* game = play<PirateShip>(PirateShip::scene(games::questions(10), 0));
    driver.advanceSeconds(2.f);
    // Leaving the game would otherwise free the layer that is still examined below; the release at
    // the end gives this reference back.
    game->retain();
    game->onBack(nullptr);
    // No frame has been stepped since onBack(), so the ships must go within the call itself and
    // not with the later change of scene.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game->getChildByTag(PirateShip::kTagShipBase + i), nullptr) << i;
    // Longer than the 30 s crossing, so a crossing still running would have ended by now and moved
    // the index.
    driver.advanceSeconds(31.f);
    EXPECT_EQ(game->getIndex(), 0) << "a ship's crossing ended after leaving";
    EXPECT_NE(driver.findRunning<SectionScene>(), nullptr);
    game->release();
}
