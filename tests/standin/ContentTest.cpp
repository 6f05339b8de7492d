// Checks the seeded world a child meets: every template and game is there, the
// questions are in the form each one reads, and every answer is right.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

namespace fs = std::filesystem;

// Reads the file in one go, with blanks and line ends kept. A file that cannot be opened gives an
// empty text, which is handed to parse like any other, so callers have to check the kind of value
// they get back.
Json::Value readJson(const fs::path& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text);
}

// Cuts a text at each separator and keeps empty parts in the middle, so "a||b" gives three. An
// empty text gives no parts at all, not one empty part.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string item;
    std::stringstream stream(text);
    while (std::getline(stream, item, sep)) parts.push_back(item);
    // getline does not report an empty part after a final separator. Adding it here makes "a|"
    // count as two, which the checks on option and blank counts rely on.
    if (!text.empty() && text.back() == sep) parts.push_back("");
    return parts;
}

// Accepts digits only. A sign, a blank or an empty text is refused, so "-1" is not a number here.
bool isInt(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// "3 + 4", "10 - 2", "1 + 2 + 1" and the like; -1 when the text is not such a sum.
int evaluate(const std::string& text)
{
    // At least one operator is required, so a lone "7" is not a sum. A tail of "=" or "= ?" is
    // allowed, because some questions are written that way.
    static const std::regex sum(R"(^\s*(\d+)((\s*[-+]\s*\d+)+)\s*(=\s*\?)?\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, sum)) return -1;
    // The first number starts the total and the signed terms are added one by one. For "1 + 2 + 1"
    // the total starts at 1, the rest is " + 2 + 1", and it grows to 3 and then 4.
    int value = std::stoi(m[1]);
    static const std::regex term(R"(([-+])\s*(\d+))");
    // The copy must have a name and outlive the loop, since the regex iterator keeps pointing into
    // the string it walks over.
    std::string rest = m[2];
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), term); it != std::sregex_iterator(); ++it)
        value += ((*it)[1] == "+" ? 1 : -1) * std::stoi((*it)[2]);
    return value;
}

// A practice together with the book file and practice id it came from, so that a failure message
// can say where to look.
struct PracticeRef {
    std::string where;
    Json::Value practice;
};

// Works on the content files directly and talks to no server. SetUp loads the books before each
// test, and the tests then walk either the books or the flat list of practices.
class StandinContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro has to name the folder that holds books, images and the JSON lists; every path
        // below starts from it.
        root = NUMIKO_STANDIN_CONTENT;
        for (const auto& entry : fs::directory_iterator(root / "books")) {
            Json::Value book = readJson(entry.path());
            // A fatal failure in SetUp keeps the test body from running, so the tests never work
            // on a half-loaded set of books.
            ASSERT_TRUE(book.isObject()) << entry.path();
            books[entry.path().filename().string()] = book;
            // The chapter and section counters serve only the failure message and start at 0.
            int c = 0;
            for (const Json::Value& chapter : book["chapters"]) {
                int s = 0;
                for (const Json::Value& section : chapter["sections"]) {
                    // A section may hold up to ten practices; an eleventh fails every test of this
                    // fixture, since the check runs during loading.
                    EXPECT_LE(section["practices"].size(), 10u) << entry.path() << " chapter " << c << " section " << s;
                    for (const Json::Value& p : section["practices"])
                        practices.push_back(
                            {entry.path().filename().string() + " practice " + p["practice_id"].asString(), p});
                    ++s;
                }
                ++c;
            }
        }
    }
    // Names are relative to the images folder and carry their file extension, exactly as the
    // questions spell them.
    bool pictureExists(const std::string& name) const { return fs::exists(root / "images" / name); }

    fs::path root;
    // Keyed by file name, such as "book_301.json", not by the bare book id.
    std::map<std::string, Json::Value> books;
    // The practices of all books in one list, for tests that do not care about chapters and
    // sections.
    std::vector<PracticeRef> practices;
};

TEST_F(StandinContent, CoversEveryTemplateAndGame)
{
    std::set<int> templates, games;
    for (const auto& ref : practices) {
        // atoi turns "0" into 0, which means no game. A practice with a game counts for that game
        // alone, and its template_id is ignored.
        int game = std::atoi(ref.practice["game_id"].asCString());
        if (game)
            games.insert(game);
        else
            templates.insert(std::atoi(ref.practice["template_id"].asCString()));
    }
    EXPECT_EQ(templates, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The sets are compared exactly, so a number too many fails just like a missing one. Number 3
    // is not among the games.
    EXPECT_EQ(games, (std::set<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(StandinContent, IdsAreUniqueAndScalarsAreText)
{
    std::set<std::string> questionIds;
    for (const auto& [name, book] : books) {
        // A fresh set for each book: practice ids must be unique within a book but may occur again
        // in another.
        std::set<std::string> practiceIds;
        for (const Json::Value& chapter : book["chapters"])
            for (const Json::Value& section : chapter["sections"])
                for (const Json::Value& p : section["practices"])
                    EXPECT_TRUE(practiceIds.insert(p["practice_id"].asString()).second)
                        << name << " " << p["practice_id"];
    }
    for (const auto& ref : practices) {
        // Everything in a practice except its list of questions has to be text, numbers included.
        for (const std::string& member : ref.practice.getMemberNames())
            if (member != "questions") {
                EXPECT_TRUE(ref.practice[member].isString()) << ref.where << " " << member;
            }
        EXPECT_FALSE(ref.practice["practice_name"].asString().empty()) << ref.where;
        for (const Json::Value& q : ref.practice["questions"]) {
            for (const std::string& member : q.getMemberNames()) {
                EXPECT_TRUE(q[member].isString()) << ref.where << member;
            }
            // Gathers the distinct question ids of all books, the revision book among them.
            questionIds.insert(q["question_id"].asString());
        }
    }
    size_t questions = 0;
    for (const auto& [name, book] : books)
        if (name != "book_301.json")  // the revision book reuses questions under new ids
            for (const Json::Value& chapter : book["chapters"])
                for (const Json::Value& section : chapter["sections"])
                    for (const Json::Value& p : section["practices"]) questions += p["questions"].size();
    // The distinct ids from all books must be at least as many as the questions counted outside
    // book 301.
    EXPECT_GE(questionIds.size(), questions);
}

TEST_F(StandinContent, TemplateQuestionsAreWellFormedAndRight)
{
    for (const auto& ref : practices) {
        // Practices with a game are checked by the next test, whose rules for content and answer
        // differ.
        if (ref.practice["game_id"].asString() != "0") continue;
        int t = std::atoi(ref.practice["template_id"].asCString());
        for (const Json::Value& q : ref.practice["questions"]) {
            std::string where = ref.where + " question " + q["question_id"].asString();
            std::vector<std::string> content = split(q["content"].asString(), '|');
            std::string answer = q["answer"].asString();
            // A choice page with an answer widget hands "answer" to the widget
            // (a clock's hour|minute), not to the options.
            const bool widgetAnswers = std::atoi(ref.practice["widget_content_id"].asCString()) > 1;
            // Templates 3, 5, 6 and 7 take option numbers as the answer. With an answer widget the
            // practice matches none of these branches, and only its composed picture is checked
            // further down.
            if ((t == 3 || t == 5 || t == 6 || t == 7) && !widgetAnswers) {
                // Starting from 0 forces the first number to be at least 1, and each later one
                // must be larger than the one before. "1|3" passes, while "3|1" and "2|2" fail.
                int last = 0;
                for (const std::string& n : split(answer, '|')) {
                    // Has to be fatal, because stoi throws on text that does not start with a
                    // number.
                    ASSERT_TRUE(isInt(n)) << where << " answer " << answer;
                    EXPECT_GT(std::stoi(n), last) << where << ": answers ascend";
                    EXPECT_LE(std::stoi(n), int(content.size())) << where;
                    last = std::stoi(n);
                }
                // For templates 5 and 7 the options are picture files and not words.
                if (t == 5 || t == 7)
                    for (const std::string& option : content) {
                        EXPECT_TRUE(pictureExists(option)) << where << " " << option;
                    }
            } else if ((t == 2 || t == 4) && !widgetAnswers) {
                // Counts items that consist of "__" and nothing else; template 1 below also allows
                // blanks inside an item.
                size_t blanks = std::count(content.begin(), content.end(), "__");
                size_t options = split(q["options"].asString(), '|').size();
                // "&" separates answers that are equally right, and "|" separates the picks within
                // one of them. Every alternative has to work out.
                for (const std::string& alternative : split(answer, '&')) {
                    std::vector<std::string> picks = split(alternative, '|');
                    EXPECT_EQ(picks.size(), blanks) << where << " alternative " << alternative;
                    // Each alternative fills a new copy, so the blanks are still there for the
                    // next one.
                    std::vector<std::string> filled = content;
                    size_t k = 0;
                    for (std::string& item : filled) {
                        // The count of picks is checked without stopping the test, so this bound
                        // keeps a short answer from being read past its end.
                        if (item == "__" && k < picks.size()) {
                            int n = std::atoi(picks[k++].c_str());
                            ASSERT_GE(n, 1) << where;
                            ASSERT_LE(size_t(n), options) << where;
                            // Picks count from 1 and the vector from 0, hence the minus one. With
                            // options "3|4|5" a pick of 2 puts 4 into the blank.
                            item = split(q["options"].asString(), '|')[n - 1];
                        }
                    }
                    // Five items with "=" in fourth place form a sum. "3", "+", "__", "=", "7"
                    // with 4 filled in gives "3+4", which evaluates to 7.
                    if (t == 2 && filled.size() == 5 && filled[3] == "=") {
                        EXPECT_EQ(evaluate(filled[0] + filled[1] + filled[2]), std::stoi(filled[4]))
                            << where << alternative;
                    } else if (t == 2) {  // a number row: equal steps
                        // The first gap is the measure and the others are compared with it, so the
                        // loop starts at the third number. 2, 4, 6, 8 passes; 2, 4, 7 fails
                        // because 3 is not 2.
                        for (size_t i = 2; i < filled.size(); ++i)
                            EXPECT_EQ(std::stoi(filled[i]) - std::stoi(filled[i - 1]),
                                      std::stoi(filled[1]) - std::stoi(filled[0]))
                                << where << " " << alternative;
                    }
                }
                // Content and options are both picture names for template 4, apart from the
                // blanks.
                if (t == 4)
                    for (const std::string& name : split(q["content"].asString() + "|" + q["options"].asString(), '|'))
                        if (name != "__") {
                            EXPECT_TRUE(pictureExists(name)) << where << " " << name;
                        }
            } else if (t == 1) {
                size_t blanks = 0;
                // Blanks are counted inside the items as well, moving on two characters after each
                // hit, so "__ + __ = 5" counts as two.
                for (const std::string& item : content)
                    for (size_t p = item.find("__"); p != std::string::npos; p = item.find("__", p + 2)) ++blanks;
                for (const std::string& alternative : split(answer, '&')) {
                    std::vector<std::string> values = split(alternative, '|');
                    // Fatal, because the values are read by index below and each blank must have
                    // one.
                    ASSERT_EQ(values.size(), blanks) << where << " alternative " << alternative;
                    const std::string& first = content[0];
                    const size_t bang = first.find('!');
                    if (bang != std::string::npos) {  // a figure: "÷dividend!divisor" or "a!<sign>b="
                        std::string a = first.substr(0, bang), rest = first.substr(bang + 1);
                        // Both signs take two bytes in UTF-8. Comparing and cutting by the length
                        // of these strings skips the whole sign, which a single character index
                        // would split.
                        const std::string divide = "\xc3\xb7", times = "\xc3\x97";
                        if (a.rfind(divide, 0) == 0) {
                            // For "÷17!5" the dividend is 17 and the divisor 5. The answer "3|2"
                            // holds because 3 * 5 + 2 is 17.
                            const int dividend = std::stoi(a.substr(divide.size())), divisor = std::stoi(rest);
                            ASSERT_EQ(values.size(), 2u) << where;
                            EXPECT_EQ(std::stoi(values[0]) * divisor + std::stoi(values[1]), dividend) << where;
                            // Without this bound "2|7" would pass for the same figure, as 2 * 5 +
                            // 7 is also 17.
                            EXPECT_LT(std::stoi(values[1]), divisor) << where;
                        } else {
                            const bool product = rest.rfind(times, 0) == 0;
                            const char sign = product ? '*' : rest[0];
                            // stoi stops at the first character that is not a digit, so the
                            // closing "=" needs no cutting. "12!×3=" gives 12 and 3.
                            const int x = std::stoi(a), y = std::stoi(rest.substr(product ? times.size() : 1));
                            // Any sign other than times and plus is worked out as a subtraction.
                            const int want = sign == '*' ? x * y : sign == '+' ? x + y : x - y;
                            EXPECT_EQ(std::stoi(values[0]), want) << where << " " << first;
                        }
                        // A figure is finished here; the sentence check below is for content
                        // written out as text.
                        continue;
                    }
                    std::string sentence;
                    size_t k = 0;
                    for (const std::string& item : content) {
                        std::string filled = item;
                        // Puts the values into the blanks from left to right. k runs on across the
                        // items, so the second item continues with the next unused value.
                        for (size_t p; (p = filled.find("__")) != std::string::npos;) filled.replace(p, 2, values[k++]);
                        sentence += filled;
                    }
                    // Content without "=" gets no arithmetic check. With it, "7 + __ = 10" and the
                    // value 3 become "7 + 3 = 10", and both sides are compared as 10.
                    size_t eq = sentence.find('=');
                    if (eq != std::string::npos) {
                        EXPECT_EQ(evaluate(sentence.substr(0, eq)), std::stoi(sentence.substr(eq + 1)))
                            << where << sentence;
                    }
                }
            } else if (t == 8) {
                // The content of template 8 is a JSON list kept as text, so it is parsed a second
                // time and not split at "|".
                Json::Value elements = parse(q["content"].asString());
                ASSERT_TRUE(elements.isArray()) << where;
                for (const Json::Value& e : elements) {
                    // Elements marked "broken" are there to show that the page leaves them out.
                    if (e.isMember("broken")) continue;
                    std::string type = e["type"].asString();
                    if (type == "text") {
                        EXPECT_GE(e["color"].asString().size(), 6u) << where << " text needs a colour";
                    }
                    if (type == "image") {
                        EXPECT_TRUE(pictureExists(e["value"].asString())) << where << e["value"];
                    }
                    // Positions are real JSON numbers, unlike the members of the question itself,
                    // which must be text. An element may leave them out.
                    for (const char* number : {"left", "top"})
                        if (e.isMember(number)) {
                            EXPECT_TRUE(e[number].isNumeric()) << where << " " << number;
                        }
                }
                // Here the images member is a JSON object naming a background, which is why
                // template 8 is kept out of the check for composed pictures.
                if (!q["images"].asString().empty()) {
                    Json::Value background = parse(q["images"].asString());
                    EXPECT_TRUE(pictureExists(background["background"].asString())) << where;
                }
            }
            // The composed picture: blocks "&", groups "|", group "file" or "file:count".
            if (t != 8 && !q["images"].asString().empty()) {
                for (const std::string& block : split(q["images"].asString(), '&'))
                    for (const std::string& group : split(block, '|')) {
                        // Without a colon find returns npos and substr keeps the whole name, so
                        // "apple.png" and "apple.png:3" lead to the same file.
                        EXPECT_TRUE(pictureExists(group.substr(0, group.find(':')))) << where << " " << group;
                    }
            }
        }
    }
}

TEST_F(StandinContent, GameQuestionsAreWellFormedAndRight)
{
    // Games whose answer is a position in the list of options, counted from 1.
    const std::set<int> optionGames{1, 2, 5, 6, 7, 8, 9, 12};
    for (const auto& ref : practices) {
        int game = std::atoi(ref.practice["game_id"].asCString());
        if (!game) continue;
        const Json::Value& qs = ref.practice["questions"];
        std::string where = ref.where + " (game " + std::to_string(game) + ")";
        // These games need exactly ten questions; the three checks after this one only set a lower
        // limit.
        if (game == 6 || game == 7 || game == 5 || game == 9 || game == 10) {
            EXPECT_EQ(qs.size(), 10u) << where;
        }
        if (game == 8) {
            EXPECT_GE(qs.size(), 10u) << where;
        }
        if (game == 15) {
            EXPECT_GE(qs.size(), 9u) << where;
        }
        if (game == 16) {
            EXPECT_GE(qs.size(), 8u) << where;
        }
        for (const Json::Value& q : qs) {
            std::string text = q["text"].asString();
            std::vector<std::string> options = split(q["content"].asString(), '|');
            std::string answer = q["answer"].asString();
            if (optionGames.count(game)) {
                // Only the first number of the answer is looked at. Text that is not a number
                // becomes 0 and fails the next check, before it is used as an index.
                int n = std::atoi(split(answer, '|')[0].c_str());
                ASSERT_GE(n, 1) << where << " " << text;
                ASSERT_LE(size_t(n), options.size()) << where << " " << text;
                if (game == 2) {
                    EXPECT_EQ(options.size(), 4u) << where;
                }
                if (game == 1) {  // one parking question leaves its fourth bay blank
                    EXPECT_TRUE(options.size() == 3u || options.size() == 4u) << where << " " << text;
                }
                if (game == 7) {
                    EXPECT_LE(options.size(), 4u) << where;
                }
                if (game == 9) {
                    EXPECT_TRUE(options.size() >= 2 && options.size() <= 4) << where;
                }
                // Gives -1 when the text is a word problem or anything else that is not a plain
                // sum, and the comparison is then left out.
                int expected = evaluate(text);
                if (expected >= 0) {
                    EXPECT_EQ(std::stoi(options[n - 1]), expected) << where << " " << text;
                }
                std::smatch bond;
                // "3 + ? = 7" is no sum for evaluate, since "?" is not a number. The chosen option
                // has to fill the gap, so here it must be 4.
                if (std::regex_match(text, bond, std::regex(R"((\d+) \+ \? = (\d+))"))) {
                    EXPECT_EQ(std::stoi(bond[1]) + std::stoi(options[n - 1]), std::stoi(bond[2]))
                        << where << " " << text;
                }
            } else if (game == 10) {
                // The answer is one letter from A to J and one digit, as in "C7". Only the digit
                // carries the result, so sums in this game have to stay between 0 and 9.
                ASSERT_EQ(answer.size(), 2u) << where;
                EXPECT_TRUE(answer[0] >= 'A' && answer[0] <= 'J') << where << " " << answer;
                EXPECT_EQ(answer[1] - '0', evaluate(text)) << where << " " << text;
            } else if (game == 11 && qs[0u]["text"].asString() == "1") {
                // Token mode: the pieces of the content add up to the answer.
                EXPECT_EQ(evaluate(q["content"].asString()), std::stoi(answer)) << where;
            } else if (game == 11) {
                // Outside token mode the content is a full equation. The left side must work out
                // to the answer, and the right side must equal it character for character, with no
                // blank after "=".
                size_t eq = q["content"].asString().find('=');
                ASSERT_NE(eq, std::string::npos) << where;
                EXPECT_EQ(evaluate(q["content"].asString().substr(0, eq)), std::stoi(answer)) << where;
                EXPECT_EQ(q["content"].asString().substr(eq + 1), answer) << where;
            } else if (game == 13) {
                // The row is in the text and its blanks are filled from the options. "2|__|6" with
                // options "3|4|5" and answer "2" becomes 2, 4, 6.
                std::vector<std::string> cars = split(text, '|');
                std::vector<std::string> picks = split(answer, '|');
                size_t k = 0;
                // at() throws when the answer has too few picks or names an option that does not
                // exist; picks left over are caught by the check on k.
                for (std::string& car : cars)
                    if (car == "__") car = options.at(std::stoi(picks.at(k++)) - 1);
                EXPECT_EQ(k, picks.size()) << where << " " << text;
                for (size_t i = 2; i < cars.size(); ++i)
                    EXPECT_EQ(std::stoi(cars[i]) - std::stoi(cars[i - 1]), std::stoi(cars[1]) - std::stoi(cars[0]))
                        << where << " " << text;
            } else if (game == 14) {
                // An empty answer in the first question switches the whole practice to sequence
                // mode, in which no sums are checked.
                if (qs[0]["answer"].asString().empty()) {
                    // Ten leaves; a shorter list leaves the others blank.
                    EXPECT_GE(options.size(), 1u) << where << " sequence mode needs items to hop on";
                    EXPECT_LE(options.size(), 10u) << where << " sequence mode has only ten leaves";
                } else {
                    EXPECT_EQ(evaluate(text), std::stoi(answer)) << where << " " << text;
                }
            } else if (game == 15 || (game == 16 && qs[0]["images"].asString().empty())) {
                EXPECT_EQ(evaluate(q["content"].asString()), std::stoi(answer)) << where;
            } else if (game == 16) {
                // The first question's picture decides for the whole practice. With pictures, each
                // question must name an existing file, and its answer is not worked out here.
                EXPECT_TRUE(pictureExists(q["images"].asString())) << where;
            } else if (game == 4) {
                // The content holds the payment first and the bill second. The payment must be one
                // of the listed amounts, so it is never a sum of several, and it has to cover the
                // bill.
                int payment = std::stoi(options.at(0)), bill = std::stoi(options.at(1));
                EXPECT_TRUE(std::set<int>({500, 200, 100, 50, 10, 5, 1}).count(payment))
                    << where << " payment " << payment;
                EXPECT_LE(bill, payment) << where;
                std::vector<std::string> goods = split(q["images"].asString(), '|');
                EXPECT_EQ(goods.size() % 2, 0u) << where;
                // The list is made of pairs, which is why its length must be even. The first entry
                // of each pair is the picture file, and the step of two skips the second.
                for (size_t i = 0; i < goods.size(); i += 2) {
                    EXPECT_TRUE(pictureExists(goods[i])) << where << goods[i];
                }
            }
        }
        // Runs once per practice after its questions. An answer used twice would shrink the set
        // below the number of questions.
        if (game == 14 && !qs[0]["answer"].asString().empty()) {
            std::set<std::string> leaves;
            for (const Json::Value& q : qs) leaves.insert(q["answer"].asString());
            EXPECT_EQ(leaves.size(), qs.size()) << where << ": every leaf answers one question";
        }
    }
}

TEST_F(StandinContent, SeededWorldHangsTogether)
{
    Json::Value accounts = readJson(root / "accounts.json");
    Json::Value syllabusBooks = readJson(root / "books.json");
    std::set<std::string> bookIds;
    // books.json maps each syllabus to a list of books, and each listed book needs its own file in
    // the books folder.
    for (const std::string& sid : syllabusBooks.getMemberNames())
        for (const Json::Value& b : syllabusBooks[sid]) {
            bookIds.insert(b["book_id"].asString());
            EXPECT_TRUE(fs::exists(root / "books" / ("book_" + b["book_id"].asString() + ".json"))) << b["book_id"];
        }
    // Accounts without a book are allowed; any other must point to a book that some syllabus
    // lists.
    for (const Json::Value& a : accounts)
        if (!a["book_id"].asString().empty()) {
            EXPECT_TRUE(bookIds.count(a["book_id"].asString())) << a["login_name"];
        }
    Json::Value drawings = readJson(root / "drawings.json");
    std::set<std::string> types;
    for (const Json::Value& d : drawings) types.insert(d["type"].asString());
    // Other painting types may occur as well, but these two have to be there.
    EXPECT_TRUE(types.count("drawing") && types.count("coloring"));
    // The limit is 16384 bytes, and a file of exactly that size already fails.
    for (const auto& entry : fs::directory_iterator(root / "images"))
        EXPECT_LT(fs::file_size(entry.path()), 16u * 1024) << entry.path() << " pictures stay small";
}

}  // namespace
