/*
 * Opens scenes, layers and classroom calls through a table of callables, so this code needs none
 * of their classes. Lookups read the one table behind current(), which install() replaces; until
 * then it is default-constructed. Templates and games are found by id in row lists, while the
 * other screens are single slots tested before the call. An unknown id or empty slot is logged and
 * gives null or false, so callers must check the result.
 */
#include "PracticeTargets.h"

using namespace cocos2d;

namespace PracticeTargets {

namespace {
Table& current()
{
    // Built on first use, so an install() made during another file's static initialisation still
    // finds a constructed table.
    static Table table;
    return table;
}

// A screen whose row is empty: the caller stays where it is.
CCScene* notBuilt(const char* screen)
{
    CCLog("PracticeTargets: %s is not part of this build (no row in the practice-target table)", screen);
    return nullptr;
}

// The first row with the id and a filled scene wins: for rows (3, empty), (3, f), id 3 gives the
// second. The result points into the vector, so it must not be kept across an install().
template <typename Row>
const Row* rowOf(const std::vector<Row>& rows, int id)
{
    for (const Row& row : rows) {
        if (row.id == id && row.scene) return &row;
    }
    return nullptr;
}
}  // namespace

const Table& table() { return current(); }

// Swaps the whole table and merges nothing: rows or slots absent from the new table are gone, even
// if an earlier call had filled them.
void install(Table table) { current() = std::move(table); }

// Uses the same lookup as templateScene(), so a row with an empty scene counts as unknown here
// too.
bool isKnownTemplate(int templateId) { return rowOf(current().templates, templateId) != nullptr; }

bool isKnownGame(int gameId) { return rowOf(current().games, gameId) != nullptr; }

CCScene* templateScene(int templateId, int questionIndex)
{
    if (const TemplateRow* row = rowOf(current().templates, templateId)) return row->scene(questionIndex);
    CCLog("PracticeTargets: unknown template id %d (no row in the practice-target table)", templateId);
    return nullptr;
}

CCScene* gameScene(int gameId, const Json::Value& questions)
{
    if (const GameRow* row = rowOf(current().games, gameId)) return row->scene(questions);
    CCLog("PracticeTargets: unknown game id %d (no row in the practice-target table)", gameId);
    return nullptr;
}

CCScene* teacherCoursewareListScene(int id)
{
    // The slot is copied before the call, so the running callable does not depend on the table
    // staying unchanged.
    if (auto scene = current().screens.teacherCoursewareList) return scene(id);
    return notBuilt("TeacherCoursewareList");
}

CCScene* synchronousCoursewareScene(int mode, bool fetch)
{
    if (auto scene = current().screens.synchronousCourseware) return scene(mode, fetch);
    return notBuilt("Synchronous_Courseware");
}

CCScene* taskSelectScene(bool fromReminder)
{
    if (auto scene = current().screens.taskSelect) return scene(fromReminder);
    return notBuilt("TaskSelect");
}

CCScene* resolvingQuestionScene()
{
    if (auto scene = current().screens.resolvingQuestion) return scene();
    return notBuilt("ResolvingQuestion");
}

CCScene* studentWaitingScene()
{
    if (auto scene = current().screens.studentWaiting) return scene();
    return notBuilt("StudentWaiting");
}

CCScene* connectTeacherScene(CCNode* messageParent)
{
    if (auto scene = current().screens.connectTeacher) return scene(messageParent);
    return notBuilt("ConnectTeacher");
}

CCScene* synchronousPracticeScene(const PracticeRows& rows)
{
    if (auto scene = current().screens.synchronousPractice) return scene(rows);
    return notBuilt("Synchronous_Practice");
}

CCScene* playHouseScene()
{
    if (auto scene = current().screens.playHouse) return scene();
    return notBuilt("the play-house");
}

CCScene* paintingGalleryScene()
{
    if (auto scene = current().screens.paintingGallery) return scene();
    return notBuilt("PH_StepDraw_Gallery");
}

CCLayer* settingLayer()
{
    if (auto layer = current().screens.settingLayer) return layer();
    // Called only for its log line: the CCScene pointer it returns does not convert to CCLayer.
    notBuilt("Setting");
    return nullptr;
}

CCNode* checkUpdateNode()
{
    if (auto node = current().screens.checkUpdateNode) return node();
    notBuilt("CheckUpdate");
    return nullptr;
}

bool sendStartPractice(CCNode* notificationNode, int bookId, int chapter, int section, int practice)
{
    // Without a node the result is false with no log line, and the table is not consulted.
    if (!notificationNode) return false;
    if (auto send = current().screens.sendStartPractice)
        return send(notificationNode, bookId, chapter, section, practice);
    CCLog("PracticeTargets: the classroom service cannot start practice %d/%d/%d/%d", bookId, chapter, section,
          practice);
    return false;
}

CCScene* teacherMainScene()
{
    if (auto scene = current().screens.teacherMain) return scene();
    return notBuilt("TeacherMain");
}

CCScene* teacherLoginScene()
{
    if (auto scene = current().screens.teacherLogin) return scene();
    return notBuilt("TeacherLogin");
}

bool reportClassAnswer(CCNode* notificationNode, int question, int result)
{
    if (!notificationNode) return false;
    if (auto report = current().screens.reportClassAnswer) return report(notificationNode, question, result);
    CCLog("PracticeTargets: the classroom service cannot report answer %d of question %d", result, question);
    return false;
}

}  // namespace PracticeTargets
