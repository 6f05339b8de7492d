// Replies that are normally a status and a message are read beside the
// frames like the long ones: a reply of megabytes handed to its screen is
// taken from the response (not copied) and not read in the frame it arrives,
// and the screen answers it a few frames later as it always did.
#include <algorithm>
#include <functional>
#include <string>

#include "../learning/screens_support.h"
#include "../support/DeliveredReply.h"
#include "accounts/CheckUpdate.h"
#include "accounts/Login.h"
#include "accounts/Setting.h"
#include "app/LanguagePack.h"
#include "app/ReplyReader.h"
#include "app/Tools_SelectScroll.h"
#include "classroom/TeacherLogin.h"
#include "learning/SyllabusSelection.h"
#include "painting/PH_StepDraw_MyPainting.h"
#include "painting/PH_StepDraw_NewPainting.h"
#include "painting/PaintingEditor.h"
#include "tools/CreateDemo.h"
#include "tools/Demo.h"

using namespace cocos2d;
using cocos2d::extension::CCHttpResponse;
using numiko::testing::EngineDriver;

namespace {

// A reply with `members` and three megabytes the screens do not read.
std::string besideFramesReply(const std::string& members)
{
    return "{" + members + R"(,"padding":")" + std::string(3 << 20, 'p') + "\"}";
}

// A shown label holds this text.
bool besideFramesShows(EngineDriver& driver, const std::string& text)
{
    return EngineDriver::findIf(driver.scene(), [&](CCNode* n) {
               return EngineDriver::labelText(n).find(text) != std::string::npos && EngineDriver::isShown(n);
           }) != nullptr;
}

bool besideFramesShowsKey(EngineDriver& driver, const char* key)
{
    return besideFramesShows(driver, LanguagePack::getStringForKey(key));
}

// Frames until the screen just asked for is shown and whatever it asked
// for itself has come.
void besideFramesSettle(EngineDriver& driver)
{
    driver.advance(2);
    driver.settle();
}

using BesideFramesOpen = std::function<CCNode*(EngineDriver&)>;

// Shows the scene `make` gives and finds its layer of class T.
template <class T>
BesideFramesOpen besideFramesScene(std::function<CCScene*()> make)
{
    return [make](EngineDriver& driver) -> CCNode* {
        driver.run(make());
        besideFramesSettle(driver);
        return driver.findRunning<T>();
    };
}

// The same for a scene pushed over a page, as the toolboxes open the
// demonstrations.
template <class T>
BesideFramesOpen besideFramesPushed(std::function<CCScene*()> make)
{
    return [make](EngineDriver& driver) -> CCNode* {
        driver.run(CCScene::create());
        CCDirector::sharedDirector()->pushScene(make());
        besideFramesSettle(driver);
        return driver.findRunning<T>();
    };
}

// A panel of class T on a layer of its own (at z 6, as the start screens
// add their panels).
template <class T>
T* besideFramesPanel(EngineDriver& driver, T* panel)
{
    CCScene* scene = CCScene::create();
    CCLayer* host = CCLayer::create();
    scene->addChild(host);
    host->addChild(panel, 6);
    driver.run(scene);
    besideFramesSettle(driver);
    return panel;
}

class RepliesBesideFrames : public screens::ScreenFixture {
protected:
    ~RepliesBesideFrames() override { isTeacherEdition = false; }
};

struct ReplyKind {
    const char* request;
    std::string body;
    // Opens the screen that asked, once any reply of its own is in.
    BesideFramesOpen open;
    // Hands the reply to the screen's handler as the web client does.
    std::function<void(CCNode*, CCHttpResponse*)> deliver;
    // Whether the screen has answered the reply.
    std::function<bool(EngineDriver&, CCNode*)> answered;
};

std::function<bool(EngineDriver&, CCNode*)> besideFramesShowsMessage(const char* key)
{
    return [key](EngineDriver& driver, CCNode*) { return besideFramesShowsKey(driver, key); };
}

}  // namespace

TEST_F(RepliesBesideFrames, AReplyOfMegabytesIsNotReadInTheFrameItArrives)
{
    Tools_SelectScroll::currentYear = [] { return 2026; };
    const std::string refusal = R"("status":"0","message":"")";
    // The demonstrations of a question, as a page's toolbox opens them.
    const auto demoListScene = [] { return Demo::scene("", "", "", "1030101", "", "1", "k-mia-0001"); };
    const ReplyKind kinds[] = {
        {"the pupil's password reminder", besideFramesReply(R"("status":"0","message":"email is not format")"),
         [](EngineDriver& driver) -> CCNode* {
             Login* login = Login::create();
             login->setupPanel();
             besideFramesPanel(driver, login)->onForgotPasswordButton(nullptr);
             return login;
         },
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Login*>(screen)->onPasswordReply(nullptr, r); },
         besideFramesShowsMessage("email_error_format")},
        {"the teacher's password reminder", besideFramesReply(R"("status":"0","message":"try again tomorrow")"),
         [](EngineDriver& driver) -> CCNode* {
             isTeacherEdition = true;
             CCNode* login = besideFramesScene<TeacherLogin>(TeacherLogin::scene)(driver);
             if (login) static_cast<TeacherLogin*>(login)->showRecoveryPanel(nullptr);
             return login;
         },
         [](CCNode* screen, CCHttpResponse* r) { static_cast<TeacherLogin*>(screen)->onPasswordReply(nullptr, r); },
         [](EngineDriver& driver, CCNode*) { return besideFramesShows(driver, "try again tomorrow"); }},
        {"the profile's save", besideFramesReply(R"("status":"0","message":"username has been used")"),
         [](EngineDriver& driver) -> CCNode* { return besideFramesPanel(driver, Setting::create()); },
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Setting*>(screen)->onSaveReply(nullptr, r); },
         besideFramesShowsMessage("username_used")},
        {"the class's change", besideFramesReply(R"("status":"0","message":"uid not exist")"),
         [](EngineDriver& driver) -> CCNode* { return besideFramesPanel(driver, Setting::create()); },
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Setting*>(screen)->onClassReply(nullptr, r); },
         besideFramesShowsMessage("classuid_erro")},
        {"the kept book at the start-up check", besideFramesReply(refusal),
         [](EngineDriver& driver) -> CCNode* {
             driver.run(CCScene::create());
             // Without a signed-in name the check stays idle: only the
             // reply handed to it moves it.
             loginName.clear();
             checkUpdatePending = true;
             CheckUpdate* checker = CheckUpdate::create();
             CCDirector::sharedDirector()->setNotificationNode(checker);
             besideFramesSettle(driver);
             return checker;
         },
         [](CCNode* screen, CCHttpResponse* r) {
             static_cast<CheckUpdate*>(screen)->changeDefaultBookOnFinished(nullptr, r);
         },
         [](EngineDriver& driver, CCNode*) {
             return driver.logContains("CheckUpdate::changeDefaultBookOnFinished(), line:");
         }},
        {"the syllabus list", besideFramesReply(R"("status":"0","message":"The syllabuses are being renewed")"),
         besideFramesScene<SyllabusSelection>(SyllabusSelection::scene),
         [](CCNode* screen, CCHttpResponse* r) {
             static_cast<SyllabusSelection*>(screen)->onHttpRequestCompleted(nullptr, r);
         },
         [](EngineDriver& driver, CCNode*) { return besideFramesShows(driver, "The syllabuses are being renewed"); }},
        {"the practice summary's upload", besideFramesReply(refusal),
         [](EngineDriver& driver) -> CCNode* {
             CCScene* question = CCScene::create();
             CCLayer* layer = CCLayer::create();
             question->addChild(layer);
             driver.run(question);
             Summary* summary = Summary::show(layer, 1, 10101, {0, 0, 0});
             besideFramesSettle(driver);
             return summary;
         },
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Summary*>(screen)->onHistoryUploaded(nullptr, r); },
         besideFramesShowsMessage("upload_failed")},
        {"the demonstrations' list",
         besideFramesReply(R"("status":"1","demos":[{"id":"71","created":"today","demo":)"
                           R"("{\"width\":1366,\"height\":768,\"drawlines\":[]}"}])"),
         besideFramesPushed<Demo>(demoListScene),
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Demo*>(screen)->onDemosReply(nullptr, r); },
         [](EngineDriver&, CCNode* screen) {
             const std::vector<std::string>& ids = static_cast<Demo*>(screen)->getDemoIds();
             return std::find(ids.begin(), ids.end(), "71") != ids.end();
         }},
        {"a demonstration's delete", besideFramesReply(refusal), besideFramesPushed<Demo>(demoListScene),
         [](CCNode* screen, CCHttpResponse* r) { static_cast<Demo*>(screen)->onDeleteReply(nullptr, r); },
         besideFramesShowsMessage("delete_failed")},
        {"a demonstration's upload", besideFramesReply(refusal),
         besideFramesPushed<CreateDemo>([] { return CreateDemo::scene("", "1030101", "1"); }),
         [](CCNode* screen, CCHttpResponse* r) { static_cast<CreateDemo*>(screen)->onSaveReply(nullptr, r); },
         besideFramesShowsMessage("save_failed")},
        {"a new painting's save", besideFramesReply(refusal),
         besideFramesScene<PaintingEditor>([] { return PH_StepDraw_NewPainting::scene(); }),
         [](CCNode* screen, CCHttpResponse* r) { static_cast<PaintingEditor*>(screen)->onSaveCompleted(nullptr, r); },
         besideFramesShowsMessage("save_failed")},
        {"a painting's update", besideFramesReply(refusal),
         besideFramesScene<PaintingEditor>([] { return PH_StepDraw_NewPainting::scene(); }),
         [](CCNode* screen, CCHttpResponse* r) { static_cast<PaintingEditor*>(screen)->onUpdateCompleted(nullptr, r); },
         besideFramesShowsMessage("save_failed")},
        {"a painting's delete", besideFramesReply(refusal), besideFramesScene<PH_StepDraw_MyPainting>([] {
             return PH_StepDraw_MyPainting::scene(
                 R"({"drawlines":[{"B":0,"G":0,"R":255,"points":[10,20,30,40],"size":2,"type":1}],)"
                 R"("height":768,"width":1024})",
                 "58");
         }),
         [](CCNode* screen, CCHttpResponse* r) {
             static_cast<PH_StepDraw_MyPainting*>(screen)->onDeleteCompleted(nullptr, r);
         },
         besideFramesShowsMessage("save_failed")},
    };
    for (const ReplyKind& kind : kinds) {
        SCOPED_TRACE(kind.request);
        CCNode* screen = kind.open(driver);
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(kind.answered(driver, screen)) << "answered before any reply";
        numiko_test::DeliveredReply reply(kind.body);
        kind.deliver(screen, reply.response);
        EXPECT_TRUE(reply.bytesTaken()) << "the reply was copied in the frame it came";
        EXPECT_FALSE(kind.answered(driver, screen)) << "the reply was read in the frame it came";
        EXPECT_TRUE(driver.stepUntil([&] { return kind.answered(driver, screen); }))
            << "the screen never answered the reply once read";
        if (CCNode* checker = CCDirector::sharedDirector()->getNotificationNode()) {
            checker->onExit();
            CCDirector::sharedDirector()->setNotificationNode(nullptr);
        }
        isTeacherEdition = false;
    }
}

// A reply still being read when the program ends (the director let go) keeps
// nothing alive: the screen that asked, or the object kept for it, goes as
// if the reply had been answered.
TEST(RepliesBesideFramesAtTheEnd, AReaderLetGoUnreadLetsWhatItKeptGo)
{
    struct Way {
        const char* name;
        void (*read)(CCHttpResponse*, CCNode*);
    } ways[] = {
        {"for a screen",
         [](CCHttpResponse* r, CCNode* owner) { ReplyReader::readThen(r, owner, [](ReplyReader&) {}); }},
        {"keeping an object",
         [](CCHttpResponse* r, CCNode* keeper) { ReplyReader::readThenKeeping(r, keeper, [](ReplyReader*) {}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CCNode* screen = new CCNode();
        {
            EngineDriver driver;
            numiko_test::DeliveredReply reply(besideFramesReply(R"("status":"1")"));
            way.read(reply.response, screen);
            EXPECT_EQ(screen->retainCount(), 2u) << "the screen is not kept while its reply is read";
            // No frame runs: the reply is never answered.
        }
        EXPECT_EQ(screen->retainCount(), 1u) << "the screen stays kept by a reader that is gone";
        screen->release();
    }
}
