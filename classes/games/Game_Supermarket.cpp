/*
 * Lets the pupil act as cashier: a child pays for goods, and the pupil lays the change from a
 * money drawer on the counter and confirms it. onEnter() starts the turn, the child's walk leads
 * to showPayment(), and showLocker() then opens the game to touches. Each tap moves money through
 * addOrRemoveMoney(), which keeps change, the taken places and the pieces on the counter in step.
 * submitChange() closes touches and compares, the child reacts, and nextTurn() asks for the next
 * scene. The timed steps hang on the child's actions, and amounts are whole numbers of jiao, ten
 * to the yuan.
 */
#include "Game_Supermarket.h"
#include "base/CCJsonText.h"

#include <cstdint>
#include <cstdlib>

#include "MiniGameFrame.h"
#include "SceneChain.h"
#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/Utils.h"

using namespace cocos2d;

namespace {
// One touch area of the drawer, in the drawer's own space, with the value in jiao it adds and the
// picture laid on the counter.
struct Money {
    float x, y, w, h;
    int value;
    const char* picture;
};
// The row number is the area number and, for money, also the kind. Values 10, 5 and 1 occur twice,
// as two different pictures. The last row is the confirm strip, with no value and no picture.
const Money kMoney[Game_Supermarket::kAreaOk + 1] = {
    {80, 157, 40, 110, 500, "game_supermarket_500_stand.png"},
    {150, 162, 40, 105, 200, "game_supermarket_200_stand.png"},
    {210, 167, 50, 100, 100, "game_supermarket_100_stand.png"},
    {265, 172, 50, 95, 50, "game_supermarket_50_stand.png"},
    {330, 177, 43, 90, 10, "game_supermarket_10_stand.png"},
    {50, 100, 75, 50, 5, "game_supermarket_5_stand.png"},
    {140, 100, 80, 50, 1, "game_supermarket_1_stand.png"},
    {230, 100, 65, 55, 10, "game_supermarket_Y10.png"},
    {315, 100, 55, 55, 5, "game_supermarket_Y5.png"},
    {375, 100, 45, 55, 1, "game_supermarket_Y1.png"},
    {0, 0, 446, 100, 0, nullptr},
};
// Frames lie side by side in the sheets, so their x offsets are multiples of 207.
const float kFrameW = 207, kFrameH = 236;
const char* const kChildSheets[] = {"game_supermarket_boy_actions1.png", "game_supermarket_boy_actions2.png"};
// Frames per sheet, passed as the batch node's capacity: the offsets used below reach 828 in the
// first (5 frames) and 1035 in the second (6).
const unsigned kChildSheetFrames[] = {5, 6};
}  // namespace

// The turn is settled before the layer enters the stage, because onEnter() reads it to choose
// between playing and ending. The score is filled in here too, after init() has already run.
CCScene* Game_Supermarket::scene(const Json::Value& questions, int turn, int score)
{
    if (turn == 0 && score == 0) MiniGame::rememberLaunch(4, questions);
    Game_Supermarket* layer = Game_Supermarket::create();
    if (!layer) return nullptr;
    layer->questions = questions;
    // A question without both amounts (or paying less than the bill) has no
    // change to give: it is passed over.
    layer->turn = SceneChain::nextPlayable(questions, turn, &Game_Supermarket::playable);
    CCScene* scene = CCScene::create();
    scene->addChild(layer);
    layer->score = score;
    return scene;
}

// "500|365" is playable, and so is "365|365", where the right change is nothing. "100|365", "500"
// and "50a|20" are not. At most six digits are accepted, so an amount stays within 999999. Fields
// after the second are not looked at.
bool Game_Supermarket::playable(const Json::Value& question)
{
    const std::vector<std::string> content = splitString(MiniGame::questionText(question, "content"), "|");
    if (content.size() < 2) return false;
    for (int i = 0; i < 2; ++i) {
        const std::string& amount = content[i];
        if (amount.empty() || amount.size() > 6) return false;
        for (char c : amount)
            if (c < '0' || c > '9') return false;
    }
    return textToIntClamped(content[0]) >= textToIntClamped(content[1]);
}

// 365 jiao becomes 36 yuan 5 jiao. Expects an amount of zero or more.
std::string Game_Supermarket::formatMoney(int jiao)
{
    return std::to_string(jiao / 10) + LanguagePack::getStringForKey("yuan") + std::to_string(jiao % 10) +
           LanguagePack::getStringForKey("jiao");
}

// Shrinks goods to fit 202 × 111 without distorting them, and does not enlarge small ones: 404 ×
// 111 gives 0.5 by width and 1 by height, so 0.5 is used.
float Game_Supermarket::goodsScale(const CCSize& size)
{
    const float byWidth = size.width > 202 ? 202 / size.width : 1.f;
    const float byHeight = size.height > 111 ? 111 / size.height : 1.f;
    return byWidth < byHeight ? byWidth : byHeight;
}

// The confirm strip and numbers outside the table are worth 0.
int Game_Supermarket::moneyValue(int kind) { return kind >= 0 && kind < kMoneyKinds ? kMoney[kind].value : 0; }

CCRect Game_Supermarket::moneyArea(int area)
{
    if (area < 0 || area > kAreaOk) return CCRect(0, 0, 0, 0);
    return CCRect(kMoney[area].x, kMoney[area].y, kMoney[area].w, kMoney[area].h);
}

// Nine places to a row, in the counter's space: place 10 is the second of the second row, at (716
// + 28, 258 + 58) = (744, 316).
CCPoint Game_Supermarket::placePoint(int place) { return ccp(716 + 28 * (place % 9), 258 + 58 * (place / 9)); }

// Builds the parts that need no question, since the questions are set after create() returns.
bool Game_Supermarket::init()
{
    if (!CCLayer::init()) return false;
    payment = bill = change = 0;
    // This first call creates the account labels, showing zeros; later calls change their text.
    updateAccounts();

    CCLayerColor* sky = CCLayerColor::create(ccc4(162, 232, 249, 255));
    sky->setPosition(CCPointZero);
    addChild(sky, 0);

    if (CCSprite* counter = CCSprite::create("game_supermarket_checkstand.png")) {
        counter->setAnchorPoint(ccp(0.5f, 0));
        counter->setPosition(ccp(screenWidth / 2, 0));
        // The stretch also applies to the counter's children, so the money lies in the counter's
        // own coordinates and touches are converted into them.
        counter->setScaleX(wideScreenScale);
        addChild(counter, 2, kTagCounter);
    }
    if (CCMenuItemImage* home = CCMenuItemImage::create("game_supermarket_home.png", "game_supermarket_home.png", this,
                                                        menu_selector(Game_Supermarket::onBack))) {
        home->setPosition(ccp(50, 60));
        CCMenu* menu = CCMenu::create(home, nullptr);
        menu->setPosition(CCPointZero);
        addChild(menu, 3);
    }
    initMoneyAreas();
    return true;
}

// Loads the touch areas from the table and marks every place on the counter free.
void Game_Supermarket::initMoneyAreas()
{
    for (int i = 0; i <= kAreaOk; ++i) areas[i] = moneyArea(i);
    for (bool& place : taken) place = false;
}

void Game_Supermarket::onEnter()
{
    CCLayer::onEnter();
    // A node can enter the stage more than once; the turn must be set up once.
    if (started) return;
    started = true;
    // A turn at or past the number of questions means the search in scene() found none left.
    // Searching again from 0 tells whether there was a playable one at all.
    if (turn >= SceneChain::questionCount(questions)) {
        // Nothing (left) to sell: a game that played some questions ends
        // with its score, one that played none without a result.
        if (SceneChain::nextPlayable(questions, 0, &Game_Supermarket::playable) < SceneChain::questionCount(questions))
            endMiniGame(this, score, true);
        else
            endMiniGameWithoutPlay(this);
        return;
    }
    setupTurn();
}

void Game_Supermarket::onExit()
{
    // The dispatcher holds on to a registered layer and would go on sending it touches off the
    // stage.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    paying = false;
    CCLayer::onExit();
}

// Reads the question into the fields the rest of the turn uses. "content" holds payment, then
// bill: "500|365" makes 135 the change to give.
void Game_Supermarket::setupTurn()
{
    const Json::Value& question = MiniGame::questionAt(questions, turn);
    CCLog("Game_Supermarket: question %d of %d", turn + 1, SceneChain::questionCount(questions));
    images = splitString(MiniGame::questionText(question, "images"), "|");
    line = MiniGame::questionText(question, "text");
    const std::vector<std::string> content = splitString(MiniGame::questionText(question, "content"), "|");
    payment = content.size() > 0 ? textToIntClamped(content[0]) : 0;
    bill = content.size() > 1 ? textToIntClamped(content[1]) : 0;
    change = 0;
    showGoods();
    showDialog();
}

// "images" alternates picture and caption, so pair m uses entries 2m and 2m + 1. Pairs fill two
// columns, row by row: pair 3 is column 1, row 1, with its goods at (160 + offset, 524) and its
// caption at (190, 511).
void Game_Supermarket::showGoods()
{
    CCSprite* shelf = CCSprite::create("game_supermarket_shelf.png");
    CCSprite* board = CCSprite::create("game_supermarket_label.png");
    if (!shelf || !board) return;
    shelf->setAnchorPoint(ccp(0.5f, 0));
    shelf->setPosition(ccp(screenWidth / 2, 0));
    shelf->setScaleX(wideScreenScale);
    addChild(shelf, 1);
    board->setAnchorPoint(ccp(0, 0));
    board->setPosition(ccp(designOffsetX, 0));
    addChild(board, 1);
    // Half of what the shelf picture has beyond 1024 in width, so the goods keep their place
    // relative to its middle.
    const float offset = (shelf->getContentSize().width - 1024) / 2;
    for (size_t m = 0; 2 * m < images.size(); ++m) {
        const int column = static_cast<int>(m % 2), row = static_cast<int>(m / 2);
        if (CCSprite* goods = CCSprite::create(images[2 * m].c_str())) {
            goods->setScale(goodsScale(goods->getContentSize()));
            goods->setAnchorPoint(ccp(0, 0));
            goods->setPosition(ccp(170 * column - 10 + offset, 652 - 128 * row));
            shelf->addChild(goods);
        }
        // An odd number of entries leaves the last goods without a caption.
        const std::string caption = 2 * m + 1 < images.size() ? images[2 * m + 1] : "";
        CCLabelTTF* label = CCLabelTTF::create(caption.c_str(), "Arial", 25);
        label->setColor(ccc3(0, 0, 0));
        label->setAnchorPoint(ccp(0, 0));
        label->setPosition(ccp(170 * column + 20, 639 - 128 * row));
        // Captions hang on the board, which is not stretched as the shelf is.
        board->addChild(label);
    }
}

void Game_Supermarket::showDialog()
{
    if (CCSprite* box = CCSprite::create("game_supermarket_dialogbox.png")) {
        box->setAnchorPoint(ccp(1, 1));
        box->setPosition(ccp(screenWidth - designOffsetX, screenHeight));
        addChild(box, 0);
        const CCSize size = box->getContentSize();
        CCLabelTTF* text = CCLabelTTF::create(line.c_str(), "Arial", 32, CCSize(220, 150), kCCTextAlignmentCenter,
                                              kCCVerticalTextAlignmentCenter);
        text->setColor(ccc3(150, 100, 0));
        text->setPosition(ccp(size.width / 2, 0.52f * size.height));
        box->addChild(text);
    }
    if (CCSprite* child = CCSprite::create("game_supermarket_kid_normal.png")) {
        child->setAnchorPoint(ccp(0.5f, 0));
        // The child starts 300 to the left of where it will stand; walkIn() moves it there.
        child->setPosition(ccp(screenWidth - 670 - designOffsetX, 375));
        addChild(child, 0, kTagChild);
    }
    walkIn();
}

// Cuts the frame starting at x from sheet 0 or 1. Null when the sheet cannot be loaded.
CCSpriteFrame* Game_Supermarket::childFrame(int sheet, float x)
{
    // Loaded as the texture of a batch node, as the strips of the other games.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create(kChildSheets[sheet], kChildSheetFrames[sheet]);
    CCTexture2D* texture = batch ? batch->getTexture() : nullptr;
    if (!texture) return nullptr;
    return CCSpriteFrame::createWithTexture(texture, CCRect(x, 0, kFrameW, kFrameH));
}

// Each pair is a sheet and an x offset. The animation lasts the number of frames times delay, and
// frames that could not be cut are dropped.
CCAnimate* Game_Supermarket::childFrames(const std::vector<std::pair<int, float>>& frames, float delay)
{
    CCAnimation* animation = CCAnimation::create();
    animation->setDelayPerUnit(delay);
    for (const auto& frame : frames)
        if (CCSpriteFrame* f = childFrame(frame.first, frame.second)) animation->addSpriteFrame(f);
    return CCAnimate::create(animation);
}

// A step of 300 to the right in 0.7 seconds, used for coming in as well as for leaving. The child
// is put behind the counter when the action is built, not when it runs, so in playRight() and
// playWrong() it is already behind during the reaction.
CCFiniteTimeAction* Game_Supermarket::walkAwayAction()
{
    if (CCNode* child = getChildByTag(kTagChild)) reorderChild(child, 0);
    return CCSpawn::create(childFrames({{0, 0}}, 0.1f), CCMoveBy::create(0.7f, ccp(300, 0)), nullptr);
}

// Touches open at the end of this sequence, so no change can be given before the child has
// arrived.
void Game_Supermarket::walkIn()
{
    CCNode* child = getChildByTag(kTagChild);
    if (!child) return;
    child->runAction(CCSequence::create(walkAwayAction(), childFrames({{0, 0}, {0, 207}, {0, 414}, {0, 621}}, 0.1f),
                                        CCCallFunc::create(this, callfunc_selector(Game_Supermarket::showPayment)),
                                        nullptr));
}

void Game_Supermarket::showPayment()
{
    CCNode* child = getChildByTag(kTagChild);
    if (!child || leaving) return;
    // In front of the counter at 2, so that the note in the child's hand is not covered.
    reorderChild(child, 4);
    // The picture is chosen by the amount: a payment of 500 shows game_supermarket_500.png.
    // Without such a picture the amount still appears in the accounts.
    const std::string note = "game_supermarket_" + std::to_string(payment) + ".png";
    if (CCSprite* money = CCSprite::create(note.c_str())) {
        money->setScale(0.7f);
        money->setAnchorPoint(ccp(0.5f, 1));
        money->setPosition(ccp(35, 20));
        child->addChild(money, 0, kTagPaymentNote);
    }
    showLocker();
    updateAccounts();
}

void Game_Supermarket::showLocker()
{
    // Menus listen at -128, so the home button gets a touch first. The last argument swallows the
    // touches this layer claims.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -127, true);
    paying = true;
    CCSprite* drawer = CCSprite::create("game_supermarket_locker.png");
    if (!drawer) return;
    drawer->setAnchorPoint(ccp(0.5f, 0));
    drawer->setPosition(ccp(screenWidth - 240 - designOffsetX, -42));
    addChild(drawer, 2, kTagDrawer);
    // Just a picture: a tap is checked against the confirm strip in the table, not against this
    // sprite.
    if (CCSprite* ok = CCSprite::create("game_supermarket_ok.png")) {
        ok->setPosition(ccp(drawer->getContentSize().width / 2, 65));
        drawer->addChild(ok);
    }
}

// Captions and amounts are two labels with the same font size and top edge, so their lines meet;
// the order payment, bill, change must match in both. Only the amounts carry a tag, because the
// captions stay as they are.
void Game_Supermarket::updateAccounts()
{
    const std::string values = formatMoney(payment) + "\n" + formatMoney(bill) + "\n" + formatMoney(change);
    if (CCLabelTTF* shown = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagAccounts))) {
        shown->setString(values.c_str());
        return;
    }

    const std::string captionText = LanguagePack::getStringForKey("Payment") + "\n" +
                                    LanguagePack::getStringForKey("Accounts") + "\n" +
                                    LanguagePack::getStringForKey("Change");
    CCLabelTTF* captions = CCLabelTTF::create(captionText.c_str(), "Arial", 20, CCSize(300, 300), kCCTextAlignmentLeft,
                                              kCCVerticalTextAlignmentTop);
    captions->setAnchorPoint(ccp(0, 1));
    captions->setPosition(ccp(screenWidth - 180 - designOffsetX / wideScreenScale, 506));
    addChild(captions, 3);
    CCLabelTTF* amounts = CCLabelTTF::create(values.c_str(), "Arial", 20, CCSize(300, 300), kCCTextAlignmentRight,
                                             kCCVerticalTextAlignmentTop);
    amounts->setAnchorPoint(ccp(1, 1));
    amounts->setPosition(ccp(screenWidth - 44 - designOffsetX / wideScreenScale, 506));
    addChild(amounts, 3, kTagAccounts);
}

// A place of 0 or more asks for that very place, a negative one for the lowest free place. Gives
// the place now marked taken, or -1 when it is occupied, out of range or the counter is full.
int Game_Supermarket::takeSlot(int place)
{
    if (place >= kPlaces) return -1;
    if (place >= 0) {
        if (taken[place]) return -1;
        taken[place] = true;
        return place;
    }
    for (int i = 0; i < kPlaces; ++i)
        if (!taken[i]) {
            taken[i] = true;
            return i;
        }
    return -1;
}

// index has two meanings: the kind of money when adding, the place on the counter when removing.
void Game_Supermarket::addOrRemoveMoney(int index, bool add)
{
    CCNode* counter = getChildByTag(kTagCounter);
    if (add) {
        if (index < 0 || index >= kMoneyKinds) return;
        const int place = takeSlot(-1);
        // With every place taken the tap has no effect.
        if (place >= 0) {
            change += kMoney[index].value;
            if (CCSprite* piece = CCSprite::create(kMoney[index].picture)) {
                piece->setScale(0.45f);
                piece->setAnchorPoint(ccp(0, 0));
                piece->setPosition(placePoint(place));
                // The piece carries its own value, so removing it can lower change without knowing
                // its kind.
                piece->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(kMoney[index].value)));
                // The place serves as tag, by which the piece is found again, and as z order, so
                // later places lie on top.
                if (counter) counter->addChild(piece, place, place);
            }
        }
    } else if (index >= 0 && index < kPlaces && taken[index]) {
        CCNode* piece = counter ? counter->getChildByTag(index) : nullptr;
        if (piece) {
            change -= static_cast<int>(reinterpret_cast<intptr_t>(piece->getUserData()));
            counter->removeChild(piece, true);
        }
        // The gap is filled first: with places 0 to 2 taken and 1 given back, the next piece goes
        // to place 1.
        taken[index] = false;
    }
    updateAccounts();
}

// Looks at the drawer first, then at the money on the counter. The whole action happens on touch
// down.
bool Game_Supermarket::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    CCNode* drawer = getChildByTag(kTagDrawer);
    if (!paying || !drawer || !drawer->isVisible()) return false;
    const CCPoint location = touch->getLocation();
    const CCPoint inDrawer = drawer->convertToNodeSpace(location);
    // Areas include their edges and the first match wins. The point (60, 100) lies both in the
    // money area starting at (50, 100) and on the top edge of the confirm strip, and counts as
    // money.
    for (int area = 0; area <= kAreaOk; ++area) {
        if (!areas[area].containsPoint(inDrawer)) continue;
        if (area == kAreaOk) {
            // A hidden drawer makes the check above refuse further touches, so the change is
            // submitted once.
            drawer->setVisible(false);
            submitChange();
            return false;
        }
        addOrRemoveMoney(area, true);
        return true;
    }
    CCNode* counter = getChildByTag(kTagCounter);
    if (!counter) return false;
    const CCPoint onCounter = counter->convertToNodeSpace(location);
    for (int place = 0; place < kPlaces; ++place) {
        if (!taken[place]) continue;
        CCNode* piece = counter->getChildByTag(place);
        // A bounding box is in the parent's space, hence the point converted into the counter's.
        if (piece && piece->boundingBox().containsPoint(onCounter)) {
            addOrRemoveMoney(place, false);
            return true;
        }
    }
    return false;
}

// Nothing is left to do on release, since ccTouchBegan() has already acted.
void Game_Supermarket::ccTouchEnded(CCTouch*, CCEvent*) {}

void Game_Supermarket::submitChange()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // This runs while a touch is being dispatched, when the dispatcher puts off the removal; the
    // flag closes the game to touches at once.
    paying = false;
    CCNode* child = getChildByTag(kTagChild);
    if (child) child->removeChildByTag(kTagPaymentNote, true);
    if (CCNode* counter = getChildByTag(kTagCounter)) {
        int n = 0;
        for (int place = 0; place < kPlaces; ++place) {
            CCNode* piece = taken[place] ? counter->getChildByTag(place) : nullptr;
            if (!piece) continue;
            // Gathers the pieces into a stack, each a little higher: the third one (n = 2) lies
            // 0.3 to the right of and 3 above the first. Their tags stay, so clearTray() can still
            // find them.
            piece->runAction(CCMoveTo::create(0.5f, ccp(1066 - designOffsetX + 0.15f * n, 280 + 1.5f * n)));
            piece->runAction(CCScaleTo::create(0.5f, 1, 0.55f));
            ++n;
        }
    }
    CCLog("Game_Supermarket: change %d for %d - %d", change, payment, bill);
    // The sum must be exact; which pieces make it up does not matter.
    if (change == payment - bill) {
        playRight();
        // playRight() merely starts the actions, so the score is raised well before nextTurn()
        // passes it on.
        ++score;
    } else {
        playWrong();
    }
}

// Three frames of 0.3 seconds come first, so the stack, which moves for 0.5 seconds, is at rest
// when clearTray() removes it.
void Game_Supermarket::playRight()
{
    CCNode* child = getChildByTag(kTagChild);
    if (!child) return;
    child->runAction(
        CCSequence::create(childFrames({{0, 828}, {1, 828}, {0, 0}}, 0.3f),
                           CCCallFunc::create(this, callfunc_selector(Game_Supermarket::clearTray)), walkAwayAction(),
                           CCCallFunc::create(this, callfunc_selector(Game_Supermarket::nextTurn)), nullptr));
}

// Five frames of reaction, 1.5 seconds, then the child leaves and the wrong change stays on the
// counter.
void Game_Supermarket::playWrong()
{
    CCNode* child = getChildByTag(kTagChild);
    if (!child) return;
    child->runAction(
        CCSequence::create(childFrames({{1, 0}, {1, 207}, {1, 414}, {1, 621}, {1, 1035}}, 0.3f), walkAwayAction(),
                           CCCallFunc::create(this, callfunc_selector(Game_Supermarket::nextTurn)), nullptr));
}

void Game_Supermarket::clearTray()
{
    // The child takes the right change along.
    if (change != payment - bill) return;
    CCNode* counter = getChildByTag(kTagCounter);
    for (int place = 0; place < kPlaces; ++place) {
        if (!taken[place]) continue;
        if (counter) counter->removeChildByTag(place, true);
        // The piece and its mark go together, or the place would count as taken with nothing on
        // it.
        taken[place] = false;
    }
}

void Game_Supermarket::nextTurn()
{
    if (leaving) return;
    // Unplayable questions are passed over. After turn 2, with 5 the next playable one, advance()
    // is given 4 as the question just done.
    const int next = SceneChain::nextPlayable(questions, turn + 1, &Game_Supermarket::playable);
    // The child goes when another question follows; after the last one it stays.
    if (next < SceneChain::questionCount(questions)) removeChildByTag(kTagChild, true);
    turn = SceneChain::advance(this, questions, next - 1, score, &Game_Supermarket::scene, SceneChain::Transition::Fade,
                               1.0f);
}

void Game_Supermarket::onBack(CCObject*)
{
    leaving = true;
    // The walk, payment and next turn all run as actions on the child, so stopping it there halts
    // the turn; the flag covers a callback that still gets through.
    if (CCNode* child = getChildByTag(kTagChild)) child->stopAllActions();
    leaveMiniGame();
}
