// Values from the web service handled by the shared toolbox: paths built
// from them never leave the writable folder, reply numbers of any size give
// a defined status, and reply texts are cut before they are shown.
#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Utils.h"
#include "labels/CCTextLayout.h"

USING_NS_CC;

class HostileValues : public AppSceneTest {};

TEST_F(HostileValues, WritablePathsThatCouldLeaveTheFolderAreRefused)
{
    const std::filesystem::path data = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::filesystem::path outside = data.parent_path().parent_path();
    struct Case {
        std::string relative;
        std::filesystem::path wouldLand;  // where an unchecked write would have gone ("" = not checked)
    };
    const std::vector<Case> cases = {
        {"../h14-utils-escape.json", outside / "h14-utils-escape.json"},
        {"syllabus_x/../../h14-utils-climb/book_1.json", outside / "h14-utils-climb"},
        {"a/b/../../../h14-utils-deep.json", outside / "h14-utils-deep.json"},
        {"..", ""},
        {"syllabus_1/..", ""},
        {"/tmp/h14-utils-absolute.json", "/tmp/h14-utils-absolute.json"},
        {std::string("syllabus_1/book_1\0.json", 23), data / "syllabus_1" / "book_1"},
        {std::string("\0", 1), ""},
        {"", ""},
        {"syllabus_1/", ""},
        {"./book.json", ""},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        if (!c.wouldLand.empty()) std::filesystem::remove_all(c.wouldLand, ignored);
        EXPECT_FALSE(Utils::saveToWritablePath("{\"status\":\"1\"}", c.relative)) << "path \"" << c.relative << "\"";
        if (!c.wouldLand.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.wouldLand))
                << c.wouldLand << " written for \"" << c.relative << "\"";
            std::filesystem::remove_all(c.wouldLand, ignored);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(data / "syllabus_x")) << "a folder level was made for a refused path";
    EXPECT_FALSE(std::filesystem::exists(data / "a")) << "a folder level was made for a refused path";

    // Ordinary names, nested ones included, are written, and only their own levels are made.
    for (const std::string& relative : {std::string("book.json"), std::string("syllabus_3/book_12.json"),
                                        std::string("one/two/three.json"), std::string("with..dots.json")}) {
        EXPECT_TRUE(Utils::saveToWritablePath("text", relative)) << relative;
        EXPECT_TRUE(std::filesystem::exists(data / relative)) << relative;
    }
}

TEST_F(HostileValues, ReplyNumbersOfAnySizeGiveADefinedStatus)
{
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {R"({"status":1e300})", 0},
        {R"({"status":-1e300})", 0},
        {R"({"status":18446744073709551615})", 0},
        {R"({"status":4294967297})", 0},
        {R"({"status":"99999999999999999999"})", 2147483647},
        {R"({"status":"-99999999999999999999"})", -2147483647 - 1},
        {R"({"status":"1e300"})", 1},
        {std::string(2000, '[') + std::string(2000, ']'), 0},
        {R"({"status":1,"x":)" + std::string(1500, '[') + std::string(1500, ']') + "}", 0},
    };
    for (const auto& c : cases) {
        int status = -5;
        EXPECT_NO_THROW(status = Utils::getReplyStatus(c.body)) << "body " << c.body.substr(0, 60);
        EXPECT_EQ(status, c.status) << "body " << c.body.substr(0, 60);
    }
    EXPECT_FALSE(Utils::isJsonValid(std::string(2000, '[') + std::string(2000, ']')));
    // A stored number that no int can hold reads as the caller's default, not
    // as an undefined value.
    Utils::base_string_encode("h14_huge", "1e300");
    EXPECT_EQ(Utils::base_int_decode("h14_huge", 7), 7);
    Utils::base_string_encode("h14_huge", "2.0");
    EXPECT_EQ(Utils::base_int_decode("h14_huge", 7), 2);
}

TEST(HostileTexts, ReplyTextsAreCutBetweenCharactersWithAMark)
{
    std::string mixed;
    for (int i = 0; i < 400; ++i) mixed += (i % 2) ? "a" : "\xE6\x95\xB0";  // a, 数
    const struct {
        std::string text;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"short", 300, "short"},
        {"exactly", 7, "exactly"},
        {"one more", 7, "one mor\xE2\x80\xA6"},
        {"\xE6\x95\xB0\xE5\xAD\xA6\xE9\xA2\x98", 2, "\xE6\x95\xB0\xE5\xAD\xA6\xE2\x80\xA6"},  // 数学题
        {"", 3, ""},
        {std::string(100000, 'W'), 300, std::string(300, 'W') + "\xE2\x80\xA6"},
        // Bytes that are no character are cut by the bytes four characters take.
        {std::string(100000, '\x80'), 3, std::string(12, '\x80') + "\xE2\x80\xA6"},
        {"a" + std::string(100000, '\xBF'), 2, "a" + std::string(7, '\xBF') + "\xE2\x80\xA6"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},  // two four-byte characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::capReplyText(c.text, c.limit), c.expected) << "text " << c.text.substr(0, 20);
    const std::string cut = Utils::capReplyText(mixed);
    EXPECT_EQ(decodeUtf8(cut).size(), Utils::kReplyTextLimit + 1);
    for (char32_t c : decodeUtf8(cut)) EXPECT_NE(c, char32_t(0xFFFD)) << "cut inside a character";
}
