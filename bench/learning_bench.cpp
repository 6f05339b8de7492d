// Learning road: from the tap on a chapter to the first drawn frame of its
// section list, for a chapter of 20 practices whose stars come from the
// local results table.
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "database/DBService.h"
#include "learning/BookDocument.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeState.h"
#include "learning/SectionScene.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// One chapter with two sections of ten practices. Numbering runs on across the sections: s = 1, p
// = 3 gives "Practice 14" with id "1013".
Json::Value benchBook()
{
    Json::Value book;
    book["book_name"] = "Maths 1";
    Json::Value chapter;
    chapter["chapter_name"] = "Numbers to 20";
    chapter["icon"] = "";
    chapter["theme_id"] = "2";
    for (int s = 0; s < 2; ++s) {
        Json::Value section;
        section["section_name"] = "Section " + std::to_string(s + 1);
        for (int p = 0; p < 10; ++p) {
            Json::Value practice;
            practice["practice_name"] = "Practice " + std::to_string(s * 10 + p + 1);
            practice["practice_id"] = std::to_string(1000 + s * 10 + p);
            practice["icon"] = "";
            practice["target"] = "Count the objects and write the number you counted";
            practice["template_id"] = "1";
            practice["game_id"] = "0";
            // append stores a copy, so each practice, section and chapter is filled before it is
            // added to its parent.
            section["practices"].append(practice);
        }
        chapter["sections"].append(section);
    }
    book["chapters"].append(chapter);
    return book;
}

void BM_LearningOpenSectionList(benchmark::State& state)
{
    EngineDriver driver;
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    DBService::resetTableChecks();
    deviceType = "windows";
    isTeacherEdition = false;
    checkUpdatePending = false;
    currentUserId = "1";
    currentSyllabusId = "1";
    currentBookId = "101";
    // The path call takes no argument, so the current ids are set before it.
    BookDocument::save(Json::FastWriter().write(benchBook()), BookDocument::currentRelativePath());
    // Rows name the section and practice by position from 1, not by the book's ids from 1000. The
    // stars spread over 0 to 5: section 1, practice 1 gives 11 % 6 = 5, and practice 2 gives 0.
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 10; ++p)
            DBService::practice_info_insert({{"account_id", "1"},
                                             {"book_id", "101"},
                                             {"chapter_id", "1"},
                                             {"section_id", std::to_string(s)},
                                             {"practice_id", std::to_string(p)},
                                             {"star", std::to_string((s * 10 + p) % 6)},
                                             {"time", "07"}});

    for (auto _ : state) {
        state.PauseTiming();
        // The previous round ended on the section list, so each round needs a new chapter screen,
        // built off the clock.
        driver.run(ChapterScene::scene(1));
        driver.advance(2);
        // Picks a menu item without user data whose grandparent has tag 2. The parent checks come
        // first because the search also meets nodes near the root that have no grandparent.
        CCNode* item = EngineDriver::findIf(driver.scene(), [](CCNode* n) {
            return dynamic_cast<CCMenuItem*>(n) && n->getUserData() == nullptr && n->getParent() &&
                   n->getParent()->getParent() && n->getParent()->getParent()->getTag() == 2;
        });
        const CCPoint at = EngineDriver::worldCenter(item);
        driver.touchDown(at);
        driver.advance(1);
        // The press and its frame stay untimed; the clock covers the release and the two frames
        // after it.
        state.ResumeTiming();

        // The release opens the list; the next frames draw it.
        driver.touchUp(at);
        driver.advance(2);

        state.PauseTiming();
        driver.advanceSeconds(0.4f);  // the transition ends
        // Without this check, a tap that missed would be timed as a very quick opening.
        const bool opened = EngineDriver::findIf(driver.scene(), [](CCNode* n) {
                                return dynamic_cast<SectionScene*>(n) != nullptr;
                            }) != nullptr;
        // Resumed before the check, so that the clock runs again whichever way the round ends; the
        // next round's PauseTiming needs it running.
        state.ResumeTiming();
        if (!opened) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("the section list did not open");
            break;
        }
    }
}
// The count is fixed because much of each round is untimed, and a count chosen from the timed part
// alone could make the whole run very long.
BENCHMARK(BM_LearningOpenSectionList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {

// The list alone: building the scene of 20 practice rows with their stars.
void BM_LearningBuildSectionList(benchmark::State& state)
{
    EngineDriver driver;
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    DBService::resetTableChecks();
    isTeacherEdition = false;
    currentUserId = "1";
    currentBookId = "101";
    // Set by hand, as no chapter is tapped here. It matches the chapter_id of the rows below.
    currentChapter = 1;
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 10; ++p)
            DBService::practice_info_insert({{"account_id", "1"},
                                             {"book_id", "101"},
                                             {"chapter_id", "1"},
                                             {"section_id", std::to_string(s)},
                                             {"practice_id", std::to_string(p)},
                                             {"star", "3"},
                                             {"time", "07"}});
    // The chapter is copied out of the temporary book and handed straight to the scene, so this
    // benchmark saves no book document.
    chapterDocument = benchBook()["chapters"][0];
    for (auto _ : state) {
        // The scene is built but never run, so entering and drawing it are not in the figure.
        CCScene* scene = SectionScene::scene(chapterDocument);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_LearningBuildSectionList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
