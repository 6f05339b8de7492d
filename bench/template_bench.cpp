// Question pages: from the tap on a practice in the section list to the
// first frame of its first question, and from submit to the first frame of
// the feedback board.
#include <benchmark/benchmark.h>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "learning/AnswerRecords.h"
#include "learning/ChoiceTemplates.h"
#include "learning/DragTemplates.h"
#include "learning/InputTemplate.h"
#include "learning/PracticeState.h"
#include "learning/SectionScene.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

// One section with a choice practice of four questions; the first carries a
// composed picture of seven copies.
Json::Value choiceChapter()
{
    Json::Value practice;
    practice["practice_id"] = "10301";
    practice["practice_name"] = "Big and small";
    practice["target"] = "Compare numbers";
    practice["icon"] = "";
    practice["template_id"] = "3";
    practice["game_id"] = "0";
    practice["style_id"] = "1";
    practice["transition_id"] = "0";
    practice["questions"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < 4; ++i) {
        Json::Value q;
        q["question_id"] = std::to_string(1030101 + i);
        q["text"] = "How many apples and pears?";
        q["content"] = "4|5|6|7";
        q["answer"] = "2";
        q["images"] = i == 0 ? "1000001.png:5|1000002.png:2" : "";
        practice["questions"].append(q);
    }
    Json::Value section;
    section["section_name"] = "Pick and choose";
    section["practices"].append(practice);
    Json::Value chapter;
    chapter["chapter_name"] = "More choosing";
    chapter["theme_id"] = "1";
    chapter["icon"] = "";
    chapter["sections"].append(section);
    return chapter;
}

void prepare(numiko::testing::EngineDriver& driver)
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tools/standin/content/images");
    deviceType = "windows";
    PracticeMode = 0;
    currentChapter = 1;
    chapterDocument = choiceChapter();
    answersArray = Json::Value(Json::arrayValue);
    (void)driver;
}

void BM_TemplateTapToFirstQuestionFrame(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    prepare(driver);
    for (auto _ : state) {
        state.PauseTiming();
        driver.run(SectionScene::scene(chapterDocument));
        SectionScene* list = driver.findRunning<SectionScene>();
        state.ResumeTiming();
        list->launchPractice(SectionScene::itemIndex(0, 0));
        driver.advance(1);  // the scene switch and the first frame of the page turn onto the question
    }
}
BENCHMARK(BM_TemplateTapToFirstQuestionFrame)->Unit(benchmark::kMillisecond);

// The part of the above that builds the question page (no frame drawn).
void BM_TemplateBuildFirstQuestion(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    prepare(driver);
    practiceDocument = chapterDocument["sections"][0]["practices"][0];
    for (auto _ : state) {
        CCScene* scene = SelectTextLayer::scene(1);
        benchmark::DoNotOptimize(scene);
        CCPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    }
}
BENCHMARK(BM_TemplateBuildFirstQuestion)->Unit(benchmark::kMillisecond);

void BM_TemplateSubmitToBoardFrame(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    prepare(driver);
    practiceDocument = chapterDocument["sections"][0]["practices"][0];
    for (auto _ : state) {
        state.PauseTiming();
        driver.run(SelectTextLayer::scene(1));
        SelectTextLayer* page = driver.findRunning<SelectTextLayer>();
        page->selectOption(2);
        answersArray = Json::Value(Json::arrayValue);
        state.ResumeTiming();
        page->pressSubmit();
        driver.advance(1);  // the first frame with the board
    }
}
BENCHMARK(BM_TemplateSubmitToBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// A practice of one question of the given template.
Json::Value onePractice(int templateId, const char* content, const char* answer, const char* options)
{
    Json::Value practice = choiceChapter()["sections"][0]["practices"][0];
    practice["template_id"] = std::to_string(templateId);
    Json::Value& q = practice["questions"][0];
    q["content"] = content;
    q["answer"] = answer;
    q["options"] = options;
    q["images"] = "";
    return practice;
}

// Building a fill-in page: the layout of its texts and blanks and the keypad.
void BM_TemplateBuildInputPage(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    prepare(driver);
    const char* contents[] = {"3|+|4|=|__|&15|+|__|=|19",
                              "\xc3\xb7"
                              "17!5|__|__",
                              "23!+45=|__"};
    const char* answers[] = {"7|4", "3|2", "68"};
    practiceDocument = onePractice(1, contents[state.range(0)], answers[state.range(0)], "");
    for (auto _ : state) {
        CCScene* scene = InputTextLayer::scene(1);
        benchmark::DoNotOptimize(scene);
        CCPoolManager::sharedPoolManager()->getCurReleasePool()->clear();
    }
}
BENCHMARK(BM_TemplateBuildInputPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One step of a drag: the move event and the frame that shows the chip there.
void BM_TemplateDragMoveFrame(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    prepare(driver);
    practiceDocument = onePractice(2, "__|+|__|=|10", "1|3&3|1", "5|3|5");
    driver.run(DragTextLayer::scene(1));
    driver.advance(2);
    DragTextLayer* page = driver.findRunning<DragTextLayer>();
    const CCPoint from = numiko::testing::EngineDriver::worldCenter(page->option(0));
    driver.touchDown(from);
    driver.advance(1);
    int step = 0;
    for (auto _ : state) {
        driver.touchMove(ccp(from.x + (step % 40) * 5, from.y + (step % 40) * 3));
        driver.advance(1);
        ++step;
    }
    driver.touchUp(from);
    driver.advance(1);
}
BENCHMARK(BM_TemplateDragMoveFrame)->Unit(benchmark::kMicrosecond);
