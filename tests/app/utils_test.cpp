// Stored values, the base64 codec, request helpers and small text chores.
#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Utils.h"

// These checks pin down the exact text that the helpers write, read and send. The codec, request
// and masking cases are tables of inputs with expected results and use no fixture, while the
// stored-value and cell cases run on AppSceneTest. Stored values are tested from both sides:
// either a Utils function writes and stored() shows the raw text, or storeRaw() plants raw text
// and a Utils function reads it. CCUserDefault is the state they share, with the user list under
// "setting" and a position in it under "current_user". Steps inside a test build on the values
// left by earlier steps, so their order matters.
USING_NS_CC;

namespace {

// Passes the length along with the bytes, so text holding zero bytes is encoded whole.
std::string encode(const std::string& text)
{
    return base64Encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
}

// Returns the value as it lies in the store, still encoded, so a test can check the format itself
// and not just a round trip.
std::string stored(const char* key) { return CCUserDefault::sharedUserDefault()->getStringForKey(key); }

// Skips the encoding step, which lets a test plant text that the Utils writers would not produce,
// such as "!!!!".
void storeRaw(const char* key, const std::string& value)
{
    CCUserDefault::sharedUserDefault()->setStringForKey(key, value);
}

}  // namespace

// Three bytes become four characters, so the length modulo three decides the padding. "foob" has
// four bytes: "foo" fills "Zm9v" and the single byte left over becomes "Yg==". Two bytes left
// over, as in "fo", take one "=".
TEST(Base64, EncodesAndDecodesEveryTailLength)
{
    const struct {
        std::string plain;
        std::string encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"true", "dHJ1ZQ=="},
        {"false", "ZmFsc2U="},
        {"数学", "5pWw5a2m"},
    };
    // Both directions are compared with fixed text, so an encoder and decoder that share the same
    // mistake cannot pass by agreeing with each other.
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.plain), c.encoded) << "encoding \"" << c.plain << "\"";
        EXPECT_EQ(base64Decode(c.encoded), c.plain) << "decoding \"" << c.encoded << "\"";
    }
    // The explicit length 4 is needed because the data starts with a zero byte; built as a C
    // string it would be empty. The bytes 0xff and 0x80 have their top bit set, which would expose
    // a codec that treats them as signed.
    const std::string bytes("\x00\xff\x10\x80", 4);
    EXPECT_EQ(base64Decode(encode(bytes)), bytes);
}

TEST(Base64, DecodingStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    // A character carries six bits and whole bytes alone come out. "Zm9" has 18 bits, giving two
    // bytes with two bits dropped; "Z" has six, too few for a byte. Missing padding is therefore
    // no error, and what was decoded before a stop is kept, as "f" is in "Zm=9v".
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Zm9", "fo"},          // three characters give two bytes
        {"Zm", "f"},            // two give one
        {"Z", ""},              // one gives nothing
        {"Zm9v Zm9v", "foo"},   // a blank stops
        {"Zm9v\nZm9v", "foo"},  // so does a line break
        {"Zm=9v", "f"},         // and "="
        {"Zm9v!!!", "foo"},
        {"!Zm9v", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Decode(c.text), c.expected) << "decoding \"" << c.text << "\"";
    }
}

// Covers the int formatter at zero, below zero and at the largest 32-bit value, then both ways of
// treating a separator that closes the text.
TEST(TextHelpers, FormatIntAndSplitString)
{
    EXPECT_EQ(formatInt(-5), "-5");
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(2147483647), "2147483647");

    using T = TrailingSeparator;
    // EmptyPiece keeps the empty text after a closing separator, so "a|b|" gives three pieces.
    // Ignored drops one closing separator before cutting: "a&&" becomes "a&", which still yields
    // "a" and an empty piece. Empty text gives one empty piece in both modes, not an empty list.
    const struct {
        std::string text;
        std::string separator;
        T trailing;
        std::vector<std::string> pieces;
    } cases[] = {
        {"1|2||3", "|", T::EmptyPiece, {"1", "2", "", "3"}},
        {"a|b|", "|", T::EmptyPiece, {"a", "b", ""}},
        {"", "|", T::EmptyPiece, {""}},
        {"abc", "|", T::EmptyPiece, {"abc"}},
        {"a::b", "::", T::EmptyPiece, {"a", "b"}},
        {"a|b", "", T::EmptyPiece, {"a|b"}},  // an empty separator cannot cut
        // Texts that close every entry with the separator.
        {"5|7|", "|", T::Ignored, {"5", "7"}},
        {"5|7", "|", T::Ignored, {"5", "7"}},
        {"a&&", "&", T::Ignored, {"a", ""}},  // only the one closing separator goes
        {"|", "|", T::Ignored, {""}},
        {"", "|", T::Ignored, {""}},
        {"a::b::", "::", T::Ignored, {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitString(c.text, c.separator, c.trailing), c.pieces)
            << "splitting \"" << c.text << "\" by \"" << c.separator << "\""
            << (c.trailing == T::Ignored ? " ignoring a trailing separator" : "");
    }
}

// The order comes from the keys, not from the call: user_id is listed first here, yet key leads
// the URL. A parameter is followed by "&" even when it is the last one, and the "?" stays when
// there are no parameters, so more can be appended directly.
TEST(RequestHelpers, BuildGetUrlKeepsKeyOrderAndTrailingAmpersand)
{
    EXPECT_EQ(Utils::buildGetUrl("B", {{"user_id", "7"}, {"key", "k"}}), "B?key=k&user_id=7&");
    EXPECT_EQ(Utils::buildGetUrl("http://h/x", {}), "http://h/x?");
    // Byte order: upper case before lower case, "_" between them.
    EXPECT_EQ(Utils::buildGetUrl("B", {{"b", "1"}, {"B", "2"}, {"_", "3"}}), "B?B=2&_=3&b=1&");
}

// Left raw, "a&admin=1" would reach the server as a second parameter named admin. Letters, digits
// and the marks - _ . ~ pass unchanged, a blank becomes %20 and not "+", and other text is encoded
// byte by byte in UTF-8, so one Chinese character takes three escapes.
TEST(RequestHelpers, BuildGetUrlEncodesValuesSoTheyCannotAddParameters)
{
    const struct {
        std::string value;
        std::string wire;
    } cases[] = {
        {"abc123", "abc123"}, {"a&admin=1", "a%26admin%3D1"}, {"x y", "x%20y"}, {"1+1", "1%2B1"}, {"#top", "%23top"},
        {"数", "%E6%95%B0"},  {"a-b_c.d~e", "a-b_c.d~e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::buildGetUrl("B", {{"name", c.value}}), "B?name=" + c.wire + "&")
            << "value \"" << c.value << "\"";
    }
}

// Text is read by its leading number, so "2abc" gives 2, and a JSON number loses its fraction, so
// 3.9 gives 3. Booleans, null, containers, a root that is not an object and text that does not
// parse give 0. A caller therefore cannot tell a real status 0 from a reply without a usable
// status.
TEST(RequestHelpers, ReplyStatusWhateverTheJsonType)
{
    const struct {
        std::string body;
        int status;
    } cases[] = {
        {R"({"status":"1"})", 1},
        {R"({"status":"0"})", 0},
        {R"({"status":"-1"})", -1},
        {R"({"status":"2abc"})", 2},
        {R"({"message":"x"})", 0},
        {R"({"status":1})", 1},
        {R"({"status":3.9})", 3},
        {R"({"status":true})", 0},
        {R"({"status":null})", 0},
        {R"({"status":[1]})", 0},
        {R"({"status":{"a":1}})", 0},
        {R"([1,2])", 0},
        {R"("1")", 0},
        {"not json", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getReplyStatus(c.body), c.status) << "body " << c.body;
    }
    // An empty array is a valid document, so validity says nothing about the reply having the
    // members a caller wants.
    EXPECT_TRUE(Utils::isJsonValid(R"({"a":1})"));
    EXPECT_TRUE(Utils::isJsonValid("[]"));
    EXPECT_FALSE(Utils::isJsonValid("{"));
    EXPECT_FALSE(Utils::isJsonValid("not json"));
}

class StoredValues : public AppSceneTest {};

// Reading a flag compares the decoded text with "true", so the stored form must be the base64 of
// exactly that word.
TEST_F(StoredValues, BoolsAreStoredAsBase64Text)
{
    Utils::base_bool_encode("flag_true", true);
    Utils::base_bool_encode("flag_false", false);
    EXPECT_EQ(stored("flag_true"), "dHJ1ZQ==");
    EXPECT_EQ(stored("flag_false"), "ZmFsc2U=");
    EXPECT_TRUE(Utils::base_bool_decode("flag_true", false));
    EXPECT_FALSE(Utils::base_bool_decode("flag_false", true));
    // The default applies only to a missing value; anything else that is not
    // "true" reads as false.
    EXPECT_TRUE(Utils::base_bool_decode("never_written", true));
    EXPECT_FALSE(Utils::base_bool_decode("never_written", false));
    // "!!!!" decodes to nothing, but the key does hold text, so the default true is not used. Ints
    // differ here: for them an empty decoding does give the default.
    storeRaw("garbage", "!!!!");
    EXPECT_FALSE(Utils::base_bool_decode("garbage", true));
    storeRaw("plain_true", "true");  // not base64 of "true"
    EXPECT_FALSE(Utils::base_bool_decode("plain_true", true));
}

TEST_F(StoredValues, IntsRoundTripAndFallBackOnlyWhenEmpty)
{
    // The smallest int is written as a subtraction because 2147483648 is too large for an int
    // literal before the minus sign applies.
    for (int value : {0, 7, -5, 120, 2147483647, -2147483647 - 1}) {
        Utils::base_int_encode("number", value);
        EXPECT_EQ(stored("number"), encode(formatInt(value))) << value;
        EXPECT_EQ(Utils::base_int_decode("number", 99), value) << value;
    }
    EXPECT_EQ(Utils::base_int_decode("never_written", 42), 42);
    // The leading number 3.9 is read, the unit after it is ignored and the fraction is cut off,
    // which leaves 3.
    storeRaw("text", encode("3.9kg"));
    EXPECT_EQ(Utils::base_int_decode("text", 42), 3);
    // Text without a leading number still counts as a stored value, so it reads as 0 and not as
    // the default 42.
    storeRaw("words", encode("abc"));
    EXPECT_EQ(Utils::base_int_decode("words", 42), 0);
    storeRaw("invalid", "!");  // decodes to nothing: the default
    EXPECT_EQ(Utils::base_int_decode("invalid", 42), 42);
    // Numbers no int can hold (an edited or damaged file) read as the default.
    for (const char* text : {"1e300", "-1e300", "2147483648", "-2147483649", "inf", "nan"}) {
        // The two ten-digit values lie one step outside the int range at either end, so they catch
        // a limit that is off by one.
        storeRaw("huge", encode(text));
        EXPECT_EQ(Utils::base_int_decode("huge", 42), 42) << text;
    }
    // The value is slightly below the smallest int, but cutting its fraction toward zero gives
    // -2147483648, which fits. The default must not replace it.
    storeRaw("edge", encode("-2147483648.9"));
    EXPECT_EQ(Utils::base_int_decode("edge", 42), -2147483647 - 1);
    // This line comes from the "3.9kg" step above: the decoded text follows "en:" and the
    // resulting number follows "de:".
    EXPECT_TRUE(driver.logContains("Utils::base_int_decode \nen:3.9kg\nde:3"));
}

TEST_F(StoredValues, StringsAndJsonRoundTrip)
{
    // The value mixes multi-byte characters with "&" and "=", which have a meaning in URLs but
    // must come back unchanged from the store.
    Utils::base_string_encode("name", "小明 & Tom=1");
    EXPECT_EQ(Utils::base_string_decode("name"), "小明 & Tom=1");
    EXPECT_EQ(Utils::base_string_decode("never_written"), "");

    Json::Value users(Json::arrayValue);
    users[0]["name"] = "小明";
    users[0]["coins_counts"] = "12";
    Utils::base_json_encode(users, "setting");
    EXPECT_EQ(Utils::base_json_decode("setting"), users);
    // The styled writer's multi-line text is what is stored.
    EXPECT_NE(base64Decode(stored("setting")).find('\n'), std::string::npos);

    // A missing document reads as an empty object rather than null, so callers can look up members
    // without a check first.
    const Json::Value missing = Utils::base_json_decode("never_written");
    EXPECT_TRUE(missing.isObject());
    EXPECT_EQ(missing.size(), 0u);
    // The base64 is sound but the JSON inside breaks off, and the result is the same empty object
    // as for a missing key.
    storeRaw("broken", encode("{\"a\":"));
    EXPECT_TRUE(Utils::base_json_decode("broken").isObject());
    EXPECT_EQ(Utils::base_json_decode("broken").size(), 0u);
}

// Compares the two kinds of write: the string writer leaves its change pending, while the JSON
// writer flushes the whole store.
TEST_F(StoredValues, JsonEncodeFlushesToDisk)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    // A plain value is written but left for the caller to flush...
    Utils::base_string_encode("unflushed", "written");
    // If nothing were pending here, the later check for no pending changes would pass without any
    // flush, so the test stops at this point.
    ASSERT_TRUE(defaults->hasUnflushedChanges()) << "the probe cannot tell a flush from none";
    // ...a JSON document is flushed at once, with what was pending before it.
    Utils::base_json_encode(Json::Value("kept"), "doc");
    EXPECT_FALSE(defaults->hasUnflushedChanges()) << "base_json_encode left its document unflushed";

    // What is on disk is the document, as a restart reads it.
    CCUserDefault::purgeSharedUserDefault();
    // The purge dropped the shared instance, so these reads load the file again. The pointer in
    // defaults belongs to the old instance and must not be used from here on.
    EXPECT_EQ(Utils::base_json_decode("doc"), Json::Value("kept"));
    EXPECT_EQ(Utils::base_string_decode("unflushed"), "written");
}

TEST_F(StoredValues, UserListIsAlwaysAnArrayAndWritesCheckTheIndex)
{
    // A missing list reads as an empty array, not an object.
    EXPECT_TRUE(Utils::readUserList().isArray());
    // An object under "setting" is the wrong shape for a list and is also read as an empty array.
    Utils::base_json_encode(Json::Value(Json::objectValue), "setting");
    EXPECT_TRUE(Utils::readUserList().isArray());

    // No current user: nothing is written and the stored list is unchanged.
    EXPECT_FALSE(Utils::setCurrentUserMember("coins_counts", "5"));
    Json::Value users(Json::arrayValue);
    users[0]["name"] = "a";
    users[1]["name"] = "b";
    Utils::base_json_encode(users, "setting");
    // The index counts from one, so with two users the valid values are 1 and 2.
    Utils::base_int_encode("current_user", 3);  // outside the list
    EXPECT_FALSE(Utils::setCurrentUserMember("coins_counts", "5"));
    EXPECT_EQ(Utils::base_json_decode("setting"), users);

    // Index 2 means the second user, found at after[1] below. The write must keep that user's
    // other members and leave the first user alone.
    Utils::base_int_encode("current_user", 2);
    EXPECT_TRUE(Utils::setCurrentUserMember("coins_counts", "5"));
    const Json::Value after = Utils::base_json_decode("setting");
    EXPECT_EQ(after[1]["coins_counts"].asString(), "5");
    EXPECT_EQ(after[1]["name"].asString(), "b");
    EXPECT_FALSE(after[0].isMember("coins_counts"));
}

TEST_F(StoredValues, FilesInTheWritableFolder)
{
    EXPECT_FALSE(isFileInWritablePath("books/one.json"));
    // The length 12 covers seven characters of JSON, the zero byte and "tail". Seven bytes reach
    // the file, so this function suits text and not binary data.
    Utils::saveToWritablePath(std::string("{\"a\":1}\0tail", 12), "books/one.json");
    EXPECT_TRUE(isFileInWritablePath("books/one.json"));
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + "books/one.json";
    std::string content;
    ASSERT_TRUE(CCFileUtils::sharedFileUtils()->readFile(path, content)) << path;
    EXPECT_EQ(content, "{\"a\":1}");  // written up to the first zero byte

    // The new text is one byte shorter than the old, so a write that failed to cut the file would
    // leave a stray character behind.
    Utils::saveToWritablePath("second", "books/one.json");  // replaces
    CCFileUtils::sharedFileUtils()->readFile(path, content);
    EXPECT_EQ(content, "second");

    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath() + "made";
    Utils::makeDirectory(folder);
    Utils::makeDirectory(folder);  // an existing folder is no error
    // The check answers for folders as well as for files.
    EXPECT_TRUE(isFileInWritablePath("made"));
}

// A name counts as a secret when it is key, password or parent_password, in upper or lower case,
// while names that merely contain "key" stay readable. In a URL the value runs to the next "&"; in
// JSON it runs to the closing quote, and the escaped quote in a\"b does not end it. An empty value
// and an unquoted number are left as they are.
TEST(LogMasking, KeysAndPasswordsNeverReachTheLogWhereverTheyStand)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"http://h/get_syllabus?key=k-zoe-0025&user_id=25&", "http://h/get_syllabus?key=***&user_id=25&"},
        {"http://h/get_book_content?book_id=101&key=k%20z&user_id=2",
         "http://h/get_book_content?book_id=101&key=***&user_id=2"},
        {"user_login?username=zoe&password=pear%20tree&", "user_login?username=zoe&password=***&"},
        {"data={\"key\":\"k-1\",\"user_id\":\"1\"}", "data={\"key\":\"***\",\"user_id\":\"1\"}"},
        {"{\n   \"key\" : \"k-2\",\n   \"parent_password\" : \"a\\\"b\"\n}",
         "{\n   \"key\" : \"***\",\n   \"parent_password\" : \"***\"\n}"},
        {"PASSWORD=x&Key=y", "PASSWORD=***&Key=***"},
        {"monkey=1&keys=2&book_key_id=3", "monkey=1&keys=2&book_key_id=3"},  // other names stay
        {"no such key:missing", "no such key:missing"},
        {"key=", "key="},
        {"\"key\" : 5", "\"key\" : 5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::maskSecrets(c.text), c.shown) << "text: " << c.text;
}

class CellTexts : public AppSceneTest {};

// A height of 0 means a cell of one line, where a line break forces a cut even if the width would
// do. A positive height means a box in which text wraps at the width until the height is used up.
TEST_F(CellTexts, TextsLongerThanTheirCellAreCutWithAnEllipsisAndFit)
{
    // One character on screen but three bytes in UTF-8; the sizes compared below are bytes.
    const std::string ellipsis = "\u2026";
    // 120 characters with no blanks, so the cut cannot rely on finding a gap between words.
    std::string chinese;
    for (int i = 0; i < 60; ++i) chinese += "\u5b66\u751f";
    struct Case {
        const char* label;
        std::string text;
        float width, height;
        bool cut;
    };
    const Case cases[] = {
        {"short name", "Homework 7", 300, 0, false},
        {"empty", "", 300, 0, false},
        {"long name", std::string(300, 'W'), 300, 0, true},
        {"long words", "Adding and taking away within twenty, with and without crossing ten, step by step", 250, 0,
         true},
        {"Chinese", chinese, 200, 0, true},
        {"line break in a one-line cell", "first\nsecond", 600, 0, true},
        {"box of two lines", std::string(400, 'a') + " " + std::string(400, 'b'), 550, 60, true},
        {"fits its box", "Be neat", 550, 60, false},
    };
    for (const Case& c : cases) {
        // The label below is built from the result with the same font and size, so the check
        // measures what would be drawn. For a box, its own height is left at 0 so that it grows
        // with the text and can be compared with the limit.
        const std::string shown = Utils::fitTextToCell(c.text, "Arial", 20, c.width, c.height);
        CCLabelTTF* label = c.height > 0 ? CCLabelTTF::create(shown.c_str(), "Arial", 20, CCSize(c.width, 0),
                                                              kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop)
                                         : CCLabelTTF::create(shown.c_str(), "Arial", 20);
        const CCSize size = label->getContentSize();
        if (!c.cut) {
            EXPECT_EQ(shown, c.text) << c.label << ": a text that fits stays whole";
            continue;
        }
        ASSERT_GE(shown.size(), ellipsis.size()) << c.label;
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << c.label << ": got '" << shown << "'";
        // Compares everything before the ellipsis with the same number of bytes at the start of
        // the original text.
        EXPECT_EQ(c.text.compare(0, shown.size() - ellipsis.size(), shown, 0, shown.size() - ellipsis.size()), 0)
            << c.label << ": the shown text is not the text's beginning: '" << shown << "'";
        // Half a point of tolerance absorbs rounding in the measured width.
        EXPECT_LE(size.width, c.width + 0.5f) << c.label << ": '" << shown << "' is wider than its cell";
        if (c.height > 0)
            EXPECT_LE(size.height, c.height + 0.5f) << c.label << ": '" << shown << "' is taller than its box";
        else
            EXPECT_EQ(label->getLineCount(), 1) << c.label << ": '" << shown << "' takes more than one line";
        // The longest beginning that fits: one more character would not.
        EXPECT_GT(shown.size(), ellipsis.size() + 1) << c.label << ": cut to nothing";
    }
}
