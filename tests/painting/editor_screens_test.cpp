// The painting editors on screen against the stand-in service: drawing,
// saving and updating with the share question, what the pupil is told for
// each reply, the local row and the thumbnail, the pending guard, undo and
// clear, boards, layout by screen width, leaving with unsaved strokes, and
// a long painting opened while the editor is already up.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "../support/LongPaintings.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "painting/PH_StepDraw_ColourPainting.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PaintingSaving.h"
#include "painting_support.h"

using namespace cocos2d;
using namespace painting_test;
using namespace editor_rules;

namespace {

bool fileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Every label text under a node, joined.
std::string labelsUnder(CCNode* node)
{
    std::string text;
    if (auto* label = dynamic_cast<CCLabelTTF*>(node)) text += label->getString();
    if (CCArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i)
            text += labelsUnder(static_cast<CCNode*>(children->objectAtIndex(i)));
    }
    return text;
}

std::string text(const char* key) { return LanguagePack::getStringForKey(key); }

class EditorTest : public PaintingWebTest {
protected:
    explicit EditorTest(float width = 1366.f) : PaintingWebTest(width) {}

    // The editor, up with its painting read and drawn.
    template <class Editor>
    Editor* open(CCScene* scene)
    {
        driver.run(scene);
        driver.advance(2);
        Editor* editor = driver.findRunning<Editor>();
        if (editor && !driver.stepUntil([editor] { return !editor->isOpening(); }, 10.f)) return nullptr;
        return editor;
    }

    // A stroke across the sheet at height y, in screen points.
    void stroke(float x0, float x1, float y)
    {
        driver.touchDown(ccp(x0, y));
        for (int k = 1; k <= 4; ++k) driver.touchMove(ccp(x0 + (x1 - x0) * k / 4, y));
        driver.touchUp(ccp(x1, y));
        driver.advance(2);
    }

    // The message the pupil sees (empty when none), closing it.
    std::string takeMessage()
    {
        if (!driver.stepUntil([this] { return driver.findRunning<MEMessageBox>() != nullptr; }, 5.f)) return "";
        MEMessageBox* box = driver.findRunning<MEMessageBox>();
        std::string shown = labelsUnder(box);
        box->removeFromParent();
        return shown;
    }

    bool shows(const std::string& shown, const char* key) { return shown.find(text(key)) != std::string::npos; }

    void answer(bool left)
    {
        PromptBox* prompt = driver.findRunning<PromptBox>();
        ASSERT_NE(prompt, nullptr) << "the question is asked";
        driver.tap(left ? prompt->getLeftButton() : prompt->getRightButton());
        driver.advance(2);
    }

    std::string thumbnail(const std::string& id)
    {
        return driver.dataDir() + PH_StepDraw_Sketchpad::thumbnailFileName(id);
    }
};

TEST_F(EditorTest, SaveSharesThenUpdatesAndTheLocalRowFollows)
{
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    driver.tap(editor->getToolItem(kTagSave));
    EXPECT_TRUE(shows(takeMessage(), "no_draw_andthing")) << "an empty painting is not sent";
    EXPECT_TRUE(server->requests("/save_drawing").empty());

    stroke(400, 700, 300);
    ASSERT_EQ(editor->getPainting()->getLineCount(), 1);
    const std::string first = editor->getPainting()->toString();
    driver.tap(editor->getToolItem(kTagSave));
    answer(true);
    const std::string saved = takeMessage();
    EXPECT_TRUE(shows(saved, "data_save_Server")) << saved;
    auto sent = server->requests("/save_drawing");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, painting_saving::saveBody(first, "2"));
    EXPECT_EQ(sent[0].body.substr(sent[0].body.size() - 30), "%0A&type=user_drawing&shared=2")
        << "the document's line feed stands right before the type";
    const std::string id = editor->getPaintingId();
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(driver.stepUntil([&] { return fileExists(thumbnail(id)); }, 5.f)) << thumbnail(id);
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 0) << "the list download stores it, not the save";
    EXPECT_FALSE(editor->hasUnsavedStrokes());

    // A second stroke: the new-painting editor asks again and updates.
    stroke(400, 700, 200);
    const std::string second = editor->getPainting()->toString();
    driver.tap(editor->getToolItem(kTagSave));
    answer(false);
    EXPECT_TRUE(shows(takeMessage(), "update_pic"));
    sent = server->requests("/update_drawing");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, painting_saving::updateBody(id, "0", second));
    EXPECT_EQ(server->requests("/save_drawing").size(), 1u) << "no second painting";
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 0) << "an update adds no row either";

    // The own tab's download brings the painting as the service now holds it.
    driver.run(PH_StepDraw_Gallery::scene(1));
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID(id), second) << "the gallery shows the update";
}

// The pupil has not opened her own tab on this device; the service holds her
// paintings 51 and 52. She saves a new painting (100) and goes back: the own
// tab lists all three, newest first, not only the one just saved.
TEST_F(EditorTest, OlderPaintingsOnTheServiceAreListedAfterASave)
{
    currentUserId = "3";
    sessionKey = "k-sam-0003";
    const std::string data = paintingText(0, 0, 0);
    // Another pupil's paintings take the ids in between.
    auto addUpTo = [&](const std::string& user, int id) {
        std::string last;
        while (last.empty() || std::stoi(last) < id) last = server->addDrawing(user, "user_drawing", "0", data);
        return last;
    };
    addUpTo("2", 50);
    ASSERT_EQ(addUpTo("3", 51), "51");
    ASSERT_EQ(addUpTo("3", 52), "52");
    addUpTo("2", 99);
    ASSERT_EQ(DBService::drawing_countOfType("user_drawing"), 0) << "nothing stored";

    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    stroke(400, 700, 300);
    driver.tap(editor->getToolItem(kTagSave));
    answer(false);
    EXPECT_TRUE(shows(takeMessage(), "data_save_Server"));
    ASSERT_EQ(editor->getPaintingId(), "100");

    driver.tap(editor->getToolItem(kTagBack));
    driver.advance(2);
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr) << "back leads to the own tab";
    ASSERT_EQ(gallery->getTab(), 1);
    ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f));
    EXPECT_EQ(gallery->getIds(), (std::vector<std::string>{"100", "52", "51"}));
}

// A painting opened from the own tab is stored; its accepted update replaces
// the stored data, so the gallery and the view never show the old one.
TEST_F(EditorTest, AnUpdateOfAStoredPaintingRewritesItsRow)
{
    const std::string before = paintingText(0, 0, 0);
    storePainting("4", "user_drawing", before);
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(before, "4"));
    ASSERT_NE(editor, nullptr);
    stroke(400, 700, 200);
    const std::string after = editor->getPainting()->toString();
    driver.tap(editor->getToolItem(kTagSave));
    answer(true);
    EXPECT_TRUE(shows(takeMessage(), "update_pic"));
    EXPECT_EQ(DBService::drawing_getPaintingDataFromID("4"), after);
    EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 1) << "still one row";
}

// An own painting whose text gives no readable size is edited on the new
// painting's sheet and saved with its size, as a new painting is.
TEST_F(EditorTest, AnOpenedPaintingWithoutASizeIsSavedAs1024By768)
{
    const std::string line = R"({"B":0,"G":0,"R":0,"points":[100,100,400,100],"size":2,"type":1})";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no size", R"({"drawlines":[)" + line + "]}"},
        {"a zero width", R"({"drawlines":[)" + line + R"(],"height":768,"width":0})"},
        {"a text width", R"({"drawlines":[)" + line + R"(],"height":"768","width":"1024"})"},
        {"text that does not parse", "not a painting"},
    };
    for (const Case& c : cases) {
        storePainting("4", "user_drawing", c.text);
        server->clearRequests();
        PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(c.text, "4"));
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_FALSE(editor->hasUnsavedStrokes()) << c.what << ": the size is not a stroke";
        stroke(400, 700, 200);
        driver.tap(editor->getToolItem(kTagSave));
        answer(false);
        EXPECT_TRUE(shows(takeMessage(), "update_pic")) << c.what;
        const auto sent = server->requests("/update_drawing");
        ASSERT_EQ(sent.size(), 1u) << c.what;
        PaintingData saved(sent[0].params.at("data"), true);
        EXPECT_EQ(saved.getWidth(), 1024) << c.what << ": " << sent[0].params.at("data");
        EXPECT_EQ(saved.getHeight(), 768) << c.what << ": " << sent[0].params.at("data");
        DBService::drawing_deleteAll();
    }
    // A colouring model without a size is saved with it too.
    PaintingEditor* colouring =
        open<PaintingEditor>(PH_StepDraw_ColourPainting::scene(R"({"drawlines":[)" + line + "]}", ""));
    ASSERT_NE(colouring, nullptr);
    stroke(400, 700, 300);
    driver.tap(colouring->getToolItem(kTagSave));
    answer(true);
    EXPECT_TRUE(shows(takeMessage(), "data_save_Server"));
    const auto saves = server->requests("/save_drawing");
    ASSERT_EQ(saves.size(), 1u);
    PaintingData saved(saves[0].params.at("data"), true);
    EXPECT_EQ(saved.getWidth(), 1024) << saves[0].params.at("data");
    EXPECT_EQ(saved.getHeight(), 768) << saves[0].params.at("data");
}

TEST_F(EditorTest, FailedRepliesTellWhyAndKeepNothing)
{
    struct Case {
        const char* what;
        void (*fault)(standin::Faults&);
        const char* message;
    } cases[] = {
        {"connection closed", [](standin::Faults& f) { f.closeConnection("/save_drawing", 1); }, "network_problems"},
        {"an error page", [](standin::Faults& f) { f.nonJson("/save_drawing", 1); }, "server_maintenance"},
        {"status 0", [](standin::Faults& f) { f.statusZero("/save_drawing", "no", 1); }, "save_failed"},
        {"an id that is no number",
         [](standin::Faults& f) { f.replaceReply("/save_drawing", "{\"status\":\"1\",\"id\":\"../../sys\"}", 200, 1); },
         "save_failed"},
    };
    for (const Case& c : cases) {
        PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
        ASSERT_NE(editor, nullptr) << c.what;
        stroke(400, 700, 300);
        c.fault(server->faults());
        driver.tap(editor->getToolItem(kTagSave));
        answer(true);
        const std::string shown = takeMessage();
        EXPECT_TRUE(shows(shown, c.message)) << c.what << ": " << shown;
        EXPECT_FALSE(editor->isRequestPending()) << c.what;
        EXPECT_EQ(editor->getPaintingId(), "") << c.what;
        EXPECT_TRUE(editor->hasUnsavedStrokes()) << c.what;
        EXPECT_EQ(DBService::drawing_countOfType("user_drawing"), 0) << c.what;
        EXPECT_FALSE(fileExists(driver.dataDir() + "StepDraw")) << c.what << ": no thumbnail";
        server->faults().clearAll();
    }
}

TEST_F(EditorTest, ColouringEditorUpdatesAtOnceAndOnlyOnceWhilePending)
{
    const std::string model = paintingText(0, 0, 0);
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_ColourPainting::scene(model, ""));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getKind(), EditorKind::ColourPainting);
    EXPECT_FALSE(editor->getToolItem(kTagPencilLayer)->isVisible()) << "no pencil layer to switch to";
    EXPECT_FALSE(editor->hasUnsavedStrokes()) << "the model as it came";
    stroke(400, 700, 300);
    ASSERT_EQ(editor->getPainting()->getLineCount(), 2);
    EXPECT_GT(editor->getPainting()->getLineType(1), 100) << "colouring goes on the brush layer";

    // The first save asks; the answer saves.
    driver.tap(editor->getToolItem(kTagSave));
    answer(true);
    EXPECT_TRUE(shows(takeMessage(), "data_save_Server"));
    const std::string id = editor->getPaintingId();
    ASSERT_FALSE(id.empty());

    // Then updates go without asking; two quick presses send one.
    stroke(400, 700, 200);
    server->faults().slow("/update_drawing", 600, 1);
    driver.tap(editor->getToolItem(kTagSave));
    EXPECT_TRUE(editor->isRequestPending());
    EXPECT_EQ(driver.findRunning<PromptBox>(), nullptr) << "no question with an id";
    driver.tap(editor->getToolItem(kTagSave));
    EXPECT_TRUE(shows(takeMessage(), "update_pic"));
    driver.advanceSeconds(1);
    auto sent = server->requests("/update_drawing");
    ASSERT_EQ(sent.size(), 1u) << "the second press was dropped";
    EXPECT_EQ(sent[0].body, painting_saving::updateBody(id, editor->getPainting()->toString()));

    // Clear keeps the outline.
    driver.tap(editor->getToolItem(kTagClear));
    EXPECT_EQ(editor->getPainting()->getLineCount(), 1);
    EXPECT_EQ(editor->getPainting()->getLineType(0), 1);
}

// A painting may grow only as long as it can be read again: near the bound,
// the sheet takes the points that still fit, tells the pupil it is full, and
// draws nothing more of that stroke. What is saved opens again, and an undo
// makes room once more.
TEST_F(EditorTest, AFullSheetTakesNoMorePointsAndWhatIsSavedOpensAgain)
{
    PaintingData near(false);
    near.setWidth(1024);
    near.setHeight(768);
    near.newLine(1, 0, 0, 0, 0);
    while (near.textLengthAtMost() < PaintingData::kLongestText - 120) near.addPoint(500, 400);
    auto* editor = open<PH_StepDraw_NewPainting>(PH_StepDraw_NewPainting::scene(near.toString(), "57"));
    ASSERT_NE(editor, nullptr);
    const int before = editor->getPainting()->getLineCount();

    // A stroke of 40 moves: its first points fit, the rest do not.
    const float x0 = 171 + 100, y = 300;
    driver.touchDown(ccp(x0, y));
    for (int k = 1; k <= 40; ++k) driver.touchMove(ccp(x0 + 12 * k, y));
    driver.touchUp(ccp(x0 + 480, y));
    driver.advance(2);
    EXPECT_TRUE(shows(takeMessage(), "painting_sheet_full"));
    ASSERT_EQ(editor->getPainting()->getLineCount(), before + 1);
    const int taken = editor->getPainting()->getPointCount(before);
    EXPECT_GT(taken, 3) << "the points that fit";
    EXPECT_LT(taken, 41) << "not the rest";
    const std::string full = editor->getPainting()->toString();
    EXPECT_LE(full.size(), PaintingData::kLongestText);
    EXPECT_GT(full.size(), PaintingData::kLongestText - 40) << "the sheet is used up to its last bytes";
    EXPECT_LE(full.size(), editor->getPainting()->textLengthAtMost());

    // The next stroke takes nothing, and says so again.
    stroke(171 + 100, 171 + 600, 500);
    EXPECT_TRUE(shows(takeMessage(), "painting_sheet_full"));
    EXPECT_EQ(editor->getPainting()->toString(), full);

    // Saved, it opens again with every point.
    driver.tap(editor->getToolItem(kTagSave));
    driver.advance(2);
    answer(true);
    ASSERT_TRUE(driver.stepUntil([&] { return !editor->isRequestPending(); }, 10.f));
    const auto updates = server->requests("/update_drawing");
    ASSERT_EQ(updates.size(), 1u);
    const PaintingData reread(updates[0].params.at("data"), true);
    EXPECT_FALSE(reread.isDamaged());
    EXPECT_EQ(reread.getPointCount(before), taken);
    takeMessage();

    // An undo frees the room the last stroke took.
    driver.tap(editor->getToolItem(kTagUndo));
    driver.advance(3);
    stroke(171 + 100, 171 + 130, 600);
    EXPECT_EQ(driver.findRunning<MEMessageBox>(), nullptr) << "a short stroke fits again";
    EXPECT_EQ(editor->getPainting()->getLineCount(), before + 1);
}

// A full sheet saved again: its thumbnail is drawn a share a frame from the
// reply on, also once the pupil has left the editor, and written with the
// pixels of one drawn at once from what was sent.
TEST_F(EditorTest, AFullSheetSavedHasItsThumbnailDrawnOverSeveralFrames)
{
    const std::string text = fullSheetText();
    const std::string id = server->addDrawing("1", "user_drawing", "0", text);
    storePainting(id, "user_drawing", text);
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(text, id));
    ASSERT_NE(editor, nullptr);
    driver.tap(editor->getToolItem(kTagSave));
    PromptBox* prompt = driver.findRunning<PromptBox>();
    ASSERT_NE(prompt, nullptr) << "the share question";
    const long share = 2 * PH_StepDraw_Sketchpad::kMostStampsPerFrame;
    long drawn = PH_StepDraw_Sketchpad::stampsDrawn(), most = 0;
    auto frameStamps = [&] {
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        drawn = PH_StepDraw_Sketchpad::stampsDrawn();
    };
    driver.tap(prompt->getRightButton());
    frameStamps();
    ASSERT_TRUE(driver.stepUntil([&] {
        frameStamps();
        return driver.findRunning<MEMessageBox>() != nullptr;
    }));
    EXPECT_TRUE(shows(labelsUnder(driver.findRunning<MEMessageBox>()), "update_pic"));
    // The pupil leaves at once.
    driver.run(CCScene::create());
    ASSERT_TRUE(driver.stepUntil([&] {
        frameStamps();
        return fileExists(thumbnail(id));
    }));
    EXPECT_LE(most, share) << "stamps in one frame";
    const auto updates = server->requests("/update_drawing");
    ASSERT_EQ(updates.size(), 1u);
    expectThumbnailAsDrawnAtOnce(updates[0].params.at("data"), thumbnail(id));
}

// Paintings of other programs, written with reals, exponents and reals of
// many digits, are opened from the own tab, drawn on and saved: what is sent
// is the painting's integers with the stroke, no longer than what was read,
// and it opens again from the service's copy. One whose integers are longer
// than its text (1e5 is 100000) and past what is read takes no stroke and
// is not sent: the service keeps the painting as it was.
TEST_F(EditorTest, PaintingsOfOtherProgramsAreSavedAsIntegersAndOpenAgain)
{
    struct Case {
        const char* what;
        std::string (*number)(int);
        size_t bytes;
        bool fits;
    } cases[] = {
        {"reals (100.1)", [](int v) { return std::to_string(v) + "." + std::to_string(v % 10); }, 240 * 1024, true},
        {"exponents (1.1e2)", [](int v) { return std::to_string(v / 100) + "." + std::to_string(v / 10 % 10) + "e2"; },
         240 * 1024, true},
        {"plain exponents (1e2)", [](int v) { return std::to_string(v / 100) + "e2"; }, 200 * 1024, true},
        {"long reals", [](int v) { return std::to_string(v) + ".12345678901234567890123"; }, 400 * 1024, true},
        {"exponents written longer (1e5)", [](int v) { return std::to_string(v % 9 + 1) + "e5"; }, 320 * 1024, false},
    };
    for (const Case& c : cases) {
        const std::string text = long_paintings::otherProgramsText(c.bytes, c.number);
        ASSERT_LE(text.size(), PaintingData::kLongestText) << c.what;
        const std::string id = server->addDrawing("1", "user_drawing", "0", text);
        storePainting(id, "user_drawing", text);
        server->clearRequests();
        PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(text, id));
        ASSERT_NE(editor, nullptr) << c.what;
        ASSERT_FALSE(editor->getPainting()->isDamaged()) << c.what;
        const int lines = editor->getPainting()->getLineCount();
        EXPECT_EQ(editor->getPainting()->getPointX(0, 0), static_cast<int>(std::strtod(c.number(100).c_str(), nullptr)))
            << c.what << ": the first point as read";

        stroke(400, 700, 300);
        if (!c.fits) {
            EXPECT_EQ(editor->getPainting()->getLineCount(), lines) << c.what << ": no stroke on a full sheet";
            const std::string toldOnStroke = takeMessage();
            EXPECT_TRUE(shows(toldOnStroke, "painting_sheet_full")) << c.what << ": " << toldOnStroke;
            driver.tap(editor->getToolItem(kTagSave));
            driver.advance(2);
            EXPECT_EQ(driver.findRunning<PromptBox>(), nullptr) << c.what << ": nothing to ask";
            const std::string toldOnSave = takeMessage();
            EXPECT_TRUE(shows(toldOnSave, "painting_sheet_full")) << c.what << ": " << toldOnSave;
            driver.advanceSeconds(1);
            EXPECT_TRUE(server->requests("/update_drawing").empty()) << c.what << ": nothing sent";
        } else {
            EXPECT_EQ(editor->getPainting()->getLineCount(), lines + 1) << c.what << ": the stroke is taken";
            driver.tap(editor->getToolItem(kTagSave));
            driver.advance(2);
            answer(false);
            const std::string told = takeMessage();
            EXPECT_TRUE(shows(told, "update_pic")) << c.what << ": " << told;
            const auto updates = server->requests("/update_drawing");
            ASSERT_EQ(updates.size(), 1u) << c.what;
            const std::string sent = updates[0].params.at("data");
            EXPECT_EQ(sent, editor->getPainting()->toString()) << c.what;
            const auto real = std::adjacent_find(sent.begin(), sent.end(), [](char digit, char next) {
                return std::isdigit(static_cast<unsigned char>(digit)) && (next == '.' || next == 'e' || next == 'E');
            });
            EXPECT_TRUE(real == sent.end()) << c.what << ": a number written as ..."
                                            << sent.substr(std::max<size_t>(real - sent.begin(), 8) - 8, 20) << "...";
            EXPECT_LE(sent.size(), text.size() + 200) << c.what << ": what was read and one stroke";
        }

        // The own tab downloads the service's copy, which opens again.
        const std::string expected = c.fits ? server->requests("/update_drawing").at(0).params.at("data") : text;
        DBService::drawing_deleteAll();
        driver.run(PH_StepDraw_Gallery::scene(1));
        PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
        ASSERT_NE(gallery, nullptr) << c.what;
        ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f)) << c.what;
        const std::string stored = DBService::drawing_getPaintingDataFromID(id);
        EXPECT_TRUE(stored == expected) << c.what << ": the service's copy, " << stored.size() << " bytes";
        PaintingEditor* again = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(stored, id));
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_FALSE(again->getPainting()->isDamaged()) << c.what << ": " << stored.size() << " bytes";
        EXPECT_EQ(again->getPainting()->getLineCount(), c.fits ? lines + 1 : lines) << c.what;
        DBService::drawing_deleteAll();
    }
}

// A sheet drawn nearly full (half a megabyte of text) takes longer to read
// and to draw than a frame may last: the editor is up at once, reads the
// painting on a worker and draws it a share a frame, with a loading sign.
// A stroke, save, undo or clear meanwhile changes nothing; once it is open
// the pupil draws on, and what is saved is the painting opened with her
// stroke.
TEST_F(EditorTest, ALongPaintingOpensOverSeveralFramesAndTakesNothingMeanwhile)
{
    PaintingData full(false);
    long_paintings::nearlyFullSheet(full);
    const std::string text = full.toString();
    ASSERT_GT(text.size(), 500u * 1024);
    const std::string id = server->addDrawing("1", "user_drawing", "0", text);
    storePainting(id, "user_drawing", text);

    CCScene* scene = PH_StepDraw_NewPainting::scene(text, id);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* editor = dynamic_cast<PaintingEditor*>(scene->getChildren()->objectAtIndex(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getPainting(), nullptr) << "the text is not read in the frame that opens the editor";
    ASSERT_NE(editor->getToolItem(kTagSave), nullptr) << "the tools are up";
    driver.run(scene);
    driver.advance();

    const long share = 2 * PH_StepDraw_Sketchpad::kMostStampsPerFrame;
    long drawn = PH_StepDraw_Sketchpad::stampsDrawn(), most = 0;
    bool sawOpening = false;
    // After each frame: the stamps it drew, and the sign while opening.
    auto watch = [&] {
        most = std::max(most, PH_StepDraw_Sketchpad::stampsDrawn() - drawn);
        drawn = PH_StepDraw_Sketchpad::stampsDrawn();
        if (!editor->isOpening()) return true;
        sawOpening = true;
        EXPECT_NE(editor->getLoadingSign(), nullptr) << "a loading sign while the painting opens";
        return false;
    };
    // A tap on a tool, watching each of its frames: the painting may be
    // drawing meanwhile, however long its reading took.
    auto tapWatching = [&](CCNode* tool) {
        ASSERT_NE(tool, nullptr);
        const CCPoint at = driver.worldCenter(tool);
        driver.touchDown(at);
        driver.advance();
        watch();
        driver.touchUp(at);
        driver.advance();
        watch();
    };
    // Right after opening, while it is read or drawn.
    driver.touchDown(ccp(171 + 300, 650));
    for (int k = 1; k <= 4; ++k) driver.touchMove(ccp(171 + 300 + 100 * k, 650));
    driver.touchUp(ccp(171 + 700, 650));
    driver.advance();
    watch();
    tapWatching(editor->getToolItem(kTagSave));
    driver.advance();
    watch();
    EXPECT_EQ(driver.findRunning<PromptBox>(), nullptr) << "no save while the painting opens";
    EXPECT_EQ(driver.findRunning<MEMessageBox>(), nullptr) << "no save while the painting opens";
    tapWatching(editor->getToolItem(kTagUndo));
    tapWatching(editor->getToolItem(kTagClear));
    ASSERT_TRUE(driver.stepUntil(watch, 20.f)) << "the painting opens";
    EXPECT_TRUE(sawOpening) << "half a megabyte is not read and drawn within the first frames";
    EXPECT_LE(most, share) << "stamps in one frame";
    EXPECT_EQ(editor->getLoadingSign(), nullptr) << "the sign goes once the painting is open";
    ASSERT_NE(editor->getPainting(), nullptr);
    EXPECT_TRUE(editor->getPainting()->toString() == text)
        << "nothing was taken or lost while opening: " << editor->getPainting()->getLineCount() << " lines";
    EXPECT_FALSE(editor->hasUnsavedStrokes());
    EXPECT_TRUE(editor->getPencilPad()->isTouchEnabled()) << "the pencil layer takes strokes once open";

    // The pad shows the whole painting, as drawn at once.
    PaintingData painting(text, true);
    PH_StepDraw_Sketchpad* atOnce = PH_StepDraw_Sketchpad::create(&painting, CCRect(0, 0, 1024, 768));
    atOnce->setPencilMode();
    atOnce->drawAllLines(0, true);
    atOnce->finishDrawing();
    CCImage* expected = atOnce->bakedLayer->newCCImage();
    CCImage* shown = editor->getPencilPad()->bakedLayer->newCCImage();
    ASSERT_TRUE(expected && shown);
    EXPECT_EQ(EngineDriver::differenceRatio(shown, expected, 0), 0.0);
    expected->release();
    shown->release();

    // Now a stroke is taken, and the update sends the painting with it.
    stroke(171 + 300, 171 + 700, 650);
    ASSERT_EQ(editor->getPainting()->getLineCount(), 2);
    EXPECT_EQ(editor->getPainting()->getPointY(1, 0), 650) << "the new stroke";
    driver.tap(editor->getToolItem(kTagSave));
    answer(false);
    const std::string told = takeMessage();
    EXPECT_TRUE(shows(told, "update_pic")) << told;
    const auto updates = server->requests("/update_drawing");
    ASSERT_EQ(updates.size(), 1u);
    const PaintingData saved(updates[0].params.at("data"), true);
    ASSERT_EQ(saved.getLineCount(), 2);
    EXPECT_EQ(saved.getPointCount(0), full.getPointCount(0)) << "the painting opened";
    EXPECT_EQ(saved.getPointCount(1), editor->getPainting()->getPointCount(1)) << "and the stroke";
    driver.tap(editor->getToolItem(kTagUndo));
    driver.advance(2);
    EXPECT_TRUE(editor->getPainting()->toString() == text) << "undo takes the stroke back, not the painting opened";
}

TEST_F(EditorTest, SixStrokesSixUndosTheLastRefused)
{
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < 6; ++i) stroke(400, 700, 100 + 80 * i);
    ASSERT_EQ(editor->getPainting()->getLineCount(), 6);
    ASSERT_EQ(editor->getPencilPad()->bakedLineCount, 1) << "the sixth stroke's refresh baked the first";
    for (int undo = 1; undo <= 6; ++undo) {
        driver.tap(editor->getToolItem(kTagUndo));
        driver.advance(2);
        EXPECT_EQ(editor->getPainting()->getLineCount(), std::max(1, 6 - undo)) << "undo " << undo;
    }
    EXPECT_EQ(editor->getPainting()->getPointY(0, 0), 100) << "the first stroke stays";

    // An opened painting's lines are baked: nothing to undo.
    PaintingEditor* opened = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(paintingText(255, 0, 0), "12"));
    ASSERT_NE(opened, nullptr);
    driver.tap(opened->getToolItem(kTagUndo));
    EXPECT_EQ(opened->getPainting()->getLineCount(), 1);
    driver.tap(opened->getToolItem(kTagClear));
    EXPECT_EQ(opened->getPainting()->getLineCount(), 0) << "the new-painting editor clears everything";
}

TEST_F(EditorTest, BoardsColoursAndTypes)
{
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->getColourBoard()->isVisible());
    driver.tap(editor->getToolItem(kTagColour));
    ASSERT_TRUE(editor->getColourBoard()->isVisible());
    EXPECT_TRUE(editor->getColourMenu()->isEnabled());
    // A touch on the sheet while a board is open draws nothing.
    stroke(300, 500, 150);
    EXPECT_EQ(editor->getPainting()->getLineCount(), 0);

    driver.tap(editor->getColourMenu()->getChildByTag(0));
    EXPECT_FALSE(editor->getColourBoard()->isVisible()) << "a colour closes the board";
    const ccColor3B red = editor->getSystemColours()[0];
    EXPECT_TRUE(painting_boards::sameColour(editor->getPencilPad()->brushColor, red));
    EXPECT_TRUE(painting_boards::sameColour(editor->getColourSwatch()->getColor(), red));
    EXPECT_TRUE(painting_boards::sameColour(editor->getBoardTint(), red)) << "type boards re-tinted";
    auto* typeItem = dynamic_cast<CCMenuItemSprite*>(editor->getBrushTypeMenu()->getChildByTag(105));
    ASSERT_NE(typeItem, nullptr);
    EXPECT_TRUE(painting_boards::sameColour(static_cast<CCSprite*>(typeItem->getNormalImage())->getColor(), red));

    // The brush toggle switches the layer and opens its types; a type closes it.
    driver.tap(editor->getToolItem(kTagBrushLayer));
    ASSERT_TRUE(editor->getBrushTypeBoard()->isVisible());
    EXPECT_FALSE(editor->getPencilTypeBoard()->isVisible());
    driver.tap(editor->getBrushTypeMenu()->getChildByTag(105));
    EXPECT_FALSE(editor->getBrushTypeBoard()->isVisible());
    EXPECT_EQ(editor->getBrushPad()->brushType, 105);
    stroke(300, 500, 150);
    ASSERT_EQ(editor->getPainting()->getLineCount(), 1);
    EXPECT_EQ(editor->getPainting()->getLineType(0), 105);

    // Custom twice closes the board without a colour change.
    driver.tap(editor->getToolItem(kTagColour));
    driver.tap(editor->getColourMenu()->getChildByTag(PaintingEditor::kCustomColourTag));
    EXPECT_TRUE(editor->getColourPicker()->isVisible());
    driver.tap(editor->getColourMenu()->getChildByTag(PaintingEditor::kCustomColourTag));
    EXPECT_FALSE(editor->getColourBoard()->isVisible());
    EXPECT_TRUE(painting_boards::sameColour(editor->getPencilPad()->brushColor, red));

    // A touch outside an open type board closes it.
    driver.tap(editor->getToolItem(kTagPencilLayer));
    ASSERT_TRUE(editor->getPencilTypeBoard()->isVisible());
    driver.tap(ccp(1000, 100));
    EXPECT_FALSE(editor->getPencilTypeBoard()->isVisible());
}

TEST_F(EditorTest, BackAsksOnlyWhenStrokesAreUnsaved)
{
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(paintingText(0, 0, 255), "12"));
    ASSERT_NE(editor, nullptr);
    stroke(400, 700, 300);
    driver.tap(editor->getToolItem(kTagBack));
    ASSERT_NE(driver.findRunning<PromptBox>(), nullptr) << "unsaved strokes: the pupil is asked";
    answer(false);
    EXPECT_EQ(driver.findRunning<PaintingEditor>(), editor) << "staying keeps the strokes";
    EXPECT_EQ(editor->getPainting()->getLineCount(), 2);
    driver.tap(editor->getToolItem(kTagBack));
    answer(true);
    driver.advance(2);
    EXPECT_NE(driver.findRunning<PH_StepDraw_Gallery>(), nullptr) << "leaving opens the own paintings";

    editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene(paintingText(0, 0, 255), "12"));
    driver.tap(editor->getToolItem(kTagBack));
    driver.advance(2);
    EXPECT_EQ(driver.findRunning<PromptBox>(), nullptr) << "nothing changed: no question";
    EXPECT_NE(driver.findRunning<PH_StepDraw_Gallery>(), nullptr);
}

TEST_F(EditorTest, WideScreenLayout)
{
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    EXPECT_FLOAT_EQ(editor->getSheet()->getPositionX(), 171);
    EXPECT_FLOAT_EQ(editor->getToolItem(kTagBack)->getPositionX(), 85.5f);
    EXPECT_EQ(editor->getToolItem(kTagHideShow), nullptr) << "no hide/show toggle on a wide screen";
    driver.advanceSeconds(6);
    EXPECT_FALSE(editor->areToolsHidden());
    EXPECT_FLOAT_EQ(editor->getToolItem(kTagBack)->getPositionX(), 85.5f);
}

class NarrowEditorTest : public EditorTest {
protected:
    NarrowEditorTest() : EditorTest(1024.f) {}
};

TEST_F(NarrowEditorTest, ToolColumnSlidesOutAfterFiveSecondsAndBack)
{
    ASSERT_FLOAT_EQ(screenWidth, 1024);
    PaintingEditor* editor = open<PaintingEditor>(PH_StepDraw_NewPainting::scene());
    ASSERT_NE(editor, nullptr);
    EXPECT_FLOAT_EQ(editor->getSheet()->getPositionX(), 0);
    CCMenuItem* back = editor->getToolItem(kTagBack);
    EXPECT_FLOAT_EQ(back->getPositionX(), 64);
    ASSERT_NE(editor->getToolItem(kTagHideShow), nullptr);
    driver.advanceSeconds(4.5f);
    EXPECT_FALSE(editor->areToolsHidden());
    driver.advanceSeconds(1.5f);
    EXPECT_TRUE(editor->areToolsHidden());
    EXPECT_NEAR(back->getPositionX(), -64, 0.5f);

    // The toggle brings it back; an open board keeps it there; it slides
    // out again 5 s after the board closed (the kept timer re-runs).
    driver.tap(editor->getToolItem(kTagHideShow));
    driver.advanceSeconds(1);
    EXPECT_FALSE(editor->areToolsHidden());
    EXPECT_NEAR(back->getPositionX(), 64, 0.5f);
    driver.tap(editor->getToolItem(kTagColour));
    driver.advanceSeconds(7);
    EXPECT_FALSE(editor->areToolsHidden()) << "the colour board is open";
    driver.tap(editor->getToolItem(kTagColour));
    driver.advanceSeconds(4);
    EXPECT_FALSE(editor->areToolsHidden());
    driver.advanceSeconds(2);
    EXPECT_TRUE(editor->areToolsHidden());
}

}  // namespace
