// Pictures of every start screen, drawn by the software renderer. Each one
// must show its panel (not an empty or black frame); with
// NUMIKO_SHOTS_DIR set the pictures are kept there for looking at.
#include <cstdlib>

#include "accounts/HelpScene.h"
#include "accounts/Login.h"
#include "accounts/Register.h"
#include "accounts_support.h"
#include "app/MyTextField.h"

using namespace cocos2d;
using namespace startscreens;

// Drawn as the program draws them (OpenGL where available): the software
// renderer currently misplaces pictures wider than 1024 points.
class StartScreenShots : public StartTest {
protected:
    StartScreenShots() : StartTest(false) {}
    // Saves the frame and checks that the pixel at p is the colour expected
    // there (within a small tolerance), so a missing picture shows up.
    void shoot(const std::string& name, const CCPoint& p, unsigned expected)
    {
        driver.advance(3);
        ASSERT_FALSE(driver.saveShot(name + ".png").empty()) << name;
        const unsigned got = driver.pixelAt(p) >> 8;  // RRGGBB
        for (int shift : {0, 8, 16}) {
            const int a = (got >> shift) & 0xff, b = (expected >> shift) & 0xff;
            EXPECT_NEAR(a, b, 40) << name << ": pixel at (" << p.x << ", " << p.y << ") is " << std::hex << got
                                  << ", expected about " << expected;
        }
    }
    void users(int count, int current)
    {
        Json::Value list(Json::arrayValue);
        const char* names[] = {"Mia", "Leo", "Sam", "Ada"};
        for (int i = 0; i < count; ++i) list.append(userEntry(i + 1, i + 1, names[i], i + 1));
        storeUsers(list, current);
    }
};

TEST_F(StartScreenShots, EveryScreen)
{
    // Colours (0xRRGGBB) of the panels' cream face and their title bands.
    const unsigned cream = 0xfff6e0, green = 0x34c46f, blue = 0x3aa0ef;
    // First run: the registration panel over the meadow.
    Main* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    shoot("accounts-register-first-run", ccp(683 - 130, 640), green);  // the title band beside its text

    // Its login panel, then the forgotten-password form.
    childOfType<Register>(menu)->onLoginButton(nullptr);
    driver.advance(1);
    Login* login = childOfType<Login>(menu);
    ASSERT_NE(login, nullptr);
    shoot("accounts-login-first-run", ccp(683, 560), blue);
    login->onForgotPasswordButton(nullptr);
    shoot("accounts-login-forgot-password", ccp(683, 610), 0x2e80c0);  // dimmed by the form
    login->closeForgotPasswordForm(nullptr);

    // Two users, then four, with the start hint gone.
    users(2, 2);
    startHintPending = true;
    menu = openMenu();
    shoot("accounts-main-menu-hint", ccp(300, 300), 0x34c46f);  // the start sign on the hint
    menu->onStartHintGoOn(nullptr);
    shoot("accounts-main-menu-two-users", ccp(0.6f * screenWidth, screenHeight / 2 + 60), 0xffb400);  // selected ring
    users(4, 1);
    menu = openMenu();
    shoot("accounts-main-menu-four-users", ccp(683, 120), 0xef7a3a);  // the book cover

    // The ordinary registration and login panels.
    menu->onLoginButton(nullptr);
    shoot("accounts-register", ccp(683 - 130, 640), green);
    childOfType<Register>(menu)->onLoginButton(nullptr);
    driver.advance(1);
    login = childOfType<Login>(menu);
    login->getUsernameField()->setString("mia");
    login->getPasswordField()->setString("apple1");
    login->ccTouchBegan(nullptr, nullptr);  // a tap hides the captions of filled fields
    shoot("accounts-login", ccp(683, 520), blue);

    // The book download after login, held at its first picture.
    server->faults().loadfilesBytesPerSecond(2000);
    login->onLoginButton(nullptr);
    ASSERT_TRUE(stepUntil(driver, [&] { return login->getChildByTag(Login::kTagBar) != nullptr; }));
    driver.advanceSeconds(1);
    shoot("accounts-login-book-download", ccp(683, 384 + 100), cream);
    server->faults().clearAll();

    // The main menu's repair dialog.
    users(1, 1);
    startHintPending = false;
    Utils::base_bool_encode("is_download_error_1", true);
    Utils::base_string_encode("download_error_book_name_id_1", "Clocks and shapes");
    Utils::base_int_encode("download_error_book_id_1", 201);
    server->faults().slow("/get_book_content", 3000);
    menu = openMenu();
    menu->onStartButton(nullptr);
    shoot("accounts-main-menu-redownload", ccp(683 - 250, 384), cream);
    server->faults().clearAll();

    // The version block.
    Utils::base_int_encode("app_version", -1);
    menu = openMenu();
    shoot("accounts-version-block", ccp(683, 384 + 100), cream);

    // Help pages and the teacher cover.
    driver.run(HelpScene::scene(""));
    shoot("accounts-help-page-1", ccp(683, 700), 0xffffff);
    isTeacherEdition = true;
    driver.run(HelpScene::scene("teacherCover"));
    shoot("accounts-teacher-cover", ccp(683, 700), 0xffffff);
}
