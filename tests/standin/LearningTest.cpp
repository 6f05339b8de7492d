/*
 * Checks the learning side of the service over HTTP: syllabuses and books, uploaded results, coin
 * reports and picture streams. JSON replies carry a status of "1" for done or "0" for refused, so
 * the tests read that member and not just the HTTP code. What a request changed is confirmed by
 * another route, such as server->coins, /get_assignments or /user_autologin. Pictures arrive as
 * one stream, which parseStream splits into a total, named files and an end mark. The expected
 * numbers rest on the server's content folder and starting data, so a change there must be
 * followed here.
 */
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

class StandinLearning : public StandinTest {};

TEST_F(StandinLearning, SyllabusesAndBooks)
{
    Json::Value s = getJson("/get_syllabus?" + miaQuery);
    ASSERT_EQ(s["status"].asString(), "1");
    ASSERT_GE(s["syllabus"].size(), 2u);
    for (const Json::Value& item : s["syllabus"]) {
        // The members are checked to be JSON strings, ids included; a bare number would fail.
        for (const char* member : {"id", "name", "icon", "type"}) EXPECT_TRUE(item[member].isString()) << member;
        EXPECT_TRUE(item["type"].asString() == "school" || item["type"].asString() == "user") << item["type"];
    }
    Json::Value b = getJson("/get_books?key=k-mia-0001&syllabus_id=1&user_id=1&");
    ASSERT_EQ(b["status"].asString(), "1");
    ASSERT_EQ(b["books"].size(), 2u);
    EXPECT_EQ(b["books"][0]["book_id"].asString(), "101");
    EXPECT_EQ(b["books"][0]["book_name"].asString(), "Counting to 20");

    // The wording is compared exactly. A well-formed but unknown number gets "not found", while
    // text and a missing value share one message. A wrong key and an absent key are told apart.
    struct Case {
        const char* query;
        const char* message;
    } refusals[] = {
        {"key=k-mia-0001&syllabus_id=99&user_id=1&", "syllabus not found"},
        {"key=k-mia-0001&syllabus_id=one&user_id=1&", "syllabus_id is not right"},
        {"key=k-mia-0001&user_id=1&", "syllabus_id is not right"},
        {"key=wrong&syllabus_id=1&user_id=1&", "key is not right, please sign in again"},
        {"syllabus_id=1&user_id=1&", "missing parameter: key"},
    };
    for (const Case& c : refusals) {
        Json::Value r = getJson(std::string("/get_books?") + c.query);
        EXPECT_EQ(r["status"].asString(), "0") << c.query;
        EXPECT_EQ(r["message"].asString(), c.message) << c.query;
    }
}

TEST_F(StandinLearning, BookContentIsTheWholeBookDocument)
{
    Json::Value book = getJson("/get_book_content?book_id=101&key=k-mia-0001&user_id=1&");
    ASSERT_EQ(book["status"].asString(), "1");
    EXPECT_EQ(book["book_name"].asString(), "Counting to 20");
    // This book has no picture address of its own, so the member is present but empty. Book 202
    // below is the opposite case.
    EXPECT_EQ(book["images_url"].asString(), "");
    EXPECT_EQ(book["book_version"].asString(), "1.0");
    ASSERT_TRUE(book["chapters"].isArray());
    const Json::Value& practice = book["chapters"][0]["sections"][0]["practices"][0];
    EXPECT_EQ(practice["template_id"].asString(), "1");
    EXPECT_EQ(practice["questions"][0]["question_id"].asString(), "1010101");

    // Leading zeros name the same book; a book another syllabus owns is still served.
    EXPECT_EQ(getJson("/get_book_content?book_id=0201&key=k-mia-0001&user_id=1&")["book_name"].asString(),
              "Clocks and shapes");
    // An unknown number, an empty one, a path in place of a number and a wrong key must all be
    // refused with some message; the wording is left open here.
    for (const char* query : {"book_id=999&key=k-mia-0001&user_id=1&", "book_id=&key=k-mia-0001&user_id=1&",
                              "book_id=../1&key=k-mia-0001&user_id=1&", "book_id=101&key=x&user_id=1&"}) {
        Json::Value r = getJson(std::string("/get_book_content?") + query);
        EXPECT_EQ(r["status"].asString(), "0") << query;
        EXPECT_FALSE(r["message"].asString().empty()) << query;
    }
}

TEST_F(StandinLearning, PerBookImageAddressPointsAtThisServer)
{
    Json::Value book = getJson("/get_book_content?book_id=202&key=k-mia-0001&user_id=1&");
    std::string url = book["images_url"].asString();
    // The address is built from the server's current base, so it follows the port chosen at start.
    // It is then fetched exactly as given, which proves that a client can use it without adding
    // anything.
    EXPECT_EQ(url, base + "/book_images?book_id=202");
    HttpResult stream = http(url, nullptr, HttpOptions{true});
    ASSERT_TRUE(stream.ok()) << url;
    int total = -1;
    std::vector<StreamFile> files;
    bool endMark = false;
    ASSERT_TRUE(parseStream(stream.body, total, files, endMark)) << stream.body.substr(0, 200);
    EXPECT_TRUE(endMark);
    EXPECT_EQ(total, 5);  // four fraction discs and the ball of the fraction pages
    ASSERT_EQ(files.size(), 5u);
    // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the
    // offset of 1.
    for (const StreamFile& f : files) EXPECT_EQ(f.bytes.substr(1, 3), "PNG") << f.name;
}

// The widget code of every page of the dynamic practice, in page order.
std::vector<std::string> widgetCode(const Json::Value& book)
{
    // The position is fixed: second chapter, second section, first practice. The template check
    // reports a book whose layout has moved. It is an EXPECT because an ASSERT can only be used in
    // a function that returns void.
    const Json::Value& practice = book["chapters"][1]["sections"][1]["practices"][0];
    EXPECT_EQ(practice["template_id"].asString(), "8");
    std::vector<std::string> code;
    for (const Json::Value& question : practice["questions"]) {
        // A page's content is a string that itself holds JSON, so it needs a second parse before
        // its elements can be read.
        Json::Value elements = parse(question["content"].asString());
        EXPECT_TRUE(elements.isArray()) << "a page's content is the JSON text of its element list";
        for (const Json::Value& e : elements)
            if (e["type"].asString() == "widget") code.push_back(e["value"].asString());
    }
    return code;
}

TEST_F(StandinLearning, WidgetScriptsAreInsertedIntoDynamicPages)
{
    std::vector<std::string> code = widgetCode(getJson("/get_book_content?book_id=101&key=k-mia-0001&user_id=1&"));
    std::vector<std::string> expected;
    // The names stand in page order, because the two lists are compared position by position.
    for (const char* name : {"tap_bounce.js", "spinning_wheel.js", "drag_follow.js"}) {
        std::ifstream in(std::filesystem::path(server->contentDir()) / "scripts" / name);
        ASSERT_TRUE(in) << name << " is missing from the content folder";
        expected.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(code, expected);

    // Without the scripts the pages still load; the widget is a harmless comment.
    std::filesystem::path content = makeTempDir("standin-content");
    // The scripts are removed from a copy, so the shared content folder stays intact for other
    // tests.
    std::filesystem::copy(server->contentDir(), content, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(content / "scripts");
    // The first server is destroyed before the second is created, so that the two never use the
    // same data folder at once.
    server.reset();
    server = std::make_unique<standin::Server>(dataDir.string(), content.string());
    ASSERT_GT(server->start(0), 0);
    // The new server was started on a port of its own, so requests sent to the old base would not
    // reach it.
    base = server->baseUrl();
    code = widgetCode(getJson("/get_book_content?book_id=101&key=k-mia-0001&user_id=1&"));
    ASSERT_EQ(code.size(), 3u);
    // Three widgets are still found, so a missing script changes only the code inside a widget and
    // does not drop the element. The replacement starts with "//", which makes it a comment in
    // JavaScript.
    for (const std::string& c : code) EXPECT_EQ(c.rfind("// widget script ", 0), 0u) << c;
    std::filesystem::remove_all(content);
}

TEST_F(StandinLearning, SetUserBookRemembersTheBook)
{
    Json::Value r = getJson("/set_user_book?book_id=201&key=k-mia-0001&user_id=1&");
    EXPECT_EQ(r["status"].asString(), "1");
    EXPECT_EQ(r["book_version"].asString(), "1.2");
    // Only the book was sent, yet the sign-in reply also names its syllabus and its version, so
    // both follow from the remembered book.
    Json::Value auto_ = getJson("/user_autologin?" + miaQuery);
    EXPECT_EQ(auto_["book_id"].asString(), "201");
    EXPECT_EQ(auto_["syllabus_id"].asString(), "2");
    EXPECT_EQ(auto_["data_version"].asString(), "1.2");
    EXPECT_EQ(getJson("/set_user_book?book_id=77&key=k-mia-0001&user_id=1&")["status"].asString(), "0");
    // Asking for an unknown book is refused and must leave the earlier choice of 201 in place.
    EXPECT_EQ(getJson("/user_autologin?" + miaQuery)["book_id"].asString(), "201");
}

// One upload has two effects: the coins of the document go to the balance, and the assignment it
// names becomes submitted. The refused uploads that follow must do neither, and the last upload
// adds its 2 coins to the 46, giving 48.
TEST_F(StandinLearning, HistoryUploadAddsCoinsAndMarksTasks)
{
    std::string history =
        R"({"assignment_id":"501","bronze":"4","coins":"6","key":"k-mia-0001","practices":[{"practice_id":"10101",)"
        R"("questions":[{"answer":"7","coin":"3","question_id":"1010101","score":"1","time":"12"}],"score":"1",)"
        R"("time":"12"}],"submitted":1,"type":"task","type_id":"601","user_id":"1"})";
    Json::Value r = postJson("/student_history", "data=" + history + "\n");
    EXPECT_EQ(r["status"].asString(), "1");
    EXPECT_EQ(server->coins("1"), 46);
    Json::Value a = getJson("/get_assignments?user_id=1&key=k-mia-0001&max_updated=0");
    // Without this flag the test would pass when assignment 501 is absent from the list, as the
    // check inside the loop would never run.
    bool found = false;
    for (const Json::Value& item : a["assignments"]) {
        if (item["assignment_id"].asString() == "501") {
            found = true;
            EXPECT_EQ(item["submitted"].asString(), "1");
        }
    }
    EXPECT_TRUE(found);

    struct Case {
        std::string body;
        // The cases fail at successive stages: no data at all, data that does not parse, a wrong
        // key, and a valid key without practices.
        const char* message;
    } refusals[] = {
        {"", "missing parameter: data"},
        {"data={not json", "data is not valid JSON"},
        {R"(data={"key":"bad","user_id":"1","practices":[]})", "key is not right, please sign in again"},
        {R"(data={"key":"k-mia-0001","user_id":"1"})", "practices are missing"},
    };
    for (const Case& c : refusals) {
        Json::Value bad = postJson("/student_history", c.body);
        EXPECT_EQ(bad["status"].asString(), "0") << c.body;
        EXPECT_EQ(bad["message"].asString(), c.message) << c.body;
    }
    EXPECT_EQ(server->coins("1"), 46) << "refused uploads grant nothing";

    // An "&" the program left unencoded inside the document does not lose the upload.
    std::string withAmpersand =
        R"({"coins":"2","key":"k-mia-0001","practices":[{"practice_id":"10102","questions":[{"answer":"1|2&2|1",)"
        R"("coin":"2","question_id":"1010201","score":"1","time":"5"}],"score":"1","time":"5"}],"submitted":0,)"
        R"("type":"section","type_id":"1","user_id":"1"})";
    EXPECT_EQ(postJson("/student_history", "data=" + withAmpersand + "\n")["status"].asString(), "1");
    EXPECT_EQ(server->coins("1"), 48);
}

TEST_F(StandinLearning, CoinReportSetsTheBalance)
{
    // The number sent replaces the balance, unlike the coins in an uploaded history, which are
    // added to it.
    EXPECT_EQ(getJson("/addcoins_history?user_id=1&key=k-mia-0001&coins=25")["status"].asString(), "1");
    EXPECT_EQ(server->coins("1"), 25);
    // A negative number, text, a missing number and a wrong key are refused, and the balance must
    // still read 25 afterwards.
    for (const char* query : {"user_id=1&key=k-mia-0001&coins=-3", "user_id=1&key=k-mia-0001&coins=lots",
                              "user_id=1&key=k-mia-0001", "user_id=1&key=bad&coins=9"})
        EXPECT_EQ(getJson(std::string("/addcoins_history?") + query)["status"].asString(), "0") << query;
    EXPECT_EQ(server->coins("1"), 25);
}

TEST_F(StandinLearning, LoadfilesStreamsTheAskedFiles)
{
    // Four names are asked for, but the total counts only what is sent. The unknown number and the
    // name with a path are dropped without an error, which leaves 2, in the order asked.
    std::string body =
        R"(data={"user_id":"1","key":"k-mia-0001","files":"1000001.png,s1_2_3.png,9999999.png,../x.png"})";
    HttpResult r = post("/loadfiles", body, HttpOptions{true});
    ASSERT_TRUE(r.ok());
    int total = -1;
    std::vector<StreamFile> files;
    bool endMark = false;
    ASSERT_TRUE(parseStream(r.body, total, files, endMark));
    EXPECT_TRUE(endMark);
    EXPECT_EQ(total, 2) << "unknown and unsafe names are left out";
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "1000001.png");
    EXPECT_EQ(files[1].name, "s1_2_3.png");
    std::ifstream in(std::filesystem::path(server->contentDir()) / "images" / "1000001.png", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(files[0].bytes, expected);
    EXPECT_EQ(server->requests("/loadfiles").back().version, "HTTP/1.0");

    // The length of 7 is given because the data contains a zero byte, at which a plain literal
    // would end after 4 bytes. Together with the line break behind it, this shows that a picture's
    // bytes pass through the stream unchanged.
    server->addExerciseFile("7654321.png", std::string("\x89PNG\0\r\n", 7));
    r = post("/loadfiles", R"(data={"user_id":"1","key":"k-mia-0001","files":"7654321.png"})");
    ASSERT_TRUE(parseStream(r.body, total, files, endMark));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].bytes, std::string("\x89PNG\0\r\n", 7));

    // A refused request is answered with a JSON document instead of a stream, so the body goes to
    // parse and not to parseStream.
    Json::Value refused = parse(post("/loadfiles", R"(data={"user_id":"1","key":"bad","files":"1000001.png"})").body);
    EXPECT_EQ(refused["status"].asString(), "0");
    EXPECT_EQ(parse(post("/loadfiles", "files=1000001.png").body)["message"].asString(), "missing parameter: data");
}

TEST_F(StandinLearning, EveryBookPictureIsServed)
{
    std::regex names("([0-9]{7})(.png)|s[0-9]+_[0-9]+_[0-9]+.png");
    for (const char* id : {"101", "102", "201", "202", "301"}) {
        // The raw reply is searched instead of the parsed document, so names inside the nested
        // JSON text of a page are found too.
        std::string text = get(std::string("/get_book_content?book_id=") + id + "&key=k-mia-0001&user_id=1&").body;
        std::string wanted;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), names); it != std::sregex_iterator(); ++it)
            wanted += (wanted.empty() ? "" : ",") + it->str();
        // A book without a single match would otherwise pass, since there would be nothing left to
        // compare.
        ASSERT_FALSE(wanted.empty()) << "book " << id << " names no pictures";
        HttpResult r = post("/loadfiles", R"(data={"user_id":"1","key":"k-mia-0001","files":")" + wanted + "\"}");
        int total = -1;
        std::vector<StreamFile> files;
        bool endMark = false;
        ASSERT_TRUE(parseStream(r.body, total, files, endMark)) << id;
        // A book may name the same picture more than once. Comparing against a set asks only that
        // each name was served, not how often or in which order.
        std::set<std::string> served;
        for (const StreamFile& f : files) served.insert(f.name);
        std::stringstream list(wanted);
        std::string name;
        while (std::getline(list, name, ',')) EXPECT_TRUE(served.count(name)) << "book " << id << " names " << name;
    }
}

}  // namespace
