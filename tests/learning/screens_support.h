// Shared set-up of the tests of the learning screens (chapters, sections, summary,
// question pages): the engine without a window,
// the stand-in web service on 127.0.0.1, the seeded pupil signed in, a fresh
// local database, and small builders for books and answer records.
#pragma once

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <json/json.h>

#include "StandinServer.h"
#include "app/Globals.h"
#include "app/Utils.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"
#include "learning/AnswerRecords.h"
#include "learning/BookDocument.h"
#include "learning/ChapterScene.h"
#include "learning/Coins.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/PracticeState.h"
#include "learning/ResultDay.h"
#include "learning/SectionScene.h"
#include "learning/Summary.h"
#include "testing/EngineDriver.h"

namespace screens {

// The tests' frozen today: noon of 7 March 2026, local time.
inline std::time_t todayMoment()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
inline const char* const kToday = "20260307";

using numiko::testing::EngineDriver;

// Steps frames until done() or the time is up (HTTP replies arrive on frames).
inline bool stepUntil(EngineDriver& driver, const std::function<bool()>& done, float seconds = 10.f)
{
    return driver.stepUntil(done, seconds);
}

// The layer of class T in the running scene, or null.
template <class T>
T* runningLayer(EngineDriver& driver)
{
    return driver.findRunning<T>();
}

// A practice with the given ids.
inline Json::Value practice(const std::string& name, int templateId, int gameId, const std::string& id = "1")
{
    Json::Value p;
    p["practice_name"] = name;
    p["practice_id"] = id;
    p["icon"] = "";
    p["target"] = "Count the apples and write the number";
    p["template_id"] = std::to_string(templateId);
    p["game_id"] = std::to_string(gameId);
    p["questions"] = Json::Value(Json::arrayValue);
    Json::Value q;
    q["question_id"] = "77";
    p["questions"].append(q);
    return p;
}

// A chapter with one section per entry of `practicesPerSection`.
inline Json::Value chapter(const std::string& name, std::initializer_list<int> practicesPerSection, int theme = 1)
{
    Json::Value c;
    c["chapter_name"] = name;
    c["icon"] = "";
    c["theme_id"] = std::to_string(theme);
    c["sections"] = Json::Value(Json::arrayValue);
    int s = 0;
    for (int count : practicesPerSection) {
        Json::Value section;
        section["section_name"] = "Section " + std::to_string(++s);
        section["practices"] = Json::Value(Json::arrayValue);
        for (int p = 1; p <= count; ++p)
            section["practices"].append(
                practice("Practice " + std::to_string(s) + "." + std::to_string(p), 1, 0, std::to_string(s * 100 + p)));
        c["sections"].append(section);
    }
    return c;
}

// A book of `chapters` chapters, each with one section of two practices.
inline Json::Value book(int chapters)
{
    Json::Value b;
    b["book_name"] = "Maths 1";
    b["chapters"] = Json::Value(Json::arrayValue);
    for (int i = 1; i <= chapters; ++i) b["chapters"].append(chapter("Chapter " + std::to_string(i), {2}));
    return b;
}

// n answer records, the first `right` of them right, each taking `seconds`.
inline Json::Value answers(int n, int right, int seconds = 5)
{
    Json::Value records(Json::arrayValue);
    for (int i = 0; i < n; ++i) {
        const bool ok = i < right;
        Json::Value r;
        r["question_id"] = std::to_string(100 + i);
        r["answer"] = ok ? "7" : "8";
        r["score"] = ok ? "1" : "0";
        r["time"] = std::to_string(seconds);
        r["coin"] = std::to_string(coinsForAnswer(ok, seconds));
        records.append(r);
    }
    return records;
}

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() : ScreenFixture(true) {}
    // The screenshots use the OpenGL renderer, as the program does.
    explicit ScreenFixture(bool softwareRenderer) : driver(options(softwareRenderer))
    {
        const cocos2d::CCSize win = cocos2d::CCDirector::sharedDirector()->getWinSize();
        setScreenMetrics(win.width, win.height);
        server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
        server->start(0);
        configureEndpoints(server->baseUrl(), server->baseUrl());
        DBService::resetTableChecks();
        // Coin reports of an earlier test belong to another run.
        CoinGrants::forgetRun();
        deviceType = "windows";
        isTeacherEdition = false;
        isInClass = false;
        isCoursewarePage = false;
        checkUpdatePending = false;
        currentUserId = "1";
        sessionKey = "k-mia-0001";
        currentSyllabusId = "1";
        currentBookId = "101";
        coinBalance = "40";
        bronzeCount = "3";
        PracticeMode = 0;
        currentChapter = 1;
        currentSection = 1;
        currentPractice = 1;
        answersArray = Json::Value(Json::arrayValue);
        practiceDocument = Json::Value();
        chapterDocument = Json::Value();
        bookDocument = Json::Value();
        lastChapterPage = 1;
        ResultDay::clock = [] { return screens::todayMoment(); };
        Json::Value list(Json::arrayValue);
        Json::Value mia;
        mia["user_id"] = "1";
        mia["login_name"] = "mia";
        mia["coins_counts"] = "40";
        list.append(mia);
        Utils::base_json_encode(list, "setting");
        Utils::base_int_encode("current_user", 1);
        Utils::base_int_encode("section_pos", 0);
        Utils::base_int_encode("global_task_id", 0);
    }
    ~ScreenFixture() override
    {
        // Replies still on their way belong to this test, not the next one.
        stepUntil(
            driver, [] { return cocos2d::extension::CCHttpClient::getInstance()->pendingCount() == 0; }, 5.f);
        cocos2d::CCDirector::sharedDirector()->setNotificationNode(nullptr);
        server.reset();
        configureEndpointsFromEnvironment();
        ResultDay::clock = [] { return std::time(nullptr); };
    }

    static EngineDriver::Options options(bool softwareRenderer)
    {
        EngineDriver::Options o;
        o.softwareRenderer = softwareRenderer;
        return o;
    }

    // Writes the pupil's book file of the current syllabus and book.
    void writeBook(const Json::Value& doc)
    {
        ASSERT_TRUE(BookDocument::save(Json::FastWriter().write(doc), BookDocument::currentRelativePath()));
    }

    void storeStars(int chapter, int section, int practice, int stars, const std::string& day = "07")
    {
        DBService::practice_info_insert({{"account_id", currentUserId},
                                         {"book_id", currentBookId},
                                         {"chapter_id", std::to_string(chapter)},
                                         {"section_id", std::to_string(section)},
                                         {"practice_id", std::to_string(practice)},
                                         {"star", std::to_string(stars)},
                                         {"time", day}});
    }

    EngineDriver driver;
    std::unique_ptr<standin::Server> server;
};

// Stores a resource picture as a downloaded exercise picture: masked, under
// the ".bin" form of `pngName`, in the writable folder's picture folder, which
// becomes a search path as it is in the program.
inline void storeDownloadedPicture(EngineDriver& driver, const std::string& pngName, const std::string& resource)
{
    const std::string folder = driver.dataDir() + "resource/server/exerciseImgs/";
    std::filesystem::create_directories(folder);
    std::string bytes;
    ASSERT_TRUE(cocos2d::CCFileUtils::sharedFileUtils()->readFile(driver.resourceDir() + "/" + resource, bytes))
        << resource;
    for (size_t i = 0; i < bytes.size() && i < 40; ++i) bytes[i] = char(bytes[i] ^ ExerciseImageLoader::mask()[i]);
    ASSERT_TRUE(cocos2d::CCFileUtils::sharedFileUtils()->writeFileAtomically(
        folder + pngName.substr(0, pngName.size() - 4) + ".bin", bytes, false));
    cocos2d::CCFileUtils::sharedFileUtils()->addSearchPath(folder.c_str());
    ExerciseImageLoader::registerImageUnmasking();
}

// Folder for screenshots, or "" when none is wanted.
inline std::string shotsDir() { return numiko::testing::EngineDriver::shotsDir(); }

}  // namespace screens
