/*
 * Fills board sprites with cocos2d menus whose items all call one handler, so an item's tag is
 * what tells the choices apart: a colour's index, the custom button's tag or a type number.
 * Positions are fractions of the board's size, which lets the layout follow the board picture.
 * Nothing is kept here between calls except the fixed colour list; the new menu goes back through
 * the menu pointer, and the board owns it as its parent.
 */
#include "painting/PaintingBoards.h"

#include <string>

#include "app/LanguagePack.h"

using namespace cocos2d;

namespace painting_boards {

namespace {

// Gives null when the picture cannot be loaded. The tint multiplies the picture's own colours, so
// only its white parts take on the exact colour.
CCSprite* tinted(const char* image, ccColor3B colour, GLubyte opacity)
{
    CCSprite* s = CCSprite::create(image);
    if (!s) return nullptr;
    s->setColor(colour);
    s->setOpacity(opacity);
    return s;
}

}  // namespace

// An entry's index is both its tag and its place on the board. A twentieth colour would get tag
// 19, which is kCustomColourTag.
const std::vector<ccColor3B>& systemColours()
{
    static const std::vector<ccColor3B> colours = {
        {255, 0, 0},    {189, 0, 0},   {255, 255, 0}, {244, 152, 0},   {236, 97, 0},  {153, 108, 51}, {106, 57, 6},
        {0, 255, 0},    {0, 153, 68},  {9, 124, 37},  {0, 255, 255},   {0, 161, 233}, {0, 0, 255},    {29, 32, 136},
        {137, 87, 161}, {228, 0, 127}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0},
    };
    return colours;
}

// Expects a board not filled before: nothing is removed first, so a second call would stack
// another menu and caption on top.
CCLabelTTF* fillColourBoard(CCSprite* board, CCObject* target, SEL_MenuHandler selector, CCMenu** menu)
{
    const CCSize size = board->getContentSize();
    *menu = CCMenu::create();
    (*menu)->setPosition(ccp(0, 0));
    board->addChild(*menu);
    const std::vector<ccColor3B>& colours = systemColours();
    // For example, colour 18 lands in column 4 of row 2, at 0.647 of the width and 0.22 of the
    // height.
    for (int i = 0; i < int(colours.size()); ++i) {
        CCMenuItemSprite* item = CCMenuItemSprite::create(
            tinted("PH_StepDraw_Sketchpad_systemColor.png", colours[i], 255),
            tinted("PH_StepDraw_Sketchpad_systemColor.png", colours[i], 150), target, selector);
        item->setTag(i);
        // Seven a row, rows at 0.82, 0.52 and 0.22 of the board's height.
        item->setPosition(ccp(size.width * 0.13f * (i % 7 + 0.975f), size.height * (1.12f - (i / 7 + 1) * 0.3f)));
        (*menu)->addChild(item, 1);
    }
    CCMenuItemImage* custom = CCMenuItemImage::create("PH_StepDraw_Sketchpad_customColor.png",
                                                      "PH_StepDraw_Sketchpad_customColor-focus.png", target, selector);
    custom->setTag(kCustomColourTag);
    // On the last row, to the right of its five colours.
    custom->setPosition(ccp(size.width * 0.82f, size.height * 0.22f));
    (*menu)->addChild(custom, 1);
    CCLabelTTF* label = CCLabelTTF::create(LanguagePack::getStringForKey("custom").c_str(), "Arial", 22);
    label->setPosition(custom->getPosition());
    // On the button's white middle.
    label->setColor(ccc3(122, 74, 28));
    // A child of the board and not of the menu, drawn above the button; a plain label takes no
    // touches, so taps still reach the button.
    board->addChild(label, 2);
    return label;
}

void fillTypeBoard(CCSprite* board, int firstType, const char* prefix, ccColor3B tint, CCObject* target,
                   SEL_MenuHandler selector, CCMenu** menu)
{
    // This destroys the previous menu as well, so the caller must use the pointer handed back and
    // drop the old one.
    board->removeAllChildrenWithCleanup(true);
    const CCSize size = board->getContentSize();
    *menu = CCMenu::create();
    (*menu)->setPosition(ccp(0, 0));
    board->addChild(*menu, kTypeMenuZ);
    // For example, k = 10 with firstType 1 is type 11, in column 3 and row 1, at about 0.517 of
    // the width and 0.52 of the height.
    for (int k = 0; k < kTypesPerBoard; ++k) {
        const int type = firstType + k;
        const std::string image = prefix + std::to_string(type) + ".png";
        CCMenuItemSprite* item = CCMenuItemSprite::create(tinted(image.c_str(), tint, 255),
                                                          tinted(image.c_str(), tint, 150), target, selector);
        // Seven columns of three, filled column by column.
        const CCPoint at(size.width * (k / 3 + 0.975f) * 0.13f, size.height * (1.12f - (k % 3 + 1) * 0.3f));
        item->setTag(type);
        item->setPosition(at);
        (*menu)->addChild(item, kTypeMenuZ);
        if (CCSprite* bg = CCSprite::create("PH_StepDraw_Sketchpad_Brush_Type_BG.png")) {
            bg->setPosition(at);
            // Added at order 0, so the background lies under the menu at kTypeMenuZ.
            board->addChild(bg);
        }
    }
    (*menu)->setEnabled(board->isVisible());
}

CCMenuItemToggle* imageToggle(CCObject* target, SEL_MenuHandler selector, const char* a, const char* b, const char* c,
                              const char* d)
{
    // Only the toggle gets the target, so the handler receives the toggle and the tag must be set
    // on it, not on the inner items. The nullptr ends the variable argument list.
    return CCMenuItemToggle::createWithTarget(target, selector, CCMenuItemImage::create(a, b),
                                              CCMenuItemImage::create(c, d), nullptr);
}

bool sameColour(ccColor3B a, ccColor3B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace painting_boards
