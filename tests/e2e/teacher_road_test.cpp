// The teacher edition of the real program against the stand-in service: from
// the teacher cover through the sign-in to the teacher's home, the book and
// back, then sign-out and the remembered sign-in of the next start; the
// courseware lists, a list of thousands that says it is loading until it is
// stored, and a service whose keys hold any printable character.
// Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR when set).
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "e2e_support.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Design points, origin bottom left (1366 × 768).
const float kGoOnX = 1229, kGoOnY = 75;                 // the cover's "go on"
const float kNameY = 0.6f * H, kPasswordY = 0.47f * H;  // the sign-in boxes
const float kLoginX = W / 2 - 0.2f * 720, kLoginY = 0.33f * H;
const float kBookX = W / 2 - 2 * 210, kCardsY = 0.53f * H;  // the home's book card
const float kOwnX = W / 2 + 0.65f * 210;                    // the home's own-coursewares card
const float kSignOutX = 0.825f * W - 85, kTopRowY = 0.85f * H + 38;
const float kToggleX = 0.7f * W - 150 - 0.02f * W - 85;  // left of help, right-anchored
const float kChapterHomeX = 40, kChapterHomeY = H - 40;

// From the cover through the sign-in form to the teacher's home, which
// shows 60 frames after the tap on the login button.
Script& signInToHome(Script& s)
{
    return s.wait(20)
        .tap(kGoOnX, kGoOnY)
        .wait(30)
        .tap(W / 2, kNameY)
        .type("mslin")
        .tap(W / 2, kPasswordY)
        .type("teach1")
        .tap(kLoginX, kLoginY)
        .wait(60);
}

class TeacherRoad : public ProgramTest {
protected:
    TeacherRoad() : ProgramTest("teacher") { keepShotsAtEnd = true; }
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        // A teacher installation beside the pupil edition's resources.
        edition = makeTeacherEdition(root);
        setenv("BROWSER", "true", 1);
    }
    ProgramRun run(const Script& s, const std::string& name)
    {
        const std::string input = root + "/" + name + ".txt";
        std::ofstream(input) << s.text();
        const std::string command =
            "NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_RUN_FRAMES=" + std::to_string(s.frames()) +
            " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + server->baseUrl() +
            "' '" + edition + "/numiko' 2>&1";
        ProgramRun r;
        FILE* out = popen(command.c_str(), "r");
        if (!out) return r;
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, out)) r.output += buffer;
        r.status = pclose(out);
        return r;
    }
    static bool exitedCleanly(const ProgramRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }
    std::string edition;
};

}  // namespace

TEST_F(TeacherRoad, SignInReachesTheHomeTheBookAndBack)
{
    Script s(shots);
    s.wait(20)
        .shot("01-cover")
        .tap(kGoOnX, kGoOnY)
        .wait(30)
        .shot("02-sign-in")
        .tap(W / 2, kNameY)
        .type("mslin")
        .tap(W / 2, kPasswordY)
        .type("teach1")
        .wait(5)
        .shot("03-typed")
        .tap(kLoginX, kLoginY)
        .wait(60)
        .shot("04-home")
        .tap(kBookX, kCardsY)
        .wait(80)
        .shot("05-syllabus-choice")
        .tap(1092, 578)
        .wait(80)
        .shot("06-book-choice")
        .tap(393, 618)
        .wait(250)
        .shot("07-chapters")
        .tap(kChapterHomeX, kChapterHomeY)
        .wait(80)
        .shot("08-home-again")
        .tap(kToggleX, kTopRowY)
        .wait(20)
        .shot("09-class-toggle");
    const ProgramRun r = run(s, "first");
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    const auto logins = server->requests("/user_login");
    ASSERT_EQ(logins.size(), 1u) << r.output;
    EXPECT_EQ(logins[0].query, "device_type=windows&password=teach1&type=3&username=mslin&");
    EXPECT_EQ(r.output.find("teach1"), std::string::npos) << "the password reached the log:\n" << r.output;
    // The syllabus choice's book download wrote the book the home looks for.
    EXPECT_TRUE(fs::exists(data + "/teacherbooks/book_301.json"));
}

TEST_F(TeacherRoad, TheSignInIsRememberedUntilTheTeacherSignsOut)
{
    Script first(shots);
    signInToHome(first).shot("11-signed-in");
    ASSERT_TRUE(exitedCleanly(run(first, "first")));
    ASSERT_EQ(server->requests("/user_login").size(), 1u);

    // The next start goes from the cover straight to the home, signing in
    // again in the background; the teacher signs out there.
    Script second(shots);
    second.wait(20)
        .tap(kGoOnX, kGoOnY)
        .wait(40)
        .shot("12-remembered-home")
        .tap(kSignOutX, kTopRowY)
        .wait(30)
        .shot("13-signed-out");
    const ProgramRun r2 = run(second, "second");
    ASSERT_TRUE(exitedCleanly(r2)) << r2.output;
    const auto logins = server->requests("/user_login");
    ASSERT_EQ(logins.size(), 2u) << r2.output;
    EXPECT_EQ(logins[1].query, "device_type=windows&password=teach1&type=3&username=mslin&");

    // After signing out the cover leads to the sign-in screen again.
    Script third(shots);
    third.wait(20).tap(kGoOnX, kGoOnY).wait(40).shot("14-asked-again");
    const ProgramRun r3 = run(third, "third");
    ASSERT_TRUE(exitedCleanly(r3)) << r3.output;
    EXPECT_EQ(server->requests("/user_login").size(), 2u) << "no background sign-in after signing out";
}

TEST_F(TeacherRoad, CoursewareListsSyncAndOpenAClassroomLessonAndComeBack)
{
    const float kClassroomY = 125, kStayingX = W / 2 - 0.65f * 210;
    const float kListBackX = 40, kListBackY = H - 40;  // every list's and page's back item
    Script s(shots);
    signInToHome(s)
        .shot("21-home")
        .tap(W / 2, kClassroomY)
        .wait(120)
        .shot("22-classroom-strip")
        .tap(W / 2, H / 2)
        .wait(80)
        .shot("23-lesson-page")
        .tap(kListBackX, kListBackY)
        .wait(60)
        .shot("24-strip-again")
        .drag(W / 2 - 200, H / 2, W / 2 + 150, H / 2, 10)
        .wait(40)
        .shot("25-second-card")
        .tap(W / 2, H / 2)
        .wait(60)
        .shot("26-practice-tabs")
        .tap(kListBackX, kListBackY)
        .wait(60)
        .shot("27-strip-from-tabs")
        .tap(kListBackX, kListBackY)
        .wait(60)
        .shot("28-home-again")
        .tap(kStayingX, kCardsY)
        .wait(120)
        .shot("29-staying-list")
        .tap(kListBackX, kListBackY)
        .wait(60)
        .tap(kOwnX, kCardsY)
        .wait(120)
        .shot("30-own-list");
    const ProgramRun r = run(s, "lists");
    ASSERT_TRUE(exitedCleanly(r)) << r.output;
    ASSERT_EQ(server->requests("/updatetask").size(), 1u) << "the way back shows the stored strip:\n" << r.output;
    EXPECT_EQ(server->requests("/updatetask")[0].query, "user_id=10&key=k-lin-0010&max_updated=0&book_id=301");
    EXPECT_EQ(server->requests("/update_nowcourseware").size(), 1u);
    EXPECT_EQ(server->requests("/updateteachertask").size(), 1u);
    expectShotsMoveOn(shots,
                      {"21-home", "22-classroom-strip", "23-lesson-page", "24-strip-again", "25-second-card",
                       "26-practice-tabs", "27-strip-from-tabs", "28-home-again", "29-staying-list", "30-own-list"});
}

namespace {

// How many pixels of a shot within the box (design points) lie within
// `tolerance` of the colour in every channel.
int pixelsNear(const std::string& png, float x0, float y0, float x1, float y1, unsigned rgb, int tolerance)
{
    cocos2d::CCImage* image = new cocos2d::CCImage();
    int n = 0;
    if (image->initWithImageFile(png.c_str())) {
        const auto near = [&](unsigned value, unsigned wanted) {
            return std::abs(static_cast<int>(value) - static_cast<int>(wanted)) <= tolerance;
        };
        for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
                const unsigned p = image->pixelAt(x, image->getHeight() - 1 - y);
                n += near(red(p), rgb >> 16) && near(green(p), (rgb >> 8) & 0xFF) && near(blue(p), rgb & 0xFF);
            }
    }
    image->release();
    return n;
}

// The teacher's own coursewares: `count` of them, one practice each.
std::string ownCoursewares(int count)
{
    std::string body = R"({"status":"1","tasks":[)";
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(1000 + i);
        body += (i ? "," : "") + std::string(R"({"task_id":")") + id + R"(","task_name":"Courseware )" + id +
                R"(","target":"Sums","updated":"2026-12-01 08:00:00","level":"2","note":"Warm-up","practices":[)" +
                R"({"practice_id":")" + std::to_string(50000 + i) +
                R"(","practice_name":"Practice","icon":"","target":"Sums","template_id":"3","questions":[]}]})";
    }
    return body + "]}";
}

}  // namespace

TEST_F(TeacherRoad, ALongListSaysItIsLoadingUntilItsRowsAreThere)
{
    // Thousands of coursewares: read on a worker and written a slice per
    // frame, while the list says that it is loading.
    server->faults().replaceReply("/updateteachertask", ownCoursewares(5000));
    const float kListBackX = 40, kListBackY = H - 40;  // the list's back item
    Script s(shots);
    signInToHome(s)
        .holdOff()
        .tap(kOwnX, kCardsY)
        .wait(5)
        .shot("41-list-asked")
        .wait(5)
        .shot("42-list-loading-a")
        .wait(10)
        .shot("43-list-loading-b")
        .wait(15)
        .shot("44-list-loading-c")
        .holdIdle()
        .wait(30)
        .shot("45-list-stored")
        // Home and the list again: it shows its stored rows at once and
        // stores the reply over them.
        .tap(kListBackX, kListBackY)
        .wait(60)
        .holdOff()
        .tap(kOwnX, kCardsY)
        .wait(20)
        .shot("46-reopened-loading-a")
        .wait(15)
        .shot("47-reopened-loading-b")
        .wait(25)
        .shot("48-reopened-loading-c")
        .holdIdle()
        .wait(30)
        .shot("49-reopened-stored");
    const ProgramRun r = run(s, "long-list");
    ASSERT_TRUE(exitedCleanly(r)) << r.output.substr(0, 3000);
    ASSERT_EQ(server->requests("/updateteachertask").size(), 2u);
    // The text "loading": white at the right end of the list's green top
    // bar, over none of the stored rows (the home's white button texts that
    // lie there while the list comes in do not count).
    const auto loadingPixels = [&](const std::string& name) {
        const std::string png = shots + "/" + name + ".png";
        if (pixelsNear(png, W - 360, H - 45, W - 24, H - 21, 0x34C46F, 6) < 3000) return 0;
        return pixelsNear(png, W - 360, H - 45, W - 24, H - 21, 0xFFFFFF, 6);
    };
    int saidLoading = 0;
    for (const char* name : {"41-list-asked", "42-list-loading-a", "43-list-loading-b", "44-list-loading-c"})
        saidLoading += loadingPixels(name) > 40;
    EXPECT_GT(saidLoading, 0) << "no shot while the list was read and stored says it is loading";
    EXPECT_LT(loadingPixels("45-list-stored"), 10) << "the stored list still says it is loading";
    EXPECT_EQ(shotProblem(shots + "/45-list-stored.png", shots + "/41-list-asked.png"), "") << "no rows came";
    // Reopened: the stored rows show in every shot, the loading text above
    // them in the bar in one at least, and the rows are where they were.
    saidLoading = 0;
    for (const char* name : {"46-reopened-loading-a", "47-reopened-loading-b", "48-reopened-loading-c"}) {
        saidLoading += loadingPixels(name) > 40;
        EXPECT_EQ(shotProblem(shots + "/" + name + ".png", shots + "/41-list-asked.png"), "")
            << name << " shows no stored rows";
    }
    EXPECT_GT(saidLoading, 0) << "no shot of the reopened list says it is loading";
    EXPECT_LT(loadingPixels("49-reopened-stored"), 10) << "the stored list still says it is loading";
}

TEST_F(TeacherRoad, AKeyOfAnyPrintableCharactersAndABookThatIsNoNumberSignIn)
{
    // A service whose keys hold ":" and "%", and a book id that is a word.
    server->faults().replaceReply(
        "/user_login",
        R"({"status":"1","id":"10","key":"k:lin%2F0010","book_id":"none","syllabus_name":"Maths","book_name":""})", 200,
        1);
    Script s(shots);
    signInToHome(s).shot("51-home-with-such-a-key").tap(kOwnX, kCardsY).wait(120).shot("52-own-list");
    const ProgramRun r = run(s, "printable-key");
    ASSERT_TRUE(exitedCleanly(r)) << r.output.substr(0, 3000);
    const auto lists = server->requests("/updateteachertask");
    ASSERT_EQ(lists.size(), 1u) << "the home was not reached:\n" << r.output.substr(0, 3000);
    EXPECT_EQ(lists[0].params.at("key"), "k:lin%2F0010") << "the key travels encoded and arrives whole";
    expectShotsMoveOn(shots, {"51-home-with-such-a-key", "52-own-list"});
}
