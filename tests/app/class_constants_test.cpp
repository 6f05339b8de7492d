// Screen tag constants are used through references (gtest's macros, std::max,
// containers), which needs a definition of each: constexpr members have one.
// Tags of one screen must also differ, or finding a node by tag picks the
// wrong one.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "accounts/HelpScene.h"
#include "accounts/Login.h"
#include "accounts/Main.h"
#include "accounts/Register.h"
#include "app/ForbidTouchLayer.h"
#include "app/MEMessageBox.h"
#include "app/MyTextField.h"
#include "app/Tools_SelectScroll.h"
#include "learning/ChapterScene.h"
#include "learning/SectionScene.h"
#include "learning/Summary.h"

namespace {
struct Tag {
    const char* name;
    // Binding the reference needs the constant's address, so one that is declared but has no
    // definition stops the program from linking; a plain int copy could be folded to its value and
    // hide that. The constant must be a static int: an enumerator or another type would bind to a
    // temporary that is gone before the loop reads it.
    const int& value;  // bound by reference on purpose
};
}  // namespace

// The two halves fail differently: a missing definition is a link error, a shared number a failed
// expectation at run time.
TEST(ClassConstants, TagsOfEachScreenAreDefinedAndDistinct)
{
    // The lists are kept by hand, so a new tag is compared only once it is added here. Entries
    // with a single tag cannot clash; they are listed for the definition check alone.
    const std::map<std::string, std::vector<Tag>> screens = {
        {"HelpScene", {{"kTagDotBase", HelpScene::kTagDotBase}, {"kTagNextMenu", HelpScene::kTagNextMenu}}},
        {"Login",
         {{"kTagMenu", Login::kTagMenu},
          {"kTagUsernameCaption", Login::kTagUsernameCaption},
          {"kTagPasswordCaption", Login::kTagPasswordCaption},
          {"kTagUsernameField", Login::kTagUsernameField},
          {"kTagPasswordField", Login::kTagPasswordField},
          {"kTagFormFirst", Login::kTagFormFirst},
          {"kTagWaiting", Login::kTagWaiting},
          {"kTagBarBackground", Login::kTagBarBackground},
          {"kTagBar", Login::kTagBar}}},
        {"Main",
         {{"kTagLayer", Main::kTagLayer},
          {"kTagButtonMenu", Main::kTagButtonMenu},
          {"kTagBookCover", Main::kTagBookCover},
          {"kTagMask", Main::kTagMask},
          {"kTagHintPicture", Main::kTagHintPicture},
          {"kTagAvatarBase", Main::kTagAvatarBase}}},
        {"Register",
         {{"kTagMenu", Register::kTagMenu},
          {"kTagYearPicker", Register::kTagYearPicker},
          {"kTagWaiting", Register::kTagWaiting},
          {"kTagCaptionLast", Register::kTagCaptionLast},
          {"kTagCaptionFirst", Register::kTagCaptionFirst},
          {"kTagCaptionEmail", Register::kTagCaptionEmail}}},
        {"TouchBlockerLayer", {{"PANEL_TAG", TouchBlockerLayer::PANEL_TAG}}},
        {"MyTextFieldTTF", {{"CARET_TAG", MyTextFieldTTF::CARET_TAG}, {"KEYPAD_TAG", MyTextFieldTTF::KEYPAD_TAG}}},
        {"Tools_SelectScroll", {{"FIRST_TAG", Tools_SelectScroll::FIRST_TAG}}},
        {"ChapterScene",
         {{"kTagFrameMenu", ChapterScene::kTagFrameMenu},
          {"kTagPageButtonBase", ChapterScene::kTagPageButtonBase},
          {"kTagSettings", ChapterScene::kTagSettings},
          {"kTagWaiting", ChapterScene::kTagWaiting},
          {"kTagBlocker", ChapterScene::kTagBlocker},
          {"kTagClassMenu", ChapterScene::kTagClassMenu}}},
        {"SectionScene",
         {{"kTagStartButtonBase", SectionScene::kTagStartButtonBase},
          {"kTagStarRowBase", SectionScene::kTagStarRowBase},
          {"kTagIconBase", SectionScene::kTagIconBase},
          {"kTagAdvert", SectionScene::kTagAdvert},
          {"kTagClassPopup", SectionScene::kTagClassPopup}}},
        {"Summary",
         {{"kTagCoinCounter", Summary::kTagCoinCounter},
          {"kTagCoinLabel", Summary::kTagCoinLabel},
          {"kTagButtons", Summary::kTagButtons},
          {"kTagStarBase", Summary::kTagStarBase},
          {"kTagVerdict", Summary::kTagVerdict}}},
    };
    for (const auto& [screen, tags] : screens) {
        // Starts empty for each screen, so two screens may use the same number.
        std::map<int, const char*> seen;
        for (const Tag& t : tags) {
            // emplace keeps the entry already there: if A and B are both 5, A goes in, then B gets
            // fresh == false with it pointing at A, and the message names both. A third tag of 5
            // is also reported against A, since EXPECT_TRUE lets the loop go on.
            auto [it, fresh] = seen.emplace(t.value, t.name);
            EXPECT_TRUE(fresh) << screen << ": " << t.name << " and " << it->second << " share tag " << t.value;
        }
    }
}
