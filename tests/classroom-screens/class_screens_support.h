// A running engine with a class link service of either edition installed on
// a port of its own, and helpers to set the link's state as the network
// thread would.
#pragma once

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <gtest/gtest.h>
#include <json/json.h>

#include "app/Globals.h"
#include "app/LanguagePack.h"
#include "app/MEMessageBox.h"
#include "classroom/ClassModeService.h"
#include "classroom/link/ClassModeStudent.h"
#include "classroom/link/ClassModeTeacher.h"
#include "cocos2d.h"
#include "learning/PracticeState.h"
#include "testing/EngineDriver.h"
#include "../support/PortLease.h"

namespace classtest {

using numiko::testing::EngineDriver;

// A port no other test holds while this one runs.
inline unsigned short freePort() { return test_support::leasePort(); }

inline EngineDriver::Options softwareOptions()
{
    EngineDriver::Options o;
    o.softwareRenderer = true;
    return o;
}

// Whether some label in the running scene shows the language-pack text of key.
inline bool showsKey(EngineDriver& driver, const std::string& key)
{
    const std::string text = LanguagePack::getStringForKey(key);
    return driver.findIf(driver.scene(), [&](cocos2d::CCNode* n) { return EngineDriver::labelText(n) == text; }) !=
           nullptr;
}

class ClassScreenTest : public ::testing::Test {
protected:
    ClassScreenTest() : driver(softwareOptions())
    {
        saved = {std::getenv("NUMIKO_CLASS_PORT") ? std::getenv("NUMIKO_CLASS_PORT") : "",
                 std::getenv("NUMIKO_CLASS_BROADCAST") ? std::getenv("NUMIKO_CLASS_BROADCAST") : ""};
        // Broadcasts go to a port nobody listens on: the tests set the
        // link's state themselves.
        setenv("NUMIKO_CLASS_BROADCAST", ("127.0.0.1:" + std::to_string(freePort())).c_str(), 1);
        currentUserId = "42";
        currentBookId = "301";
        loginName = "ann";
        isInClass = false;
        driver.run(cocos2d::CCScene::create());
    }
    ~ClassScreenTest() override
    {
        cocos2d::CCDirector::sharedDirector()->setNotificationNode(nullptr);
        isTeacherEdition = false;
        isInClass = false;
        bookDocument = Json::Value();
        practiceDocument = Json::Value();
        restore("NUMIKO_CLASS_PORT", saved.first);
        restore("NUMIKO_CLASS_BROADCAST", saved.second);
    }
    static void restore(const char* name, const std::string& value)
    {
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }

    // A new service of the edition, installed as the notification node.
    ClassModeService* install(bool teacher)
    {
        isTeacherEdition = teacher;
        setenv("NUMIKO_CLASS_PORT", std::to_string(freePort()).c_str(), 1);
        ClassModeService* service = ClassModeService::create();
        EXPECT_NE(service, nullptr) << ClassModeService::lastError();
        if (service) cocos2d::CCDirector::sharedDirector()->setNotificationNode(service);
        return service;
    }
    ClassModeStudent* pupilLink() { return ClassModeService::installed()->student; }
    ClassModeTeacher* teacherLink() { return ClassModeService::installed()->teacher; }

    // The teacher's start of a practice, as the pupil's link stores it.
    void startPractice(int chapter, int section, int practice)
    {
        ClassModeStudent* link = pupilLink();
        std::lock_guard<std::mutex> lock(link->mutex);
        link->chapter = chapter;
        link->section = section;
        link->practice = practice;
        link->practiceStarted = true;
    }
    // Pupils joining, as the teacher's link registers them.
    void join(int userId, const std::string& name)
    {
        ClassModeTeacher* link = teacherLink();
        std::lock_guard<std::mutex> lock(link->mutex);
        if (!link->pupils.count(userId)) {
            link->pupils[userId][name];
            link->answers[userId];
        }
        link->changed = true;
    }
    void answer(int userId, int question, int result)
    {
        ClassModeTeacher* link = teacherLink();
        std::lock_guard<std::mutex> lock(link->mutex);
        link->answers[userId][question] = {{0, result}, {1, 0}};
        link->changed = true;
    }

    EngineDriver driver;
    std::pair<std::string, std::string> saved;
};

}  // namespace classtest
