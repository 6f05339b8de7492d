/*
 * Runs the shop from two JSON documents loaded in init: the catalogue of entries and the parlour
 * that receives the adopted character. The buttons all call onShopButton, which decides by tag: a
 * grid button changes the card, the adopt button opens the price question, and its confirm button
 * runs adoptSelected. The confirmation layer doubles as state, since the other buttons do nothing
 * while a child with its tag exists. adoptSelected prepares copies and replaces the members only
 * after both files are written and the price is paid.
 */
#include "playhouse/PH_Adopt.h"

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "learning/Coins.h"
#include "playhouse/CoinQuestion.h"
#include "playhouse/PH_RoomScenes.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/PlayHouseGeometry.h"

using namespace cocos2d;

namespace {

// The object test comes first because JsonCpp does not allow a lookup by key on a string, number
// or array. A malformed entry therefore reads as 0.
int entryInt(const Json::Value& entry, const char* key) { return entry.isObject() ? playhouse::docInt(entry[key]) : 0; }

std::string entryText(const Json::Value& entry, const char* key)
{
    return entry.isObject() && entry[key].isString() ? entry[key].asString() : "";
}

// Picture 0 is the portrait on the card and picture 1 the grid button. A missing or non-string
// name becomes an empty string, and the callers test the sprite or menu item they then try to
// create.
std::string picture(const Json::Value& entry, Json::ArrayIndex i)
{
    const Json::Value& names = entry.isObject() ? entry["imgNames"] : Json::Value::nullSingleton();
    return names.isArray() && names.size() > i && names[i].isString() ? names[i].asString() : "";
}

CCLabelTTF* blackLabel(const std::string& text, float size)
{
    CCLabelTTF* label = CCLabelTTF::create(text.c_str(), "Arial", size);
    label->setColor(ccc3(0, 0, 0));
    return label;
}

}  // namespace

CCScene* PH_Adopt::scene()
{
    CCScene* scene = CCScene::create();
    scene->addChild(PH_Adopt::create());
    return scene;
}

PH_Adopt::~PH_Adopt() = default;

bool PH_Adopt::init()
{
    if (!CCLayer::init()) return false;
    const bool parlourRead =
        playhouse::RoomDocument::read(playhouse::documentPath(playhouse::kParlourFileName), parlourDocument) &&
        parlourDocument.isObject();
    const bool adoptRead = playhouse::readDocument(playhouse::documentPath(playhouse::kAdoptFileName), adoptDocument) &&
                           adoptDocument.isObject();
    if (!parlourRead) CCLog("play-house: %s cannot be read; nothing can be adopted", playhouse::kParlourFileName);
    if (!adoptRead) CCLog("play-house: %s cannot be read; nothing can be adopted", playhouse::kAdoptFileName);
    // Adopting writes both documents, so one unreadable file is enough to forbid it. The shop is
    // built all the same and the back button keeps working.
    documentsRead = parlourRead && adoptRead;
    // Without a "childrens" member the document itself is taken as the catalogue. A bare array
    // would thus still fill the grid, but documentsRead is then false because the document is not
    // an object, and askToAdopt refuses.
    catalogue = adoptDocument.isObject() && adoptDocument.isMember("childrens") ? adoptDocument["childrens"]
                                                                                : adoptDocument;
    buildShop();
    return true;
}

// Two columns, filled row by row: index 3 is column 1 of row 1, which gives 0.29 + 0.42 = 0.71 of
// the width and 0.68 - 0.45 = 0.23 of the height.
CCPoint PH_Adopt::buttonPosition(int i)
{
    return ccp(0.29f * screenWidth + (i % 2) * 0.42f * screenWidth,
               0.68f * screenHeight - (i / 2) * 0.45f * screenHeight);
}

// Uses the same grid as buttonPosition, moved right by 0.09 of the width and down by 0.1 of the
// height, so index 3 lands at 0.80 and 0.13.
CCPoint PH_Adopt::badgeAfterAdoption(int i)
{
    return ccp(0.38f * screenWidth + (i % 2) * 0.42f * screenWidth,
               0.58f * screenHeight - (i / 2) * 0.45f * screenHeight);
}

CCMenu* PH_Adopt::shopMenu() { return static_cast<CCMenu*>(getChildByTag(kTagShopMenu)); }

void PH_Adopt::addBadge(CCPoint at)
{
    if (CCSprite* badge = CCSprite::create("ph_adopt_already.png")) {
        badge->setPosition(at);
        addChild(badge, 3);
    }
}

void PH_Adopt::buildShop()
{
    const float W = screenWidth, H = screenHeight;
    if (CCSprite* background = CCSprite::create("ph_adopt_bg.png")) {
        background->setPosition(ccp(W / 2, H / 2));
        addChild(background, 0);
    }
    if (CCSprite* coins = CCSprite::create("ph_market_coinBg.png")) {
        coins->setPosition(ccp(W - 150, 0.95f * H));
        addChild(coins, 5);
    }
    CCLabelTTF* coinLabel = CCLabelTTF::create(coinBalance.c_str(), "Arial", 30);
    coinLabel->setColor(ccc3(0, 0, 0));
    coinLabel->setAnchorPoint(ccp(0, 0.5f));
    coinLabel->setPosition(ccp(W - 200, 0.95f * H));
    addChild(coinLabel, 5, kTagCoins);

    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    const Json::ArrayIndex count = catalogue.isArray() ? catalogue.size() : 0;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& entry = catalogue[i];
        const std::string button = picture(entry, 1);
        CCMenuItemImage* item =
            CCMenuItemImage::create(button.c_str(), button.c_str(), this, menu_selector(PH_Adopt::onShopButton));
        // Skipping leaves a gap in the grid. Position and tag come from the catalogue index, so
        // the other children keep their places and showCard still finds the right entry from a
        // tag.
        if (!item) {
            CCLog("play-house: adoption picture \"%s\" is missing", button.c_str());
            continue;
        }
        const int index = static_cast<int>(i);
        item->setPosition(buttonPosition(index));
        // The pointer carries the adopt number itself, not an address, so it must not be
        // dereferenced or freed. adoptSelected sets it to 1 after a purchase.
        item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(entryInt(entry, "adopt"))));
        menu->addChild(item, 0, kTagFirstChild + index);
        if (entryInt(entry, "adopt") == 1) {
            const float step = 1.1f * item->getContentSize().height;
            addBadge(ccp(0.38f * W + (index % 2) * 0.42f * W, 0.58f * H - (index / 2) * step));
        }
    }
    if (CCSprite* card = CCSprite::create("ph_adopt_bg_description.png")) {
        card->setPosition(ccp(0.71f * W, 0.24f * H));
        addChild(card, 0, kTagCard);
    }
    CCMenuItemImage* back = CCMenuItemImage::create("ph_adopt_bt_back_N.png", "ph_adopt_bt_back_S.png", this,
                                                    menu_selector(PH_Adopt::onShopButton));
    if (back) {
        back->setPosition(ccp(0.1f * W, 0.95f * H));
        menu->addChild(back, 0, kTagBack);
    }
    addChild(menu, 2, kTagShopMenu);
    // This has to come last: showCard looks up both the card and the menu by tag and does nothing
    // while either is missing.
    showCard(kTagFirstChild);
}

// Turns a grid tag into a catalogue index, so tag 102 shows entry 2, and rebuilds the card for it.
// Tags below kTagFirstChild give a negative index and are ignored, leaving the current choice as
// it was.
void PH_Adopt::showCard(int tag)
{
    const int index = tag - kTagFirstChild;
    CCMenu* menu = shopMenu();
    CCNode* card = getChildByTag(kTagCard);
    // An empty catalogue shows no card (and no adopt button).
    if (!catalogue.isArray() || index < 0 || index >= static_cast<int>(catalogue.size()) || !menu || !card) return;
    selectedChild = index;
    // The adopt button belongs to the shop menu and not to the card, so clearing the card would
    // not remove it. Without this line each choice would add another button under the same tag.
    menu->removeChildByTag(kTagAdopt, true);
    card->removeAllChildrenWithCleanup(true);
    const CCSize size = card->getContentSize();
    // The menu sits at the layer's origin, so the adopt button is placed from the card's centre in
    // layer coordinates. The portrait and labels are children of the card and measure from its
    // lower left corner.
    const float w = size.width, h = size.height, x = card->getPositionX(), y = card->getPositionY();
    CCMenuItemImage* adopt = CCMenuItemImage::create("ph_adopt_bt_adopt_N.png", "ph_adopt_bt_adopt_S.png", this,
                                                     menu_selector(PH_Adopt::onShopButton));
    if (adopt) {
        adopt->setPosition(ccp(x - 0.26f * w, y - 0.3f * h));
        menu->addChild(adopt, 0, kTagAdopt);
    }
    const Json::Value& entry = catalogue[index];
    if (CCSprite* portrait = CCSprite::create(picture(entry, 0).c_str())) {
        portrait->setPosition(ccp(0.24f * w, 0.55f * h));
        card->addChild(portrait, 1);
    }
    const struct {
        std::string text;
        float x, y;
    } lines[] = {
        {"Name:" + entryText(entry, "name"), 0.44f, 0.75f},
        {"Sex:" + entryText(entry, "sex"), 0.44f, 0.66f},
        {"Age:" + std::to_string(entryInt(entry, "age")), 0.44f, 0.57f},
        {std::to_string(entryInt(entry, "price")), 0.52f, 0.48f},
    };
    for (const auto& line : lines) {
        CCLabelTTF* label = blackLabel(line.text, 18);
        label->setAnchorPoint(ccp(0, 0.5f));
        label->setPosition(ccp(line.x * w, line.y * h));
        card->addChild(label, 1);
    }
    CCLabelTTF* introduce = CCLabelTTF::create(("Introduce:" + entryText(entry, "introduce")).c_str(), "Arial", 18,
                                               CCSize(w / 2, h / 3), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    introduce->setColor(ccc3(0, 0, 0));
    introduce->setAnchorPoint(ccp(0, 1));
    introduce->setPosition(ccp(0.44f * w, 0.4f * h));
    card->addChild(introduce, 1);
}

void PH_Adopt::onShopButton(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    const bool confirming = getChildByTag(kTagConfirmation) != nullptr;
    switch (item->getTag()) {
    case kTagBack:
        if (confirming) return;
        // The parlour gets the document held in memory, which after a successful adoption already
        // contains the new character.
        CCDirector::sharedDirector()->replaceScene(
            CCTransitionMoveInT::create(0.5f, PH_Parlour::scene(parlourDocument, playhouse::kParlourFileName)));
        return;
    case kTagAdopt:
        if (!confirming) askToAdopt();
        return;
    case kTagConfirm:
        // The question is closed whether or not the purchase succeeds, so after a refusal the
        // pupil has to press the adopt button again.
        adoptSelected();
        removeChildByTag(kTagConfirmation, true);
        return;
    case kTagCancel:
        removeChildByTag(kTagConfirmation, true);
        return;
    default:
        // While the question is open only its own buttons act.
        if (!confirming) showCard(item->getTag());
        return;
    }
}

void PH_Adopt::askToAdopt()
{
    if (getChildByTag(kTagConfirmation)) return;
    if (!catalogue.isArray() || selectedChild < 0 || selectedChild >= static_cast<int>(catalogue.size())) return;
    const Json::Value& entry = catalogue[selectedChild];
    // An entry already adopted, or documents that were not read, are refused before a price is
    // shown. adoptSelected checks both again before it writes.
    if (entryInt(entry, "adopt") != 0 || !documentsRead) {
        MEMessageBox::create(LanguagePack::getStringForKey("PH_CannotAdopt"), this, MEMessageBox::kScreenZOrder,
                             MEMessageBox::kScreenTag);
        return;
    }
    CCLayerColor* confirmation = CCLayerColor::create(ccc4(0, 0, 0, 125));
    confirmation->setPosition(CCPointZero);
    addChild(confirmation, 1000, kTagConfirmation);
    playhouse::addCoinQuestion(confirmation, entryInt(entry, "price"), this, menu_selector(PH_Adopt::onShopButton),
                               kTagConfirm, kTagCancel);
}

// The order is what keeps goods and coins together: record the purchase, write the parlour, write
// the catalogue, pay, and only then change the members and the screen. Up to the payment the
// members still hold the old documents, which serve to put the files back.
bool PH_Adopt::adoptSelected()
{
    if (!catalogue.isArray() || selectedChild < 0 || selectedChild >= static_cast<int>(catalogue.size())) return false;
    const int s = selectedChild;
    // This refers into catalogue itself, so it must not be used once catalogue is replaced near
    // the end.
    const Json::Value& entry = catalogue[s];
    // Writing documents that were not read would replace the parlour (or
    // the catalogue) with a file holding only the new child.
    if (!documentsRead || !entry.isObject() || entryInt(entry, "adopt") != 0 || !entry["freeImgs"].isObject()) {
        MEMessageBox::create(LanguagePack::getStringForKey("PH_CannotAdopt"), this, MEMessageBox::kScreenZOrder,
                             MEMessageBox::kScreenTag);
        return false;
    }
    const int price = entryInt(entry, "price");
    // A balance equal to the price is enough. A negative price is refused along with a short
    // balance.
    if (price < 0 || coinBalanceValue() < price) {
        MEMessageBox::create(LanguagePack::getStringForKey("NeedCoinAlert"), this, MEMessageBox::kScreenZOrder,
                             MEMessageBox::kScreenTag);
        return false;
    }

    // The character joins the parlour shifted onto this screen like every
    // entry the install laid out.
    Json::Value shifted;
    // The character is wrapped in a one-element "freeImgs" list so that it has the shape of a room
    // document for the shift and the marking; element 0 is taken out again below.
    shifted["freeImgs"].append(entry["freeImgs"]);
    playhouse::shiftDocument(shifted, sideMarginX);
    // Recorded before anything is written, and marking the new character:
    // should the program end before the coins are taken, the next start
    // takes them once if the character is in the parlour.
    const std::string purchase = CoinGrants::recordPurchase(price);
    shifted = playhouse::markedWithPurchase(shifted, purchase);
    Json::Value parlour = parlourDocument;
    parlour["freeImgs"].append(shifted["freeImgs"][0]);
    Json::Value newCatalogue = catalogue;
    newCatalogue[s]["adopt"] = 1;
    Json::Value adopt = adoptDocument;
    // Only the "childrens" member is replaced, so whatever else the document holds is written back
    // unchanged.
    adopt["childrens"] = newCatalogue;

    // Both documents are written before any coin is taken; a failure puts
    // back what was already written and costs nothing.
    const std::string parlourPath = playhouse::documentPath(playhouse::kParlourFileName);
    const std::string adoptPath = playhouse::documentPath(playhouse::kAdoptFileName);
    if (!playhouse::RoomDocument::write(parlourPath, parlour)) {
        CoinGrants::cancelPurchase(purchase);
        CCLog("play-house: %s cannot be written; nothing was adopted", playhouse::kParlourFileName);
        return false;
    }
    playhouse::killPoint("parlour written");
    if (!playhouse::writeDocument(adoptPath, adopt)) {
        CCLog("play-house: %s cannot be written; nothing was adopted", playhouse::kAdoptFileName);
        // A character that could not be taken back out stays recorded: the
        // next start finds it and takes its price.
        if (playhouse::RoomDocument::write(parlourPath, parlourDocument)) CoinGrants::cancelPurchase(purchase);
        return false;
    }
    playhouse::killPoint("goods written");
    // The payment can still be refused after the balance check above, and by now both files hold
    // the adoption. They are rewritten from the untouched members.
    if (!CoinGrants::payPurchase(purchase, price)) {
        playhouse::RoomDocument::write(parlourPath, parlourDocument);
        playhouse::writeDocument(adoptPath, adoptDocument);
        MEMessageBox::create(LanguagePack::getStringForKey("NeedCoinAlert"), this, MEMessageBox::kScreenZOrder,
                             MEMessageBox::kScreenTag);
        return false;
    }
    // From here on the adoption stands. A second attempt on the same entry fails the adopt test,
    // and the back button passes on the new parlour.
    parlourDocument = parlour;
    catalogue = newCatalogue;
    adoptDocument = adopt;
    if (CCLabelTTF* coins = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagCoins))) coins->setString(coinBalance.c_str());
    addBadge(badgeAfterAdoption(s));
    // The button may be absent because buildShop skips an entry whose picture is missing.
    if (CCMenu* menu = shopMenu())
        if (CCNode* button = menu->getChildByTag(kTagFirstChild + s)) button->setUserData(reinterpret_cast<void*>(1));
    return true;
}
