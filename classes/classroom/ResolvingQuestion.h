// The teacher's live results while the pupils work on a started practice:
// a table with a row per pupil showing a right or wrong mark for each
// answered question, the pupil's rate of right answers and the time spent,
// under a clock that runs from the moment the screen opened. The rows
// (StudentsInfoLayer) scroll when there are more than 14 pupils. The exit
// button forgets the answers and goes back to the section list; the class
// goes on.
//
// The question columns are those of the practice the section list started
// (practiceDocument), 10 when it names none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "classroom/ClassScreenRules.h"

class ClassModeService;

class StudentsInfoLayer : public cocos2d::CCLayer {
public:
    // Rows the view shows; more scroll.
    static constexpr int kVisibleRows = 14;

    CREATE_FUNC(StudentsInfoLayer);
    bool init() override;
    void visit() override;

    void ccTouchesBegan(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesMoved(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;
    void ccTouchesEnded(cocos2d::CCSet* touches, cocos2d::CCEvent* event) override;

    // Stores copies and brings the rows up to date. A pupil who has
    // answers but no name entry gets a row under a placeholder name.
    void setData(int questionCount, const classscreens::AnswerMap& answers, const classscreens::PupilMap& pupils);
    void buildRows();
    void bounceBack();
    float scrollLimit() const { return classscreens::scrollLimit(nextY); }

    // The mark of one answer: its cell's background and the sign on it.
    struct Mark {
        int result = 0;  // 1 right, 0 wrong
        cocos2d::CCNode* background = nullptr;
        cocos2d::CCNode* sign = nullptr;
    };
    // The row nodes of a pupil, for tests: its name, rate and time labels
    // and the marks drawn, by question (1-based), each in its question's
    // column.
    struct Row {
        cocos2d::CCLabelTTF* name = nullptr;
        cocos2d::CCLabelTTF* rate = nullptr;
        cocos2d::CCLabelTTF* time = nullptr;
        cocos2d::CCSprite* separator = nullptr;
        std::map<int, Mark> marks;
        float centreY = 0;  // in the layer
        bool shown = true;  // inside the view
    };
    const Row* rowOf(int userId) const;
    int rowCount() const { return static_cast<int>(rows.size()); }

    float nextY = 0;
    float touchPrevY = 0;
    float touchCurY = 0;
    float rowWidth = 0;
    float cellWidth = 0;
    float rowHeight = 0;
    int questionCount = 10;
    classscreens::AnswerMap answers;
    classscreens::PupilMap pupils;

private:
    static void removeMark(Mark& mark);
    void clearMarks(Row& row);
    // Rows outside the view are not drawn: with a full class most rows lie
    // below it, and the scissor would only cut them away pixel by pixel.
    void showRowsInView();
    static void setRowShown(Row& row, bool shown);
    std::map<int, Row> rows;  // by user id; the nodes are this layer's children
};

class ResolvingQuestion : public cocos2d::CCLayer {
public:
    static constexpr int kTagTable = 20;
    static constexpr int kTagMenu = 21;
    static constexpr int kTagHeader = 22;

    static cocos2d::CCScene* scene();
    CREATE_FUNC(ResolvingQuestion);

    bool init() override;
    void buildHeader();
    // Draws the table's frame again when the number of rows has changed.
    void frameRows();
    // Every frame: new answers from the class link.
    void refresh(float dt);
    void computeRates();
    // Every second: the clock and the times of the pupils still answering.
    void tick(float dt);
    void onExitButton(cocos2d::CCObject* sender);

    cocos2d::CCLabelTTF* clockLabel = nullptr;
    float tableWidth = 0;
    float tableHeight = 0;
    int questionCount = 10;
    int elapsedSeconds = 0;
    int framedRows = -1;  // the pupil rows the frame was drawn for
    classscreens::AnswerMap answers;
    classscreens::PupilMap pupils;
    ClassModeService* service = nullptr;
    StudentsInfoLayer* table = nullptr;
};
