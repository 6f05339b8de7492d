// The courseware lists of teachers and pupils: the classroom coursewares of
// the current book as a strip of cards, and the staying, own and collected
// coursewares as lists of rows with a start button each. Opened with fetch
// set, the screen first shows what is stored, then asks the service for what
// changed, waits for the exercise pictures the reply names and stores it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "json/json.h"
#include "database/DBService.h"

class ExerciseImageLoader;
class SlicedStore;

class Synchronous_Courseware : public cocos2d::CCLayer {
public:
    static constexpr int kTagLoading = 15234;
    static constexpr int kTagProgress = 15235;
    static constexpr int kTagBack = 15236;
    static constexpr int kTagList = 15237;
    static constexpr int kTagNextNotice = 15238;
    static constexpr int kTagCurrentNotice = 15239;
    static constexpr int kTagDivider = 15240;
    static constexpr int kTagRowMenu = 15241;      // the start buttons' menu inside the list
    static constexpr int kTagLoadingText = 15242;  // "loading" while a reply is read and stored

    // mode: 0 classroom, 1 staying, 2 own, 3 collected coursewares.
    static cocos2d::CCScene* scene(int mode, bool fetch);
    CREATE_FUNC(Synchronous_Courseware);
    Synchronous_Courseware();
    ~Synchronous_Courseware() override;

    bool init() override;
    void onExit() override;

    void initClassroomLayout();
    void initListLayout();
    // (Re)builds the list container from the database.
    void buildList();
    void buildStayingList();
    void buildClassroomCards();
    // Reads the stored rows a page at a time until a frame's share is spent;
    // the list is complete once all are read.
    void readListing(float dt);
    bool isListingRead() const { return listingDone; }
    // Rows read per page, and what one frame spends reading them (at least
    // one page; tests set 0 for a page a frame).
    static constexpr int kListingPage = 200;
    static double listingSeconds;
    // Makes the strip's cards within a screen of the view, each with its
    // picture and name, and lets those two screens away go.
    void placeCardsInView();
    // The empty-list notice, when the list is empty and nothing is awaited.
    void checkEmptyList();

    void requestCoursewares();
    void onCoursewareReply(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // Shows the pictures' progress while they download.
    void pollImageDownload(float dt);
    // Stores a reply whose pictures have arrived, all at once.
    bool parseReply(const std::string& body);
    // The reply's notices (classroom); with storeNow also its coursewares.
    void takeParsedReply(const Json::Value& reply, bool storeNow);
    // Stores a reply's text whose pictures are there: read on a worker
    // thread, then written a slice per frame.
    void storeReplyText(std::string body);
    // Follows a reply from its reading through its pictures to its store,
    // a slice per frame, and shows the list once it is written.
    void pollStore(float dt);
    // The store under way, if any (tests).
    SlicedStore* getStore() const { return store; }

    void onStartButton(cocos2d::CCObject* sender);
    void onBack(cocos2d::CCObject* sender);
    void updateCardScales(float dt);
    void clampList(cocos2d::CCNode* container);
    // Opens the practices of the classroom card with this courseware id.
    void openClassroomCourseware(int coursewareId);

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    int getMode() const { return mode; }
    bool isFetching() const { return fetching; }
    float getListY() const { return listY; }
    size_t getBuiltRowCount() const { return builtRows; }
    const DBService::Rows& getRows() const { return rows; }
    cocos2d::CCNode* listContainer() { return getChildByTag(kTagList); }
    // True while the screen holds its picture downloader (until a reply's
    // pictures have arrived or failed, or the screen has gone).
    bool holdsImageLoader() const { return imageLoader != nullptr; }

    // The index of the classroom card nearest the centre; it outlives the
    // screen so that a strip rebuilt after a practice shows the same card.
    static int centredCardIndex;

private:
    void addBackItem(const char* normal, const char* selected);
    void layOutRows();
    void addVisibleRows();
    cocos2d::CCSize cardSize();
    void followListPosition(float dt);
    void addListRow(size_t i);
    void addStayingRow(size_t i);
    void addStartButton(DBService::Row& row, const cocos2d::CCPoint& at);
    void removeLoadingIndicator();
    void snapStrip(float swipeX);
    void releaseVerticalList(float swipeY);
    void stopImageDownload();
    void followStore(SlicedStore* next);
    void endStore(bool stored);
    void showLoadingText();

    std::unique_ptr<ExerciseImageLoader> imageLoader;
    DBService::Rows rows;
    int mode = 0;
    bool moved = false;
    cocos2d::CCPoint touchStart;
    float listY = 0;
    float backgroundWidth = 0;
    bool fetching = false;
    bool wholeList = false;        // the request asked from the start
    size_t builtRows = 0;          // rows of a vertical list made so far, from the top
    float builtForY = 0;           // the list's y when rows were last made
    SlicedStore* store = nullptr;  // retained while it is followed
    bool picturesAsked = false;    // the store's pictures were asked for
    bool listingDone = true;
    numiko::PendingWork::Job reading;        // while rows are left to read on the stage
    std::map<long, cocos2d::CCNode*> cards;  // the strip's cards made, by row
    int stripOrigin = 0;                     // the row whose card stands in the middle of the unmoved strip
    float placedForX = 0;                    // the strip's x when cards were last made
    cocos2d::CCSize cardExtent;
};
