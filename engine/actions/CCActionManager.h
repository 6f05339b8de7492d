#pragma once
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCAction;
class CCNode;
class CCSet;

// Runs actions on their targets; scheduled with the system priority on the
// director's scheduler. Targets are retained while they have actions.
class CCActionManager : public CCObject {
public:
    CCActionManager();
    ~CCActionManager() override;

    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    void removeActionByTag(unsigned int tag, CCObject* pTarget);
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    void update(float dt) override;

    // Not in the 2.x API: total running actions.
    unsigned int totalActionCount() const;
    // Seconds until update must run again to step a running action: 0 while
    // an action of an ordinary node runs, the time left to the next
    // decorative step while only decorative nodes' actions run, and -1 when
    // no action runs.
    double secondsUntilNextStep() const;

private:
    struct Element {
        CCObject* target;
        std::vector<CCAction*> actions;
        int actionIndex;
        CCAction* currentAction;
        bool currentActionSalvaged;
        bool paused;
        bool dead;
        // Time not yet stepped (decorative targets step at the decorative rate),
        // and whether an action was added since the last step: a new action
        // starts on its first frame, whatever the rate.
        float pendingDt;
        bool fresh;
    };
    Element* find(CCObject* target);
    void deleteElement(Element* e);
    void removeActionAtIndex(unsigned int index, Element* e);

    std::vector<Element*> m_elements;
    void purgeDead();
    Element* m_pCurrentTarget = nullptr;
    bool m_bLocked = false;
    // Time since the last decorative step.
    double m_dDecorativeElapsed = 0;
};

NS_CC_END
