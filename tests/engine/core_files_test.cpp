// Files: search paths, writable folder, user defaults and their durability.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include "testing/EngineDriver.h"

using namespace cocos2d;
using numiko::testing::EngineDriver;

namespace {
// Exercises file lookup and the UserDefault store against real files in the data folder of an
// EngineDriver, which each test creates before touching any path. The lookup tests plant
// same-named files in several folders, so the text or path that comes back shows which folder won.
// The store tests use purgeSharedUserDefault followed by sharedUserDefault as a restart: the purge
// drops the object in memory, so later values have to come from UserDefault.xml. A store pointer
// taken before a purge must be fetched again after it.
void writeFile(const std::string& path, const std::string& text)
{
    // An ofstream creates no folders, so "res/local/js/only.js" could not be opened without this.
    // The path must hold a '/': otherwise rfind gives npos and the whole name would be made a
    // folder.
    CCFileUtils::sharedFileUtils()->createDirectory(path.substr(0, path.rfind('/')));
    // The temporary stream closes at the end of this statement, so the text can be read back as
    // soon as the function returns. A failed open raises nothing here and shows only in the
    // caller's checks.
    std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(CoreFiles, SearchPathsResolveInOrderWithTheResourceRootLast)
{
    EngineDriver::Options o;
    EngineDriver drv(o);
    std::string root = drv.dataDir() + "res/";
    std::string other = drv.dataDir() + "other/";
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // Set before setSearchPaths, because the relative entries "local" and "local/js" are expected
    // to come back joined to this root.
    fu->setDefaultResourceRootPath(root);
    writeFile(root + "a.txt", "root-a");
    writeFile(root + "local/a.txt", "local-a");
    writeFile(root + "local/js/only.js", "js");
    writeFile(other + "a.txt", "other-a");
    writeFile(root + "sub/b.txt", "root-sub-b");

    fu->setSearchPaths({other, "local", "local/js"});
    const std::vector<std::string>& paths = fu->getSearchPaths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths.back(), root) << "the resource root stays searched, last";
    EXPECT_EQ(paths[1], root + "local/") << "relative paths start at the resource root";

    // a.txt lies in three searched folders and the first, other, wins. only.js is found only
    // through the third path. sub/b.txt carries its own folder and falls through to the root. A
    // name found nowhere comes back unchanged, not empty.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"a.txt", other + "a.txt"},
        {"only.js", root + "local/js/only.js"},
        {"sub/b.txt", root + "sub/b.txt"},
        {"missing.txt", "missing.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;

    fu->addSearchPath(drv.dataDir().c_str());
    writeFile(drv.dataDir() + "late.txt", "late");
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), drv.dataDir() + "late.txt")
        << "a file created after a failed lookup is found";
    EXPECT_TRUE(fu->isFileExist(other + "a.txt"));
    EXPECT_TRUE(fu->isFileExist("sub/b.txt")) << "relative names are checked under the resource root";
    EXPECT_FALSE(fu->isFileExist("nope.txt"));

    // On success the caller owns the buffer and frees it with delete[]. The string is built from
    // data and size, so no terminating zero is assumed.
    unsigned long size = 0;
    unsigned char* data = fu->getFileData("only.js", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string((char*)data, size), "js");
    delete[] data;
    // size still holds 2 from reading "js", so the zero checked next proves that a failed read
    // resets it.
    EXPECT_EQ(fu->getFileData("nope.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(drv.logContains("Get data from file(nope.txt) failed!"));

    CCString* text = CCString::createWithContentsOfFile("a.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getCString(), "other-a");
    EXPECT_EQ(CCString::createWithContentsOfFile("nope.txt"), nullptr);
}

TEST(CoreFiles, WritablePathEndsWithASeparatorAndExists)
{
    EngineDriver drv;
    std::string w = CCFileUtils::sharedFileUtils()->getWritablePath();
    EXPECT_EQ(w, drv.dataDir());
    EXPECT_EQ(w.back(), '/');
    // Neither folder level exists yet and the separator is left off: both levels must be created
    // and the '/' added by the time the path is read.
    CCFileUtils::sharedFileUtils()->setWritablePath(drv.dataDir() + "deeper/still");
    std::string deeper = CCFileUtils::sharedFileUtils()->getWritablePath();
    EXPECT_EQ(deeper, drv.dataDir() + "deeper/still/");
    // Either check is enough. Whether a folder opens as a stream depends on the platform, while
    // access with W_OK gives 0 for an existing folder that can be written.
    EXPECT_TRUE(std::ifstream(deeper + ".").good() || access(deeper.c_str(), W_OK) == 0) << "created on use";
}

TEST(CoreUserDefault, ValuesSurviveARestart)
{
    EngineDriver drv;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(ud->getStringForKey("current_user"), "") << "missing keys give empty strings";
    ud->setStringForKey("current_user", "bWFyeQ==");
    ud->setStringForKey("is_book_selected_12", "dHJ1ZQ==");
    // This key cannot be an XML element name, and the value holds characters that XML escapes, so
    // both must survive the writer and the parser.
    ud->setStringForKey("key with spaces & <xml>", "still <fine> & \"quoted\"");
    ud->setIntegerForKey("count", -42);
    ud->setBoolForKey("flag", true);
    ud->setDoubleForKey("ratio", 0.1);
    ud->flush();
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), drv.dataDir() + "UserDefault.xml");

    CCUserDefault::purgeSharedUserDefault();  // as if the program started again
    ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(ud->getStringForKey("current_user"), "bWFyeQ==");
    EXPECT_EQ(ud->getStringForKey("is_book_selected_12"), "dHJ1ZQ==");
    EXPECT_EQ(ud->getStringForKey("key with spaces & <xml>"), "still <fine> & \"quoted\"");
    EXPECT_EQ(ud->getIntegerForKey("count"), -42);
    EXPECT_TRUE(ud->getBoolForKey("flag"));
    // Holds only if the file keeps enough digits of 0.1 to rebuild the same double, give or take
    // the few last-place units this macro allows.
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("ratio"), 0.1);
    EXPECT_EQ(ud->getIntegerForKey("absent", 7), 7);
}

// Screens store the same settings at every start: a value a key already
// holds is not written again, a changed one is, and after a failed write the
// next store writes even an unchanged value.
TEST(CoreUserDefault, OnlyChangedValuesRewriteTheFile)
{
    EngineDriver drv;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    const std::string path = CCUserDefault::getXMLFilePath();
    // Tells a rewrite from no rewrite without relying on timestamps: a file replaced by a newly
    // made one has another inode number. Gives -1 when there is no file, which the first assertion
    // rules out.
    auto inode = [&] {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_ino : -1LL;
    };
    ud->setStringForKey("first_login", "dHJ1ZQ==");
    ud->setIntegerForKey("syllabus", 1);
    ud->flush();
    const long long written = inode();
    ASSERT_NE(written, -1);

    ud->setStringForKey("first_login", "dHJ1ZQ==");
    ud->setIntegerForKey("syllabus", 1);
    ud->setBoolForKey("absent", false);  // a new key is a change
    // No flush comes between the set and this reading, so the setter itself has to replace the
    // file. Storing false also shows that an absent key is not taken for one already holding the
    // default.
    const long long afterNewKey = inode();
    EXPECT_NE(afterNewKey, written) << "a new key must be written";
    ud->setBoolForKey("absent", false);
    ud->setStringForKey("first_login", "dHJ1ZQ==");
    EXPECT_EQ(inode(), afterNewKey) << "unchanged values rewrote the file";
    ud->setIntegerForKey("syllabus", 2);
    EXPECT_NE(inode(), afterNewKey) << "a changed value must be written";
    ud->flush();
    EXPECT_FALSE(ud->hasUnflushedChanges());
    ud->setIntegerForKey("syllabus", 2);
    EXPECT_FALSE(ud->hasUnflushedChanges()) << "an unchanged value counts as a change to flush";

    // The file cannot be replaced (a folder stands in its place): the store
    // fails, and once it can be written again the unchanged value is written.
    std::filesystem::remove(path);
    // A file cannot be renamed over a folder, so the store of 3 that follows fails on disk.
    std::filesystem::create_directory(path);
    ud->setIntegerForKey("syllabus", 3);
    std::filesystem::remove(path);
    // The key was already given 3 by the failed call, so comparing values alone would skip this
    // write. The purge after it makes the final 3 come from the file.
    ud->setIntegerForKey("syllabus", 3);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("syllabus"), 3) << "the retried value was lost";
}

TEST(CoreUserDefault, AKillDuringWritesLeavesTheOldOrTheNewFile)
{
    EngineDriver drv;
    // Each value is one letter repeated, so a cut or mixed result equals neither.
    const std::string a(20000, 'a'), b(20000, 'b');
    CCUserDefault::sharedUserDefault()->setStringForKey("big", a);
    // Puts a complete value on disk before the first fork, so a child killed before its first
    // write still leaves a readable file.
    CCUserDefault::sharedUserDefault()->flush();
    for (int round = 0; round < 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CCUserDefault* ud = CCUserDefault::sharedUserDefault();
            // Alternates b, a, b, a so that consecutive stores differ and are not skipped as
            // unchanged. The loop never ends: the child leaves only by the kill, without running
            // the parent's test code or destructors.
            for (int i = 0;; ++i) ud->setStringForKey("big", (i % 2) ? a : b);
        }
        // The wait grows from 20 ms to 48 ms over the five rounds, so the kills land at different
        // points of the writing.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The parent still has its own copy from before the fork; dropping it forces a read of
        // what the child left. waitpid has already made sure that the child writes no more.
        CCUserDefault::purgeSharedUserDefault();
        std::string value = CCUserDefault::sharedUserDefault()->getStringForKey("big");
        EXPECT_TRUE(value == a || value == b) << "round " << round << ": a torn value of " << value.size() << " bytes";
        EXPECT_FALSE(drv.logContains("is not valid XML")) << "round " << round;
    }
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(drv.dataDir()))
        if (e.path().filename().string().rfind("UserDefault.xml.tmp", 0) == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0) << "temporary files of interrupted writes are removed on the next start";
}

TEST(CoreUserDefault, AnUnreadableFileIsKeptAsideNotLost)
{
    EngineDriver drv;
    // The closing tag lacks its '>', which makes the whole text malformed.
    writeFile(drv.dataDir() + "UserDefault.xml", "<userDefaultRoot><a>1</a");
    CCUserDefault::purgeSharedUserDefault();
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(ud->getStringForKey("a"), "");
    EXPECT_TRUE(drv.logContains("is not valid XML"));
    std::ifstream aside(drv.dataDir() + "UserDefault.xml.broken");
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "<userDefaultRoot><a>1</a");
}

// The store read from a text in memory holds what the same text read from the
// file gives (the fuzz harness relies on it).
TEST(CoreUserDefault, AStoreReadFromTextMatchesTheFile)
{
    EngineDriver drv;
    const char* texts[] = {
        "<?xml version=\"1.0\"?><userDefaultRoot><a>1</a><entry key=\"b c\">two</entry><d/></userDefaultRoot>",
        "<userDefaultRoot><a>1</a",  // unreadable: empty
        "",
        "<other><a>1</a></other>",
    };
    for (const char* text : texts) {
        writeFile(drv.dataDir() + "UserDefault.xml", text);
        CCUserDefault::purgeSharedUserDefault();
        CCUserDefault* fromFile = CCUserDefault::sharedUserDefault();
        // Copied into strings before the store is built from text, so the comparisons do not
        // depend on fromFile staying alive. d is checked with hasKey because an empty value and a
        // missing key both read as "".
        const std::string a = fromFile->getStringForKey("a"), bc = fromFile->getStringForKey("b c");
        const bool hasD = fromFile->hasKey("d");
        CCUserDefault* fromText = CCUserDefault::sharedUserDefaultFromText(text);
        EXPECT_EQ(fromText->getStringForKey("a"), a) << text;
        EXPECT_EQ(fromText->getStringForKey("b c"), bc) << text;
        EXPECT_EQ(fromText->hasKey("d"), hasD) << text;
    }
    // Keeps the store built from the last text from being the shared one afterwards.
    CCUserDefault::purgeSharedUserDefault();
}
