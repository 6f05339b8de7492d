// The real program with a failure message that appears as a new screen
// opens: the syllabus list fails right after registration moves on to the
// syllabus screen. The scene change lets go of pictures no one holds, and
// the message box's pressed OK is on no node until it is pressed; pressing
// and releasing OK must show it pressed, close the box and leave the program
// running. Screenshots go to the test's folder (and to $NUMIKO_SHOTS_DIR).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "StandinServer.h"
#include "cocos2d.h"
#include "e2e_support.h"

using namespace e2e;

namespace {

// Pixels that differ (by more than a little in any channel) between two
// saved frames within a design-point box (origin bottom left, 1366 x 768);
// -1 when either cannot be read.
int differingPixels(const std::string& a, const std::string& b, float left, float bottom, float right, float top)
{
    cocos2d::CCImage* first = new cocos2d::CCImage();
    cocos2d::CCImage* second = new cocos2d::CCImage();
    int count = -1;
    if (first->initWithImageFile(a.c_str()) && second->initWithImageFile(b.c_str()) &&
        first->getWidth() == second->getWidth() && first->getHeight() == second->getHeight() &&
        first->hasAlpha() == second->hasAlpha()) {
        count = 0;
        const int stride = first->hasAlpha() ? 4 : 3;
        const int w = first->getWidth(), h = first->getHeight();
        for (int y = std::max(0, int(768 - top)); y < std::min(h, int(768 - bottom)); ++y)
            for (int x = std::max(0, int(left)); x < std::min(w, int(right)); ++x) {
                const unsigned char* p = first->getData() + (y * w + x) * stride;
                const unsigned char* q = second->getData() + (y * w + x) * stride;
                if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8) ++count;
            }
    }
    first->release();
    second->release();
    return count;
}

class MessageBoxRoad : public ProgramTest {
protected:
    MessageBoxRoad() : ProgramTest("message-box") { keepShotsAtEnd = true; }
};

}  // namespace

TEST_F(MessageBoxRoad, OkOnAFailureShownRightAfterAScreenChange)
{
    server->faults().http500("/get_syllabus");
    std::ostringstream in;
    in << "0 hold idle\n";
    // The help pages, then the registration form filled and sent (design
    // points, origin bottom left).
    for (int i = 0; i < 4; ++i) in << 10 + 30 * i << " down 1229 75\n" << 11 + 30 * i << " up 1229 75\n";
    in << "150 down 1229 75\n151 up 1229 75\n"
       << "205 down 519 499\n206 up 519 499\n210 text Van Dijk\n"
       << "215 down 519 415\n216 up 519 415\n220 text Lin\n"
       << "225 down 519 330\n226 up 519 330\n230 text lin.family@example.org\n"
       << "240 down 437 154\n241 up 437 154\n"
       << "330 shot " << shots << "/81-failure-message.png\n"
       << "340 down 678 309\n"  // the message box's OK, held
       << "346 shot " << shots << "/82-ok-pressed.png\n"
       << "350 up 678 309\n"
       << "370 shot " << shots << "/83-message-closed.png\n";
    const std::string input = root + "/input.txt";
    std::ofstream(input) << in.str();
    const ProgramRun run = runProgram(data, server->baseUrl(), input, 390);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the program did not end normally\n"
        << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    EXPECT_FALSE(server->requests("/get_syllabus").empty()) << run.output;
    const std::string shown = shots + "/81-failure-message.png", pressed = shots + "/82-ok-pressed.png",
                      closed = shots + "/83-message-closed.png";
    // Held, the OK button shows its pressed picture; nothing else moves.
    EXPECT_GT(differingPixels(shown, pressed, 618, 289, 738, 329), 100) << "OK does not look pressed\n" << run.output;
    EXPECT_EQ(differingPixels(shown, pressed, 0, 600, 1366, 768), 0) << "the screen above the box changed";
    // Released, the box and its dimming are gone.
    EXPECT_GT(differingPixels(shown, closed, 0, 0, 1366, 768), 100000) << "the message is still shown\n" << run.output;
}
