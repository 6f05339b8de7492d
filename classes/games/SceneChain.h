// Games that play one scene per question hand the questions, the next
// question's index and the score so far from scene to scene; after the last
// question the end rule takes the score, always with success.
#pragma once

#include <json/json.h>

#include "cocos2d.h"

namespace SceneChain {

// A game's scene factory: (questions, question index, score so far).
using Factory = cocos2d::CCScene* (*)(const Json::Value& questions, int index, int score);

enum class Transition {
    Fade,            // through black
    SlideFromRight,  // the next scene slides in from the right
};

// How many questions the practice holds (0 when `questions` is no array).
int questionCount(const Json::Value& questions);

// True when a question follows the one at `index`.
bool hasNext(const Json::Value& questions, int index);

// Whether a game can play a question (the rest are passed over).
using Playable = bool (*)(const Json::Value& question);

// The first question at or after `index` that `playable` accepts, or
// questionCount when there is none.
int nextPlayable(const Json::Value& questions, int index, Playable playable);

// After the question at `index`: the next question's scene from `factory`
// under `transition` lasting `seconds`, or, after the last question, the end
// rule over `game` with (score, success). Returns the next index.
int advance(cocos2d::CCLayer* game, const Json::Value& questions, int index, int score, Factory factory,
            Transition transition, float seconds);

}  // namespace SceneChain
