/*
 * Builds two dimming layers that hold a background picture, a text label and one or two buttons,
 * and handles their touches by hand instead of through a menu. Each create runs init, which loads
 * and retains the button pictures, and then build, which needs those pictures to make the sprites.
 * While a box is on stage it is a swallowing touch delegate: a touch swaps the pictures as it
 * moves, and lifting it over a button removes the box, after telling the delegate in the
 * two-button case.
 */
#include "app/MEMessageBox.h"

USING_NS_CC;

namespace {

const ccColor3B kMessageColour = {189, 74, 255};

// The label hangs from its top left corner at (130, 260), so its 370 by 130 area spans x 130 to
// 500 and y 130 to 260 of the background, above the buttons centred at y 90. A missing warning
// picture is left out.
void addMessageParts(CCSprite* background, const std::string& text)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", 28, CCSizeMake(370, 130), kCCTextAlignmentLeft);
    label->setAnchorPoint(ccp(0, 1));
    label->setPosition(ccp(130, 260));
    label->setColor(kMessageColour);
    background->addChild(label);

    CCSprite* warning = CCSprite::create("MEMessageBox_warning.png");
    if (warning) {
        warning->setPosition(ccp(80, 210));
        background->addChild(warning);
    }
}

CCSprite* boxBackground()
{
    CCSprite* background = CCSprite::create("MEMessageBox_bg.png");
    // An empty sprite takes the place of a missing picture, because the callers add children to
    // the result and convert touches with it, without a null check.
    if (!background) background = CCSprite::create();
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    background->setPosition(ccp(win.width / 2, win.height / 2));
    return background;
}

CCSprite* buttonSprite(CCTexture2D* texture)
{
    CCSprite* button = texture ? CCSprite::createWithTexture(texture) : CCSprite::create();
    return button;
}

// A picture from the texture cache that the caller keeps: retained here,
// released by the caller's destructor.
CCTexture2D* keptPicture(const char* file)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    CC_SAFE_RETAIN(texture);
    return texture;
}

// setTexture swaps the picture but keeps the sprite's texture rectangle, so the normal and pressed
// pictures need the same size. A null texture leaves the current picture in place.
void setButtonImage(CCSprite* button, CCTexture2D* texture)
{
    if (button && texture && button->getTexture() != texture) button->setTexture(texture);
}

}  // namespace

std::string boxMessageText(const std::string& message)
{
    // Counted in bytes of the encoded text, so 13 three-byte characters (39
    // bytes) still get the line break.
    return message.size() < 40 ? "\n" + message : message;
}

// ---------------------------------------------------------------- MEMessageBox

MEMessageBox* MEMessageBox::create(std::string message, CCNode* parent, int zOrder, int tag)
{
    MEMessageBox* box = new MEMessageBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->parent = parent;
    box->build(message);
    if (parent) parent->addChild(box, zOrder, tag);
    return box;
}

MEMessageBox::~MEMessageBox()
{
    CC_SAFE_RELEASE(okTexture);
    CC_SAFE_RELEASE(okPressedTexture);
}

bool MEMessageBox::init()
{
    if (!CCLayerColor::initWithColor(ccc4(0, 0, 0, 150))) return false;
    okTexture = keptPicture("MEMessageBox_OK.png");
    okPressedTexture = keptPicture("MEMessageBox_OK-act.png");
    setColor(ccc3(0, 0, 0));
    setOpacity(150);
    return true;
}

void MEMessageBox::build(const std::string& message)
{
    const std::string text = boxMessageText(message);
    CCLog("LanguagePack: string Size = %d ", static_cast<int>(message.size()));
    background = boxBackground();
    addMessageParts(background, text);
    okButton = buttonSprite(okTexture);
    okButton->setPosition(ccp(275, 90));
    background->addChild(okButton);
    addChild(background);
}

void MEMessageBox::setBackgroundOpacity(float opacity)
{
    // Drops the fraction and keeps the low eight bits, so values wrap rather than clamp: 150.7
    // gives 150, and 300 gives 44.
    setOpacity(static_cast<GLubyte>(static_cast<int>(opacity) & 0xff));
}

void MEMessageBox::onEnter()
{
    CCLayerColor::onEnter();
    // Lower priorities are asked first, so -228 comes before a menu's default -128. The dispatcher
    // retains its delegates, so onExit has to take the box off again or it would not be freed.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

void MEMessageBox::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayerColor::onExit();
}

bool MEMessageBox::isOnButton(CCTouch* touch)
{
    // The button is a child of the background, so its bounding box is in the background's space
    // and the touch has to be converted there too.
    const CCPoint point = background->convertTouchToNodeSpace(touch);
    return okButton->boundingBox().containsPoint(point);
}

void MEMessageBox::showPressed(CCTouch* touch)
{
    setButtonImage(okButton, isOnButton(touch) ? okPressedTexture : okTexture);
}

bool MEMessageBox::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    showPressed(touch);
    // Claiming the touch wherever it lands is what makes the box modal: as a swallowing delegate
    // it keeps the touch from later ones.
    return true;
}

void MEMessageBox::ccTouchMoved(CCTouch* touch, CCEvent*) { showPressed(touch); }

void MEMessageBox::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    if (isOnButton(touch)) {
        removeFromParentAndCleanup(true);
    } else {
        setButtonImage(okButton, okTexture);
    }
}

// ---------------------------------------------------------------- MEPromptBox

void MEPromptBox::showPromptBox(std::string message, std::string leftText, std::string rightText)
{
    PromptBox::create(message, this, leftText, rightText, 257, kTagPromptBox);
}

// ---------------------------------------------------------------- PromptBox

PromptBox* PromptBox::create(std::string message, MEPromptBox* delegate, std::string leftText, std::string rightText,
                             int zOrder, int tag)
{
    PromptBox* box = new PromptBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->delegate = delegate;
    box->build(message, leftText, rightText);
    if (delegate) delegate->addChild(box, zOrder, tag);
    return box;
}

PromptBox::~PromptBox()
{
    CC_SAFE_RELEASE(leftTexture);
    CC_SAFE_RELEASE(leftPressedTexture);
    CC_SAFE_RELEASE(rightTexture);
    CC_SAFE_RELEASE(rightPressedTexture);
}

bool PromptBox::init()
{
    if (!CCLayerColor::initWithColor(ccc4(0, 0, 0, 150))) return false;
    leftTexture = keptPicture("MEMessageBox_Button.png");
    leftPressedTexture = keptPicture("MEMessageBox_Button-act.png");
    // Both buttons look alike; each member holds its own reference.
    rightTexture = leftTexture;
    rightPressedTexture = leftPressedTexture;
    CC_SAFE_RETAIN(rightTexture);
    CC_SAFE_RETAIN(rightPressedTexture);
    setColor(ccc3(0, 0, 0));
    setOpacity(150);
    return true;
}

void PromptBox::build(const std::string& message, const std::string& leftText, const std::string& rightText)
{
    const std::string text = boxMessageText(message);
    background = boxBackground();
    addMessageParts(background, text);

    // button is a reference to the member pointer, so the loop's assignment fills leftButton and
    // rightButton. The captions are siblings of the buttons at z-order 1, which keeps them above
    // the pictures when these are swapped.
    struct Side {
        CCSprite*& button;
        CCTexture2D* texture;
        const std::string& caption;
        float x;
    } sides[] = {{leftButton, leftTexture, leftText, 150}, {rightButton, rightTexture, rightText, 400}};
    for (Side& side : sides) {
        side.button = buttonSprite(side.texture);
        side.button->setPosition(ccp(side.x, 90));
        background->addChild(side.button);
        CCLabelTTF* caption = CCLabelTTF::create(side.caption.c_str(), "Arial", 30);
        caption->setPosition(ccp(side.x, 90));
        background->addChild(caption, 1);
    }
    addChild(background);
}

void PromptBox::onEnter()
{
    CCLayerColor::onEnter();
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

void PromptBox::onExit()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CCLayerColor::onExit();
}

CCPoint PromptBox::touchInBackground(CCTouch* touch) { return background->convertTouchToNodeSpace(touch); }

void PromptBox::showPressed(CCTouch* touch)
{
    const CCPoint point = touchInBackground(touch);
    setButtonImage(leftButton, leftButton->boundingBox().containsPoint(point) ? leftPressedTexture : leftTexture);
    setButtonImage(rightButton, rightButton->boundingBox().containsPoint(point) ? rightPressedTexture : rightTexture);
}

bool PromptBox::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    showPressed(touch);
    return true;
}

void PromptBox::ccTouchMoved(CCTouch* touch, CCEvent*) { showPressed(touch); }

void PromptBox::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // The callback may open the next box or change screens; keep this box
    // alive until its own handling is over.
    retain();
    // Taken before the callbacks run, since they may move or remove the box and the conversion
    // depends on its place in the node tree.
    const CCPoint point = touchInBackground(touch);
    if (leftButton->boundingBox().containsPoint(point)) {
        if (delegate) delegate->onLeftButtonClicked();
        // Removal goes by node, not by tag, so a new prompt box opened in the callback with the
        // same tag stays. If the callback has already removed this box, the call does nothing.
        removeFromParentAndCleanup(true);
    } else {
        setButtonImage(leftButton, leftTexture);
    }
    if (rightButton->boundingBox().containsPoint(point)) {
        if (delegate) delegate->onRightButtonClicked();
        removeFromParentAndCleanup(true);
    } else {
        setButtonImage(rightButton, rightTexture);
    }
    release();
}
