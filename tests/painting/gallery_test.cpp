// The painting gallery: frame slots and pages, the 60-painting cap, page
// swipes, pictures filled one after another, waiting for the download (and
// not for ever when it fails), paid models, and the way back to the parlour.
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "painting/PH_StepDraw_Gallery.h"
#include "painting/PaintingEditor.h"
#include "painting/PH_StepDraw_Sketchpad.h"
#include "painting/PH_StepDraw_SharePainting.h"
#include "painting/PH_StepDraw_TeachPainting.h"
#include "painting/StepDraw_ListData.h"
#include "painting_support.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"

using namespace cocos2d;
using namespace painting_test;

namespace {

// Every label text under a node, joined.
std::string galleryLabels(CCNode* node)
{
    // The walk is depth first, so a node's own text comes before that of its children.
    // getChildren() is tested for null because a node that never had a child has no array to walk.
    std::string text;
    if (auto* label = dynamic_cast<CCLabelTTF*>(node)) text += label->getString();
    if (CCArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            text += galleryLabels(static_cast<CCNode*>(children->objectAtIndex(i)));
    return text;
}

// A slot's page is index / 6 and its place on that page index % 6, counted left to right with the
// upper row first. Index 59 gives page 9 and place 5, the lower right: x = 9 * 1366 + 0.82 * 1366
// = 13414.12 and y = 0.32 * 768 = 245.76. An index of -1 is no slot and gives (0, 0).
TEST(GallerySlots, SixToAPagePagesSideBySide)
{
    // The screen size is global and later tests read it too, so it is put back at the end. Only
    // EXPECT checks stand in between: an ASSERT that failed would return early and leave 1366 x
    // 768 behind.
    const float savedW = screenWidth, savedH = screenHeight;
    screenWidth = 1366;
    screenHeight = 768;
    struct Case {
        int index;
        float x, y;
    } cases[] = {
        {0, 0.18f * 1366, 0.68f * 768},
        {2, 0.82f * 1366, 0.68f * 768},
        {3, 0.18f * 1366, 0.32f * 768},
        {5, 0.82f * 1366, 0.32f * 768},
        {7, 1366 + 0.5f * 1366, 0.68f * 768},
        {59, 9 * 1366 + 0.82f * 1366, 0.32f * 768},
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        const CCPoint p = PH_StepDraw_Gallery::getPosition(c.index);
        EXPECT_NEAR(p.x, c.x, 0.01) << "index " << c.index;
        EXPECT_NEAR(p.y, c.y, 0.01) << "index " << c.index;
    }
    // The count rounds up to whole pages of six, so 6 ids fit on one page and a 7th starts the
    // second. No ids at all still make one page, not zero.
    struct Pages {
        int ids, pages;
    } pages[] = {{0, 1}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {60, 10}};
    for (const Pages& c : pages) EXPECT_EQ(PH_StepDraw_Gallery::pageCount(c.ids), c.pages) << c.ids << " ids";
    screenWidth = savedW;
    screenHeight = savedH;
}

class GalleryTest : public PaintingWebTest {
protected:
    // The service has nothing new for any type, so the gallery shows what is stored.
    void nothingNewOnTheService()
    {
        // Both requests are silenced because the stored rows decide which one a tab sends:
        // /get_drawing while its type has none, /get_newdrawing with the greatest stored id once
        // it has some.
        server->faults().statusZero("/get_drawing", "no more");
        server->faults().statusZero("/get_newdrawing", "no more");
    }

    // Runs the tab's scene and steps frames until the gallery is ready, for 10 seconds at most. A
    // missing gallery is reported here but still returned as null, since EXPECT does not stop the
    // test; callers therefore assert on the result before using it.
    PH_StepDraw_Gallery* open(int tab)
    {
        driver.run(PH_StepDraw_Gallery::scene(tab));
        PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
        EXPECT_NE(gallery, nullptr);
        if (gallery) {
            EXPECT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f)) << "tab " << tab;
        }
        return gallery;
    }

    // Null means that no picture has been made for this frame yet, which is how the tests tell a
    // page that was shown from one that was not. Check for null before asking for the state of a
    // picture on a page not yet visited.
    ShowArce* picture(PH_StepDraw_Gallery* gallery, int i)
    {
        return dynamic_cast<ShowArce*>(gallery->frameLayer->getChildByTag(PH_StepDraw_Gallery::kFirstPictureTag + i));
    }

    // A drag along one height with a single move halfway, then the release at toX. The frame
    // stepped at the end lets the gallery act on the release, so isSliding() can be asked right
    // after this returns.
    void swipe(float fromX, float toX)
    {
        driver.touchDown(ccp(fromX, 400));
        driver.touchMove(ccp((fromX + toX) / 2, 400));
        driver.touchUp(ccp(toX, 400));
        driver.advance();
    }

    // One dot stands for each page, except that a single page has no dots: the count is 0 then,
    // not 1.
    int dotCount(PH_StepDraw_Gallery* gallery) { return gallery->pageDotLayer->getChildrenCount(); }
};

TEST_F(GalleryTest, SixtyNewestPaintingsInTenPagesSwipedOneByOne)
{
    nothingNewOnTheService();
    // Ids run from 101 to 161, one more than the gallery lists, so exactly one painting must drop
    // out. The red value i * 4 ends at 244 and stays within a colour's range while giving each
    // painting its own text.
    for (int i = 1; i <= 61; ++i) storePainting(std::to_string(100 + i), "drawing", paintingText(i * 4, 0, 0));
    PH_StepDraw_Gallery* gallery = open(2);
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->getIds().size(), 60u);
    EXPECT_EQ(gallery->getIds().front(), "161") << "newest first";
    EXPECT_EQ(gallery->getIds().back(), "102") << "the oldest is left out";
    EXPECT_EQ(dotCount(gallery), 10);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(picture(gallery, i) != nullptr, i < 6) << "pictures of the first page only: " << i;

    // The first page's pictures fill one after another; the others wait.
    ASSERT_TRUE(driver.stepUntil([&] { return picture(gallery, 5)->getState() == ShowArce::kReplayFinished; }, 10.f));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(picture(gallery, i)->getState(), ShowArce::kReplayFinished) << i;

    // The steps depend on their order, as each starts on the page the one before left. The first
    // two must leave page 0 alone, the third goes to page 1 and the last comes back to page 0.
    struct Step {
        float from, to;
        int page;
        const char* what;
    } steps[] = {
        {700, 800, 0, "a swipe to the right on the first page does nothing"},
        {700, 690, 0, "a drag of exactly 10 is a tap (between frames here)"},
        {700, 600, 1, "a swipe to the left turns the page"},
        {600, 700, 0, "and back"},
    };
    for (const Step& s : steps) {
        swipe(s.from, s.to);
        // A swipe that turns no page leaves nothing sliding, so this wait ends at once for the
        // first two steps and covers the slide for the others.
        EXPECT_TRUE(driver.stepUntil([&] { return !gallery->isSliding(); }, 5.f)) << s.what;
        EXPECT_EQ(gallery->getPage(), s.page) << s.what;
        EXPECT_TRUE(driver.findRunning<PH_StepDraw_Gallery>() == gallery) << s.what;
    }
    // The second page was drawn while it showed, and is held now; the first
    // is not drawn again on coming back.
    ASSERT_NE(picture(gallery, 6), nullptr);
    // Picture 6 is the first of the second page. It exists because that page was visited, and it
    // must stand still while its page is out of sight.
    EXPECT_TRUE(picture(gallery, 6)->isPaused());
    EXPECT_EQ(picture(gallery, 0)->getState(), ShowArce::kReplayFinished);
    // The steps above ended on page 0, so nine swipes to the left reach page 9, the last of ten.
    for (int p = 1; p <= 9; ++p) {
        swipe(700, 600);
        ASSERT_TRUE(driver.stepUntil([&] { return !gallery->isSliding(); }, 5.f)) << "page " << p;
    }
    EXPECT_EQ(gallery->getPage(), 9);
    swipe(700, 600);
    EXPECT_FALSE(gallery->isSliding()) << "no page after the last";
    EXPECT_EQ(gallery->getPage(), 9);
    // Index 59 is 9 * 6 + 5, the last slot of the last page. Its picture finishing shows that a
    // page reached by swiping is filled just as the first one was.
    ASSERT_TRUE(driver.stepUntil([&] { return picture(gallery, 59)->getState() == ShowArce::kReplayFinished; }, 10.f));
}

TEST_F(GalleryTest, FewPaintingsShowOnOnePageWithoutDots)
{
    nothingNewOnTheService();
    // Six paintings are the most that fit on one page and seven the fewest that need two. Each
    // round uses its own type and tab, because the rows of the first round are still stored during
    // the second and would otherwise be counted there.
    for (int n : {6, 7}) {
        for (int i = 1; i <= n; ++i)
            storePainting(std::to_string(n * 100 + i), n == 6 ? "coloring" : "shared", paintingText(0, 0, 0));
        PH_StepDraw_Gallery* gallery = open(n == 6 ? 3 : 0);
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(static_cast<int>(gallery->getIds().size()), n);
        EXPECT_EQ(dotCount(gallery), n == 6 ? 0 : 2) << n << " paintings";
        // All 60 frames are there from the start whatever the number of paintings, and those
        // without one are hidden rather than left out. With 7 paintings frame 6 counts as visible
        // although it lies on the second page.
        for (int i = 0; i < PH_StepDraw_Gallery::kMostIds; ++i) {
            CCNode* frame = gallery->frameLayer->getChildByTag(PH_StepDraw_Gallery::kFirstFrameTag + i);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->isVisible(), i < n) << "frame " << i << " with " << n << " paintings";
        }
    }
}

TEST_F(GalleryTest, TheGalleryWaitsForTheDownloadButNotForAFailedOne)
{
    // A stored row makes the tab ask /get_newdrawing, the request that is slowed here and cut off
    // below. With nothing stored it would ask /get_drawing and miss both faults.
    storePainting("3", "user_drawing", paintingText(255, 0, 0));
    server->faults().slow("/get_newdrawing", 1500, 1);
    driver.run(PH_StepDraw_Gallery::scene(1));
    PH_StepDraw_Gallery* gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    // The check has to fall inside the delay of the reply. If the delay is made shorter, this time
    // must shrink with it, or the gallery may be ready already.
    driver.advanceSeconds(0.6f);
    EXPECT_FALSE(gallery->isReady()) << "waiting for the download";
    EXPECT_NE(gallery->getChildByTag(600), nullptr) << "the waiting indicator shows";
    ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f));
    EXPECT_EQ(gallery->getChildByTag(600), nullptr);
    // The list is made with the frames, newest stored first: Mia's own
    // painting that the download just stored comes first (a painting saved a
    // moment ago arrives this way, and must show even among 60 older ones).
    EXPECT_EQ(gallery->getIds(), (std::vector<std::string>{"4", "3"}));

    server->faults().closeConnection("/get_newdrawing");
    // A second scene is run instead of reusing the first, as the wait under test belongs to the
    // opening. Paintings 3 and 4 are both stored by now, which is why two ids show although this
    // download brings nothing.
    driver.run(PH_StepDraw_Gallery::scene(1));
    gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f)) << "a failed download ends the wait";
    EXPECT_EQ(gallery->getIds().size(), 2u) << "what is stored shows";
    EXPECT_NE(driver.findRunning<MEMessageBox>(), nullptr) << "the failure is told";
}

// The service pages its lists oldest first and chooses the page size: the
// newest paintings come last, however many pages it takes. One opening of
// the gallery lists them first: the painting saved a moment ago among 25 or
// 90 older own ones, and the 60 newest of 61 shared paintings.
TEST_F(GalleryTest, OneOpeningListsTheNewestWhateverThePages)
{
    struct Case {
        const char* what;
        int tab;
        int older;     // paintings on the service before the newest
        int pageSize;  // the service's page
    } cases[] = {
        {"25 own at 2 a page", 1, 25, 2},
        {"90 own at 8 a page", 1, 90, 8},
        {"61 shared at 2 a page", 0, 60, 2},
    };
    for (const Case& c : cases) {
        // An empty table makes each case download its whole list from the first page. Without this
        // the second case would start from the rows of the first and ask for a few new ones only.
        DBService::drawing_deleteAll();
        server->setDrawingPageSize(c.pageSize);
        // Mia's own paintings, or the ones Leo shares (four to begin with).
        const bool own = c.tab == 1;
        const std::string user = own ? "1" : "2";
        // The service is not emptied between cases, so the list starts with what the user already
        // has there and is only topped up. The second case finds the 26 own paintings of the first
        // and adds 64 to reach 90.
        std::vector<std::string> all = server->drawingIds(user, "user_drawing");
        while (static_cast<int>(all.size()) < c.older)
            all.push_back(server->addDrawing(user, "user_drawing", own ? "0" : "2", paintingText(0, 0, 200)));
        // The newest is red and the paintings added before it in this case are blue, so a first
        // frame that shows the wrong one of these is caught by its contents, not just by its id.
        const std::string newest = server->addDrawing(user, "user_drawing", own ? "0" : "2", paintingText(255, 0, 0));
        all.push_back(newest);
        PH_StepDraw_Gallery* gallery = open(c.tab);
        ASSERT_NE(gallery, nullptr) << c.what;
        StepDraw_ListData* list = StepDraw_ListData::getInstance();
        // The chain has ended and the gallery has seen it (its indicator gone).
        ASSERT_TRUE(driver.stepUntil(
            [&] {
                // The end of the chain alone is not enough: the gallery notices it in a later
                // frame and may still have a new listing to do. Reading the ids before all three
                // conditions hold could give the list of an earlier page.
                return list->hasDownloadEnded(gallery->getType()) && !gallery->getWaitingSprite() &&
                       !gallery->isRelistPending();
            },
            30.f))
            << c.what;
        // The expected last id depends on the cap. With 26 paintings all are listed, down to
        // all[0]; with 91 the list stops at all[31], and with 61 at all[1].
        const size_t listed = std::min<size_t>(all.size(), PH_StepDraw_Gallery::kMostIds);
        ASSERT_EQ(gallery->getIds().size(), listed) << c.what;
        EXPECT_EQ(gallery->getIds().front(), newest) << c.what << ": the newest first";
        EXPECT_EQ(gallery->getIds().back(), all[all.size() - listed]) << c.what << ": down to the oldest listed";
        EXPECT_EQ(dotCount(gallery), PH_StepDraw_Gallery::pageCount(static_cast<int>(listed))) << c.what;
        ASSERT_TRUE(driver.stepUntil([&] { return picture(gallery, 0)->getState() == ShowArce::kReplayFinished; }))
            << c.what;
        // Both sides go through PaintingData before they are compared, so differences in how the
        // text was written, such as spacing, do not count.
        EXPECT_EQ(picture(gallery, 0)->getPainting()->toString(),
                  PaintingData(paintingText(255, 0, 0), true).toString())
            << c.what << ": the first frame shows the newest";
    }
}

// The gallery shows after the first pages of a long list and the rest come
// while it is open. A pupil who has turned to a later page keeps it: the
// new paintings are listed when she is back on the first page, where they
// come in at the front.
TEST_F(GalleryTest, PaintingsThatComeLaterLeaveThePupilsPageAlone)
{
    // Small pages make the chain long. Leo's four paintings and the 57 added below make 61, some
    // 16 pages of 4, so the gallery is ready well before the last one arrives.
    server->setDrawingPageSize(4);
    std::string newest;
    for (int i = 4; i < 61; ++i) newest = server->addDrawing("2", "user_drawing", "2", paintingText(0, i * 4, 0));
    PH_StepDraw_Gallery* gallery = open(0);
    ASSERT_NE(gallery, nullptr);
    StepDraw_ListData* list = StepDraw_ListData::getInstance();
    ASSERT_FALSE(list->hasDownloadEnded("shared")) << "the gallery shows before the chain ends";
    ASSERT_NE(gallery->getWaitingSprite(), nullptr) << "and tells that more are coming";
    EXPECT_LT(gallery->getWaitingSprite()->getScale(), 1.f) << "from its corner";
    // A copy, kept to compare with after the chain has ended.
    const std::vector<std::string> first = gallery->getIds();
    ASSERT_GE(first.size(), 7u) << "two pages to turn";

    swipe(700, 600);
    ASSERT_TRUE(driver.stepUntil([&] { return !gallery->isSliding(); }, 5.f));
    ASSERT_EQ(gallery->getPage(), 1);
    ASSERT_TRUE(driver.stepUntil([&] { return list->hasDownloadEnded("shared"); }, 30.f));
    // The gallery needs some frames to see that the chain has ended. Without them the checks below
    // could pass simply because it had not looked yet.
    driver.advanceSeconds(0.5f);
    EXPECT_TRUE(gallery->isRelistPending());
    EXPECT_EQ(gallery->getIds(), first) << "the page the pupil looks at does not change";
    EXPECT_EQ(gallery->getPage(), 1);

    // Coming back to page 0 is what sets off the postponed listing; the checks after the slide
    // call nothing else to start it.
    swipe(600, 700);
    ASSERT_TRUE(driver.stepUntil([&] { return !gallery->isSliding(); }, 5.f));
    EXPECT_EQ(gallery->getPage(), 0);
    EXPECT_FALSE(gallery->isRelistPending());
    ASSERT_EQ(gallery->getIds().size(), 60u);
    EXPECT_EQ(gallery->getIds().front(), newest) << "back on the first page, the newest come first";
    EXPECT_EQ(dotCount(gallery), 10);
    ASSERT_TRUE(driver.stepUntil([&] { return picture(gallery, 5)->getState() == ShowArce::kReplayFinished; }, 10.f));
    // These frames already held pictures of the earlier list. Comparing each with the stored text
    // of the id now in its place shows that the pictures were changed along with the ids.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture(gallery, i)->getPainting()->toString(),
                  PaintingData(DBService::drawing_getPaintingDataFromID(gallery->getIds()[i]), true).toString())
            << "frame " << i << " shows its painting";

    // A finger held on the first page when the rest arrive: the listing
    // waits until it lets go.
    for (int i = 0; i < 20; ++i) newest = server->addDrawing("2", "user_drawing", "2", paintingText(200, 0, 0));
    // open() is not used because the finger must go down while the chain still runs. The 61
    // paintings from before are stored, so this chain brings just the 20 new ones, five pages of
    // 4.
    driver.run(PH_StepDraw_Gallery::scene(0));
    gallery = driver.findRunning<PH_StepDraw_Gallery>();
    ASSERT_TRUE(driver.stepUntil([&] { return gallery->isReady(); }, 10.f));
    driver.touchDown(ccp(700, 100));
    ASSERT_TRUE(driver.stepUntil([&] { return list->hasDownloadEnded("shared"); }, 30.f));
    driver.advanceSeconds(0.5f);
    EXPECT_TRUE(gallery->isRelistPending()) << "not under the finger";
    EXPECT_NE(gallery->getIds().front(), newest);
    // The finger lifts where it went down, so no swipe is involved: letting go is enough for the
    // listing to happen, here on the first page.
    driver.touchUp(ccp(700, 100));
    driver.advanceSeconds(0.5f);
    EXPECT_FALSE(gallery->isRelistPending());
    EXPECT_EQ(gallery->getIds().front(), newest) << "listed once the finger is off";
}

TEST_F(GalleryTest, PaidModelsCostCoinsOnlyWhenTheyCanOpen)
{
    nothingNewOnTheService();
    const std::string model = paintingText(0, 128, 0);
    storePainting("501", "drawing", model);
    storePainting("502", "drawing", "");  // a row the service sent without a painting
    // The price follows from the last case: 600 coins become 400, so a model costs 200 and 150
    // coins are too few. The first case has coins enough, which leaves the missing painting as the
    // one reason for its refusal.
    struct Case {
        const char* what;
        int coins;
        int index;  // newest first: 0 is 502, 1 is 501
        int coinsAfter;
        bool opens;
        const char* told;  // the message's language-pack key
    } cases[] = {
        // Waiting would not bring it: it cannot be opened.
        {"no stored painting: nothing is charged", 600, 0, 600, false, "painting_cannot_open"},
        {"too few coins", 150, 1, 150, false, "NeedCoinAlert"},
        {"enough coins", 600, 1, 400, true, ""},
    };
    for (const Case& c : cases) {
        setCoins(c.coins);
        PH_StepDraw_Gallery* gallery = open(2);
        ASSERT_NE(gallery, nullptr) << c.what;
        ASSERT_EQ(gallery->getIds(), (std::vector<std::string>{"502", "501"}));
        // Called directly rather than through a tap, to test the payment apart from touch
        // handling. It only brings up the question; the coins and the model are dealt with after
        // the answer.
        gallery->openPainting(c.index);
        driver.advance();
        ASSERT_NE(driver.findRunning<PromptBox>(), nullptr) << c.what << ": the price is asked first";
        EXPECT_EQ(coinBalance, std::to_string(c.coins)) << c.what << ": nothing taken before the answer";
        // The left button is the one that accepts the price. The two frames after it let the new
        // scene or the message come up before they are looked for.
        gallery->onLeftButtonClicked();
        driver.advance(2);
        EXPECT_EQ(coinBalance, std::to_string(c.coinsAfter)) << c.what;
        PH_StepDraw_TeachPainting* opened = driver.findRunning<PH_StepDraw_TeachPainting>();
        EXPECT_EQ(opened != nullptr, c.opens) << c.what;
        if (opened) {
            // The pupil traces the pencil lines, so the expected model is the stored painting
            // reduced to those, not the painting as it was saved.
            PaintingData outline(model, false);
            outline.keepPencilLines();
            EXPECT_EQ(opened->getModelPainting()->toString(), outline.toString());
            EXPECT_EQ(opened->getPaintingId(), "") << "the result is a new painting";
        } else {
            MEMessageBox* box = driver.findRunning<MEMessageBox>();
            ASSERT_NE(box, nullptr) << c.what << ": the pupil is told why";
            // The text is looked up by its key, so the test holds in whatever language the pack is
            // set to and still tells the two refusals apart.
            EXPECT_NE(galleryLabels(box).find(LanguagePack::getStringForKey(c.told)), std::string::npos)
                << c.what << ": " << galleryLabels(box);
        }
    }
}

// A model with no pencil stroke to trace would open an empty sheet: it costs
// nothing and the pupil is told it cannot be opened, on both paid tabs.
TEST_F(GalleryTest, AModelWithoutStrokesToTraceCostsNothing)
{
    nothingNewOnTheService();
    // This painting has a size, a colour and two points, so it is neither empty nor broken. All it
    // lacks is a pencil line, and its type 105 line must not count as one.
    PaintingData brushOnly(false);
    brushOnly.setWidth(1024);
    brushOnly.setHeight(768);
    brushOnly.newLine(105, 200, 0, 0, 4);
    brushOnly.addPoint(100, 100);
    brushOnly.addPoint(300, 300);
    PaintingData noPoints(false);
    noPoints.newLine(1, 0, 0, 0, 2);
    // The filler goes in after the first character, where JSON allows spaces, so length is the
    // only thing wrong with this text. Being kLongestText longer than a normal painting, it is
    // over the limit wherever that is set.
    std::string tooLong = paintingText(0, 0, 0);
    tooLong.insert(1, std::string(PaintingData::kLongestText, ' '));
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"text that does not parse", "{\"drawlines\":[{\"type\":1,\"points\":[1,2,3"},
        {"brush lines only", brushOnly.toString()},
        {"a pencil line without points", noPoints.toString()},
        {"a text too long to read", tooLong},
    };
    for (int tab : {2, 3}) {
        for (const Case& c : cases) {
            // The same id is stored again for each case, so the row of the case before has to go
            // first; the gallery then lists exactly this one painting.
            DBService::drawing_deleteAll();
            storePainting("601", paintingTypeOfTab(tab), c.data);
            // The balance is set anew for each case and is ample, so a refusal cannot come from a
            // lack of coins and a wrong charge would show as less than 600.
            setCoins(600);
            PH_StepDraw_Gallery* gallery = open(tab);
            ASSERT_NE(gallery, nullptr) << c.what;
            ASSERT_EQ(gallery->getIds(), (std::vector<std::string>{"601"})) << c.what;
            gallery->openPainting(0);
            driver.advance();
            gallery->onLeftButtonClicked();
            driver.advance(2);
            EXPECT_EQ(coinBalance, "600") << c.what << " on tab " << tab << ": nothing charged";
            EXPECT_EQ(driver.findRunning<PH_StepDraw_TeachPainting>(), nullptr) << c.what << " on tab " << tab;
            EXPECT_EQ(driver.findRunning<PaintingEditor>(), nullptr) << c.what << " on tab " << tab;
            EXPECT_EQ(driver.findRunning<PH_StepDraw_Gallery>(), gallery) << c.what << " on tab " << tab;
            MEMessageBox* box = driver.findRunning<MEMessageBox>();
            ASSERT_NE(box, nullptr) << c.what << " on tab " << tab << ": the pupil is told why";
            // A message box could come up for some other refusal as well. The log line ties this
            // one to the missing strokes.
            EXPECT_TRUE(driver.logContains("has no stroke to trace")) << c.what << " on tab " << tab;
        }
    }
}

TEST_F(GalleryTest, ATapOnAFrameOpensThatPainting)
{
    nothingNewOnTheService();
    storePainting("701", "shared", paintingText(0, 0, 255));
    storePainting("702", "shared", paintingText(255, 0, 0));
    PH_StepDraw_Gallery* gallery = open(0);
    ASSERT_NE(gallery, nullptr);
    ASSERT_EQ(gallery->getIds(), (std::vector<std::string>{"702", "701"}));
    // A slot's position can serve as a touch point as it is, since the first page has no sideways
    // offset. Slot 1 holds the older painting, 701, because the newest comes first.
    const CCPoint second = PH_StepDraw_Gallery::getPosition(1);
    driver.tap(second);
    driver.advance(2);
    PH_StepDraw_SharePainting* opened = driver.findRunning<PH_StepDraw_SharePainting>();
    ASSERT_NE(opened, nullptr);
    // Painting 701 is blue and 702 red, so opening the neighbour by mistake would fail here.
    EXPECT_EQ(opened->getPainting()->toString(), PaintingData(paintingText(0, 0, 255), true).toString());
}

TEST_F(GalleryTest, BackGoesToTheParlourWhenTheHouseIsInstalled)
{
    nothingNewOnTheService();
    PH_StepDraw_Gallery* gallery = open(0);
    ASSERT_NE(gallery, nullptr);
    // The same call is made twice, before and after the house is installed, so the installed
    // documents are the only thing that differs between staying and leaving.
    gallery->backToParlour();
    driver.advance(2);
    EXPECT_EQ(driver.findRunning<PH_StepDraw_Gallery>(), gallery) << "no parlour document: the gallery stays";
    ASSERT_TRUE(playhouse::installIfNeeded());
    gallery->backToParlour();
    driver.advance(2);
    PH_Parlour* room = driver.findRunning<PH_Parlour>();
    ASSERT_NE(room, nullptr);
    // Finding a parlour scene is not enough; it has to be the one for room 2.
    EXPECT_EQ(room->roomId, 2);
}

}  // namespace
