// Dynamic pages: reading a page's element list, and building a page (its
// background and every element of its opening step) up to its first frame.
// The pages are the stand-in's "Colours and shapes": 0 the page with every
// kind of element, 1 the Chinese page.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include <json/json.h>

#include "app/Globals.h"
#include "cocos2d.h"
#include "learning/DynamicDocument.h"
#include "learning/PracticeState.h"
#include "learning/Tem_Dynamic.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;

namespace {

Json::Value picturePractice()
{
    std::ifstream in(NUMIKO_SOURCE_DIR "/tools/standin/content/books/book_101.json");
    std::stringstream text;
    text << in.rdbuf();
    Json::Value book;
    Json::Reader().parse(text.str(), book);
    for (const Json::Value& chapter : book["chapters"])
        for (const Json::Value& section : chapter["sections"])
            for (const Json::Value& practice : section["practices"])
                if (practice["practice_id"].asString() == "10601") return practice;
    return Json::Value();
}

void BM_DynamicPageReadContent(benchmark::State& state)
{
    const std::string content = picturePractice()["questions"][static_cast<int>(state.range(0))]["content"].asString();
    for (auto _ : state) {
        std::vector<std::string> errors;
        Json::Value list = DynamicPage::parseContent(content, &errors);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(BM_DynamicPageReadContent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DynamicPageBuildToFirstFrame(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    setScreenMetrics(win.width, win.height);
    CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tools/standin/content/images");
    deviceType = "windows";
    PracticeMode = 0;
    practiceDocument = picturePractice();
    driver.run(CCScene::create());
    driver.advance(1);
    const int page = static_cast<int>(state.range(0)) + 1;
    for (auto _ : state) {
        driver.run(Tem_Dynamic::scene(page));
        driver.advance(1);  // the switch, the page's onEnter (its opening step) and its first frame
    }
    currentScriptScene = nullptr;
}
BENCHMARK(BM_DynamicPageBuildToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
