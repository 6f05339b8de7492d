// Frame cost of a busy screen (labels and running actions) and the cost of
// creating a long mixed Chinese and English label.
#include <benchmark/benchmark.h>

#include <string>

#include "cocos2d.h"
#include "labels/CCTextLayout.h"
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {

// 200 characters: Chinese with English words and numbers, as the language
// pack's "cn" texts mix them.
std::string paragraph()
{
    std::string s;
    const char* parts[] = {"小明有",
                           "12",
                           "个苹果，",
                           "Xiao Hong gave him ",
                           "7",
                           " more. ",
                           "他现在一共有几个苹果？",
                           "Count them: ",
                           "12 + 7 = 19。",
                           "请写出算式并说一说你是怎样想的。"};
    // The length is counted in code points, not bytes, by decoding the whole string again after
    // each piece. One round of the ten pieces gives 87, two give 174, and the next four bring 177,
    // 179, 183 and 202, where the loop ends.
    size_t chars = 0;
    for (int i = 0; chars < 200; ++i) {
        const char* p = parts[i % 10];
        s += p;
        chars = decodeUtf8(s).size();
    }
    std::vector<char32_t> cps = decodeUtf8(s);
    // The loop ends at 200 or more, so this only cuts and never pads: here it drops the last 2 of
    // 202. Cutting the bytes instead could split a Chinese character.
    cps.resize(200);
    std::string out;
    for (char32_t c : cps) appendUtf8(out, c);
    return out;
}

void BM_FrameInteractionActions(benchmark::State& state)
{
    EngineDriver::Options options;
    // Modes 0 and 2 both get "opengl"; mode 2 differs only in the timed loop.
    options.renderer = state.range(0) == 1 ? "software" : "opengl";
    EngineDriver driver(options);
    CCScene* scene = CCScene::create();
    driver.run(scene);
    // Added first, so it lies behind the labels and takes child index 0.
    scene->addChild(CCLayerColor::create(ccc4(120, 200, 240, 255)));
    for (int i = 0; i < 50; ++i) {
        CCLabelTTF* label = CCLabelTTF::create(i % 2 ? "得分 Score 120" : "第3题 Question 3", "Arial", 24);
        label->setColor(ccc3(40, 40, 40));
        // Ten columns by five rows: i = 37 is column 7, row 3, at (955, 460).
        label->setPosition(ccp(80 + (i % 10) * 125, 100 + (i / 10) * 120));
        scene->addChild(label);
    }
    // 200 actions on 50 labels and 50 small colour layers.
    CCArray* children = scene->getChildren();
    for (int i = 0; i < 50; ++i) {
        // Skips the background at index 0. The boxes added in this loop go after the labels, so
        // indices 1 to 50 stay labels.
        CCNode* label = static_cast<CCNode*>(children->objectAtIndex(1 + i));
        // Each move is undone by the next, so the labels do not drift however many frames are
        // timed.
        label->runAction(CCRepeatForever::create(
            CCSequence::create(CCMoveBy::create(0.5f, ccp(10, 0)), CCMoveBy::create(0.5f, ccp(-10, 0)), nullptr)));
        label->runAction(CCRepeatForever::create(
            CCSequence::create(CCFadeTo::create(0.3f, 120), CCFadeTo::create(0.3f, 255), nullptr)));
        CCLayerColor* box = CCLayerColor::create(ccc4(255, 200, 0, 255), 30, 30);
        box->setPosition(ccp(60 + (i % 10) * 125, 140 + (i / 10) * 120));
        scene->addChild(box);
        box->runAction(CCRepeatForever::create(CCRotateBy::create(1, 360)));
        box->runAction(CCRepeatForever::create(CCSequence::create(
            CCScaleTo::create(0.4f, 1.3f), CCEaseOut::create(CCScaleTo::create(0.4f, 1), 2), nullptr)));
    }
    // Keeps the cost of the first frames out of the figures.
    driver.advance(2);
    // mode 2: only the scheduler tick (the actions' own cost, no drawing).
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (auto _ : state) {
        if (state.range(0) == 2)
            scheduler->update(EngineDriver::kFrameDt);
        else
            driver.advance(1);
    }
    // Written by hand: 50 rounds with two actions on the label and two on the box. Change it
    // together with the loops above.
    state.counters["actions"] = 200;
    state.counters["labels"] = 50;
}
// mode 0: default renderer; 1: software renderer; 2: scheduler tick only.
BENCHMARK(BM_FrameInteractionActions)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);

void BM_LabelCreateParagraph(benchmark::State& state)
{
    EngineDriver driver;
    driver.run(CCScene::create());
    const std::string text = paragraph();
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        // The purge lies within the timed part, so the uncached figure includes it.
        if (!cached) CCLabelTTF::purgeTextCache();
        // create() returns an autoreleased label and no frame runs here to drain the pool. A pool
        // for each round frees the label at pop(), so labels do not pile up.
        CCPoolManager::sharedPoolManager()->push();
        CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 28, CCSizeMake(600, 0), kCCTextAlignmentLeft);
        benchmark::DoNotOptimize(label);
        CCPoolManager::sharedPoolManager()->pop();
    }
    state.counters["chars"] = 200;
}
BENCHMARK(BM_LabelCreateParagraph)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

// Same text, font, size and width as the label benchmark, but without a label, so comparing the
// two shows what creation adds to the layout.
void BM_LabelLayoutParagraph(benchmark::State& state)
{
    const std::string text = paragraph();
    TextStyle style;
    style.fontName = "Arial";
    style.pixelSize = 28;
    style.boxWidth = 600;
    style.hAlign = TextHAlign::Left;
    for (auto _ : state) benchmark::DoNotOptimize(layoutText(text, style));
}
BENCHMARK(BM_LabelLayoutParagraph)->Unit(benchmark::kMillisecond);

}  // namespace
