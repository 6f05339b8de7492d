// The main menu against a fresh writable folder: first run, version rules,
// the user list and its avatars, touches, and where the start button leads.
#include "accounts/AccountsCommon.h"
#include "accounts/HelpScene.h"
#include "accounts/Register.h"
#include "accounts_support.h"
#include "app/ForbidTouchLayer.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;
using namespace startscreens;

// Opens the real main menu through the engine driver and compares what it shows with what it
// leaves behind. The menu reads the stored user list and current index while it is built, so a
// test stores them before calling openMenu, then calls handlers or taps node positions and steps
// frames before it looks again. Results are read from child nodes found by tag, from stored keys,
// and from shared globals such as currentUserIndex. The global startHintPending decides whether a
// menu with a current user opens under the hint mask, so a test must clear it or dismiss the hint
// when the mask would be in the way.
class MainMenu : public StartTest {};

TEST_F(MainMenu, FirstRunWritesThePlaceholderAndOpensRegistration)
{
    Main* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The second argument is the fallback for an absent key. The fallbacks in this test differ
    // from the expected values (0 against 120, 0 against -1, false against true), so a key that
    // was never written cannot pass.
    EXPECT_EQ(Utils::base_int_decode("app_version", 0), 120);
    Json::Value expected(Json::arrayValue);
    expected.append(accounts::placeholderUserEntry());
    EXPECT_EQ(Utils::readUserList(), expected);
    EXPECT_EQ(Utils::base_int_decode("current_user", 0), -1);
    EXPECT_TRUE(Utils::base_bool_decode("first_login", false));
    EXPECT_TRUE(Utils::base_bool_decode("IS_FILE_EXISTED", false));
    EXPECT_EQ(Utils::base_int_decode("syllabus", 0), 1);
    EXPECT_EQ(currentUserIndex, -1);
    EXPECT_EQ(currentSyllabusId, "1");
    EXPECT_NE(childOfType<Register>(menu), nullptr) << "registration did not open by itself";
    for (int tag = Main::kTagAvatarBase; tag <= Main::kTagAvatarBase + 2; ++tag)
        EXPECT_EQ(menu->getChildByTag(tag), nullptr) << "avatar " << tag;
    // Login and parents make two; the start button would be the third, as the tests with a current
    // user expect.
    EXPECT_EQ(menu->getChildByTag(Main::kTagButtonMenu)->getChildrenCount(), 2u) << "a start button appeared";
    EXPECT_EQ(menu->getChildByTag(Main::kTagMask), nullptr) << "start hint shown on the first run";
    // The registration panel covers the whole menu until another scene
    // replaces it: the menu's background and book cover are never decoded.
    driver.advance(5);
    // An empty file name stands for a sprite without a texture. The frames stepped before give a
    // delayed load time to show itself.
    EXPECT_EQ(EngineDriver::textureFile(menu->getBackground()), "");
    EXPECT_EQ(EngineDriver::textureFile(menu->getCover()), "");
}

TEST_F(MainMenu, VersionRules)
{
    struct Case {
        const char* name;
        int stored;  // 0: absent
        bool blocked;
        int after;
    };
    // Both 5 and 130 end as 120, so an accepted version is overwritten from either side. The
    // blocked -3 must stay as it was, which shows that the refusal comes before the write.
    const Case cases[] = {{"absent", 0, false, 120},
                          {"same", 120, false, 120},
                          {"newer", 130, false, 120},
                          {"older but compatible", 5, false, 120},
                          {"below the oldest", -3, true, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            Utils::base_int_encode("app_version", c.stored);
        else
            CCUserDefault::sharedUserDefault()->setStringForKey("app_version", "");
        Main* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Utils::base_int_decode("app_version", 0), c.after);
        CCNode* mask = menu->getChildByTag(Main::kTagMask);
        // On a blocked row the mask has to exist and be a ForbidMaskLayer. On the other rows the
        // left side is false whatever mask there is, so a start hint under the same tag does not
        // matter.
        EXPECT_EQ(mask != nullptr && dynamic_cast<ForbidMaskLayer*>(mask) != nullptr && c.blocked, c.blocked);
        if (c.blocked) {
            EXPECT_TRUE(showsMessage(driver, "software_version_erro"));
            // A first-run menu opens registration by itself, so finding no panel tells that
            // building stopped at the version check.
            EXPECT_EQ(childOfType<Register>(menu), nullptr) << "users were loaded behind the block";
            driver.tap(screenCenter);
            driver.advance(2);
            EXPECT_NE(menu->getChildByTag(Main::kTagMask), nullptr) << "a tap removed the block";
        }
    }
}

TEST_F(MainMenu, FourUsersShowTheCurrentOneBetweenItsCyclicNeighbours)
{
    Json::Value list(Json::arrayValue);
    // User i gets account id 10 + i, which keeps list index and account id apart: index 1 must
    // give currentUserId "11". Only user 2 has a nick name.
    for (int i = 1; i <= 4; ++i) list.append(userEntry(i, 10 + i, "kid" + std::to_string(i), i, i == 2 ? "Bee" : ""));
    storeUsers(list, 1);
    Main* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // With user 1 current, the left slot wraps round to user 4 and the right one holds user 2;
    // user 3 is not shown.
    const int expectedUser[3] = {4, 1, 2};
    for (int slot = 0; slot < 3; ++slot) {
        CCNode* avatar = menu->getChildByTag(Main::kTagAvatarBase + slot);
        ASSERT_NE(avatar, nullptr) << "slot " << slot;
        // The user data holds the list index itself, not an address, hence the cast back to an
        // integer.
        EXPECT_EQ(reinterpret_cast<intptr_t>(avatar->getUserData()), expectedUser[slot]) << "slot " << slot;
        EXPECT_FLOAT_EQ(avatar->getScale(), slot == 1 ? 1.f : 0.75f) << "slot " << slot;
    }
    EXPECT_EQ(std::string(menu->getNameLabel()->getString()), "kid1");
    EXPECT_EQ(currentUserId, "11");
    EXPECT_EQ(sessionKey, "k-kid1");
    EXPECT_EQ(Utils::base_int_decode("current_user", 0), 1);
    EXPECT_EQ(menu->getChildByTag(Main::kTagButtonMenu)->getChildrenCount(), 3u) << "no start button";
    // The start hint of the first menu of the run; go on removes it.
    ASSERT_NE(menu->getChildByTag(Main::kTagMask), nullptr);
    // Dismissed before the taps below, which are meant for the avatars under the mask.
    menu->onStartHintGoOn(nullptr);
    EXPECT_EQ(menu->getChildByTag(Main::kTagMask), nullptr);

    // A tap on the right neighbour selects user 2 (nick name shown).
    driver.tap(menu->getChildByTag(Main::kTagAvatarBase + 2)->getPosition());
    driver.advance(1);
    EXPECT_EQ(currentUserIndex, 2);
    EXPECT_EQ(Utils::base_int_decode("default_user_index", 0), 2);
    // The nick name takes precedence over the name when there is one: user 1 showed "kid1", user 2
    // shows "Bee" and not "kid2".
    EXPECT_EQ(std::string(menu->getNameLabel()->getString()), "Bee");
    // The row turns so that the selected user sits in the middle slot, which is looked up by tag
    // again after the change.
    EXPECT_EQ(reinterpret_cast<intptr_t>(menu->getChildByTag(Main::kTagAvatarBase + 1)->getUserData()), 2);

    // A drag that starts on an avatar selects nobody, nor does a tap beside them.
    const CCPoint left = menu->getChildByTag(Main::kTagAvatarBase + 0)->getPosition();
    // After the selection the left slot holds user 1, so a drag taken for a tap would change the
    // index from 2 to 1.
    driver.drag(left, ccpAdd(left, ccp(0, 120)));
    driver.advance(1);
    driver.tap(ccp(100, 700));
    driver.advance(1);
    EXPECT_EQ(currentUserIndex, 2);
}

TEST_F(MainMenu, TwoUsersSwapTheSelectedPicture)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 21, "ann", 3));
    list.append(userEntry(2, 22, "bo", 5));
    storeUsers(list, 2);
    Main* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->onStartHintGoOn(nullptr);
    // Two users keep fixed places, user 1 in slot 0 and user 2 in slot 1. Selection changes the
    // picture and not the order.
    CCNode* first = menu->getChildByTag(Main::kTagAvatarBase + 0);
    CCNode* second = menu->getChildByTag(Main::kTagAvatarBase + 1);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->getPositionX(), 0.4f * screenWidth);
    // The number in the file name is the entry's image id: user 2 has 5 and is current, user 1 has
    // 3 and gets the plain picture.
    EXPECT_NE(EngineDriver::textureFile(second).find("main_image5_select.png"), std::string::npos)
        << EngineDriver::textureFile(second);
    EXPECT_NE(EngineDriver::textureFile(first).find("registe_image3.png"), std::string::npos);
    driver.tap(first->getPosition());
    driver.advance(1);
    EXPECT_EQ(currentUserIndex, 1);
    EXPECT_NE(EngineDriver::textureFile(menu->getChildByTag(Main::kTagAvatarBase + 0)).find("main_image3_select.png"),
              std::string::npos);
    EXPECT_NE(EngineDriver::textureFile(menu->getChildByTag(Main::kTagAvatarBase + 1)).find("registe_image5.png"),
              std::string::npos);
}

TEST_F(MainMenu, StoredIndexOutsideTheListMeansNoCurrentUser)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 31, "cy", 1));
    // Indexes count from 1, so with one entry only 1 is valid. The values cover zero, a negative
    // one, the first past the end and one far beyond it.
    for (int stored : {0, -1, 2, 9}) {
        SCOPED_TRACE(stored);
        storeUsers(list, stored);
        Main* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "the menu failed to build";
        for (int tag = Main::kTagAvatarBase; tag <= Main::kTagAvatarBase + 2; ++tag)
            EXPECT_EQ(menu->getChildByTag(tag), nullptr);
        EXPECT_EQ(menu->getChildByTag(Main::kTagButtonMenu)->getChildrenCount(), 2u);
        EXPECT_EQ(std::string(menu->getNameLabel()->getString()), "");
    }
}

TEST_F(MainMenu, StartRouting)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 1, "mia", 2));
    storeUsers(list, 1);
    startHintPending = false;

    // No book chosen yet: the syllabus choice.
    Main* menu = openMenu();
    menu->onStartButton(nullptr);
    EXPECT_NE(waitFor<SyllabusSelection>(), nullptr);

    // Book chosen and its file present: the chapter list.
    Utils::base_bool_encode("is_book_selected_1", true);
    // Syllabus 1 and book 101 must agree with the path syllabus_1/book_101.json written below,
    // because the start button goes to the chapters only when that file is present.
    Utils::base_int_encode("syllabus", 1);
    Utils::base_int_encode("book", 101);
    Utils::saveToWritablePath("{\"book_name\":\"x\",\"chapters\":[]}", "syllabus_1/book_101.json");
    // A marker for the two outcomes: it must survive the route to the chapters and be emptied once
    // the book file is gone.
    Utils::base_string_encode("ExerciseImgNames", "{\"a.png\":\"000000\"}");
    menu = openMenu();
    menu->onStartButton(nullptr);
    EXPECT_NE(waitFor<ChapterScene>(), nullptr);
    EXPECT_NE(Utils::base_string_decode("ExerciseImgNames"), "");

    // The file deleted: the fetched-image list is forgotten and the choice opens.
    std::filesystem::remove(driver.dataDir() + "syllabus_1/book_101.json");
    menu = openMenu();
    menu->onStartButton(nullptr);
    EXPECT_NE(waitFor<SyllabusSelection>(), nullptr);
    // The replaced menu can outlive the scene change for a while, and a write made as it leaves
    // would come late. Checking at once could miss it.
    driver.advanceSeconds(1);  // the old menu is gone
    EXPECT_EQ(Utils::base_string_decode("ExerciseImgNames"), "") << "the menu wrote the list back on leaving";
}

TEST_F(MainMenu, ParentsButtonOpensTheHelpPages)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 1, "mia", 2));
    storeUsers(list, 1);
    Main* menu = openMenu();
    menu->onParentsButton(nullptr);
    EXPECT_NE(waitFor<HelpScene>(), nullptr);
}

TEST_F(MainMenu, TheStartHintGoesAwayWithItsButton)
{
    Json::Value list(Json::arrayValue);
    list.append(userEntry(1, 1, "mia", 2));
    storeUsers(list, 1);
    Main* menu = openMenu();
    ASSERT_NE(menu->getChildByTag(Main::kTagMask), nullptr) << "no start hint";
    // The hint's picture covers the whole window: the background's picture
    // (as large) is not held under it, only once the hint goes. The cover
    // placed the start button at its right-hand side.
    driver.advance(3);
    EXPECT_EQ(menu->getBackground()->getTexture(), nullptr) << "a full-screen picture held under the hint";
    // The cache is asked as well as the sprite, since a picture can be decoded and held without
    // being set on a node.
    EXPECT_FALSE(CCTextureCache::sharedTextureCache()->hasTexture("main_book_bg.png"));
    EXPECT_NE(EngineDriver::textureFile(menu->getCover()).find("main_book_cover.png"), std::string::npos);
    CCNode* buttons = menu->getChildByTag(Main::kTagButtonMenu);
    ASSERT_EQ(buttons->getChildrenCount(), 3u);
    CCNode* start = nullptr;  // the one button low on the screen; login and parents sit at the top
    for (CCNode* button : childrenOf(buttons))
        if (button->getPositionY() < 0.5f * screenHeight) start = button;
    ASSERT_NE(start, nullptr);
    // On a screen 1366 wide this is 683 + 360 = 1043, less 0.6 of the button's width; a button 100
    // wide would stand at 983.
    EXPECT_NEAR(start->getPositionX(), screenWidth / 2 + 720 / 2 - 0.6f * start->getContentSize().width, 0.01f);
    // A tap beside the button keeps the hint; the button removes it.
    driver.tap(ccp(683, 384));
    driver.advance(2);
    ASSERT_NE(menu->getChildByTag(Main::kTagMask), nullptr);
    driver.tap(ccp(0.9f * screenWidth + sideMarginX, 75));
    driver.advance(2);
    EXPECT_EQ(menu->getChildByTag(Main::kTagMask), nullptr) << "the go-on button did not close the hint";
    // The cleared flag is what keeps the hint from the second menu opened below.
    EXPECT_FALSE(startHintPending);
    driver.advance(2);
    EXPECT_FALSE(CCTextureCache::sharedTextureCache()->hasTexture("helpscene_info_5.png"))
        << "the hint's full-screen picture is kept after the hint went";
    EXPECT_NE(EngineDriver::textureFile(menu->getBackground()).find("main_book_bg.png"), std::string::npos)
        << "the menu's background once the hint went";
    // The hint comes once per run; without it the background is there from
    // the menu's first frame.
    driver.run(Main::scene());
    // Taken from the running scene with no further advance, so a background that loads only on a
    // later tick would fail here.
    menu = runningLayer<Main>(driver);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildByTag(Main::kTagMask), nullptr);
    EXPECT_NE(EngineDriver::textureFile(menu->getBackground()).find("main_book_bg.png"), std::string::npos);
    const CCSize size = menu->getBackground()->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 1366);
    EXPECT_FLOAT_EQ(size.height, 768);
}
