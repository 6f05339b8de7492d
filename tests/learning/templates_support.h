// Shared set-up of the question-page tests: the learning-road fixture with a
// running practice built from small question tables.
#pragma once

#include <string>
#include <vector>

#include "learning/ChoiceTemplates.h"
#include "learning/DescriptionLayer.h"
#include "screens_support.h"

namespace templates {

struct Q {
    std::string content;
    std::string answer;
    std::string images = "";
    std::string text = "Pick the answer.";
    std::string options = "";
};

// A practice of the template with the given questions; extra members override.
inline Json::Value practiceOf(int templateId, const std::vector<Q>& questions,
                              std::map<std::string, std::string> extra = {})
{
    Json::Value p;
    p["practice_id"] = "10103";
    p["practice_name"] = "Choose the answer";
    p["template_id"] = std::to_string(templateId);
    p["game_id"] = "0";
    p["style_id"] = "1";
    p["transition_id"] = "0";
    p["widget_description_id"] = "0";
    p["widget_content_id"] = "0";
    p["is_courseware"] = "0";
    p["questions"] = Json::Value(Json::arrayValue);
    int n = 0;
    for (const Q& q : questions) {
        Json::Value j;
        j["question_id"] = std::to_string(1010300 + ++n);
        j["content"] = q.content;
        j["answer"] = q.answer;
        j["images"] = q.images;
        j["text"] = q.text;
        j["caption"] = "";
        j["options"] = q.options;
        p["questions"].append(j);
    }
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

class TemplateTest : public screens::ScreenFixture {
protected:
    TemplateTest() : TemplateTest(true) {}
    explicit TemplateTest(bool software) : screens::ScreenFixture(software)
    {
        // The stand-in's exercise pictures, as if the book's images were downloaded.
        cocos2d::CCFileUtils::sharedFileUtils()->addSearchPath(NUMIKO_SOURCE_DIR "/tools/standin/content/images");
    }

    // Opens question `index` of the practice as the section list would.
    template <class T>
    T* open(const Json::Value& practice, int index = 1)
    {
        practiceDocument = practice;
        chapterDocument = screens::chapter("Numbers", {1});
        driver.run(T::scene(index));
        driver.advance(2);
        return driver.findRunning<T>();
    }
};

}  // namespace templates
