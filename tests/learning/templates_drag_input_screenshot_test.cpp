// Whole-screen pictures of the drag and fill-in pages: the figures of the
// fill-in question, a drag in progress, and both kinds judged in review mode.
// Each must differ from the bare page style; with NUMIKO_SHOTS_DIR set they
// are saved there for a look.
#include "learning/DragTemplates.h"
#include "learning/InputTemplate.h"
#include "templates_support.h"

using namespace cocos2d;
using templates::Q;

namespace {

// Keeps the first picture a test takes as the yardstick for the later ones, so the order of the
// shots matters within a test.
class DragInputScreens : public templates::TemplateTest {
protected:
    DragInputScreens() : templates::TemplateTest(false) {}
    ~DragInputScreens() override
    {
        // The bare frame is the one capture that shoot() does not release itself, so it is given
        // back here.
        if (bare) bare->release();
    }

    // Captures the page as it stands, saves it when a folder is set, then either keeps it as the
    // yardstick or compares it with that. A failed ASSERT in here leaves only this helper, and the
    // calling test goes on.
    void shoot(const char* name)
    {
        driver.advance(1);
        CCImage* frame = driver.captureFrame();
        ASSERT_NE(frame, nullptr) << name;
        const std::string dir = screens::shotsDir();
        if (!dir.empty()) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(driver.saveFrame(dir + "/" + name)) << name;
        }
        // The first frame passes into the member and stays alive; each later one is released as
        // soon as it has been compared.
        if (!bare) {
            bare = frame;
        } else {
            // EXPECT rather than ASSERT, so the release below still runs when the picture looks
            // bare.
            EXPECT_GT(screens::EngineDriver::differenceRatio(bare, frame, 8), 0.01) << name << " looks bare";
            frame->release();
        }
    }
    // Takes key indexes, not digits: index 0 types "1", so {5, 7} types "68".
    void type(InputTextLayer* page, std::initializer_list<int> keys)
    {
        for (int k : keys) page->pressKey(k);
    }
    CCImage* bare = nullptr;
};

}  // namespace

TEST_F(DragInputScreens, FiguresDragsAndReview)
{
    // A question with no content, answer or prompt shows the page style alone. It has to be shot
    // first, as that makes it the yardstick.
    open<InputTextLayer>(templates::practiceOf(1, {{"", "", "", ""}}));
    shoot("tpl2_00_bare.png");

    Json::Value division = templates::practiceOf(
        1, {{"÷17!5|__|__", "3|2", "", "Divide 17 by 5. Write the answer and what is left over."}});
    division["style_id"] = "2";
    InputTextLayer* page = open<InputTextLayer>(division);
    // Index 2 types "3", the quotient, and the remainder blank stays empty.
    type(page, {2});
    shoot("tpl2_01_division.png");

    Json::Value columns = templates::practiceOf(1, {{"23!+45=|__", "68", "", "Add in columns."},
                                                    {"58!-23=|__", "35", "", "Take away."},
                                                    {"12!×3=|__", "36", "", "Times in columns."}});
    columns["style_id"] = "3";
    page = open<InputTextLayer>(columns);
    type(page, {5, 7});
    shoot("tpl2_02_column_add.png");
    // The second argument picks the question, counted from 1; left out, the first one opens.
    open<InputTextLayer>(columns, 2);
    shoot("tpl2_03_column_take_away.png");
    open<InputTextLayer>(columns, 3);
    shoot("tpl2_04_column_times.png");

    page =
        open<InputTextLayer>(templates::practiceOf(1, {{"3|+|4|=|__|&15|+|__|=|19", "7|4", "", "Finish both sums."}}));
    // Types "7" into the first blank; the "&" in the content has put the second sum on a line of
    // its own.
    type(page, {6});
    shoot("tpl2_05_two_lines.png");
    page = open<InputTextLayer>(
        templates::practiceOf(1, {{"1/__|of the cake", "4", "1000044.png", "One part of the cake is"}}));
    shoot("tpl2_06_fraction_picture.png");
    page = open<InputTextLayer>(templates::practiceOf(1, {{"1/2|+|1/2|=|__", "1", "", "Two halves make"}}));
    shoot("tpl2_07_fractions.png");

    // Drags: one chip in a blank, another held over the row.
    DragTextLayer* text =
        open<DragTextLayer>(templates::practiceOf(2, {{"__|+|__|=|10", "1|3&3|1", "", "Make 10.", "5|3|5"}}));
    driver.drag(screens::EngineDriver::worldCenter(text->option(0)),
                screens::EngineDriver::worldCenter(text->blank(0)));
    // Taken before the touch, so that both moves are measured from the chip's resting place and
    // not from where it has been dragged.
    const CCPoint from = screens::EngineDriver::worldCenter(text->option(2));
    driver.touchDown(from);
    driver.advance(1);
    driver.touchMove(ccp(from.x - 60, from.y + 90));
    driver.advance(1);
    driver.touchMove(ccp(from.x - 120, from.y + 120));
    shoot("tpl2_08_drag_text_mid.png");
    // Lets go only after the shot, so no touch is still down when the next page opens.
    driver.touchUp(ccp(from.x - 120, from.y + 120));
    driver.advance(1);

    Json::Value pictures = templates::practiceOf(4, {{"1000021.png|1000022.png|1000021.png|__", "2", "",
                                                      "What comes next?", "1000023.png|1000022.png|1000024.png"}});
    pictures["style_id"] = "2";
    DragImageLayer* image = open<DragImageLayer>(pictures);
    const CCPoint pick = screens::EngineDriver::worldCenter(image->option(1));
    driver.touchDown(pick);
    driver.advance(1);
    driver.touchMove(ccp(pick.x + 40, pick.y + 80));
    shoot("tpl2_09_drag_image_mid.png");
    driver.touchUp(ccp(pick.x + 40, pick.y + 80));
    driver.advance(1);

    // Review mode: marks and corrections instead of the board.
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    text = open<DragTextLayer>(templates::practiceOf(
        2, {{"__|-|__|=|2", "1|3&2|1", "", "Two ways to make 2.", "5|7|3"}, {"7|+|__|=|10", "2", "", "Go.", "2|3"}}));
    // Chip "7" goes where the first alternative, 1|3, wants chip "5", and the second blank stays
    // empty, so both blanks are wrong.
    driver.drag(screens::EngineDriver::worldCenter(text->option(1)),
                screens::EngineDriver::worldCenter(text->blank(0)));
    text->pressSubmit();
    shoot("tpl2_10_drag_text_review.png");
    pictures["questions"][0]["answer"] = "2";
    image = open<DragImageLayer>(pictures);
    // The answer names the second picture, so dropping the first one calls for a correction.
    driver.drag(screens::EngineDriver::worldCenter(image->option(0)),
                screens::EngineDriver::worldCenter(image->blank(0)));
    image->pressSubmit();
    shoot("tpl2_11_drag_image_review.png");
    page = open<InputTextLayer>(division);
    // Index 3 types "4" where 3 is expected, and the remainder is left empty.
    type(page, {3});
    page->pressSubmit();
    shoot("tpl2_12_division_review.png");
    page = open<InputTextLayer>(columns, 2);
    // Types "34" against the expected 35.
    type(page, {2, 3});
    page->pressSubmit();
    shoot("tpl2_13_column_review.png");
    page = open<InputTextLayer>(
        templates::practiceOf(1, {{"1/__|of the cake", "4", "1000044.png", "One part of the cake is"}}));
    type(page, {2});
    page->pressSubmit();
    shoot("tpl2_14_fraction_review.png");
    PracticeMode = 0;
}
