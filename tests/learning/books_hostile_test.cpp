// Books and replies a hostile or broken service could send: the picture-name
// scan over huge texts, local-file picture addresses, ids that try to leave
// the writable folder, and the refusal text shown for them. Inputs that
// once broke the program are kept under fixtures/hostile/.
#include <random>
#include <regex>

#include "labels/CCTextLayout.h"
#include "learning/BookDocument.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/LearningHttp.h"
#include "books_support.h"

using books::BookFixture;

namespace {

std::string hostileFixture(const std::string& name)
{
    return std::string(NUMIKO_SOURCE_DIR) + "/tests/learning/fixtures/hostile/" + name;
}

// The names the picture pattern finds, by the library's matcher: the
// reference the one-pass scan must agree with on short texts.
std::vector<std::string> namesByPattern(const std::string& text)
{
    static const std::regex pattern("([0-9]{7})(.png)|s[0-9]+_[0-9]+_[0-9]+.png", std::regex::ECMAScript);
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        names.push_back(it->str());
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names) out += "[" + n + "]";
    return out;
}

}  // namespace

TEST(PictureNames, TheScanFindsWhatThePictureNamePatternFinds)
{
    struct Case {
        std::string text;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"x 1234567.png y", {"1234567.png"}},
        {"12345678png", {"12345678png"}},   // the eighth digit stands for the dot
        {"123456.png", {}},                 // six digits are no name
        {"1234567\npng 1234567\rpng", {}},  // a line break is not "any character"
        {"s1_2_3.png s10_20_30xpng", {"s1_2_3.png", "s10_20_30xpng"}},
        {"s1_2_345png", {"s1_2_345png"}},  // the last digit stands for the dot
        {"s1_2_3png", {}},
        {"s_1_2.png s1__2.png s1_2_.png", {}},
        {"ss1_2_3.png", {"s1_2_3.png"}},
        {"s1_2_1234567.png then 1234567.png", {"s1_2_1234567.png", "1234567.png"}},
        {"12345671234567.png", {"1234567.png"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(ExerciseImageLoader::scanImageNames(c.text)), joined(c.names)) << "text: " << c.text;
        EXPECT_EQ(joined(namesByPattern(c.text)), joined(c.names)) << "the pattern itself on: " << c.text;
    }
    // Many short texts made of the characters that matter.
    std::mt19937 random(20240607);
    const std::string alphabet = "0123456789s_.pngx\n\r";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = 1 + int(random() % 40);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        if (round % 3 == 0) text += "png";
        ASSERT_EQ(joined(ExerciseImageLoader::scanImageNames(text)), joined(namesByPattern(text)))
            << "text: \"" << text << "\"";
    }
}

class HostileBooks : public BookFixture {};

TEST_F(HostileBooks, ABookWithAFiftyThousandDigitRunIsScannedOnTheWorker)
{
    const std::string book = books::readBytes(hostileFixture("book-s-then-50000-digits.json"));
    ASSERT_GT(book.size(), 50000u);
    const std::string name = "s" + std::string(50000, '7') + "_1_2.png";
    EXPECT_EQ(joined(ExerciseImageLoader::scanImageNames(book)), joined({name}));
    // The worker scans it too (its stack is where the pattern matcher ran
    // out), asks for the one name and ends; the service has no such
    // picture, so the download is incomplete.
    ExerciseImageLoader loader;
    loader.loadImagesByBook(book, "");
    ASSERT_TRUE(books::waitUntil([&] { return loader.getState() != -1; }, 20));
    EXPECT_EQ(loader.getState(), 0);
    auto requests = server->requests("/loadfiles");
    ASSERT_EQ(requests.size(), 1u);
    Json::Value document;
    ASSERT_TRUE(cocos2d::parseJsonText(requests[0].params["data"], document)) << requests[0].body.substr(0, 80);
    EXPECT_EQ(document["files"].asString(), name);
}

TEST_F(HostileBooks, PictureAddressesThatAreNotWebAddressesFetchNothing)
{
    // A book's "images_url" pointing at a local file that holds a valid
    // picture stream: reading it would store the file's bytes as a picture.
    const std::string stream = hostileFixture("local-picture-stream.bin");
    ASSERT_FALSE(books::readBytes(stream).empty());
    const std::vector<std::string> addresses = {
        "file://" + stream,
        "FILE://" + stream,
        "gopher://127.0.0.1:" + std::to_string(port) + "/_GET%20/get_syllabus",
        "dict://127.0.0.1:" + std::to_string(port) + "/",
    };
    for (const std::string& address : addresses) {
        server->clearRequests();
        ExerciseImageLoader loader;
        loader.loadImagesByBook("7654321.png", address);
        ASSERT_TRUE(books::waitUntil([&] { return loader.getState() != -1; }, 20)) << address;
        EXPECT_EQ(loader.getState(), 0) << address;
        EXPECT_FALSE(books::fileExists(imageFolder() + "7654321.bin")) << address << ": the local file was read";
        EXPECT_TRUE(server->requests().empty()) << address << ": bytes reached the service";
    }
    // The same loader still fetches over http.
    ExerciseImageLoader loader;
    loader.loadImagesByBook("{\"images\":\"1000001.png\"}", "");
    ASSERT_TRUE(books::waitUntil([&] { return loader.getState() != -1; }, 20));
    EXPECT_EQ(loader.getState(), 1);
}

TEST_F(HostileBooks, BookFilesAreNamedFromNumericIdsOnly)
{
    struct Case {
        std::string syllabus, book;
        bool teacher;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"3", "12", false, "syllabus_3/book_12.json"},
        {"3", "12", true, "teacherbooks/book_12.json"},
        {"x/../../..", "12", false, ""},
        {"3", "12/../../../escape", false, ""},
        {"3", "../../escape", true, ""},
        {"3", std::string("12\0.json", 8), false, ""},
        {"/tmp", "12", false, ""},
        {"", "12", false, ""},
        {"", "12", true, "teacherbooks/book_12.json"},  // the teacher edition has no syllabus level
        {"3", "-12", false, ""},
    };
    for (const Case& c : cases) {
        isTeacherEdition = c.teacher;
        currentSyllabusId = c.syllabus;
        currentBookId = c.book;
        EXPECT_EQ(BookDocument::currentRelativePath(), c.path)
            << "syllabus \"" << c.syllabus << "\" book \"" << c.book << "\" teacher " << c.teacher;
    }
    isTeacherEdition = false;
    // The writer refuses paths that could leave the writable folder, whoever built them.
    for (const std::string& path : {std::string("../escape.json"), std::string("syllabus_1/../../escape.json"),
                                    driver.dataDir() + "abs.json", std::string("syllabus_1/book\0.json", 21)}) {
        EXPECT_FALSE(BookDocument::save("{}", path)) << path;
    }
    EXPECT_FALSE(books::fileExists(driver.dataDir() + "../escape.json"));
}

TEST_F(HostileBooks, RefusalTextsAreCutToAReadableLength)
{
    struct Case {
        std::string message;
        size_t shownCharacters;
    };
    std::string chinese;
    for (int i = 0; i < 1000; ++i) chinese += "\xE6\x95\xB0";  // 数
    const std::vector<Case> cases = {
        {"account locked", 14},
        {std::string(100000, 'W'), Utils::kReplyTextLimit + 1},
        {chinese, Utils::kReplyTextLimit + 1},
        {std::string(Utils::kReplyTextLimit, 'a'), Utils::kReplyTextLimit},
    };
    for (const Case& c : cases) {
        Json::Value reply;
        reply["status"] = "0";
        reply["message"] = c.message;
        const std::string shown = refusalText(reply, "NCFCATA");
        const std::vector<char32_t> characters = cocos2d::decodeUtf8(shown);
        EXPECT_EQ(characters.size(), c.shownCharacters) << c.message.substr(0, 30);
        EXPECT_EQ(shown.compare(0, std::min<size_t>(shown.size(), 30), c.message, 0, 30), 0)
            << "the text starts as sent: " << shown.substr(0, 30);
        EXPECT_FALSE(characters.empty() || characters.back() == 0xFFFD) << "cut inside a character";
    }
}
