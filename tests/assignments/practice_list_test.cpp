// The practice list of one assignment or courseware: which practices it
// reads by PracticeMode, the done marks, which row a touch selects, drags and
// flings, what opening a practice leaves behind ("global_task_id", the
// indices) and which template or game every id opens; and the way back.
#include <filesystem>
#include <iterator>
#include <tuple>
#include <utility>

#include "assignments_support.h"
#include "classroom/TaskSelect.h"
#include "classroom/TeacherCoursewareList.h"
#include "classroom/TeacherMain.h"
#include "games/Game_LotusLeaf.h"
#include "games/Game_Memory.h"
#include "games/Game_Puzzle.h"
#include "learning/PracticeTargets.h"

using namespace cocos2d;
using namespace homework;

namespace {

// What was opened last. The recorders are free functions with no object to write to, so they
// report here. Nothing resets it between tests: clear it before a tap that may open nothing, or
// the text of an earlier opening is read again.
std::string launched;

// The id is a template parameter because the function is handed only the question number; each id
// thus needs a function of its own. The empty scene gives the caller something to make its
// transition with.
template <int Id>
CCScene* recordTemplate(int question)
{
    launched = "template " + std::to_string(Id) + " question " + std::to_string(question);
    return CCScene::create();
}

// Also notes the number of questions, which shows that the practice's own questions reached the
// game.
template <int Id>
CCScene* recordGame(const Json::Value& questions)
{
    launched = "game " + std::to_string(Id) + " with " + std::to_string(questions.size()) + " questions";
    return CCScene::create();
}

// Expands the two number sequences into one row per id: T = 1, 2 becomes {1, "template",
// recordTemplate<1>}, {2, "template", recordTemplate<2>}. It starts from a copy of the installed
// table, so whatever is not replaced here, such as the screens, stays as it was.
template <int... T, int... G>
PracticeTargets::Table recordingTable(std::integer_sequence<int, T...>, std::integer_sequence<int, G...>)
{
    PracticeTargets::Table table = PracticeTargets::table();
    table.templates = {{T, "template", recordTemplate<T>}...};
    // Games are added one at a time, unlike the templates, so that a row can be left out.
    table.games.clear();
    for (const PracticeTargets::GameRow& row :
         std::initializer_list<PracticeTargets::GameRow>{{G, "game", recordGame<G>}...})
        if (row.id != 3) table.games.push_back(row);  // 3 means "no game"
    return table;
}

// Installs a table whose templates and games only say that they were opened.
class RecordingTargets {
public:
    // The old table is copied before the new one goes in, and the destructor puts it back. The
    // table is shared by the whole program, so keep the object alive for as long as the test taps
    // on rows.
    RecordingTargets() : saved(PracticeTargets::table())
    {
        PracticeTargets::install(
            recordingTable(std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7, 8>(),
                           std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16>()));
    }
    ~RecordingTargets() { PracticeTargets::install(saved); }

private:
    PracticeTargets::Table saved;
};

// Every test starts as the pupil "mia" in assignment mode; a test that needs another mode or the
// teacher edition sets the global before it calls open().
class PracticeListTest : public HomeworkTest {
protected:
    PracticeListTest()
    {
        signInAs("mia");
        PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    }
    // Shows the list with this id and steps two frames so that it is running when it is looked up.
    // The id alone does not choose the rows: PracticeMode decides whether it is read as an
    // assignment's or a courseware's. Returns null when the list did not come up.
    TeacherCoursewareList* open(int id)
    {
        driver.run(TeacherCoursewareList::scene(id));
        driver.advance(2);
        return driver.findRunning<TeacherCoursewareList>();
    }
    // A tap on row i of a list that has not scrolled.
    void tapRow(int i) { driver.tap(ccp(683, 650 - 130.f * i)); }
    // Counts the pictures in the running list whose texture path contains the given name. Call it
    // only after open() has returned a list.
    int marks(const char* texture)
    {
        int n = 0;
        for (CCNode* c : startscreens::childrenOf(driver.findRunning<TeacherCoursewareList>()))
            if (EngineDriver::textureFile(c).find(texture) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST(PracticeListRules, ARowIsSelectedByItsHeight)
{
    const float H = 768;
    const float twoRowsEnd = H * 0.85f - 2 * 130;  // 392.8
    struct Case {
        float y;
        int row;
    };
    // Selection starts at 0.9 of the height, 691.2, and goes down in steps of 130, so row 0
    // reaches to 561.2 and 561.1 is already row 1. At 400 the distance is 291.2, which is 2.24
    // rows and gives 2. Both limits are themselves outside: 691.2 and 392.8 give -1.
    const Case cases[] = {{650, 0},     {691.1f, 0}, {561.3f, 0},  {561.1f, 1},
                          {540, 1},     {400, 2},  // below the second row but above the end: the caller finds no row 2
                          {392.8f, -1}, {300, -1},   {691.2f, -1}, {760, -1}};
    for (const Case& c : cases) EXPECT_EQ(TeacherCoursewareList::rowIndexAt(c.y, twoRowsEnd, H), c.row) << "y " << c.y;
}

TEST(PracticeListRules, EachModeListsItsOwnKindOfLink)
{
    // Modes without a kind of link of their own, the unknown 42 among them, give an empty text and
    // not a null pointer. EXPECT_STREQ compares the characters, not the addresses.
    const std::pair<int, const char*> cases[] = {{PRACTICE_MODE_BOOK, ""},
                                                 {PRACTICE_MODE_ASSIGNMENT, "assignment"},
                                                 {PRACTICE_MODE_STAYING_COURSEWARE, "staying"},
                                                 {PRACTICE_MODE_OWN_COURSEWARE, "courseware"},
                                                 {PRACTICE_MODE_COLLECTED_COURSEWARE, "collection"},
                                                 {PRACTICE_MODE_CLASSROOM_COURSEWARE, ""},
                                                 {42, ""}};
    for (const auto& c : cases) EXPECT_STREQ(TeacherCoursewareList::practiceTypeFor(c.first), c.second) << c.first;
}

TEST_F(PracticeListTest, RowsFollowTheModeAndAssignmentsShowWhatIsDone)
{
    // The data separates the two filters: 8103 would appear in the assignment if the type were
    // ignored, and 8104 if the list id were. 8101 is done and 8102 is not, so a pupil sees one
    // mark of each sort, while a teacher sees the same rows without marks.
    storePracticeOf(currentUserId, "31", practice("8101"), "assignment", "1");
    storePracticeOf(currentUserId, "31", practice("8102"), "assignment", "0");
    storePracticeOf(currentUserId, "31", practice("8103"), "staying", "0");
    storePracticeOf(currentUserId, "32", practice("8104"), "assignment", "0");
    struct Case {
        const char* label;
        int mode;
        bool teacher;
        const char* rows;
        int done, undone;
    };
    const Case cases[] = {{"a pupil's assignment", PRACTICE_MODE_ASSIGNMENT, false, "8101;8102;", 1, 1},
                          {"a teacher's assignment", PRACTICE_MODE_ASSIGNMENT, true, "8101;8102;", 0, 0},
                          {"a staying courseware", PRACTICE_MODE_STAYING_COURSEWARE, false, "8103;", 0, 0},
                          {"a book practice", PRACTICE_MODE_BOOK, false, "", 0, 0}};
    for (const Case& c : cases) {
        // Both globals must be set before open(), which builds the list and its marks.
        PracticeMode = c.mode;
        isTeacherEdition = c.teacher;
        TeacherCoursewareList* list = open(31);
        ASSERT_NE(list, nullptr) << c.label;
        EXPECT_EQ(ids(list->getRows(), "practice_id"), c.rows) << c.label;
        EXPECT_EQ(marks("TaskSelect_taskDone.png"), c.done) << c.label;
        EXPECT_EQ(marks("TaskSelect_taskUndone.png"), c.undone) << c.label;
    }
}

TEST_F(PracticeListTest, TheDoneMarkIsTheAssignmentsWhenACoursewareSharesItsId)
{
    // Courseware 31 links the same practices, stored before the assignment
    // 31: its own status must not mark the assignment's rows.
    for (const auto& [practiceId, type, status] :
         {std::tuple<const char*, const char*, const char*>{"8101", "staying", "1"}, {"8102", "courseware", "0"}})
        DBService::syn_courseware_practice_insert({{"user_id", currentUserId},
                                                   {"courseware_id", "31"},
                                                   {"practice_id", practiceId},
                                                   {"status", status},
                                                   {"type", type}});
    // The statuses are the reverse of the courseware links above: 8101 is done there but not here,
    // 8102 the other way round. A status looked up by list and practice id alone would therefore
    // be wrong for both rows.
    storePracticeOf(currentUserId, "31", practice("8101"), "assignment", "0");
    storePracticeOf(currentUserId, "31", practice("8102"), "assignment", "1");
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    isTeacherEdition = false;
    TeacherCoursewareList* list = open(31);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ids(list->getRows(), "practice_id"), "8101;8102;");
    // One row each: 8101 not done, 8102 done, as the assignment says.
    EXPECT_EQ(marks("TaskSelect_taskDone.png"), 1);
    EXPECT_EQ(marks("TaskSelect_taskUndone.png"), 1);
    // The counts above cannot tell swapped marks apart, since one done and one undone stay one of
    // each. So the file names are collected in the order of the list's children and compared row
    // by row.
    std::vector<std::string> shown;
    for (CCNode* c : startscreens::childrenOf(list)) {
        const std::string file = EngineDriver::textureFile(c);
        if (file.find("TaskSelect_task") != std::string::npos) shown.push_back(file.substr(file.rfind('/') + 1));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"TaskSelect_taskUndone.png", "TaskSelect_taskDone.png"}))
        << "the marks of rows 8101 and 8102";
}

TEST_F(PracticeListTest, OnlyIconsUnderTheProgramsOwnFoldersAreShown)
{
    // A picture, and paths that reach it from outside the folders the
    // program looks in: from the root, or climbing out and back in.
    namespace fs = std::filesystem;
    // The climbing paths below need the folder's real last name, so links and dots in the path are
    // resolved first.
    const fs::path folder = fs::weakly_canonical(driver.dataDir());
    const std::string outside = (folder / "outside-icon.png").string();
    // A real picture is copied there, so an icon that is not shown was refused for its path and
    // not because the file is missing or unreadable.
    fs::copy_file(std::string(NUMIKO_SOURCE_DIR) + "/resource/Button_Guest_N.png", outside,
                  fs::copy_options::overwrite_existing);
    // For a folder /tmp/x this is "../x/outside-icon.png", which leads from inside x out and back
    // to the same file.
    const std::string climbing = "../" + folder.filename().string() + "/outside-icon.png";
    struct Case {
        std::string icon;
        bool shown;
    };
    // The first case proves that a permitted icon does appear; without it the others would pass
    // even if icons were never drawn. The last names the same picture with "./" in front and is
    // still refused, so the form of the path counts and not just where it ends.
    const Case cases[] = {{"Button_Guest_S.png", true},
                          {outside, false},
                          {climbing, false},
                          {"local/../../" + folder.filename().string() + "/outside-icon.png", false},
                          {"./Button_Guest_S.png", false}};
    // Case i gets a list of its own, 41 + i, with the single practice 8201 + i. The second loop
    // finds it again by the same index.
    for (size_t i = 0; i < std::size(cases); ++i) {
        Json::Value p = practice(std::to_string(8201 + i));
        p["icon"] = cases[i].icon;
        storePracticeOf(currentUserId, std::to_string(41 + i), p);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TeacherCoursewareList* list = open(static_cast<int>(41 + i));
        ASSERT_NE(list, nullptr) << c.icon;
        // A refused icon costs only the picture: the practice keeps its row.
        ASSERT_EQ(list->getRows().size(), 1u) << c.icon;
        int pictures = 0;
        for (CCNode* child : startscreens::childrenOf(list)) {
            const std::string file = EngineDriver::textureFile(child);
            if (file.find("Button_Guest") != std::string::npos || file.find("outside-icon") != std::string::npos)
                ++pictures;
        }
        EXPECT_EQ(pictures, c.shown ? 1 : 0) << "icon path \"" << c.icon << "\"";
    }
}

TEST_F(PracticeListTest, OpeningAPracticeLeavesWhatItsEndNeeds)
{
    RecordingTargets targets;
    // Template 2 differs from the builder's default of 1, so the recorded text shows that the id
    // came from the stored practice.
    for (const char* id : {"8201", "8202", "8203"}) storePracticeOf(currentUserId, "44", practice(id, 2));
    TeacherCoursewareList* list = open(44);
    ASSERT_NE(list, nullptr);
    // The stored id and the three indices get values the tap must replace, so nothing left from
    // before can satisfy the checks.
    Utils::base_int_encode("global_task_id", 0);
    currentChapter = currentSection = currentPractice = 9;
    // Rows count from 0 and currentPractice from 1, so the third row gives 3. The touch is at 650
    // - 260 = 390, which is 301.2 below 691.2 and so falls in row 2.
    tapRow(2);
    EXPECT_EQ(launched, "template 2 question 1");
    EXPECT_EQ(currentPractice, 3);
    EXPECT_EQ(currentChapter, 1);
    EXPECT_EQ(currentSection, 1);
    EXPECT_EQ(Utils::base_int_decode("global_task_id", 0), 44);
    // Reading the value back does not show that it reached the file, so the file itself is
    // searched for the key.
    EXPECT_NE(startscreens::readFile(CCUserDefault::sharedUserDefault()->getXMLFilePath()).find("global_task_id"),
              std::string::npos)
        << "flushed to disk";
    EXPECT_EQ(practiceDocument["practice_id"].asString(), "8203");
    // Right after the tap the transition is still the running scene. Stepping the engine before
    // this check would let it finish and give way to the template's scene.
    EXPECT_NE(dynamic_cast<CCTransitionPageTurn*>(driver.scene()), nullptr) << "templates turn the page";
    EXPECT_EQ(PracticeMode, PRACTICE_MODE_ASSIGNMENT) << "left as it was";
}

TEST_F(PracticeListTest, EveryTemplateAndGameIdOpensItsOwnScene)
{
    RecordingTargets targets;
    struct Case {
        int templateId, gameId;
        const char* opens;  // "" when the list stays
    };
    std::vector<Case> cases;
    static std::vector<std::string> expected;  // keeps the texts alive
    // The vector is static and keeps its texts when the test is repeated in one process. Without
    // clearing, expected[i] would no longer belong to cases[i].
    expected.clear();
    expected.reserve(40);
    for (int t = 1; t <= 8; ++t) {
        expected.push_back("template " + std::to_string(t) + " question 1");
        cases.push_back({t, 0, nullptr});
    }
    for (int g = 1; g <= 16; ++g) {
        // Game 3 expects nothing to open although template 5 exists: an id without a row in the
        // games table does not fall back to the template.
        expected.push_back(g == 3 ? "" : "game " + std::to_string(g) + " with 1 questions");
        cases.push_back({5, g, nullptr});  // a game id wins over the template id
    }
    // Values just outside the two ranges: no id at all, template 9 after the last one, game 17
    // after the last one, and negative ids.
    for (std::pair<int, int> none : {std::make_pair(0, 0), std::make_pair(9, 0), std::make_pair(0, 17),
                                     std::make_pair(-1, 0), std::make_pair(0, -2)}) {
        expected.push_back("");
        cases.push_back({none.first, none.second, nullptr});
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string label = "template " + std::to_string(c.templateId) + ", game " + std::to_string(c.gameId);
        // Removes the link of the previous round, so list 45 holds one practice and row 0 is the
        // one under test. The new practice id for each round keeps the stored practices apart too.
        DBService::syn_deleteRows(currentUserId, "syn_courseware_practice", "courseware_id", "45", "");
        storePracticeOf(currentUserId, "45", practice(std::to_string(8300 + i), c.templateId, c.gameId));
        TeacherCoursewareList* list = open(45);
        ASSERT_NE(list, nullptr) << label;
        // Needed for the cases that open nothing: they expect an empty text and would otherwise
        // find that of the round before.
        launched.clear();
        tapRow(0);
        EXPECT_EQ(launched, expected[i]) << label;
        if (expected[i].empty()) {
            EXPECT_EQ(driver.findRunning<TeacherCoursewareList>(), list) << label << ": the list stays";
            EXPECT_FALSE(list->getHighlight()->isVisible()) << label << ": and is no longer highlighted";
        } else if (c.gameId) {
            EXPECT_NE(dynamic_cast<CCTransitionMoveInR*>(driver.scene()), nullptr) << label << ": games move in";
        }
        driver.advanceSeconds(0.6f);  // the transition ends before the next list opens
    }
}

TEST_F(PracticeListTest, ThePuzzleAndTheMemoryCardsOpenLikeEveryOtherGame)
{
    // The program's own table: the real scenes.
    struct Case {
        int gameId;
        std::function<bool()> shown;
    };
    const Case cases[] = {{14, [&] { return driver.findRunning<Game_LotusLeaf>() != nullptr; }},
                          {15, [&] { return driver.findRunning<Game_Puzzle>() != nullptr; }},
                          {16, [&] { return driver.findRunning<Game_Memory>() != nullptr; }}};
    for (const Case& c : cases) {
        DBService::syn_deleteRows(currentUserId, "syn_courseware_practice", "courseware_id", "46", "");
        // Template 0 opens nothing, so only the game id can bring up a scene.
        Json::Value p = practice(std::to_string(8400 + c.gameId), 0, c.gameId);
        // Together with the builder's 1+1 this makes nine questions, from 1+1 to 9+1, whose
        // answers 2 to 10 are all different.
        for (int k = 2; k <= 9; ++k) {
            Json::Value q(Json::objectValue);
            q["question_id"] = std::to_string(k);
            q["content"] = std::to_string(k) + "+1";
            q["answer"] = std::to_string(k + 1);
            p["questions"].append(q);
        }
        storePracticeOf(currentUserId, "46", p);
        ASSERT_NE(open(46), nullptr);
        tapRow(0);
        EXPECT_TRUE(driver.stepUntil(c.shown, 5.f)) << "game " << c.gameId;
    }
}

TEST_F(PracticeListTest, ADragIsNoTapAndAFlickGlidesThenSpringsBack)
{
    RecordingTargets targets;
    for (int i = 0; i < 10; ++i) storePracticeOf(currentUserId, "47", practice(std::to_string(8500 + i)));
    TeacherCoursewareList* list = open(47);
    ASSERT_NE(list, nullptr);
    // 652.8 - 1300 = -647.2: ten rows end that far below the screen's lower edge, and the same
    // distance upwards is the furthest the list may rest.
    EXPECT_NEAR(list->getNextY(), 768 * 0.85f - 10 * 130, 0.01f);

    launched.clear();
    driver.touchDown(ccp(683, 600));
    driver.advance(1);
    EXPECT_TRUE(list->getHighlight()->isVisible());
    // The finger stays within row 0, so it is the movement that cancels the tap and not a change
    // of row.
    driver.touchMove(ccp(683, 603));
    driver.advance(1);
    driver.touchUp(ccp(683, 603));
    driver.advance(1);
    EXPECT_EQ(launched, "") << "a drag of 3 units is no tap";
    EXPECT_FALSE(list->getHighlight()->isVisible());
    EXPECT_EQ(list->getSelectedIndex(), -1);
    // Lets any glide from the small drag run out, so that the start position read next is at rest.
    driver.advanceSeconds(1.f);

    // A flick whose last step is 5 units glides 50 further over 0.5 s.
    const float start = list->getPositionY();
    driver.touchDown(ccp(683, 300));
    driver.touchMove(ccp(683, 340));
    driver.touchMove(ccp(683, 345));
    driver.touchUp(ccp(683, 345));
    // While touched, the list follows the finger exactly: 345 - 300 = 45. The glide comes on top
    // after the release, 45 + 50 = 95, and is measured from the last step of 5 and not from the
    // whole way.
    EXPECT_NEAR(list->getPositionY(), start + 45, 0.01f);
    driver.advanceSeconds(0.6f);
    EXPECT_NEAR(list->getPositionY(), start + 95, 0.5f);
    EXPECT_EQ(launched, "");

    // Pulled past the last row it springs back to the bound.
    for (int k = 0; k < 4; ++k) driver.drag(ccp(683, 100), ccp(683, 700), 12);
    // Four drags of 600 units go well beyond the 647.2 the list can scroll. The wait covers both
    // the glide and the way back.
    driver.advanceSeconds(2.f);
    EXPECT_NEAR(list->getPositionY(), -list->getNextY(), 0.5f);
    // And past the top, back to 0.
    for (int k = 0; k < 4; ++k) driver.drag(ccp(683, 700), ccp(683, 100), 12);
    driver.advanceSeconds(2.f);
    EXPECT_NEAR(list->getPositionY(), 0, 0.5f);
}

TEST_F(PracticeListTest, BackLeadsToTheListOfTheModeAndNeverNowhere)
{
    struct Case {
        const char* label;
        int mode;
        bool teacher;
        std::function<bool()> arrived;
    };
    const Case cases[] = {
        {"assignment", PRACTICE_MODE_ASSIGNMENT, false, [&] { return driver.findRunning<TaskSelect>() != nullptr; }},
        {"book", PRACTICE_MODE_BOOK, false, [&] { return driver.findRunning<ChapterScene>() != nullptr; }},
        {"classroom", PRACTICE_MODE_CLASSROOM_COURSEWARE, false,
         [&] { return driver.findRunning<ChapterScene>() != nullptr; }},
        {"teacher, unknown mode", 42, true, [&] { return driver.findRunning<TeacherMain>() != nullptr; }},
    };
    // The task list is one of the screens reached below, so its request gets a valid reply with no
    // assignments. Only which screen arrives matters here.
    server->faults().replaceReply("/get_assignments", text(reply("2026-12-10", {})));
    for (const Case& c : cases) {
        PracticeMode = c.mode;
        isTeacherEdition = c.teacher;
        TeacherCoursewareList* list = open(48);
        ASSERT_NE(list, nullptr) << c.label;
        // Calls the button's handler directly, so the test does not depend on where the button is
        // drawn.
        list->onBack(nullptr);
        EXPECT_TRUE(driver.stepUntil(c.arrived, 3.f)) << c.label;
    }
    // The courseware modes lead to their list when it is part of the program,
    // and to the chapter list otherwise.
    for (int mode :
         {PRACTICE_MODE_STAYING_COURSEWARE, PRACTICE_MODE_OWN_COURSEWARE, PRACTICE_MODE_COLLECTED_COURSEWARE}) {
        isTeacherEdition = false;
        // Asks for the scene without showing it, since its kind depends on whether the courseware
        // screen is in the table. It must not be null in either case, or the way back would lead
        // nowhere.
        CCScene* back = TeacherCoursewareList::backScene(mode);
        ASSERT_NE(back, nullptr) << mode;
        // Only without that screen is the chapter list the expected place, so only then is the
        // scene run and looked into.
        if (!PracticeTargets::table().screens.synchronousCourseware) {
            driver.run(back);
            driver.advance(2);
            EXPECT_NE(driver.findRunning<ChapterScene>(), nullptr) << mode;
        }
    }
}
