/*
 * Shows a shop where the pupil picks goods from six categories, pays with coins and sees small
 * purchases fall into a simulated shopping cart. Creating the layer runs init(), which loads
 * shapes, room documents and the Box2D world; prepare() then places the cart and calls showPage(),
 * which switches between category tiles and one category's goods. Touches select through
 * showDetail(), while buttons reach onMenu(), which leads through an alert to buyGoods(). That
 * stores the goods in a room document before charging, then announces them or drops them into the
 * cart. stepWorld() makes the sprites follow their bodies and clears a full cart.
 */
#include "playhouse/PH_Supermarket.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "gb2shapecache-x.h"
#include "learning/Coins.h"
#include "playhouse/PH_GoodsLayer.h"
#include "playhouse/PH_MYSprite.h"
#include "playhouse/PH_OnTheWay.h"
#include "playhouse/PlayHouseDocuments.h"
#include "playhouse/SupermarketGoods.h"

using namespace cocos2d;

namespace {

// Bodies get their outlines from these files by shape name, so init() loads them before prepare()
// adds the first body.
const char* const kShapeFiles[4] = {"ph_market_dailyuse.plist", "ph_market_foods.plist", "ph_market_plant.plist",
                                    "ph_market_toy.plist"};
const char* const kCatalogue = "ph_supermarket.json";
const char* const kCart = "ph_market_shoppingCart.png";
// Must stay equal to kCart without its ".png": addGoodsBody() compares against it to tell the cart
// from ordinary goods.
const char* const kCartShape = "ph_market_shoppingCart";
const char* const kCartFront = "ph_market_shoppingCart_front.png";
const char* const kCartFrontShape = "ph_market_shoppingCart_front";

std::string text(const char* key) { return LanguagePack::getStringForKey(key); }

// A missing member or one that is not a string gives an empty text. The object test comes first
// because JsonCpp does not allow a lookup by key in a number, string or array.
std::string memberText(const Json::Value& entry, const char* key)
{
    return entry.isObject() && entry[key].isString() ? entry[key].asString() : std::string();
}

CCLabelTTF* blackLabel(const std::string& s, float size)
{
    CCLabelTTF* label = CCLabelTTF::create(s.c_str(), "Arial", size);
    label->setColor(ccc3(0, 0, 0));
    return label;
}

// The body holds a bare address and does not keep the sprite alive, so a sprite has to go together
// with its body. The ground has no sprite and gives null here, which callers must test.
CCSprite* spriteOf(b2Body* body) { return reinterpret_cast<CCSprite*>(body->GetUserData().pointer); }

}  // namespace

// prepare() relies on the world and shapes that init() sets up during create(), so it has to come
// second. The scene is autoreleased; the caller hands it to the director or retains it.
CCScene* PH_Supermarket::scene(int page)
{
    CCScene* scene = CCScene::create();
    PH_Supermarket* layer = PH_Supermarket::create();
    layer->prepare(page);
    scene->addChild(layer);
    return scene;
}

PH_Supermarket::~PH_Supermarket() = default;

bool PH_Supermarket::init()
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    for (const char* file : kShapeFiles) ShapeCache::sharedShapeCache()->addShapesWithFile(file);
    cartCount = 0;

    // documents, documentRead and documentPaths are parallel lists indexed by house number. The
    // loop below adds a path even for an unreadable document, so that the indices stay in step.
    documents.assign(playhouse::kMarketDocumentCount, Json::Value());
    documentRead.assign(playhouse::kMarketDocumentCount, false);
    documentPaths.clear();
    for (int house = 0; house < playhouse::kMarketDocumentCount; ++house) {
        const std::string path = playhouse::documentPath(playhouse::kMarketDocuments[house].fileName);
        Json::Value doc;
        // Only a document read whole may be written back: a room that could
        // not be read keeps its file as it is.
        documentRead[house] = playhouse::readDocument(path, doc) && doc.isObject();
        if (!documentRead[house]) CCLog("supermarket: %s cannot be read; it is left alone", path.c_str());
        documents[house] = documentRead[house] ? doc : Json::Value();
        documentPaths.push_back(path);
    }

    // Gravity pulls towards smaller y, which is down the screen in cocos2d as well, so positions
    // need scaling but no flipping.
    world = std::make_unique<b2World>(b2Vec2(0, -10));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    buildGround();
    schedule(schedule_selector(PH_Supermarket::stepWorld));
    return true;
}

// Clears the layer and builds what stays across pages: cart, background, coin balance and
// indicators. It runs while the ground is the only body; clearing the children later would leave
// bodies pointing at sprites that are gone.
void PH_Supermarket::prepare(int firstPage)
{
    removeAllChildrenWithCleanup(true);
    addGoodsBody(kCart, ccp(screenWidth - 300, 0));

    CCSprite* background = CCSprite::create("ph_market_bg.png");
    if (background) {
        background->setPosition(ccp(screenWidth / 2, screenHeight / 2));
        addChild(background, 0);
    }
    CCSprite* coinBackground = CCSprite::create("ph_market_coinBg.png");
    if (coinBackground) {
        coinBackground->setPosition(ccp(screenWidth - 150, 0.95f * screenHeight));
        addChild(coinBackground, 5);
    }
    // The anchor is at the left edge, so a longer balance grows to the right from a fixed start.
    // buyGoods() finds this label by its tag to refresh it.
    CCLabelTTF* coins = blackLabel(coinBalance, 30);
    coins->setAnchorPoint(ccp(0, 0.5f));
    coins->setPosition(ccp(screenWidth - 200, 0.95f * screenHeight));
    addChild(coins, 5, kTagCoinLabel);

    // The indicators stack upwards from the middle of the screen, 1.2 picture heights apart: with
    // a height of 50 the fifth sits 4 * 50 * 1.2 = 240 points above the first. dropIntoCart()
    // turns them to "full" by tag.
    for (int i = 0; i < 5; ++i) {
        CCSprite* indicator = CCSprite::create("ph_market_cart_empty.png");
        if (!indicator) continue;
        const float h = indicator->getContentSize().height;
        indicator->setPosition(ccp(0.95f * screenWidth, 0.5f * screenHeight + i * h * 1.2f));
        addChild(indicator, 1, kTagFirstIndicator + i);
    }
    // Has to follow the background: the category tiles share its z order of 0 and are drawn over
    // it only because they are added later.
    showPage(firstPage);
}

// Page 0 shows the categories and pages 1 to 6 the goods of one category. What belongs to the old
// page is removed by tag first, while the cart, its goods and the coin label stay.
void PH_Supermarket::showPage(int newPage)
{
    while (CCNode* old = getChildByTag(kTagMenu)) removeChild(old, true);
    if (CCNode* old = getChildByTag(kTagGoodsLayer)) removeChild(old, true);
    if (CCNode* old = getChildByTag(kTagDetail)) removeChild(old, true);
    // Tiles and dots are tagged consecutively, so each of these two loops counts up from the first
    // tag and ends at the first one with no child.
    for (int tag = kTagFirstTile; CCNode* old = getChildByTag(tag); ++tag) removeChild(old, true);
    for (int tag = PH_GoodsLayer::kTagFirstDot; CCNode* old = getChildByTag(tag); ++tag) removeChild(old, true);
    page = newPage;

    CCMenu* menu = CCMenu::create();
    CCMenuItemImage* way = nullptr;
    if (newPage == 0) {
        way = CCMenuItemImage::create("ph_market_bt_leave_N.png", "ph_market_bt_leave_S.png", this,
                                      menu_selector(PH_Supermarket::onMenu));
        if (way) way->setTag(kTagLeave);
        buildCategories();
    } else {
        way = CCMenuItemImage::create("ph_market_bt_back_N.png", "ph_market_bt_back_S.png", this,
                                      menu_selector(PH_Supermarket::onMenu));
        if (way) way->setTag(kTagBack);
        // Emptied before reading, so that a failed read cannot leave the previous category's goods
        // on sale under the new page.
        currentGoods = Json::Value();
        // The catalogue is the copy among the resources, never a writable one.
        std::string catalogueText;
        Json::Value catalogue;
        const bool readable = CCFileUtils::sharedFileUtils()->readFile(
                                  CCFileUtils::sharedFileUtils()->fullPathForFilename(kCatalogue), catalogueText) &&
                              parseJsonText(catalogueText, catalogue) && catalogue.isObject();
        // Categories count from 0 but pages from 1, so page 3 reads entry 2 of the table. The
        // upper bound keeps the index inside its six entries.
        if (readable && newPage <= 6) {
            const Json::Value& goods = catalogue[playhouse::kMarketCategories[newPage - 1].key];
            if (goods.isArray()) currentGoods = goods;
        }
        // The list, buy button and detail panel exist only when there is something to select; an
        // empty category therefore offers no way to start a purchase.
        if (currentGoods.isArray() && !currentGoods.empty()) {
            PH_GoodsLayer* list = PH_GoodsLayer::create();
            addChild(list, 1, kTagGoodsLayer);
            list->setGoods(currentGoods);
            list->setPosition(CCPointZero);
            CCMenuItemImage* buy = CCMenuItemImage::create("ph_market_bt_buy_N.png", "ph_market_bt_buy_S.png", this,
                                                           menu_selector(PH_Supermarket::onMenu));
            if (buy) {
                buy->setPosition(ccp(0.48f * screenWidth - 370, 0.06f * screenHeight));
                menu->addChild(buy, 0, kTagBuy);
            }
            CCSprite* detail = CCSprite::create("ph_market_detailBg.png");
            if (detail) {
                detail->setPosition(ccp(0.48f * screenWidth - 180, 0.15f * screenHeight));
                addChild(detail, 1, kTagDetail);
            }
            // Reset before showDetail(), which first unmarks the cell at selectedIndex: an index
            // left from another category would refer to a cell of the old list.
            selectedIndex = 0;
            showDetail(0);
        } else {
            // Nothing to show: say so, and keep the way back.
            CCLog("supermarket: category %d has no goods (catalogue %s)", newPage, readable ? "read" : "unreadable");
            showMessage(text("PH_MarketEmpty"));
        }
    }
    if (way) {
        way->setPosition(ccp(100, 0.95f * screenHeight));
        menu->addChild(way);
    }
    menu->setPosition(CCPointZero);
    addChild(menu, 2, kTagMenu);
}

// Lays the tiles out in rows of five around 0.48 of the width. i % 5 - 2 gives columns -2 to 2 and
// i / 5 the row, so the sixth tile (i = 5) starts the second row at column -2. A tile's tag is
// kTagFirstTile + i, from which ccTouchesEnded() derives page i + 1.
void PH_Supermarket::buildCategories()
{
    for (int i = 0; i < 6; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "ph_market_category%d.png", i + 1);
        CCSprite* tile = CCSprite::create(name);
        if (!tile) continue;
        const CCSize size = tile->getContentSize();
        tile->setPosition(ccp(0.48f * screenWidth + (i % 5 - 2) * size.width * 1.1f,
                              0.7f * screenHeight - (i / 5) * size.height * 1.1f));
        CCLabelTTF* label = blackLabel(text(playhouse::kMarketCategories[i].nameKey), 18);
        label->setPosition(ccp(size.width / 2, 0.9f * size.height));
        tile->addChild(label, 1);
        addChild(tile, 0, kTagFirstTile + i);
    }
}

// Moves the highlight to cell `index` and refills the detail panel. The old cell is reset before
// the new one is marked, so choosing the same cell again leaves it highlighted.
void PH_Supermarket::showDetail(int index)
{
    CCNode* list = getChildByTag(kTagGoodsLayer);
    if (list) {
        if (CCSprite* old = dynamic_cast<CCSprite*>(list->getChildByTag(PH_GoodsLayer::kTagFirstCell + selectedIndex)))
            old->setTexture(CCTextureCache::sharedTextureCache()->addImage("ph_market_goodsBg.png"));
    }
    selectedIndex = index;
    if (list) {
        if (CCSprite* cell = dynamic_cast<CCSprite*>(list->getChildByTag(PH_GoodsLayer::kTagFirstCell + index)))
            cell->setTexture(CCTextureCache::sharedTextureCache()->addImage("ph_market_goodsfocusBg.png"));
    }
    CCNode* panel = getChildByTag(kTagDetail);
    // Without a panel or with an index outside the goods, the panel keeps its former content; past
    // this line currentGoods[index] is a valid entry.
    if (!panel || !currentGoods.isArray() || index < 0 || index >= static_cast<int>(currentGoods.size())) return;
    const Json::Value& goods = currentGoods[index];
    // The labels and picture are children of the panel, so clearing it removes the former goods'
    // details, and the positions below are fractions of the panel's own size.
    panel->removeAllChildrenWithCleanup(true);
    const CCSize size = panel->getContentSize();

    CCSprite* picture = CCSprite::createWithTexture(playhouse::textureOrPlaceholder(memberText(goods, "imgName")));
    if (picture) {
        picture->setPosition(ccp(0.15f * size.width, 0.6f * size.height));
        // The picture starts a fifth too large and shrinks to its normal size within half a
        // second, which makes a new selection visible.
        picture->setScale(1.2f);
        picture->runAction(CCScaleTo::create(0.5f, 1.f));
        panel->addChild(picture, 1);
    }
    CCLabelTTF* name = blackLabel(memberText(goods, "goodsName"), 16);
    name->setAnchorPoint(ccp(0, 0.5f));
    name->setPosition(ccp(0.32f * size.width, 0.85f * size.height));
    panel->addChild(name, 1);
    CCLabelTTF* price = blackLabel(formatInt(playhouse::goodsPrice(goods)), 16);
    price->setAnchorPoint(ccp(0, 0.5f));
    price->setPosition(ccp(0.4f * size.width, 0.66f * size.height));
    panel->addChild(price, 1);
    // The fixed box makes long descriptions wrap. It hangs by its top left corner from 0.54 of the
    // panel's height and is 0.5 high, so it ends at 0.04, just above the lower edge.
    CCLabelTTF* about = CCLabelTTF::create(memberText(goods, "introduce").c_str(), "Arial", 16,
                                           CCSizeMake(0.65f * size.width, 0.5f * size.height), kCCTextAlignmentLeft,
                                           kCCVerticalTextAlignmentTop);
    about->setColor(ccc3(0, 0, 0));
    about->setAnchorPoint(ccp(0, 1));
    about->setPosition(ccp(0.32f * size.width, 0.54f * size.height));
    panel->addChild(about, 1);
}

// Asks for confirmation under a half-transparent cover; nothing is bought until its sure button
// reaches onMenu(). The tag lookup allows one alert at a time, and ccTouchesEnded() uses the same
// tag to block changes of selection while it is open.
void PH_Supermarket::showBuyAlert()
{
    if (getChildByTag(kTagBuyAlert)) return;
    if (!currentGoods.isArray() || selectedIndex >= static_cast<int>(currentGoods.size())) return;
    CCLayerColor* alert = CCLayerColor::create(ccc4(0, 0, 0, 125));
    alert->setPosition(CCPointZero);
    addChild(alert, 1000, kTagBuyAlert);

    CCSprite* background = CCSprite::create("ph_market_alert_bg.png");
    CCSize size = CCSizeMake(500, 300);
    if (background) {
        size = background->getContentSize();
        background->setPosition(screenCenter);
        alert->addChild(background);
        char line[512];
        std::snprintf(line, sizeof line, "%s%d", text("CoinAlert").c_str(),
                      playhouse::goodsPrice(currentGoods[selectedIndex]));
        CCLabelTTF* label = CCLabelTTF::create(line, "Arial", 32, CCSizeMake(0.9f * size.width, 0.7f * size.height),
                                               kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
        label->setColor(ccc3(0, 0, 0));
        label->setAnchorPoint(ccp(0, 1));
        label->setPosition(ccp(0.05f * size.width, 0.9f * size.height));
        background->addChild(label);
    }
    CCMenu* menu = CCMenu::create();
    menu->setPosition(CCPointZero);
    CCMenuItemImage* sure = CCMenuItemImage::create("ph_market_bt_sure_N.png", "ph_market_bt_sure_S.png", this,
                                                    menu_selector(PH_Supermarket::onMenu));
    if (sure) {
        sure->setPosition(ccp(screenWidth / 2 - 0.25f * size.width, screenHeight / 2 - 0.25f * size.height));
        menu->addChild(sure, 0, kTagConfirm);
    }
    CCMenuItemImage* cancel = CCMenuItemImage::create("ph_market_bt_cancel_N.png", "ph_market_bt_cancel_S.png", this,
                                                      menu_selector(PH_Supermarket::onMenu));
    if (cancel) {
        cancel->setPosition(ccp(screenWidth / 2 + 0.25f * size.width, screenHeight / 2 - 0.25f * size.height));
        menu->addChild(cancel, 0, kTagCancel);
    }
    alert->addChild(menu, 1);
}

// Delivers the selected goods to the document of the room they belong to and charges for them. The
// cart is only for show: what the pupil owns is decided by the document, not by the bodies in the
// world.
void PH_Supermarket::buyGoods()
{
    if (!currentGoods.isArray() || selectedIndex < 0 || selectedIndex >= static_cast<int>(currentGoods.size())) return;
    const Json::Value goods = currentGoods[selectedIndex];
    const int house = playhouse::goodsHouse(goods);
    const int price = playhouse::goodsPrice(goods);
    // A price equal to the balance is enough: 30 coins buy goods for 30 but not for 31. A negative
    // price is turned down with the same message, so a purchase cannot add coins.
    if (price < 0 || coinBalanceValue() < price) {
        showMessage(text("NeedCoinAlert"));
        return;
    }
    // The goods are stored before the coins are taken, and the coins only
    // once they are: a document that was not read, or cannot be written,
    // costs the pupil nothing, and goods paid for are already on disk when
    // the program ends at any moment after. The purchase is recorded first
    // and marks the goods: should the program end before the coins are
    // taken, the next start takes them once for the goods it finds.
    Json::Value changed = house >= 0 && documentRead[house] ? documents[house] : Json::Value();
    const std::string purchase = house >= 0 && documentRead[house] ? CoinGrants::recordPurchase(price) : "";
    // The tests run from left to right and stop at the first failure, so documentPaths is not
    // indexed with a negative house and nothing is written unless the goods were added. All
    // changes are made to the copy `changed`.
    if (house < 0 ||
        !playhouse::addGoodsToDocument(changed, playhouse::markedWithPurchase(goods, purchase), sideMarginX,
                                       screenWidth) ||
        !playhouse::writeDocument(documentPaths[house], changed)) {
        CoinGrants::cancelPurchase(purchase);
        CCLog("supermarket: \"%s\" cannot be delivered to house %d; nothing is charged",
              memberText(goods, "goodsName").c_str(), house);
        showMessage(text("PH_MarketRefused"));
        return;
    }
    playhouse::killPoint("goods written");
    if (!CoinGrants::payPurchase(purchase, price)) {
        // Cannot happen after the check above on this one thread; the goods
        // stay stored rather than vanish.
        CCLog("supermarket: the coins for \"%s\" could not be taken", memberText(goods, "goodsName").c_str());
    }
    // Taken over only after the file was written. After a refused purchase the list still holds
    // the old document, so a later saveDocuments() cannot deliver goods that were not paid for.
    documents[house] = changed;
    if (CCLabelTTF* coins = dynamic_cast<CCLabelTTF*>(getChildByTag(kTagCoinLabel)))
        coins->setString(coinBalance.c_str());

    // Large goods do not enter the cart and do not count towards filling it; the message names the
    // room they went to, except for the storage house, which gets none. Other goods fall into the
    // cart.
    if (playhouse::goodsIsLarge(goods)) {
        if (house != playhouse::kStorageHouse)
            showMessage(text("GoodsArrive") + text(playhouse::kMarketDocuments[house].nameKey));
    } else {
        dropIntoCart(memberText(goods, "imgName"));
    }
}

// Writes the documents in memory back to their files. Those that were not read hold a null value
// here, and writing that would replace the room's contents, hence the skip.
void PH_Supermarket::saveDocuments()
{
    for (int house = 0; house < playhouse::kMarketDocumentCount; ++house) {
        if (!documentRead[house]) continue;
        if (!playhouse::writeDocument(documentPaths[house], documents[house]))
            CCLog("supermarket: %s cannot be written", documentPaths[house].c_str());
        if (house == 2) CCLog("%s", documentPaths[house].c_str());
    }
}

void PH_Supermarket::onMenu(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item) return;
    switch (item->getTag()) {
    case kTagBuy:
        // The cart limit is tested here, before the alert opens, and not again in buyGoods(). It
        // holds back large goods too, although they do not raise cartCount.
        if (cartCount >= kCartLimit)
            showMessage(text("PH_NoMoreCar"));
        else
            showBuyAlert();
        break;
    case kTagConfirm:
        // The alert goes first, so that messages from buyGoods() appear without it and the next
        // purchase can open a new one.
        removeChildByTag(kTagBuyAlert, true);
        buyGoods();
        break;
    case kTagCancel:
        removeChildByTag(kTagBuyAlert, true);
        break;
    case kTagLeave:
        // Every purchase is already saved; the car drives the pupil home.
        CCDirector::sharedDirector()->replaceScene(PH_OnTheWay::scene(PH_OnTheWay::kHomeFromMarket));
        break;
    case kTagBack:
        showPage(0);
        saveDocuments();
        break;
    default:
        break;
    }
}

void PH_Supermarket::ccTouchesBegan(CCSet*, CCEvent*) {}
void PH_Supermarket::ccTouchesMoved(CCSet*, CCEvent*) {}

// On the category page a touch opens the tile under it; on a goods page it selects a cell. Tiles
// exist only on page 0, so on the other pages the first loop ends at once.
void PH_Supermarket::ccTouchesEnded(CCSet* touches, CCEvent*)
{
    CCTouch* touch = touches ? static_cast<CCTouch*>(touches->anyObject()) : nullptr;
    if (!touch) return;
    const CCPoint p = touch->getLocation();
    for (int i = 0; i < 6; ++i) {
        CCNode* tile = getChildByTag(kTagFirstTile + i);
        if (!tile) break;
        if (tile->boundingBox().containsPoint(p)) {
            showPage(i + 1);
            // showPage() has just removed the tiles, and the same touch must not go on to select a
            // cell of the new list.
            return;
        }
    }
    CCNode* list = getChildByTag(kTagGoodsLayer);
    if (!list || getChildByTag(kTagBuyAlert)) return;
    // Cell boxes are in the list's own coordinates, so the point is converted; the test then holds
    // wherever the list stands.
    const CCPoint inList = list->convertToNodeSpace(p);
    for (int n = 0;; ++n) {
        CCNode* cell = list->getChildByTag(PH_GoodsLayer::kTagFirstCell + n);
        if (!cell) break;
        if (cell->boundingBox().containsPoint(inList)) showDetail(n);
    }
}

void PH_Supermarket::showMessage(const std::string& message)
{
    MEMessageBox::create(message, this, MEMessageBox::kScreenZOrder, MEMessageBox::kScreenTag);
}

// ---------------------------------------------------------------- the cart

void PH_Supermarket::buildGround()
{
    const float w = screenWidth / kPointsPerMetre;
    const float h = screenHeight / kPointsPerMetre;
    b2BodyDef def;
    def.position.Set(0.6f * w, 0);
    b2Body* ground = world->CreateBody(&def);
    // Four boxes with one half-extent 0: the floor, the ceiling at half the
    // screen's height, and the walls at 0.6 and 1.0 of its width.
    b2PolygonShape side;
    // CreateFixture() copies the shape, so `side` can be reused for all four. The half-width of
    // 0.4 around 0.6 makes the floor reach from 0.2 to 1.0 of the screen's width, beyond the left
    // wall at 0.6.
    side.SetAsBox(0.4f * w, 0, b2Vec2(0, 0), 0);
    ground->CreateFixture(&side, 0);
    side.SetAsBox(0.4f * w, 0, b2Vec2(0, 0.5f * h), 0);
    ground->CreateFixture(&side, 0);
    side.SetAsBox(0, 0.5f * h, b2Vec2(0, 0), 0);
    ground->CreateFixture(&side, 0);
    side.SetAsBox(0, 0.5f * h, b2Vec2(0.4f * w, 0), 0);
    ground->CreateFixture(&side, 0);
}

// Adds a sprite and a dynamic body that carries its address; for the cart's picture it also adds
// the front part. Returns null, with no body made, when no sprite could be created.
CCSprite* PH_Supermarket::addGoodsBody(const std::string& image, CCPoint position)
{
    ShapeCache* shapes = ShapeCache::sharedShapeCache();
    CCSprite* sprite = CCSprite::createWithTexture(playhouse::textureOrPlaceholder(image));
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    addChild(sprite, 5, kTagInCart);
    // Shapes are named like the pictures without the four characters of the extension:
    // "ph_market_shoppingCart.png" gives "ph_market_shoppingCart". Names of four characters or
    // fewer are used whole.
    const std::string name = image.size() > 4 ? image.substr(0, image.size() - 4) : image;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / kPointsPerMetre, position.y / kPointsPerMetre);
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world->CreateBody(&def);
    shapes->addFixturesToBody(body, name);
    // The anchor is the shape's own, so that setting the sprite to the body's position lays the
    // picture over its outline.
    sprite->setAnchorPoint(shapes->anchorPointForShape(name));

    if (name == kCartShape) {
        // A tag other than kTagInCart keeps the cart itself from being cleared by emptyCart().
        sprite->setTag(kTagCart);
        position = ccpAdd(position, ccp(0, 90));
        CCSprite* front = CCSprite::createWithTexture(playhouse::textureOrPlaceholder(kCartFront));
        if (!front) return sprite;
        front->setPosition(position);
        // One z step above the goods, which are at 5: they appear to lie inside the cart, between
        // its back and its front.
        addChild(front, 6, kTagCart);
        b2BodyDef frontDef;
        frontDef.type = b2_dynamicBody;
        frontDef.position.Set(position.x / kPointsPerMetre, position.y / kPointsPerMetre);
        frontDef.userData.pointer = reinterpret_cast<uintptr_t>(front);
        b2Body* frontBody = world->CreateBody(&frontDef);
        front->setAnchorPoint(shapes->anchorPointForShape(kCartFrontShape));
        // The front body has no fixtures and so collides with nothing. The joint holds it to the
        // cart at this point, and with both limits at 0 it cannot turn, so the two parts move as
        // one.
        b2RevoluteJointDef joint;
        joint.Initialize(body, frontBody, b2Vec2(position.x / kPointsPerMetre, position.y / kPointsPerMetre));
        joint.collideConnected = false;
        joint.enableLimit = true;
        joint.lowerAngle = 0;
        joint.upperAngle = 0;
        world->CreateJoint(&joint);
    }
    return sprite;
}

// Lets a small purchase fall between the walls at 0.6 and 1.0 of the width and below the ceiling
// at half the height. Each sixth one fills a cart.
void PH_Supermarket::dropIntoCart(const std::string& image)
{
    addGoodsBody(image, ccp(0.8f * screenWidth, 0.3f * screenHeight));
    ++cartCount;
    if (cartCount % 6 == 0) {
        // cartCount is not reset when a cart is cleared, so it also tells which cart is full: at
        // 12 goods, 12 / 6 - 1 = 1 picks the second indicator.
        if (CCSprite* indicator = dynamic_cast<CCSprite*>(getChildByTag(cartCount / 6 + kTagFirstIndicator - 1)))
            indicator->setTexture(CCTextureCache::sharedTextureCache()->addImage("ph_market_cart_full.png"));
        emptyCart();
    }
}

// Only marks the goods; the next stepWorld() destroys body and sprite together. The list of bodies
// therefore stays unchanged during this walk.
void PH_Supermarket::emptyCart()
{
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        CCSprite* sprite = spriteOf(body);
        if (sprite && sprite->getTag() == kTagInCart) sprite->setTag(kTagRemoved);
    }
}

void PH_Supermarket::stepWorld(float)
{
    // Each frame advances the world by a fixed 1/15 s, whatever time has really passed; at 60
    // frames a second the goods move four times as fast as real time.
    world->Step(1.f / 15, 1, 1);
    for (b2Body* body = world->GetBodyList(); body;) {
        // The next body is taken before this one may be destroyed.
        b2Body* next = body->GetNext();
        CCSprite* sprite = spriteOf(body);
        if (sprite) {
            if (sprite->getTag() == kTagRemoved) {
                // Body and sprite go in the same pass, so no later step can reach a removed sprite
                // through its body.
                world->DestroyBody(body);
                sprite->removeFromParentAndCleanup(true);
            } else {
                const b2Vec2 p = body->GetPosition();
                sprite->setPosition(ccp(p.x * kPointsPerMetre, p.y * kPointsPerMetre));
                // Box2D measures radians counter-clockwise and cocos2d degrees clockwise, hence
                // the factor 180 / pi and the minus sign: a quarter turn of pi / 2 becomes -90.
                sprite->setRotation(-body->GetAngle() * 57.29578f);
            }
        }
        body = next;
    }
}
