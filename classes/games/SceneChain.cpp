/*
 * Moves a game from one question's scene to the next: advance asks the factory for the following
 * scene and replaces the running one, or ends the game with the score.
 */
#include "SceneChain.h"

#include "MiniGameFrame.h"

using namespace cocos2d;

namespace SceneChain {

int questionCount(const Json::Value& questions) { return questions.isArray() ? static_cast<int>(questions.size()) : 0; }

// A negative index starts the search at 0, and a null `playable` accepts any question. With 5
// questions and index 5 the loop never runs and 5 comes back.
int nextPlayable(const Json::Value& questions, int index, Playable playable)
{
    const int count = questionCount(questions);
    for (int i = index < 0 ? 0 : index; i < count; ++i)
        if (!playable || playable(MiniGame::questionAt(questions, i))) return i;
    return count;
}

bool hasNext(const Json::Value& questions, int index) { return index + 1 < questionCount(questions); }

int advance(CCLayer* game, const Json::Value& questions, int index, int score, Factory factory, Transition transition,
            float seconds)
{
    const int next = index + 1;
    // With no factory, or a factory that returns null, control falls through to the end rule even
    // when questions remain.
    if (next < questionCount(questions) && factory) {
        CCScene* scene = factory(questions, next, score);
        if (scene) {
            CCScene* shown = nullptr;
            switch (transition) {
            case Transition::Fade:
                shown = CCTransitionFade::create(seconds, scene, ccc3(0, 0, 0));
                break;
            case Transition::SlideFromRight:
                shown = CCTransitionSlideInR::create(seconds, scene);
                break;
            }
            CCDirector::sharedDirector()->replaceScene(shown ? shown : scene);
            return next;
        }
    }
    endMiniGame(game, score, true);
    return next;
}

}  // namespace SceneChain
