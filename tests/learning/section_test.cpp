// The section list: rows from the chapter and the stored stars, launching
// (index decoding, dispatch), scrolling limits, fling and settle, the
// restored position and the way back.
#include <cstdlib>
#include <map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "classroom/ClassModeService.h"
#include "classroom/link/ClassModeSession.h"
#include "games/PirateShip.h"
#include "screens_support.h"

#include "learning/PracticeTargets.h"
#include "learning/Tem_Dynamic.h"
#include "../support/PortLease.h"

using namespace cocos2d;
using screens::EngineDriver;

namespace {

// Opens the section list on small made-up chapters and drives it with touches, direct calls and
// stepped time. What the list did is read back from node tags, texture names and label texts, from
// the globals for the running practice, and from the stored section_pos. Stars, edition, device
// type and stored position are set before open(), since the screen is built there. Practice and
// section numbers in the globals count from 1, while rows and item indexes count from 0.
class SectionTest : public screens::ScreenFixture {
protected:
    // Sets the global chapter as well as handing the scene a copy, so later edits to the caller's
    // chapter do not reach an open list. A second call replaces the running scene; go on with the
    // pointer it returns.
    SectionScene* open(const Json::Value& chapter)
    {
        chapterDocument = chapter;
        driver.run(SectionScene::scene(Json::Value(chapterDocument)));
        return screens::runningLayer<SectionScene>(driver);
    }

    // Counts the full stars of a row by their picture. Returns -1 when the row is absent or holds
    // no star pictures, which keeps "nothing drawn" apart from 0, a row of empty stars.
    int starsShown(SectionScene* list, int row)
    {
        CCNode* starRow = list->getChildByTag(SectionScene::kTagStarRowBase + row);
        // A cocos2d-x 2 node has a null child array until its first child is added.
        if (!starRow || !starRow->getChildren()) return -1;
        int full = 0;
        for (unsigned i = 0; i < starRow->getChildren()->count(); ++i) {
            CCNode* star = static_cast<CCNode*>(starRow->getChildren()->objectAtIndex(i));
            if (EngineDriver::textureFile(star).find("section_small_star.png") != std::string::npos) ++full;
        }
        return full;
    }

    // Counts icon tags upwards from the base and stops at the first gap, so it relies on rows
    // being tagged without holes across sections.
    int rowCount(SectionScene* list)
    {
        int n = 0;
        while (list->getChildByTag(SectionScene::kTagIconBase + n)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SectionTest, RowsAndStarsComeFromTheChapterAndTheDatabase)
{
    currentChapter = 2;
    storeStars(2, 1, 2, 3);
    storeStars(2, 2, 1, 5);
    storeStars(1, 1, 1, 4);  // another chapter: not this list's
    Json::Value chapter = screens::chapter("Shapes", {3, 2}, 3);
    chapter["sections"][1]["practices"][1]["practice_name"] = "";  // ends its section
    SectionScene* list = open(chapter);
    ASSERT_NE(list, nullptr);
    // Three rows from the first section and one from the second, whose last practice has no name.
    // Row 3 is therefore section 2, practice 1, the one stored with 5 stars.
    EXPECT_EQ(rowCount(list), 4);
    // The 4 stars stored for chapter 1 have the same section and practice as this row and would
    // show here if the chapter were ignored.
    EXPECT_EQ(starsShown(list, 0), 0);
    EXPECT_EQ(starsShown(list, 1), 3);
    EXPECT_EQ(starsShown(list, 2), 0);
    EXPECT_EQ(starsShown(list, 3), 5);
    EXPECT_EQ(list->getThemeId(), 3);
    // The bars and start buttons use the chapter's theme, like the frame.
    EXPECT_NE(EngineDriver::textureFile(list->getChildByTag(SectionScene::kTagStartButtonBase))
                  .find("section_start_bt_3.png"),
              std::string::npos);
    // Searches the whole scene, because the frame and the title need not be children of the
    // scrolling list.
    EXPECT_TRUE(EngineDriver::findIf(driver.scene(), [](CCNode* n) {
        return EngineDriver::textureFile(n).find("section_theme_3.png") != std::string::npos;
    }));
    EXPECT_TRUE(EngineDriver::findIf(driver.scene(), [](CCNode* n) { return EngineDriver::labelText(n) == "Shapes"; }))
        << "the title bar does not name the chapter";
    // Medal board: coins and the three medal digits.
    for (const char* text : {"40", "0", "3"})
        EXPECT_TRUE(EngineDriver::findIf(driver.scene(), [&](CCNode* n) { return EngineDriver::labelText(n) == text; }))
            << text;
}

TEST_F(SectionTest, MedalBoardShowsCoinsAndEveryMedalDigit)
{
    SectionScene* list = open(screens::chapter("Shapes", {1}, 1));
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* coins;
        const char* bronze;
        std::vector<std::string> expected;  // texts at x 125, 265, 371, 480
    };
    // An empty balance shows as 0. A bronze count of 257 splits into 2, 5 and 7; 1234 gives 1234 /
    // 100 = 12, then 3 and 4.
    const std::vector<Case> cases = {
        {"40", "3", {"40", "0", "0", "3"}},
        {"", "257", {"0", "2", "5", "7"}},
        // The hundreds place takes every remaining digit, so no medals are lost.
        {"7", "1234", {"7", "12", "3", "4"}},
    };
    for (const Case& c : cases) {
        coinBalance = c.coins;
        bronzeCount = c.bronze;
        // The board takes its texts from the globals when it is made, so each case sets them first
        // and builds a new board.
        CCNode* board = list->createMedalBoard();
        ASSERT_NE(board->getChildren(), nullptr);
        // Labels are told apart by their x position alone. Asking for an x that has no label
        // yields an empty text, so a moved label fails the comparison below.
        std::map<int, std::string> byX;
        for (unsigned i = 0; i < board->getChildren()->count(); ++i) {
            CCNode* label = static_cast<CCNode*>(board->getChildren()->objectAtIndex(i));
            byX[int(label->getPositionX())] = EngineDriver::labelText(label);
        }
        const std::vector<std::string> shown = {byX[125], byX[265], byX[371], byX[480]};
        EXPECT_EQ(shown, c.expected) << "coins \"" << c.coins << "\", bronze " << c.bronze;
    }
}

TEST_F(SectionTest, TeacherEditionShowsNoStars)
{
    isTeacherEdition = true;
    storeStars(1, 1, 1, 3);
    SectionScene* list = open(screens::chapter("Shapes", {2}));
    // The row's star node must still exist; it only stays empty, although 3 stars are stored for
    // this practice.
    EXPECT_EQ(list->getChildByTag(SectionScene::kTagStarRowBase)->getChildrenCount(), 0u);
}

TEST_F(SectionTest, UnknownThemeAndMissingChapterFallBack)
{
    SectionScene* list = open(screens::chapter("Odd", {1}, 0));
    EXPECT_EQ(list->getThemeId(), 1);
    list = open(screens::chapter("Odd", {1}, 42));
    EXPECT_EQ(list->getThemeId(), 1) << "a theme without pictures";
    // A null chapter gives an empty list that cannot scroll, not a missing layer.
    list = open(Json::Value());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowCount(list), 0);
    EXPECT_EQ(list->scrollLimit(), 0.f);
}

TEST_F(SectionTest, LaunchDecodesSectionAndPracticeEvenPastTen)
{
    // Eleven practices in the first section make index 10 occur, which must not be taken for a
    // practice of the second section.
    SectionScene* list = open(screens::chapter("Long", {11, 3}));
    ASSERT_EQ(rowCount(list), 14);
    struct Case {
        int section, practice;
        const char* name;
    };
    // Cases hold indexes from 0: {1, 2} must set section 2 and practice 3, named "Practice 2.3".
    for (const Case& c : {Case{1, 2, "Practice 2.3"}, Case{0, 10, "Practice 1.11"}, Case{0, 0, "Practice 1.1"}}) {
        list->launchPractice(SectionScene::itemIndex(c.section, c.practice));
        EXPECT_EQ(currentSection, c.section + 1) << c.name;
        EXPECT_EQ(currentPractice, c.practice + 1) << c.name;
        EXPECT_EQ(practiceDocument["practice_name"].asString(), c.name);
    }
    // The 11th row carries the index of (section 1, practice 11).
    CCNode* eleventh = list->getChildByTag(SectionScene::kTagIconBase + 10);
    // The icon's user data holds the index itself, cast to a pointer, and not an address, so it
    // must not be followed or freed.
    EXPECT_EQ(reinterpret_cast<intptr_t>(eleventh->getUserData()), SectionScene::itemIndex(0, 10));
}

TEST_F(SectionTest, DispatchTableForTemplatesAndGames)
{
    for (int id = 1; id <= 8; ++id) EXPECT_TRUE(PracticeTargets::isKnownTemplate(id)) << id;
    // The neighbours of the range 1 to 8, and a negative id.
    for (int id : {0, 9, -1}) EXPECT_FALSE(PracticeTargets::isKnownTemplate(id)) << id;
    for (int id = 1; id <= 16; ++id) EXPECT_EQ(PracticeTargets::isKnownGame(id), id != 3) << id;
    EXPECT_FALSE(PracticeTargets::isKnownGame(17));

    Json::Value chapter = screens::chapter("Games", {5});
    Json::Value& practices = chapter["sections"][0]["practices"];
    // Ids are stored as text in the document, as the practice() builder does.
    practices[4]["game_id"] = "5";
    practices[4]["template_id"] = "1";  // a game wins over its template
    // Keeps the builder's template 1, so this case also shows that an unknown game does not fall
    // back to a valid template.
    practices[1]["game_id"] = "3";
    practices[2]["template_id"] = "9";
    SectionScene* list = open(chapter);
    struct Case {
        int practice;
        const char* log;
    };
    for (const Case& c : {Case{1, "unknown game id 3"}, Case{2, "unknown template id 9"}}) {
        driver.clearLog();
        list->launchPractice(SectionScene::itemIndex(0, c.practice));
        EXPECT_TRUE(driver.logContains(c.log)) << c.log;
        // Nothing opened, but the practice is the running one.
        EXPECT_EQ(currentPractice, c.practice + 1) << c.log;
        EXPECT_EQ(practiceDocument, practices[c.practice]) << c.log;
        // Two frames give a scene change time to appear, had one been asked for.
        driver.advance(2);
        EXPECT_EQ(screens::runningLayer<SectionScene>(driver), list) << c.log;
    }

    // A built game opens in place of the list.
    list->launchPractice(SectionScene::itemIndex(0, 4));
    // Long enough for the change of scene to finish, so that the new page is the running one.
    driver.advanceSeconds(0.7f);
    EXPECT_NE(screens::runningLayer<PirateShip>(driver), nullptr) << "game 5 did not open the pirate ship";
    EXPECT_EQ(currentPractice, 5);

    // Template 8 opens the dynamic page.
    practices[3]["template_id"] = "8";
    list = open(chapter);
    list->launchPractice(SectionScene::itemIndex(0, 3));
    driver.advanceSeconds(0.7f);
    EXPECT_NE(driver.findRunning<Tem_Dynamic>(), nullptr) << "template 8 did not open the dynamic page";
}

TEST_F(SectionTest, TapLaunchesAndStoresTheScrollPosition)
{
    // Written before the list opens, because the position is restored while the screen is being
    // set up.
    Utils::base_int_encode("section_pos", 120);
    SectionScene* list = open(screens::chapter("Long", {11}));
    EXPECT_EQ(list->getPositionY(), 120.f) << "the stored position was not restored";
    // Row 2 counted from 0, hence practice 3 below.
    CCNode* start = list->getChildByTag(SectionScene::kTagStartButtonBase + 2);
    const CCPoint at = EngineDriver::worldCenter(start);
    driver.touchDown(at);
    driver.advance(1);
    EXPECT_FLOAT_EQ(start->getScale(), 1.1f) << "no press feedback";
    driver.touchMove(ccp(at.x, at.y + 1));  // less than 2 units: still a tap
    driver.touchUp(ccp(at.x, at.y + 1));
    driver.advance(1);
    EXPECT_EQ(currentPractice, 3);
    // Still 120: the one-unit move of the finger must not have shifted the list.
    EXPECT_EQ(Utils::base_int_decode("section_pos", 0), 120);
}

TEST_F(SectionTest, DragDoesNotLaunchAndTheHeaderBandIsIgnored)
{
    SectionScene* list = open(screens::chapter("Long", {11}));
    // Practices are numbered from 1, so 0 survives only if nothing was launched.
    currentPractice = 0;
    CCNode* icon = list->getChildByTag(SectionScene::kTagIconBase + 1);
    const CCPoint at = EngineDriver::worldCenter(icon);
    driver.drag(at, ccp(at.x, at.y + 40), 4);
    EXPECT_EQ(currentPractice, 0) << "a drag launched the practice";
    EXPECT_FLOAT_EQ(icon->getScale(), 1.f);
    // Lets the glide after the drag end, so that the position read next is at rest.
    driver.advanceSeconds(1.f);

    const float y = list->getPositionY();
    // 90 % of the height lies inside the header band, which takes up the top 15 %.
    const float top = screenHeight * 0.9f;
    driver.drag(ccp(400, top), ccp(400, top + 30), 3);
    driver.advanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(list->getPositionY(), y) << "a drag in the header band scrolled";
    // A tap there does not launch the row the earlier drag left selected.
    driver.tap(ccp(400, top));
    EXPECT_EQ(currentPractice, 0) << "a header tap launched a practice";
}

TEST_F(SectionTest, WindowsAdvertAlternatesUnderTheList)
{
    open(screens::chapter("Shapes", {1}));
    CCNode* advert = driver.find(std::to_string(SectionScene::kTagAdvert));
    ASSERT_NE(advert, nullptr);
    const std::string first = EngineDriver::textureFile(advert);
    // Just past the 2 s change, and short of a second one that would bring the first picture back.
    driver.advanceSeconds(2.1f);
    EXPECT_NE(EngineDriver::textureFile(advert), first) << "the advert does not change after 2 s";
    // The advert is chosen when the screen is built, so the device type changes before the list is
    // opened again.
    deviceType = "other";
    open(screens::chapter("Shapes", {1}));
    EXPECT_EQ(driver.find(std::to_string(SectionScene::kTagAdvert)), nullptr);
}

TEST_F(SectionTest, ScrollSettlesInsideTheLimitsAndFlingGlides)
{
    SectionScene* list = open(screens::chapter("Long", {11, 3}));
    const float limit = list->scrollLimit();
    ASSERT_GT(limit, 1000.f) << "the list should be longer than the window";
    // The limit is the distance that lifts the lowest point of the list to the bottom of the
    // window: a bottom at -1500 gives a limit of 1500.
    ASSERT_FLOAT_EQ(limit, -list->getListBottomY());

    // Dragged below 0: back to 0 in 0.3 s.
    driver.drag(ccp(300, 400), ccp(300, 300), 50);
    EXPECT_LT(list->getPositionY(), 0.f);
    driver.advanceSeconds(0.32f);
    EXPECT_NEAR(list->getPositionY(), 0.f, 0.01f);

    // Released above the limit: back to the limit.
    list->setPositionY(limit + 100);
    // Moves up another 30 units, so the release happens at about limit + 130.
    driver.drag(ccp(300, 300), ccp(300, 330), 3);
    driver.advanceSeconds(0.32f);
    EXPECT_NEAR(list->getPositionY(), limit, 0.01f);

    // A fling: the last step (20) glides ten times as far in 0.5 s.
    list->setPositionY(200);
    // Five steps of 20 carry the list from 200 to 300; the glide adds 10 x 20 = 200 and ends at
    // 500. The limit above 1000 asserted earlier keeps that clear of the end.
    driver.drag(ccp(300, 200), ccp(300, 300), 5);
    EXPECT_NEAR(list->getPositionY(), 300.f, 0.01f);
    // Half of the 0.5 s glide, so the list must be strictly between start and goal.
    driver.advanceSeconds(0.25f);
    EXPECT_GT(list->getPositionY(), 300.f);
    EXPECT_LT(list->getPositionY(), 500.f);
    driver.advanceSeconds(0.3f);
    EXPECT_NEAR(list->getPositionY(), 500.f, 0.01f);

    // A fling past the end settles back at the limit.
    list->setPositionY(limit - 50);
    // The drag alone ends at limit + 50, already outside, and one second leaves time to glide and
    // to return.
    driver.drag(ccp(300, 200), ccp(300, 300), 5);
    driver.advanceSeconds(1.f);
    EXPECT_NEAR(list->getPositionY(), limit, 0.01f);
}

TEST_F(SectionTest, ShortListAlwaysSettlesAtTheTop)
{
    SectionScene* list = open(screens::chapter("Short", {1}));
    // Both ends of the scroll range are then 0, so any offset has to come back to 0.
    EXPECT_EQ(list->scrollLimit(), 0.f);
    driver.drag(ccp(300, 200), ccp(300, 300), 5);
    driver.advanceSeconds(1.f);
    EXPECT_NEAR(list->getPositionY(), 0.f, 0.01f);
}

TEST_F(SectionTest, BackResetsThePositionAndOpensTheChapterList)
{
    // The chapter list opened by the back button needs a book to show, so the file is written
    // first.
    writeBook(screens::book(2));
    Utils::base_int_encode("section_pos", 300);
    open(screens::chapter("Shapes", {2}));
    CCNode* back = EngineDriver::findIf(
        driver.scene(), [](CCNode* n) { return EngineDriver::textureFile(n).find("back.png") != std::string::npos; });
    ASSERT_TRUE(driver.tap(back));
    driver.advanceSeconds(0.5f);
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(Utils::base_int_decode("section_pos", -1), 0);
    ChapterScene* chapters = screens::runningLayer<ChapterScene>(driver);
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(chapters->getCurrentPage(), 1);
}

TEST_F(SectionTest, TeacherInClassGetsThePopupFirst)
{
    isTeacherEdition = true;
    isInClass = true;
    // Practices that open no page, so that the list stays after "run here".
    Json::Value chapter = screens::chapter("Class", {2});
    // Template 9 has no row in the dispatch table, so running such a practice sets the globals and
    // leaves the list on screen.
    for (Json::Value& p : chapter["sections"][0]["practices"]) p["template_id"] = "9";
    SectionScene* list = open(chapter);
    currentPractice = 0;
    ASSERT_TRUE(driver.tap(list->getChildByTag(SectionScene::kTagIconBase + 1)));
    // Found by its tag. In the paths below the last number picks a button: 0 closes, 1 runs the
    // practice here, 2 starts it for the class.
    CCNode* popup = driver.find("5321");
    ASSERT_NE(popup, nullptr) << "no class pop-up";
    // The tap alone launches nothing; that waits for the choice in the pop-up.
    EXPECT_EQ(currentPractice, 0);
    // Close, then open again and run the practice here.
    ASSERT_TRUE(driver.tap(driver.find("5321/*/0")));
    EXPECT_EQ(driver.find("5321"), nullptr);
    ASSERT_TRUE(driver.tap(list->getChildByTag(SectionScene::kTagIconBase + 1)));
    ASSERT_TRUE(driver.tap(driver.find("5321/*/1")));
    EXPECT_EQ(driver.find("5321"), nullptr);
    EXPECT_EQ(currentPractice, 2);
    // Start for the class without a classroom service only closes the pop-up.
    currentPractice = 0;
    // The first icon would set practice 1, so the 0 checked below shows that nothing ran on this
    // machine either.
    ASSERT_TRUE(driver.tap(list->getChildByTag(SectionScene::kTagIconBase)));
    ASSERT_TRUE(driver.tap(driver.find("5321/*/2")));
    EXPECT_EQ(driver.find("5321"), nullptr);
    EXPECT_EQ(currentPractice, 0);
}

TEST_F(SectionTest, StartForTheClassReachesThePupils)
{
    // A pupil's link listens on a port of its own; the teacher's service
    // broadcasts there.
    ClassModeSession::Pupil who;
    who.userId = 42;
    who.bookId = std::atoi(currentBookId.c_str());
    classmode::LinkOptions pupilOptions;
    // Port 0 lets the system pick a free port, which localPort() reports further down.
    pupilOptions.port = 0;
    pupilOptions.receiveLog = nullptr;
    std::string error;
    auto pupil = ClassModeSession::startStudent(classmode::kClassCode, who, pupilOptions, &error);
    ASSERT_TRUE(pupil) << error;
    // The teacher's own port: a leased one, never the class's own.
    const unsigned short teacherPort = test_support::leasePort();
    setenv("NUMIKO_CLASS_PORT", std::to_string(teacherPort).c_str(), 1);
    // Aims the broadcast at the pupil's port on this machine, so the pupil has to be listening
    // before the service is made.
    setenv("NUMIKO_CLASS_BROADCAST", ("127.0.0.1:" + std::to_string(pupil->student()->localPort())).c_str(), 1);
    isTeacherEdition = true;
    ClassModeService* service = ClassModeService::create();
    // The settings are needed only while the service is created; removing them at once keeps them
    // from services made by later tests.
    unsetenv("NUMIKO_CLASS_PORT");
    unsetenv("NUMIKO_CLASS_BROADCAST");
    ASSERT_NE(service, nullptr) << ClassModeService::lastError();
    // The director keeps the service as its notification node, and the fixture's destructor clears
    // that again.
    CCDirector::sharedDirector()->setNotificationNode(service);
    isInClass = true;

    Json::Value chapter = screens::chapter("Class", {2, 3});
    for (Json::Value& section : chapter["sections"])
        for (Json::Value& p : section["practices"]) p["template_id"] = "9";
    SectionScene* list = open(chapter);
    // The second practice of the second section (the fourth icon), started
    // for the whole class.
    ASSERT_TRUE(driver.tap(list->getChildByTag(SectionScene::kTagIconBase + 3)));
    ASSERT_TRUE(driver.tap(driver.find("5321/*/2")));
    ClassModeStudent* link = pupil->student();
    // Steps frames until the message has come through the socket, since its arrival time is not
    // fixed. The lock is taken anew for each look and dropped in between, so the link can write
    // its fields.
    ASSERT_TRUE(driver.stepUntil([&] {
        std::lock_guard<std::mutex> lock(link->mutex);
        return link->practiceStarted;
    })) << "the pupil got no start";
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        // The message must carry numbers counted from 1: icon 3 is past the two rows of section 1,
        // hence section 2, practice 2.
        EXPECT_EQ(link->chapter, currentChapter);
        EXPECT_EQ(link->section, 2);
        EXPECT_EQ(link->practice, 2);
    }
    ClassModeService::endClass();
}

// Before: a downloaded icon (stored masked as ".bin") failed the screen's own
// existence check, so the row showed the previous row's picture instead.
TEST_F(SectionTest, DownloadedPracticeIconsShowAndMissingOnesKeepThePreviousPicture)
{
    // Stored before the list opens, under the ".bin" name; "9999999.png" below is left without a
    // file on purpose.
    screens::storeDownloadedPicture(driver, "7654321.png", "chapter_icon_1.png");
    Json::Value chapter = screens::chapter("Shapes", {4});
    const char* icons[] = {"", "7654321.png", "9999999.png", ""};
    for (int p = 0; p < 4; ++p) chapter["sections"][0]["practices"][p]["icon"] = icons[p];
    SectionScene* list = open(chapter);
    ASSERT_NE(list, nullptr);
    // An empty or missing icon keeps the picture of the row before it.
    const char* expected[] = {"practice_icon_1.png", "7654321", "7654321", "7654321"};
    for (int p = 0; p < 4; ++p) {
        const std::string shown = EngineDriver::textureFile(list->getChildByTag(SectionScene::kTagIconBase + p));
        EXPECT_NE(shown.find(expected[p]), std::string::npos)
            << "row " << p << " icon \"" << icons[p] << "\" shows " << shown;
    }
}
