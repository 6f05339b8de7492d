// A real window: under the display when there is one, else under an Xvfb
// server started for the test (when installed), else headless.
#include <gtest/gtest.h>
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Starts an Xvfb server on a display number it picks itself (so that runs in
// parallel never race for one) and waits until it says it is ready; display
// stays "" when that fails.
struct XvfbServer {
    pid_t pid = -1;
    std::string display;
    XvfbServer()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", std::to_string(ready[1]).c_str(), "-screen", "0",
                  "1366x768x24", "-nolisten", "tcp", (char*)nullptr);
            _exit(127);
        }
        close(ready[1]);
        if (pid < 0) {
            close(ready[0]);
            return;
        }
        // The server writes its display number once it accepts clients; a loaded
        // machine may take a while.
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty() && waitpid(pid, nullptr, WNOHANG) == 0) {
            display = ":" + number;
            return;
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~XvfbServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};
}  // namespace

TEST(CoreWindow, DrawsASceneInARealWindowAndSavesIt)
{
    std::unique_ptr<XvfbServer> xvfb;
    if (!std::getenv("DISPLAY")) {
        xvfb.reset(new XvfbServer());
        if (!xvfb->display.empty()) setenv("DISPLAY", xvfb->display.c_str(), 1);
    }
    bool haveDisplay = std::getenv("DISPLAY") != nullptr;
    {
        EngineDriver::Options o;
        o.realWindow = true;
        o.frameWidth = 800;
        o.frameHeight = 600;
        o.designWidth = 1024;
        EngineDriver drv(o);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        EXPECT_EQ(view->isHeadless(), !haveDisplay);
        if (haveDisplay) {
            ASSERT_NE(view->getSDLWindow(), nullptr);
            EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
            int w = 0, h = 0;
            SDL_GetWindowSize(view->getSDLWindow(), &w, &h);
            EXPECT_EQ(w, 800);
            EXPECT_EQ(h, 600);
        }
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(255, 200, 0, 255), 512, 384));
        drv.run(scene);
        std::string png = drv.dataDir() + "window.png";
        ASSERT_TRUE(drv.saveFrame(png));
        CCImage saved;
        ASSERT_TRUE(saved.initWithImageFile(png.c_str()));
        EXPECT_EQ(saved.getWidth(), 800);
        EXPECT_EQ(saved.pixelAt(200, 500), 0xFFC800FFu) << "the quarter of the design at the bottom left";
        EXPECT_EQ(saved.pixelAt(700, 100), 0x000000FFu);
    }
    if (xvfb) {
        // Leave the process as it was for the tests after this one.
        CCEGLView::purgeSharedOpenGLView();
        unsetenv("DISPLAY");
    }
}
