// What a killed download leaves behind is removed at the next start, and
// nothing else is.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "learning/DownloadLeftovers.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own, so that the cleanup can really delete files and
// the remainder can be compared exactly.
class DownloadLeftovers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be a writable array: mkdtemp replaces the X's in place, and the result is the real
        // path.
        char pattern[] = "/tmp/numiko-leftovers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = std::string(pattern) + "/";
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the parent folders first, because ofstream does not make them.
    void write(const std::string& relative)
    {
        fs::create_directories(fs::path(root + relative).parent_path());
        std::ofstream(root + relative) << "x";
    }
    // Lists regular files only, relative to root. Being a set, the result does not depend on the
    // order of the directory walk, and empty folders do not show.
    std::set<std::string> files()
    {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) out.insert(entry.path().string().substr(root.size()));
        return out;
    }

    // Ends in "/": names are appended directly, and files() cuts off exactly this length.
    std::string root;
};

}  // namespace

TEST_F(DownloadLeftovers, BookWriteNames)
{
    struct Case {
        const char* name;
        bool leftover;
    };
    // A name counts only as a whole: "book_", at least one digit, ".json.tmp", then nothing but
    // digits up to the end.
    const Case cases[] = {
        {"book_101.json.tmp", true},
        {"book_101.json.tmp4711", true},
        {"book_7.json.tmp1", true},
        {"book_101.json", false},
        {"book_.json.tmp", false},
        {"book_10a.json.tmp", false},
        {"book_101.json.tmpx", false},
        {"notes_101.json.tmp", false},
        {"book_101.json.tmp.bak", false},
        {"xbook_101.json.tmp", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isInterruptedBookWrite(c.name), c.leftover) << "\"" << c.name << "\"";
}

// Before: nothing removed them, so every kill during a download left a file
// behind for good.
TEST_F(DownloadLeftovers, OnlyHalfWrittenBooksAndPicturesGo)
{
    const std::set<std::string> leftovers = {
        "syllabus_1/book_101.json.tmp4711",
        "syllabus_2/book_201.json.tmp",
        "teacherbooks/book_301.json.tmp99",
        "resource/server/exerciseImgs/1000001.bin.part",
        "resource/server/exerciseImgs/s1_2_3.bin.part",
    };
    const std::set<std::string> kept = {
        "syllabus_1/book_101.json",
        "teacherbooks/book_301.json",
        "resource/server/exerciseImgs/1000001.bin",
        "UserDefault.xml",
        "UserDefault.xml.tmp12",       // not a book: another writer's business
        "DraftTool/book_1.json.tmp",   // not a book folder
        "syllabus_x/book_1.json.tmp",  // not a book folder
        "syllabus_1/notes.part",       // pictures live elsewhere
        "resource/server/exerciseImgs/1000002.bin.partial",
    };
    for (const std::string& f : leftovers) write(f);
    for (const std::string& f : kept) write(f);

    // The return value is the number of files removed, here 5.
    EXPECT_EQ(removeInterruptedDownloads(root), int(leftovers.size()));
    // Comparing the whole set catches both a leftover that stayed and a file wrongly deleted.
    EXPECT_EQ(files(), kept);
    EXPECT_EQ(removeInterruptedDownloads(root), 0) << "a second start finds nothing more";
    // A missing folder and an empty root both count as nothing to do, not as an error.
    EXPECT_EQ(removeInterruptedDownloads(root + "missing/"), 0);
    EXPECT_EQ(removeInterruptedDownloads(""), 0);
}
