/*
 * Checks what the service's data folder carries from one run of the server to the next: records
 * stored over HTTP, the seeded content, and what a failed seeding leaves behind. Each test begins
 * with the fixture's server already running on a new temporary folder. Three of them then end that
 * server, by destroying or stopping it, and compare what a later start reports. The remaining one
 * only constructs a second server on a path that cannot serve as a folder.
 */
#include <cstdio>
#include <fstream>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

class StandinPersistence : public StandinTest {};

TEST_F(StandinPersistence, WhatIsStoredSurvivesARestart)
{
    // The reply gives the id, key, username and password that the rest of the test needs, so it is
    // kept across the restart.
    Json::Value pupil = getJson(
        "/user_register?avatar_id=2&birth_year=2019&device_type=windows&email_add=kim@example.org&first_name=Kim&"
        "last_name=Park&");
    ASSERT_EQ(pupil["status"].asString(), "1");
    std::string ids = "user_id=" + pupil["user_id"].asString() + "&key=" + pupil["key"].asString();
    postJson("/student_history", R"(data={"bronze":"1","coins":"9","key":")" + pupil["key"].asString() +
                                     R"(","practices":[],"submitted":0,"type":"section","type_id":"1","user_id":")" +
                                     pupil["user_id"].asString() + "\"}\n");
    postJson("/save_drawing",
             ids + "&data={\"drawlines\":[],\"height\":768,\"width\":1024}\n&type=user_drawing&shared=2");
    postJson("/save_demos", ids + "&question_id=1010102&demo={\"countSteps\":0,\"drawlines\":[]}\n");
    postJson("/update_class", ids + "&class_uid=SUN2B");
    getJson("/set_user_book?book_id=202&" + ids + "&");
    // One demonstration is added to the one seeded for this question, so the count after the
    // restart must be 2; seeding again would raise it.
    postJson("/save_demos", mia + "&question_id=1010101&demo={\"countSteps\":0,\"drawlines\":[]}\n");
    getJson("/addcoins_history?" + mia + "&coins=77");

    restartServer();

    Json::Value login = getJson("/user_login?device_type=windows&password=" + pupil["password"].asString() +
                                "&push_token=&username=" + pupil["username"].asString() + "&");
    ASSERT_EQ(login["status"].asString(), "1") << "the registration is kept";
    EXPECT_EQ(login["coins"].asString(), "9");
    EXPECT_EQ(login["bronze"].asString(), "1");
    EXPECT_EQ(login["class_name"].asString(), "Class 2B Sunflowers");
    EXPECT_EQ(login["book_id"].asString(), "202");
    EXPECT_EQ(postJson("/get_drawing", ids + "&type=user_drawing")["drawings"].size(), 1u);
    EXPECT_EQ(postJson("/get_demo", ids + "&question_id=1010102")["demos"].size(), 1u);
    EXPECT_EQ(postJson("/get_demo", mia + "&question_id=1010101")["demos"].size(), 2u)
        << "seeded demonstrations are not seeded twice";
    EXPECT_EQ(server->coins("1"), 77);
    EXPECT_EQ(postJson("/get_drawing", mia + "&type=drawing")["drawings"].size(), 6u)
        << "seeded models are not seeded twice";
}

TEST_F(StandinPersistence, StopAndStartAgainOnTheSamePort)
{
    // Read before stop(), since port() gives -1 afterwards. Starting on the same number keeps the
    // fixture's `base` valid.
    int port = server->port();
    postJson("/save_demos", mia + "&question_id=1010105&demo={\"countSteps\":0,\"drawlines\":[]}\n");
    server->stop();
    EXPECT_EQ(server->port(), -1);
    // Uses get() because getJson() would itself record a failure when the transfer fails.
    EXPECT_NE(get("/get_syllabus?" + miaQuery).code, CURLE_OK) << "nothing answers while stopped";
    server->stop();  // a second stop is harmless
    ASSERT_EQ(server->start(port), port);
    EXPECT_EQ(postJson("/get_demo", mia + "&question_id=1010105")["demos"].size(), 1u);
}

TEST_F(StandinPersistence, AnUnwritableDataFolderIsAClearError)
{
    std::filesystem::path file = dataDir / "plain-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    try {
        // The constructor itself must throw; start() is never reached.
        standin::Server bad(file.string());
        FAIL() << "a data folder that is a file must be refused";
    } catch (const std::exception& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

TEST_F(StandinPersistence, ASeedThatFailsLeavesNothingHalfDone)
{
    server.reset();
    std::filesystem::path fresh = dataDir / "fresh";
    std::filesystem::path content = makeTempDir("standin-content");
    // Only accounts.json is replaced below. The inner block closes the stream, so the text is on
    // disk before the server reads it.
    std::filesystem::copy(NUMIKO_STANDIN_CONTENT, content, std::filesystem::copy_options::recursive);
    {
        // Two accounts with one login cannot both be stored.
        std::ofstream out(content / "accounts.json");
        out << R"([{"user_id":"1","login_name":"twin","password":"a","key":"k1","type":"1"},)"
            << R"({"user_id":"2","login_name":"twin","password":"b","key":"k2","type":"1"}])";
    }
    EXPECT_THROW(standin::Server(fresh.string(), content.string()), std::exception);
    // This folder lies outside `dataDir`, so TearDown() would not remove it.
    std::filesystem::remove_all(content);

    // Same data folder, but without the altered content: a leftover "twin" or a missing "mia"
    // would show that the failed seeding had left something behind.
    server = std::make_unique<standin::Server>(fresh.string());
    ASSERT_GT(server->start(0), 0);
    base = server->baseUrl();
    EXPECT_EQ(server->account("mia").userId, "1") << "the next start seeds the whole world";
    EXPECT_TRUE(server->account("twin").userId.empty());
}

}  // namespace
