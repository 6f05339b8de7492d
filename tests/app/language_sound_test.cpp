// The language pack and the sound helpers.
#include <fstream>
#include <sstream>
#include <string>

#include "AppTestSupport.h"
#include "app/LanguagePack.h"
#include "app/SoundHelpers.h"

// Checks text lookup by key in the current language, the entries of the source tree's
// language.json, and the file endings that sound names get on different devices. The lookup tests
// write a small pack into a folder of their own, start an engine on that folder and then reset the
// pack, in that order. The pack is reached through static calls, so the fixture resets it again
// when a test ends. The file test needs no engine and parses the JSON directly, while the sound
// test drives one function through the global deviceType.
USING_NS_CC;

namespace {

// The language pack over a "language.json" of the test's own.
class Language : public ::testing::Test {
protected:
    // Can be called repeatedly within a test, each call replacing both folder and engine. A null
    // json leaves the folder without a language.json, which is the missing-file case; an empty
    // string would write an empty file instead.
    void usePack(const std::string* json)
    {
        // The old engine goes first because it was started on the folder that the next line
        // replaces.
        driver.reset();
        resourceDir.reset(new TempDir("numiko-app-lang"));
        if (json) writeTextFile(resourceDir->path + "/language.json", *json);
        numiko::testing::EngineDriver::Options options;
        options.softwareRenderer = true;
        options.resourceDir = resourceDir->path;
        driver.reset(new numiko::testing::EngineDriver(options));
        // Comes last so that nothing loaded from an earlier pack can answer a lookup meant for the
        // new one.
        LanguagePack::reset();
    }
    // The pack is reset while the engine still exists, then the engine goes; the folder, being a
    // member, is destroyed only after this body.
    ~Language() override
    {
        LanguagePack::reset();
        driver.reset();
    }

    // Declared before the engine and therefore destroyed after it, since the engine is given this
    // folder's path.
    std::unique_ptr<TempDir> resourceDir;
    std::unique_ptr<numiko::testing::EngineDriver> driver;
};

// Holds one entry for each shape a lookup can meet. The text of "unknown_error" is what keys
// counted as missing are answered with, so its wording must differ from the other entries for the
// tests to tell the cases apart.
const char* const kPack = R"({
  "unknown_error": {"cn": "出错了", "en": "Error"},
  "both": {"cn": "好", "en": "Good"},
  "cn_only": {"cn": "只有中文"},
  "en_only": {"en": "English only"},
  "empty_entry": {},
  "text_entry": "not an object",
  "number_text": {"cn": 5, "en": "five"}
})";

}  // namespace

// Separates two outcomes: an object with content but no Chinese string gives an empty text, while
// an absent key, an empty object or a non-object gives the text of "unknown_error". So
// "number_text", whose "cn" is the number 5, gives neither "5" nor the error text.
TEST_F(Language, LooksUpTheChineseTextByDefault)
{
    const std::string pack = kPack;
    usePack(&pack);
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"both", "好"},
        {"cn_only", "只有中文"},
        {"en_only", ""},            // no Chinese text: empty
        {"empty_entry", "出错了"},  // an empty entry counts as missing
        {"text_entry", "出错了"},   // so does one that is not an object
        {"missing", "出错了"},
        {"number_text", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguagePack::getStringForKey(c.key), c.text) << "key " << c.key;
    }
    // Both lines must come from the engine that ran the lookups, as another usePack would replace
    // it and its log. The second is matched literally, number included.
    EXPECT_TRUE(driver->logContains("Language pack loaded successfully!"));
    EXPECT_TRUE(driver->logContains("LanguagePack getStringForKey line 51, no such key:missing"));
}

TEST_F(Language, SwitchesOnlyOnTheExactLanguageNames)
{
    const std::string pack = kPack;
    usePack(&pack);
    // The rows depend on their order, because an unknown name keeps the language set before it.
    // "Chinese" with a capital leaves English in place, so "both" still reads "Good"; "china" then
    // switches to Chinese, and "EN" later leaves that unchanged.
    const struct {
        const char* name;
        const char* expected;  // text of "both" afterwards
    } steps[] = {
        {"english", "Good"}, {"Chinese", "Good"}, {"china", "好"}, {"en", "Good"},
        {"chinese", "好"},   {"EN", "好"},        {"cn", "好"},    {"", "好"},
    };
    for (const auto& s : steps) {
        LanguagePack::setLanguage(s.name);
        EXPECT_EQ(LanguagePack::getStringForKey("both"), s.expected) << "after setLanguage(\"" << s.name << "\")";
    }
    // In English a key with only Chinese text gives an empty string, not the Chinese text, and the
    // fallback for a missing key is taken in English too.
    LanguagePack::setLanguage("en");
    EXPECT_EQ(LanguagePack::getStringForKey("cn_only"), "");
    EXPECT_EQ(LanguagePack::getStringForKey("missing"), "Error");
}

// The fallback key is itself absent here, so looking it up the ordinary way would miss again
// without end. The constant ends that chain, and keys the pack does hold are unaffected.
TEST_F(Language, PackWithoutFallbackGivesAFixedTextInsteadOfRecursing)
{
    const std::string pack = R"({"both": {"cn": "好"}})";
    usePack(&pack);
    EXPECT_EQ(LanguagePack::getStringForKey("missing"), LanguagePack::UNKNOWN_ERROR_TEXT);
    EXPECT_EQ(LanguagePack::getStringForKey("both"), "好");
}

TEST_F(Language, BrokenOrMissingFileIsLoggedAndAnsweredWithTheFixedText)
{
    // Cut off after the colon, so parsing fails although the wanted key is already in the text.
    const std::string broken = "{\"both\": ";
    usePack(&broken);
    EXPECT_EQ(LanguagePack::getStringForKey("both"), LanguagePack::UNKNOWN_ERROR_TEXT);
    EXPECT_TRUE(driver->logContains("Language pack loaded failed!"));
    EXPECT_TRUE(driver->logContains("FormattedErrorMessages:"));

    // No file at all this time, on a new engine and after a reset, so the broken pack has no part
    // in the answer.
    usePack(nullptr);
    EXPECT_EQ(LanguagePack::getStringForKey("both"), LanguagePack::UNKNOWN_ERROR_TEXT);
}

TEST(LanguageFile, HoldsEveryKeyTheProgramAsksForInBothLanguages)
{
    const std::string path = std::string(NUMIKO_SOURCE_DIR) + "/resource/language.json";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
    // Keys put together at run time, such as the room names near the end, cannot be found by
    // searching the sources for the whole key, so they are listed by hand.
    const char* keys[] = {
        "Accounts",
        "Birthday",
        "Change",
        "CoinAlert",
        "Colouring",
        "Commodity",
        "CorrectRate",
        "CreatedBy",
        "CurrentBook",
        "Dash",
        "Diameter",
        "Electrical",
        "EndTime",
        "Food",
        "Furniture",
        "GoodsArrive",
        "Height",
        "LearnDraw",
        "Level",
        "MyClass",
        "MyPicture",
        "MyUid",
        "NCFCATA",
        "Name",
        "NeedCoinAlert",
        "Nickname",
        "PH_CannotAdopt",
        "PH_Good",
        "PH_NoMoreCar",
        "PH_TryAgain",
        "Password",
        "Payment",
        "Plant",
        "Radius",
        "Remark",
        "SelTB",
        "SharePicture",
        "TBDFC",
        "TBDFR",
        "Target",
        "TaskAlert",
        "TaskTopic",
        "TestTime",
        "Time",
        "Toy",
        "URPE",
        "Username",
        "WPassword",
        "WUsername",
        "back",
        "bb",
        "bf",
        "book_update_failed",
        "book_update_success",
        "bw",
        "class_str",
        "classmode_answer",
        "classmode_explain",
        "classuid_erro",
        "clear",
        "coloring_picture",
        "custom",
        "data_save_Server",
        "delete",
        "delete_failed",
        "demo_list",
        "edit",
        "emailNull",
        "email_error_format",
        "enlarge",
        "firstName",
        "full_screen",
        "get_pwd_done",
        "gg",
        "guest_str",
        "install_url",
        "is_shared",
        "jiao",
        "lastName",
        "learn_picture",
        "lookDemo",
        "move",
        "name_empty",
        "name_space",
        "narrow",
        "network_problems",
        "new",
        "new_version",
        "no_data",
        "no_demo",
        "no_draw_andthing",
        "no_shared",
        "ok",
        "parentmail",
        "parentmail1",
        "parentmail_null",
        "qf",
        "qq",
        "question_demo",
        "qw",
        "realName",
        "record",
        "redownload_failed",
        "regFaiAga",
        "registermail",
        "replay",
        "save",
        "save_failed",
        "save_to_album",
        "saved_the_album",
        "server_maintenance",
        "setting_url_parent",
        "setting_url_teacher",
        "sf",
        "shared",
        "shoot",
        "software_version_erro",
        "specified_syllabus",
        "ss",
        "start_step",
        "step",
        "step_title",
        "student_name",
        "sw",
        "syllabus",
        "sync_default_book",
        "task_all",
        "task_done",
        "task_undone",
        "teacher_classroom_null",
        "teacher_content_null",
        "teacher_no_classroom",
        "teacher_no_teachingplan",
        "time_spend",
        "type_demo",
        "unknown_error",
        "update",
        "update_pic",
        "update_syllabus",
        "update_syllabus_remind",
        "upload_failed",
        "user_demo",
        "username_space",
        "username_used",
        "version_overdue",
        "wf",
        "write",
        "ww",
        "yuan",
        "yy",
        // room names the play-house builds its key from
        "PH_Bedroom",
        "PH_Abovestairs",
        "PH_Parlour",
        "PH_ComputerRoom",
        "PH_Kitchen",
        "PH_Bashroom",
        "Garage",
        // a dynamic page whose script was stopped
        "script_stopped",
    };
    // Must be raised or lowered together with the list, which makes an accidental loss of a key
    // show up.
    EXPECT_EQ(sizeof keys / sizeof keys[0], 158u);
    for (const char* key : keys) {
        // Bound as const so that asking for an absent language yields a null value, which fails
        // isString, and adds nothing to the entry. The ASSERT ends the test at the first key
        // without an object.
        const Json::Value& entry = root[key];
        ASSERT_TRUE(entry.isObject()) << "key " << key;
        EXPECT_TRUE(entry["cn"].isString() && !entry["cn"].asString().empty()) << "Chinese text of " << key;
        EXPECT_TRUE(entry["en"].isString() && !entry["en"].asString().empty()) << "English text of " << key;
    }
    // The supermarket reads an amount back as one word: no blanks in units.
    for (const char* unit : {"yuan", "jiao"}) {
        for (const char* language : {"cn", "en"}) {
            EXPECT_EQ(root[unit][language].asString().find(' '), std::string::npos) << unit << " " << language;
        }
    }
}

// The rule is to drop an exact, lower-case ".mp3" and then add the device's own ending.
// "sound.wav" on windows thus becomes "sound.wav.wav", and a device without an ending of its own
// leaves just "a" from "a.mp3".
TEST(Sound, PlatformEndings)
{
    const std::string saved = deviceType;
    const struct {
        const char* device;
        const char* name;
        const char* expected;
    } cases[] = {
        {"windows", "sound_opentoolbox.mp3", "sound_opentoolbox.wav"},
        {"android", "sound_opentoolbox.mp3", "sound_opentoolbox.ogg"},
        {"ipad", "sound_opentoolbox.mp3", "sound_opentoolbox.mp3"},
        {"iphone", "a.mp3", "a.mp3"},
        {"windows", "sound.MP3", "sound.MP3.wav"},
        {"windows", "sound.wav", "sound.wav.wav"},
        {"windows", "sound", "sound.wav"},
        {"windows", ".mp3", ".wav"},
        {"windows", "mp3", "mp3.wav"},  // shorter than four bytes: kept whole
        {"windows", "", ".wav"},
        {"other", "a.mp3", "a"},
        {"", "a.mp3", "a"},
    };
    for (const auto& c : cases) {
        deviceType = c.device;
        EXPECT_EQ(platformSoundName(c.name), c.expected) << "\"" << c.name << "\" on \"" << c.device << "\"";
    }
    // The checks above are EXPECTs, which do not leave the test on failure, so the global is
    // restored for later tests even then.
    deviceType = saved;
}
