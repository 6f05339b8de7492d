/*
 * Builds the teacher's home as a background and one menu, then turns taps into a scene change, a
 * panel or a prompt. Items carry a tag, and the two menu handlers choose the action by that tag.
 * The global isInClass holds the class state and outlives this layer, while the toggle just
 * displays it. For that reason a tap first puts the toggle back, and the prompt's answers set it
 * again from the state that results.
 */
#include "classroom/TeacherMain.h"

#include "accounts/HelpScene.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"
#include "classroom/ClassModeService.h"
#include "classroom/SelecteClassBG.h"
#include "classroom/Synchronous_Courseware.h"
#include "classroom/TeacherLogin.h"
#include "base/CCJsonText.h"
#include "learning/BookDocument.h"
#include "learning/ChapterScene.h"
#include "learning/PracticeState.h"
#include "learning/SyllabusSelection.h"

using namespace cocos2d;

namespace {

// The tag set here is what onMenu and onBookMenu switch on; an item with a tag they don't list
// falls into their default case and its tap does nothing.
CCMenuItemImage* item(const char* normal, const char* selected, int tag, CCObject* target, SEL_MenuHandler handler)
{
    CCMenuItemImage* it = CCMenuItemImage::create(normal, selected, target, handler);
    it->setTag(tag);
    return it;
}

// The courseware lists (mode 0 classroom, 1 staying, 2 own, 3 collected).
void openCoursewareList(CCNode*, int mode)
{
    // The home is replaced, not pushed, so it is released after the transition and coming back
    // means building a new one through scene().
    CCDirector::sharedDirector()->replaceScene(
        CCTransitionProgressInOut::create(0.3f, Synchronous_Courseware::scene(mode, true)));
}

}  // namespace

CCScene* TeacherMain::scene()
{
    CCScene* scene = CCScene::create();
    // create() gives null when init fails, and the caller then gets a scene without the home layer
    // instead of a null scene.
    if (TeacherMain* layer = TeacherMain::create()) scene->addChild(layer, 0, kTagLayer);
    return scene;
}

void TeacherMain::showNotReady(CCNode* parent)
{
    MEMessageBox::create(LanguagePack::getStringForKey("teacher_list_not_ready"), parent, 257, 0);
}

bool TeacherMain::init()
{
    if (!CCLayer::init()) return false;
    const float W = screenWidth, H = screenHeight;
    const bool windows = deviceType == "windows";

    CCSprite* bg = CCSprite::create("teacher_main_bg.png");
    bg->setScaleX(wideScreenScale);
    bg->setPosition(ccp(W / 2, H / 2));
    addChild(bg, 0);

    const SEL_MenuHandler onMenuFn = menu_selector(TeacherMain::onMenu);
    CCMenuItemImage* exitItem = item("teacher_bt_exit.png", "teacher_bt_exit_selected.png", kTagExit, this, onMenuFn);
    // With the anchor at the lower right corner, positions in this row name right edges, so the
    // buttons line up whatever the width of their images.
    exitItem->setAnchorPoint(ccp(1, 0));
    exitItem->setPosition(ccp(0.95f * W, 0.85f * H));
    CCMenuItemImage* signOut =
        item("teacher_bt_logout.png", "teacher_bt_logout_selected.png", kTagSignOut, this, onMenuFn);
    signOut->setAnchorPoint(ccp(1, 0));
    signOut->setPosition(ccp(0.95f * W, 0.85f * H));
    CCMenuItemImage* help = item("teacher_help_open_N.png", "teacher_help_open_S.png", kTagHelp, this, onMenuFn);
    help->setAnchorPoint(ccp(1, 0));
    help->setPosition(ccp(0.825f * W, 0.85f * H));
    // On Windows the exit button takes the slot at 0.95 of the width, so sign-out moves to 0.825
    // and help to 0.7. Elsewhere the exit button isn't shown and sign-out keeps the outer slot.
    if (windows) {
        signOut->setPosition(ccp(0.825f * W, 0.85f * H));
        help->setPosition(ccp(0.7f * W, 0.85f * H));
    }

    // The order of the two images gives the index its meaning: 0 shows the class closed, 1 shows
    // it open. setToggle relies on this.
    CCMenuItemToggle* toggle = CCMenuItemToggle::createWithTarget(
        this, onMenuFn, CCMenuItemImage::create("teacher_bt_class_close.png", "teacher_bt_class_close.png"),
        CCMenuItemImage::create("teacher_bt_class_open.png", "teacher_bt_class_open.png"), nullptr);
    toggle->setTag(kTagClassToggle);
    toggle->setAnchorPoint(ccp(1, 0));
    // The toggle stands in the row with the other buttons, left of help.
    toggle->setPosition(ccp(help->getPositionX() - help->getContentSize().width - 0.02f * W, 0.85f * H));
    // A new toggle starts at index 0, so a home rebuilt while a class is running has to be
    // switched to open here.
    if (isInClass) toggle->setSelectedIndex(1);

    const SEL_MenuHandler onBook = menu_selector(TeacherMain::onBookMenu);
    CCMenuItemImage* book = item("teacher_bt_syllabusbook.png", "teacher_bt_syllabusbook.png", kTagBook, this, onBook);
    CCMenuItemImage* staying =
        item("teacher_bt_stayingcourseware.png", "teacher_bt_stayingcourseware.png", kTagStaying, this, onBook);
    CCMenuItemImage* own = item("teacher_bt_mycourseware.png", "teacher_bt_mycourseware.png", kTagOwn, this, onBook);
    CCMenuItemImage* collected =
        item("teacher_bt_collection.png", "teacher_bt_collection.png", kTagCollected, this, onBook);
    CCMenuItemImage* classroom =
        item("teahcer_syncclass_bt.png", "teahcer_syncclass_bt_sel.png", kTagClassroom, this, onBook);
    // The row is spaced by the width of the book image and is symmetric about the centre. With W =
    // 1000 and w = 100 the centres fall at 300, 435, 565 and 700.
    const float w = book->getContentSize().width;
    book->setPosition(ccp(W / 2 - 2 * w, 0.53f * H));
    staying->setPosition(ccp(W / 2 - 0.65f * w, 0.53f * H));
    own->setPosition(ccp(W / 2 + 0.65f * w, 0.53f * H));
    collected->setPosition(ccp(W / 2 + 2 * w, 0.53f * H));
    classroom->setPosition(ccp(W / 2, 125));

    CCMenu* menu = CCMenu::create(signOut, help, toggle, book, staying, own, collected, classroom, nullptr);
    if (windows) menu->addChild(exitItem);
    // A CCMenu places itself at the middle of the window by default; moving it to the origin makes
    // the item positions above count from the layer's corner.
    menu->setPosition(ccp(0, 0));
    addChild(menu, 1, kTagMenu);
    return true;
}

void TeacherMain::setToggle(int index)
{
    // Does nothing if the menu or toggle isn't there. Setting the index doesn't call the toggle's
    // handler, so onMenu can use this without being entered again.
    CCNode* menu = getChildByTag(kTagMenu);
    if (auto* toggle = dynamic_cast<CCMenuItemToggle*>(menu ? menu->getChildByTag(kTagClassToggle) : nullptr))
        toggle->setSelectedIndex(index);
}

void TeacherMain::onMenu(CCObject* sender)
{
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node) return;
    CCDirector* director = CCDirector::sharedDirector();
    switch (node->getTag()) {
    case kTagSignOut:
        // Undoes the "teacher_autologin" value of 1 that a successful sign-in stores. The flush
        // comes before the scene change so that the sign-out is written even if the program ends
        // right afterwards.
        Utils::base_int_encode("teacher_autologin", 0);
        CCUserDefault::sharedUserDefault()->flush();
        director->replaceScene(TeacherLogin::scene());
        break;
    case kTagExit:
        director->end();
        break;
    case kTagHelp:
        director->replaceScene(HelpScene::scene(""));
        break;
    case kTagClassToggle:
        // The toggle has already switched itself; it shows the class state
        // only once that state really changes.
        if (isInClass) {
            // The tap has flipped the toggle from 1 to 0, so it goes back to 1 while the question
            // is open; onLeftButtonClicked or onRightButtonClicked then settles it.
            setToggle(1);
            showPromptBox(LanguagePack::getStringForKey("teacher_end_class_ask"),
                          LanguagePack::getStringForKey("teacher_end_class"), LanguagePack::getStringForKey("cancel"));
        } else {
            setToggle(0);
            openClassPicker();
        }
        break;
    default:
        break;
    }
}

void TeacherMain::onBookMenu(CCObject* sender)
{
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node) return;
    CCDirector* director = CCDirector::sharedDirector();
    switch (node->getTag()) {
    case kTagBook: {
        // The path is made from the id's number only: text in a stored id
        // must never become part of a path.
        int bookId = 0;
        const bool haveId = parseDecimalId(currentBookId, bookId);
        // Emptied when the id doesn't parse, so getBookFilePath can't return the path of an
        // earlier book. The test below checks haveId first, because an empty path would look up
        // the bare writable folder.
        bookFilePath = haveId ? BookDocument::teacherRelativePath(bookId) : std::string();
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        // Without the book the syllabus choice opens; its book download
        // writes the file this button looks for.
        if (haveId && files->isFileExist(files->getWritablePath() + bookFilePath))
            director->replaceScene(ChapterScene::scene(1));
        else
            director->replaceScene(CCTransitionMoveInT::create(0.5f, SyllabusSelection::scene()));
        break;
    }
    case kTagStaying:
        openCoursewareList(this, 1);
        break;
    case kTagOwn:
        openCoursewareList(this, 2);
        break;
    case kTagCollected:
        openCoursewareList(this, 3);
        break;
    case kTagClassroom:
        openCoursewareList(this, 0);
        break;
    default:
        break;
    }
}

void TeacherMain::openClassPicker()
{
    // Over the home, in its scene, where the picker's close button finds the
    // class toggle again.
    CCNode* parent = getParent() ? getParent() : this;
    // Depth 10 draws the picker above the home layer, which scene() adds at depth 0.
    parent->addChild(SelecteClassBG::create(), 10);
}

void TeacherMain::endClass()
{
    // Stops the network thread before the service is released, so no
    // handler runs on a link that is gone.
    ClassModeService::endClass();
    // Whatever else sits there belongs to the class that ended.
    CCDirector* director = CCDirector::sharedDirector();
    // Clearing the node makes the director release it, which is why the service has to be stopped
    // first.
    if (director->getNotificationNode()) director->setNotificationNode(nullptr);
    isInClass = false;
}

void TeacherMain::onLeftButtonClicked()
{
    endClass();
    // endClass is static and can't reach a toggle, so the caller that owns one must set it.
    setToggle(0);
}

// Reads the state instead of assuming 1, so the toggle shows closed if the class ended while the
// prompt was open.
void TeacherMain::onRightButtonClicked() { setToggle(isInClass ? 1 : 0); }
