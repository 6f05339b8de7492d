// Whole-screen pictures of the choice pages, both feedback boards and a
// review page. Each must differ from the bare page style (something was
// drawn on it); with NUMIKO_SHOTS_DIR set they are saved there for a look.
#include "templates_support.h"

using namespace cocos2d;
using templates::Q;

namespace {

// Opens one question page after another in a single test, brings each to a chosen state by
// selecting options, submitting or tapping, and captures the frame. The first capture becomes the
// reference that later ones are measured against, so the page with the blank question has to come
// first. Selections are made through the page object, and frames are advanced after a submit or
// tap so that the picture shows the result.
class TemplateScreens : public templates::TemplateTest {
protected:
    TemplateScreens() : templates::TemplateTest(false) {}

    // Saves the frame and checks that more than the page style shows.
    void shoot(const char* name)
    {
        // The caller owns the captured frame. A failed assertion here leaves only this method, so
        // the test goes on to the next page.
        CCImage* frame = driver.captureFrame();
        ASSERT_NE(frame, nullptr) << name;
        const std::string dir = screens::shotsDir();
        // Saving comes before the comparison, so a picture that fails it can still be looked at.
        if (!dir.empty()) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(driver.saveFrame(dir + "/" + name)) << name;
        }
        // The reference is kept until the destructor releases it; later frames are released once
        // compared.
        if (!bare) {
            bare = frame;
        } else {
            EXPECT_GT(screens::EngineDriver::differenceRatio(bare, frame, 8), 0.01) << name << " looks bare";
            frame->release();
        }
    }
    ~TemplateScreens() override
    {
        if (bare) bare->release();
    }
    CCImage* bare = nullptr;
};

}  // namespace

TEST_F(TemplateScreens, ChoicePagesBoardsAndReview)
{
    Json::Value empty = templates::practiceOf(3, {{"", "", "", ""}});
    open<SelectTextLayer>(empty);
    shoot("tpl_00_bare.png");

    // Three of one picture and two of the other make 5, the second option in 4|5|6|7, hence the
    // answer 2: options count from 1.
    SelectTextLayer* text = open<SelectTextLayer>(templates::practiceOf(
        3, {{"4|5|6|7", "2", "1000001.png:3|1000002.png:2&1000005.png", "How many apples and pears?"}}));
    text->selectOption(2);
    shoot("tpl_01_select_text.png");

    SelectImageLayer* grid = open<SelectImageLayer>(templates::practiceOf(
        5, {{"1000021.png|1000022.png|1000023.png|1000003.png|1000024.png|1000004.png|1000005.png", "4", "",
             "Find the star."}}));
    grid->selectOption(4);
    shoot("tpl_02_select_image.png");

    SelectVerticalTextLayer* column = open<SelectVerticalTextLayer>(
        templates::practiceOf(6, {{"1/2|1/4|3/4", "2", "1000042.png", "Which part is green?"}}));
    column->selectOption(2);
    shoot("tpl_03_select_vertical_text.png");

    SelectVerticalImageLayer* pictures = open<SelectVerticalImageLayer>(templates::practiceOf(
        7, {{"1000021.png|1000022.png|1000004.png", "1|3", "1000021.png", "Which ones are round like this?"}}));
    pictures->selectOption(1);
    shoot("tpl_04_select_vertical_image.png");

    // The numbers above 5 are 8 and 6, options 2 and 3; both must be selected before the submit to
    // get the right board.
    Json::Value twoColumns = templates::practiceOf(3, {{"3|8|6|1", "2|3", "", "Pick all the numbers bigger than 5."}});
    twoColumns["style_id"] = "3";
    SelectTextLayer* style3 = open<SelectTextLayer>(twoColumns);
    style3->selectOption(2);
    style3->selectOption(3);
    shoot("tpl_05_select_text_style3.png");
    style3->pressSubmit();
    driver.advanceSeconds(1.2f);
    shoot("tpl_06_right_board.png");

    wrongTries = 1;
    SelectTextLayer* wrong = open<SelectTextLayer>(twoColumns);
    // Option 1 is the number 3, outside the answer 2|3.
    wrong->selectOption(1);
    wrong->pressSubmit();
    driver.advanceSeconds(1.2f);
    shoot("tpl_07_wrong_board.png");
    // The board's menu is fetched only after the submit.
    CCNode* menu =
        wrong->getChildByTag(DescriptionLayer::kTagFeedbackBoard)->getChildByTag(DescriptionLayer::kTagBoardMenu);
    ASSERT_TRUE(driver.tap(menu->getChildByTag(DescriptionLayer::kTagLookUp)));
    driver.advanceSeconds(1.2f);
    shoot("tpl_08_looked_up.png");

    // PracticeMode outlives the page, so it is set back to 0 before the toolbox page opens.
    PracticeMode = PRACTICE_MODE_ASSIGNMENT;
    SelectVerticalTextLayer* review = open<SelectVerticalTextLayer>(templates::practiceOf(
        6, {{"4|7|10", "1|3", "", "Which numbers are even?"}, {"5|7|9", "2", "", "How many dots are red?"}}));
    review->selectOption(1);
    review->pressSubmit();
    driver.advance(2);
    shoot("tpl_09_review_page.png");
    PracticeMode = 0;

    SelectTextLayer* tools =
        open<SelectTextLayer>(templates::practiceOf(3, {{"4|9|2", "2", "", "Which is bigger than 6?"}}));
    // Activating the toggle directly switches it and runs its callback without a touch.
    static_cast<CCMenuItemToggle*>(
        tools->getChildByTag(DescriptionLayer::kTagFrameMenu)->getChildByTag(DescriptionLayer::kTagToolboxToggle))
        ->activate();
    driver.advanceSeconds(0.5f);
    shoot("tpl_10_toolbox.png");
}
