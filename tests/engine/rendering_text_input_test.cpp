// Typed text reaching text fields: the dispatcher's attach rules, insertion
// and deletion of whole UTF-8 characters, placeholder and notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/EngineDriver.h"
#include "text_input/CCIMEDispatcher.h"
#include "text_input/CCTextFieldTTF.h"

using namespace cocos2d;

namespace {

// A delegate that records what reaches it.
class Recorder : public CCIMEDelegate {
public:
    // The answers given to canAttachWithIME and canDetachWithIME. Both start out permissive, so a
    // test switches off just the one whose refusal it wants to see.
    bool allowAttach = true;
    bool allowDetach = true;
    // Holds the bytes of each insertion in order of arrival, with no separator, so it equals what
    // a text field would have been given.
    std::string text;
    std::vector<std::string> events;

    bool canAttachWithIME() override { return allowAttach; }
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { events.push_back("attach"); }
    void didDetachWithIME() override { events.push_back("detach"); }
    // The length is used as a byte count with no check for a negative value. A caller may dispatch
    // with -1, so the dispatcher has to turn that into the real length first: (size_t)-1 would ask
    // append for an impossible size.
    void insertText(const char* t, int len) override { text.append(t, (size_t)len); }
    void deleteBackward() override { events.push_back("delete"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { events.push_back("willShow"); }
    void keyboardDidShow(CCIMEKeyboardNotificationInfo&) override { events.push_back("didShow"); }
    void keyboardWillHide(CCIMEKeyboardNotificationInfo&) override { events.push_back("willHide"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { events.push_back("didHide"); }
};

// Puts a space before an entry only once the result holds something, so "attach" and "detach" give
// "attach detach" and an empty list gives an empty string. Comparing one joined string checks
// order, repeats and absence of events together.
std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

// The dispatcher is shared by all tests, while the callback it gets here writes through a raw
// pointer to a test's local vector. The destructor takes the callback away again, so the vector
// must be declared before the guard and thereby outlive it.
class KeyboardSwitchGuard {
public:
    explicit KeyboardSwitchGuard(std::vector<bool>* log)
    {
        CCIMEDispatcher::sharedDispatcher()->setKeyboardSwitch([log](bool open) { log->push_back(open); });
    }
    ~KeyboardSwitchGuard() { CCIMEDispatcher::sharedDispatcher()->setKeyboardSwitch(nullptr); }
};

}  // namespace

TEST(RenderingTextInput, OnlyTheAttachedDelegateReceivesText)
{
    std::vector<bool> keyboard;
    KeyboardSwitchGuard guard(&keyboard);
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    // Declared after the guard, so both recorders are destroyed while the keyboard callback and
    // its log still exist.
    Recorder a, b;
    ime->dispatchInsertText("lost", 4);  // nobody attached: dropped
    ASSERT_TRUE(a.attachWithIME());
    ime->dispatchInsertText("12", 2);
    ASSERT_TRUE(b.attachWithIME());  // takes over from a
    // With -1 the dispatcher measures the text up to its terminating zero, so b must receive
    // exactly two bytes.
    ime->dispatchInsertText("34", -1);
    EXPECT_EQ(a.text, "12");
    EXPECT_EQ(b.text, "34");
    // a is told that it lost the input but gets no willHide or didHide, because the keyboard stays
    // open while b takes over.
    EXPECT_EQ(joined(a.events), "attach willShow didShow detach");
    EXPECT_EQ(std::string(ime->getContentText()), "");  // Recorder has no content text
    ASSERT_TRUE(b.detachWithIME());
    EXPECT_FALSE(b.detachWithIME()) << "detaching twice must fail";
    EXPECT_FALSE(ime->hasAttachedDelegate());
    // One opening and one closing: neither the change from a to b nor the failed second detach may
    // work the switch.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST(RenderingTextInput, AFieldThatRefusesToLetGoKeepsTheInput)
{
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    Recorder holder, other;
    // The holder's refusal has to stop both ways of losing the input: another delegate taking over
    // and its own detach call.
    holder.allowDetach = false;
    ASSERT_TRUE(holder.attachWithIME());
    EXPECT_FALSE(other.attachWithIME());
    EXPECT_FALSE(holder.detachWithIME());
    ime->dispatchInsertText("x", 1);
    EXPECT_EQ(holder.text, "x");
    // Now the roles are swapped: the holder would let go but the newcomer refuses. The detach at
    // the end succeeds only if the holder still had the input, so it also proves that the failed
    // attempt took nothing away.
    other.allowAttach = false;
    holder.allowDetach = true;
    EXPECT_FALSE(other.attachWithIME()) << "a delegate that cannot attach must not take the input";
    EXPECT_TRUE(holder.detachWithIME());
}

TEST(RenderingTextInput, ADelegateDestroyedWhileAttachedLeavesNothingBehind)
{
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    {
        // The block ends its life while it is still attached and without a detach call, so the
        // destructor alone has to clear the dispatcher's pointer.
        Recorder gone;
        ASSERT_TRUE(gone.attachWithIME());
    }
    EXPECT_FALSE(ime->hasAttachedDelegate());
    ime->dispatchInsertText("after", 5);  // must not reach freed memory
    ime->dispatchDeleteBackward();
}

TEST(RenderingTextInput, LastCharacterLengthsOfUtf8Text)
{
    struct Case {
        const char* text;
        // Bytes taken up by the last character, which is what deleting one character has to
        // remove.
        int last;
        // Characters, not bytes: "1+" followed by the two-byte multiplication sign is four bytes
        // long and counts as 3.
        int count;
    } cases[] = {
        {"", 0, 0},
        {"a", 1, 1},
        {"abc", 1, 3},
        {"\xE6\x95\xB0", 3, 1},              // 数
        {"1+\xC3\x97", 2, 3},                // 1+×
        {"\xE6\x95\xB0\xE5\xAD\xA6", 3, 2},  // 数学
        {"hi\xF0\x9F\x98\x80", 4, 3},        // hi😀
        {"\x80\x80", 2, 0},                  // stray continuation bytes go together
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCTextFieldTTF::utf8LastCharLength(c.text), c.last) << "text \"" << c.text << "\"";
        // The length argument is in bytes, so the two Chinese characters are passed as 6 and must
        // come back as 2.
        EXPECT_EQ(CCTextFieldTTF::utf8CharCount(c.text, (int)std::string(c.text).size()), c.count)
            << "text \"" << c.text << "\"";
    }
}

namespace {
class TextFieldTest : public ::testing::Test {
protected:
    numiko::testing::EngineDriver driver;
    // Not owned: the scene keeps the field alive. It stays null until SetUp has created it, and
    // TearDown also runs when SetUp failed, hence the null check there.
    CCTextFieldTTF* field = nullptr;
    void SetUp() override
    {
        CCScene* scene = CCScene::create();
        field = CCTextFieldTTF::textFieldWithPlaceHolder("Type here", "Arial", 28);
        ASSERT_NE(field, nullptr);
        field->setPosition(CCPoint(300, 300));
        scene->addChild(field);
        driver.run(scene);
    }
    void TearDown() override
    {
        // The dispatcher outlasts the test, so the input is given back here while the driver, a
        // member, still exists. For a field that is not attached the call merely returns false.
        if (field) field->detachWithIME();
    }
};

// Records the field's delegate calls and can veto them.
class FieldWatcher : public CCTextFieldDelegate {
public:
    // For each flag, true means that the watcher has dealt with the event and the field must leave
    // its text as it is.
    bool vetoInsert = false;
    bool vetoDelete = false;
    bool takeReturn = false;
    std::vector<std::string> calls;
    bool onTextFieldAttachWithIME(CCTextFieldTTF*) override
    {
        calls.push_back("attach");
        // False lets the field go ahead and attach.
        return false;
    }
    bool onTextFieldDetachWithIME(CCTextFieldTTF*) override
    {
        calls.push_back("detach");
        return false;
    }
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int len) override
    {
        calls.push_back("insert:" + std::string(text, (size_t)len));
        // A lone line break is answered by takeReturn, so vetoInsert has no influence on it.
        if (std::string(text, (size_t)len) == "\n") return takeReturn;
        return vetoInsert;
    }
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* text, int len) override
    {
        // The text is the character about to go, reported before the field removes it, so a veto
        // can still keep it.
        calls.push_back("delete:" + std::string(text, (size_t)len));
        return vetoDelete;
    }
};
}  // namespace

TEST_F(TextFieldTest, InsertAndDeleteWholeCharacters)
{
    // The steps work on one field in sequence, so each expected text builds on the rows above it
    // and a row cannot be moved on its own.
    struct Step {
        const char* op;  // "+text" inserts, "-" deletes one character
        const char* expected;
        int count;
    } steps[] = {
        {"+ab", "ab", 2},
        {"+\xE6\x95\xB0\xE5\xAD\xA6", "ab\xE6\x95\xB0\xE5\xAD\xA6", 4},          // Chinese from an input method
        {"+\xF0\x9F\x98\x80", "ab\xE6\x95\xB0\xE5\xAD\xA6\xF0\x9F\x98\x80", 5},  // a 4-byte character
        {"-", "ab\xE6\x95\xB0\xE5\xAD\xA6", 4},
        {"-", "ab\xE6\x95\xB0", 3},
        {"-", "ab", 2},
        {"-", "a", 1},
        {"-", "", 0},
        {"-", "", 0},  // deleting from an empty field does nothing
        {"+\xC3\xB7"
         "7",
         "\xC3\xB7"
         "7",
         2},
    };
    ASSERT_TRUE(field->attachWithIME());
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    for (const Step& s : steps) {
        if (s.op[0] == '+')
            ime->dispatchInsertText(s.op + 1, (int)std::string(s.op + 1).size());
        else
            ime->dispatchDeleteBackward();
        EXPECT_EQ(std::string(field->getString()), s.expected) << "after " << s.op;
        EXPECT_EQ(field->getCharCount(), s.count) << "after " << s.op;
    }
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmpty)
{
    EXPECT_EQ(std::string(field->getString()), "");
    // The qualified call reads what the label draws, whereas getString of the field returns only
    // what was typed. The two differ while the field is empty.
    EXPECT_EQ(std::string(field->CCLabelTTF::getString()), "Type here");
    EXPECT_EQ(field->CCLabelTTF::getColor(), field->getColorSpaceHolder());
    // Set while the placeholder is showing; the colour has to appear once real text takes its
    // place.
    field->setColor(ccc3(10, 20, 30));
    field->setString("42");
    EXPECT_EQ(std::string(field->CCLabelTTF::getString()), "42");
    EXPECT_EQ(field->CCLabelTTF::getColor(), ccc3(10, 20, 30));
    field->setString("");
    EXPECT_EQ(std::string(field->CCLabelTTF::getString()), "Type here");
    // The field is empty at this point, so the label has to follow the new placeholder at once.
    field->setPlaceHolder("Name");
    EXPECT_EQ(std::string(field->CCLabelTTF::getString()), "Name");
    EXPECT_EQ(std::string(field->getPlaceHolder()), "Name");
}

TEST_F(TextFieldTest, SecureEntryShowsOneDotPerCharacter)
{
    field->setSecureTextEntry(true);
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, the
    // final 1 would become part of the escape before it.
    field->setString(
        "a\xE6\x95\xB0"
        "1");
    EXPECT_EQ(std::string(field->getString()),
              "a\xE6\x95\xB0"
              "1");
    // The five bytes typed are three characters, so three dots of three bytes each are drawn while
    // getString keeps the real text.
    EXPECT_EQ(std::string(field->CCLabelTTF::getString()), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
}

TEST_F(TextFieldTest, ReturnEndsInputUnlessTheOwnerTakesIt)
{
    FieldWatcher watcher;
    field->setDelegate(&watcher);
    ASSERT_TRUE(field->attachWithIME());
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    watcher.takeReturn = true;
    // The field splits this at the line break and asks its owner twice, first about "12" and then
    // about the break alone.
    ime->dispatchInsertText("12\n", 3);
    EXPECT_EQ(std::string(field->getString()), "12") << "the line break is never part of the text";
    EXPECT_TRUE(ime->hasAttachedDelegate());
    watcher.takeReturn = false;
    ime->dispatchInsertText("\n", 1);
    EXPECT_FALSE(ime->hasAttachedDelegate()) << "return detaches the field";
    EXPECT_EQ(joined(watcher.calls), "attach insert:12 insert:\n insert:\n detach");
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TheOwnerCanRefuseInsertionsAndDeletions)
{
    FieldWatcher watcher;
    field->setDelegate(&watcher);
    ASSERT_TRUE(field->attachWithIME());
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    ime->dispatchInsertText("ab", 2);
    watcher.vetoInsert = true;
    ime->dispatchInsertText("c", 1);
    EXPECT_EQ(std::string(field->getString()), "ab");
    watcher.vetoDelete = true;
    ime->dispatchDeleteBackward();
    EXPECT_EQ(std::string(field->getString()), "ab");
    watcher.vetoDelete = false;
    ime->dispatchDeleteBackward();
    EXPECT_EQ(std::string(field->getString()), "a");
    EXPECT_EQ(watcher.calls.back(), "delete:b");
    // The watcher is a local and is gone before TearDown detaches the field, which would notify
    // its delegate. Clearing the pointer here keeps that call from reaching a dead object.
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TypedTextFromTheDriverReachesTheAttachedField)
{
    ASSERT_TRUE(field->attachWithIME());
    driver.typeText("7+\xE4\xB8\x89");  // 7+三
    // One press removes all three bytes of the last character and leaves "7+".
    driver.pressBackspace();
    driver.typeText("5");
    EXPECT_EQ(std::string(field->getString()), "7+5");
    field->detachWithIME();
    driver.typeText("9");
    EXPECT_EQ(std::string(field->getString()), "7+5") << "a detached field takes no text";
}
