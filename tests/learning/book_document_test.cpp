// The book file (place, content, reading) and safe reading of its members.
#include <climits>

#include "base/PendingWork.h"
#include "learning/BookDocument.h"
#include "learning/BookStore.h"
#include "books_support.h"

using books::BookFixture;

// Book files may hold the same member as text or as a number, so both readers must take either.
// Members that are missing, null, arrays or objects give "" and 0 instead of an error.
TEST(BookFileReading, ScalarsReadAsTextWhateverTheirJsonType)
{
    Json::Value doc;
    Json::Reader().parse(R"({"s":"8","i":8,"neg":-3,"r":2.5,"whole":3.0,"t":true,"f":false,"n":null,
                              "a":[1],"o":{"x":1},"word":"abc","big":4000000000})",
                         doc);
    struct Case {
        const char* key;
        std::string text;
        int number;
    };
    // Text and number can differ for one member: 2.5 stays "2.5" as text but is cut to 2, "word"
    // has no number and gives 0, and 4000000000 keeps its digits as text while the number is held
    // at INT_MAX.
    const std::vector<Case> cases = {
        {"s", "8", 8},
        {"i", "8", 8},
        {"neg", "-3", -3},
        {"r", "2.5", 2},
        {"whole", "3", 3},
        {"t", "1", 1},
        {"f", "0", 0},
        {"n", "", 0},
        {"a", "", 0},
        {"o", "", 0},
        {"word", "abc", 0},
        {"missing", "", 0},
        {"big", "4000000000", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonText(jsonMember(doc, c.key)), c.text) << "member " << c.key;
        EXPECT_EQ(jsonInt(jsonMember(doc, c.key)), c.number) << "member " << c.key;
    }
    // Members of things that are not objects, elements of things that are not arrays.
    EXPECT_TRUE(jsonMember(Json::Value("text"), "x").isNull());
    // The document is an object, so it has no elements, although it has members. Index 1 of the
    // one-element array and index -1 are out of range and give null too.
    EXPECT_TRUE(jsonElement(doc, 0).isNull());
    EXPECT_TRUE(jsonElement(doc["a"], 1).isNull());
    EXPECT_TRUE(jsonElement(doc["a"], -1).isNull());
    // An object with one member still counts 0, because only arrays are counted.
    EXPECT_EQ(jsonCount(doc["o"]), 0);
}

// Reals beyond long long's range print in exponent form (converting them to
// an integer first would be undefined).
TEST(BookFileReading, HugeRealsReadAsText)
{
    struct Case {
        double value;
        const char* text;
    };
    // The two values of 2^63 mark the edge: the positive one is just past the largest long long
    // and prints as an exponent, while the negative one is exactly the smallest long long and
    // prints in full. 1e18 is well inside the range.
    for (const Case& c : {Case{1e300, "1.0000000000000001e+300"}, Case{-1e300, "-1.0000000000000001e+300"},
                          Case{9223372036854775808.0, "9.2233720368547758e+18"},
                          Case{-9223372036854775808.0, "-9223372036854775808"}, Case{1e18, "1000000000000000000"}}) {
        EXPECT_EQ(jsonText(Json::Value(c.value)), c.text) << c.value;
    }
}

TEST(BookFileReading, AddressingChaptersSectionsPracticesQuestions)
{
    Json::Value book;
    Json::Reader().parse(R"({"chapters":[
        {"chapter_name":"A","sections":[{"section_name":"A1","practices":[
            {"practice_id":"11","template_id":"8","questions":[{"question_id":"5"},{"question_id":"6"}]},
            {"practice_id":"12","template_id":"1","game_id":"3"}]}]},
        {"chapter_name":"B"}]})",
                         book);
    // Chapters, sections, practices and questions are addressed from 1, so chapter 2 is "B", which
    // has no sections member. Its count is 0, the same as for an empty list.
    EXPECT_EQ(BookDocument::chapterCount(book), 2);
    EXPECT_EQ(BookDocument::sectionCount(BookDocument::chapterAt(book, 2)), 0) << "a chapter without sections";
    EXPECT_EQ(BookDocument::practiceCount(BookDocument::sectionAt(book, 1, 1)), 2);
    const Json::Value& first = BookDocument::practiceAt(book, 1, 1, 1);
    EXPECT_EQ(jsonText(first["practice_id"]), "11");
    EXPECT_EQ(jsonText(BookDocument::questionAt(first, 2)["question_id"]), "6");
    EXPECT_EQ(BookDocument::questionCount(first), 2);
    // Past the end or before the start: null, so text "" and number 0.
    EXPECT_TRUE(BookDocument::practiceAt(book, 1, 1, 3).isNull());
    EXPECT_TRUE(BookDocument::practiceAt(book, 3, 1, 1).isNull());
    // Position 0 is before the first chapter; it must give null and not wrap round to another
    // element.
    EXPECT_TRUE(BookDocument::practiceAt(book, 0, 1, 1).isNull());
    EXPECT_TRUE(BookDocument::questionAt(first, 3).isNull());
    // A practice without a game and with template 8 runs in the dynamic template.
    EXPECT_EQ(jsonInt(jsonMember(first, "game_id")), 0);
    EXPECT_EQ(jsonInt(jsonMember(first, "template_id")), 8);
}

class BookFile : public BookFixture {};

TEST_F(BookFile, PlacesInBothEditions)
{
    isTeacherEdition = false;
    // The student edition keeps a folder for each syllabus. The teacher edition uses one folder
    // for all of them, so there the syllabus number 3 leaves no trace in the path.
    EXPECT_EQ(BookDocument::relativePath(3, 12), "syllabus_3/book_12.json");
    currentSyllabusId = "3";
    currentBookId = "12";
    EXPECT_EQ(BookDocument::currentRelativePath(), "syllabus_3/book_12.json");
    EXPECT_EQ(BookDocument::fullPath("syllabus_3/book_12.json"), driver.dataDir() + "syllabus_3/book_12.json");
    isTeacherEdition = true;
    EXPECT_EQ(BookDocument::relativePath(3, 12), "teacherbooks/book_12.json");
    EXPECT_EQ(BookDocument::currentRelativePath(), "teacherbooks/book_12.json");
    isTeacherEdition = false;
}

TEST_F(BookFile, SavedAsTextUpToTheFirstZeroByteAndReplaced)
{
    const std::string path = "syllabus_3/book_12.json";
    EXPECT_FALSE(BookDocument::exists(path));
    ASSERT_TRUE(BookDocument::save("{\"status\":\"1\",\"book_name\":\"old\"}", path));
    // The length 19 is given because a plain literal would end at the zero byte: 14 characters of
    // JSON, the zero and the 4 of "tail". Only the first 14 may reach the file, and nothing of the
    // longer old text may remain behind them.
    ASSERT_TRUE(BookDocument::save(std::string("{\"status\":\"1\"}\0tail", 19), path));
    EXPECT_TRUE(BookDocument::exists(path));
    EXPECT_EQ(books::readBytes(driver.dataDir() + path), "{\"status\":\"1\"}");
}

TEST_F(BookFile, LoadKeepsThePreviousDocumentWhenMissingOrBroken)
{
    Json::Value doc;
    // This member is the marker: as long as it can be read back, a failed load has not touched the
    // caller's document.
    doc["keep"] = "me";
    std::string errors;
    EXPECT_EQ(BookDocument::load("syllabus_1/book_9.json", doc, &errors), BookDocument::LoadResult::Missing);
    EXPECT_EQ(doc["keep"].asString(), "me");

    ASSERT_TRUE(BookDocument::save("{\"chapters\": [", "syllabus_1/book_9.json"));
    // The file exists but ends inside its array, so the result differs from Missing and the
    // parser's message is handed out through errors.
    EXPECT_EQ(BookDocument::load("syllabus_1/book_9.json", doc, &errors), BookDocument::LoadResult::Unparsable);
    EXPECT_EQ(doc["keep"].asString(), "me");
    EXPECT_FALSE(errors.empty());

    // The leading comment line is accepted by the parser, so a book file may carry one. This load
    // also passes no errors pointer, which is optional.
    ASSERT_TRUE(BookDocument::save("// note\n{\"chapters\": [{\"chapter_name\": \"A\"}]}", "syllabus_1/book_9.json"));
    EXPECT_EQ(BookDocument::load("syllabus_1/book_9.json", doc), BookDocument::LoadResult::Loaded);
    EXPECT_EQ(BookDocument::chapterCount(doc), 1);
}

namespace {
bool pending(const char* work) { return numiko::PendingWork::describe().find(work) != std::string::npos; }
}  // namespace

// A downloaded book is written and parsed beside the frames: its store is
// pending work until the outcome reaches the main thread, in a later frame.
// The parsed book waits for the next read of the file, which takes it at once
// instead of reading the file again (a book this long would be read on a
// worker); one who only looks leaves it. Written over since, the file is read
// again. A store with no chapter list after it keeps nothing. A path out of
// the writable folder is refused, in a later frame too.
TEST_F(BookFile, AStoredBookIsWrittenAndParsedBesideTheFramesAndKeptForItsNextRead)
{
    driver.run(cocos2d::CCScene::create());
    cocos2d::CCNode* owner = driver.scene();
    const std::string path = "syllabus_3/book_12.json";
    Json::Value doc;
    doc["status"] = "1";
    doc["chapters"][0]["chapter_name"] = "Adding";
    // One byte more than the limit for reading at once, so that a read of the file itself cannot
    // finish in the frame that asked for it. That is how the reads below tell a kept book from a
    // fresh read.
    doc["notes"] = std::string(BookStore::kReadAtOnceBytes + 1, 'n');
    auto text = std::make_shared<const std::string>(Json::FastWriter().write(doc));

    struct Stored {
        bool called = false, written = false;
        std::string chapter;
    };
    auto store = [&](const std::string& where, bool hold = true) {
        // The outcome is shared with the callback, which runs in a later frame. If the wait runs
        // out and this function returns first, the callback still writes to live memory.
        auto stored = std::make_shared<Stored>();
        BookStore::storeThen(
            text, where, nullptr,
            [stored](bool written, const Json::Value& book) {
                stored->called = true;
                stored->written = written;
                stored->chapter = jsonText(BookDocument::chapterAt(book, 1)["chapter_name"]);
            },
            hold);
        // The three checks follow the store through its states: asked for but not called back,
        // pending meanwhile, and no longer pending once the callback has run.
        EXPECT_FALSE(stored->called) << where << ": stored in the frame it was asked for";
        EXPECT_TRUE(pending("book store")) << where << ": pending: " << numiko::PendingWork::describe();
        EXPECT_TRUE(books::stepUntil(driver, [&] { return stored->called; })) << where;
        EXPECT_FALSE(pending("book store")) << where;
        return *stored;
    };
    struct Read {
        bool called = false;
        BookDocument::LoadResult result = BookDocument::LoadResult::Missing;
        std::string chapter;
    };
    // The callback writes through a reference, so the Read passed in must outlive the call back.
    // The ones used here are locals of the test, which lasts beyond each wait.
    auto read = [&](BookStore::Use use, Read& into) {
        BookStore::readThen(
            path, owner,
            [&into](BookDocument::LoadResult result, Json::Value& book, const std::string&) {
                into.called = true;
                into.result = result;
                into.chapter = jsonText(BookDocument::chapterAt(book, 1)["chapter_name"]);
            },
            use);
    };

    const Stored first = store(path);
    EXPECT_TRUE(first.written);
    EXPECT_EQ(first.chapter, "Adding") << "the parsed book was not handed over";
    EXPECT_TRUE(books::readBytes(driver.dataDir() + path) == *text) << "the file is not the text stored";
    EXPECT_TRUE(BookStore::holdsStoredBook(path));

    Read looked, taken, again;
    // No frame is stepped between the look and its check, so the callback must have run inside
    // readThen().
    read(BookStore::Use::Look, looked);
    EXPECT_TRUE(looked.called && looked.chapter == "Adding") << "the kept book was not looked at at once";
    EXPECT_TRUE(BookStore::holdsStoredBook(path)) << "a look took the book";
    read(BookStore::Use::Take, taken);
    EXPECT_TRUE(taken.called && taken.chapter == "Adding") << "the kept book was not taken at once";
    EXPECT_FALSE(BookStore::holdsStoredBook(path));
    // The take before this emptied the store's copy, so this third read has to go to the file and
    // becomes pending work.
    read(BookStore::Use::Take, again);
    EXPECT_FALSE(again.called) << "a long book was read in the frame it was asked for";
    EXPECT_TRUE(pending("book reader")) << numiko::PendingWork::describe();
    ASSERT_TRUE(books::stepUntil(driver, [&] { return again.called; }));
    EXPECT_EQ(again.result, BookDocument::LoadResult::Loaded);
    EXPECT_EQ(again.chapter, "Adding");

    // Written over after the store: the file as it is now is read.
    store(path);
    doc["chapters"][0]["chapter_name"] = "Taking away";
    // The temporary stream closes at the end of the statement, so the new text is on disk before
    // the next read compares it with the kept book. Only doc changes; text still says "Adding",
    // which the later stores rely on.
    std::ofstream(driver.dataDir() + path, std::ios::trunc) << Json::FastWriter().write(doc);
    Read changed;
    read(BookStore::Use::Take, changed);
    ASSERT_TRUE(books::stepUntil(driver, [&] { return changed.called; }));
    EXPECT_EQ(changed.chapter, "Taking away") << "the book kept from before the change was read";
    EXPECT_FALSE(BookStore::holdsStoredBook(path));

    // Without hold the callback still gets the parsed book, but no copy stays behind for a later
    // read.
    const Stored notKept = store(path, false);
    EXPECT_TRUE(notKept.written && notKept.chapter == "Adding") << "the parsed book was not handed over";
    EXPECT_FALSE(BookStore::holdsStoredBook(path)) << "a book no chapter list asks for was kept";

    // A refused path goes through the same steps as a good one: the callback comes in a later
    // frame, with written false, and no file appears outside the folder.
    const Stored outside = store("../book_12.json");
    EXPECT_FALSE(outside.written);
    EXPECT_FALSE(books::fileExists(driver.dataDir() + "../book_12.json"));
}
