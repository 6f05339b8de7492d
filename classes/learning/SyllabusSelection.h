// The syllabus choice: asks the server for the user's syllabuses and shows
// them six to a page; a tap opens the book choice of that syllabus.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "cocos2d.h"
#include "cocos-ext.h"

class ReplyReader;

class SyllabusSelection : public cocos2d::CCLayer {
public:
    // Tags of the screen's children (the icons are inside the grid).
    static constexpr int kLoadingTag = 4444;
    static constexpr int kGridTag = 177;
    static constexpr int kCurrentDotTag = 119;
    static constexpr int kFirstDotTag = 199;   // + page index
    static constexpr int kIconTagBase = 1000;  // + syllabus id

    static cocos2d::CCScene* scene();
    CREATE_FUNC(SyllabusSelection);

    bool init() override;
    void onEnter() override;

    void requestSyllabuses();
    void onHttpRequestCompleted(cocos2d::extension::CCHttpClient* client, cocos2d::extension::CCHttpResponse* response);
    // The list, once a worker has read it.
    void onSyllabusesRead(ReplyReader& read);
    void onBack(cocos2d::CCObject* sender);
};

// The paged grid of syllabus icons (tag 177 on the screen).
class SyllabusMenuLayer : public cocos2d::CCLayer {
public:
    CREATE_FUNC(SyllabusMenuLayer);

    bool init() override;
    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    void buildGrid(const Json::Value& reply);
    void moveCurrentPageDot(int pageIndex);

    // Where grid item i stands, in the grid layer's coordinates.
    static cocos2d::CCPoint itemPosition(int index);

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }

private:
    std::vector<std::string> syllabusNames;
    std::vector<int> syllabusIds;
    float touchStartX = 0;
    int currentPage = 1;
    int pageCount = 0;
    int selectedSyllabusId = -1;
    int selectedSyllabusIndex = -1;
};
