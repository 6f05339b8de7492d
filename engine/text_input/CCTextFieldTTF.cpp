/*
 * Keeps typed UTF-8 text apart from what the label draws. insertText, deleteBackward and setString
 * edit m_pInputText and bring m_nCharCount in line with it, then refreshDisplay chooses between
 * placeholder, dots and plain text and hands the choice to CCLabelTTF. Attaching goes through
 * CCIMEDelegate to the dispatcher, which calls back canAttachWithIME and canDetachWithIME, where
 * the field's own delegate can refuse.
 */
#include "text_input/CCTextFieldTTF.h"

#include <cstring>

NS_CC_BEGIN

namespace {
// UTF-8 bytes after the first of a character have the form 10xxxxxx: 0xA9 masks to 0x80, while
// 0xC3 masks to 0xC0.
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
const char kSecureDot[] = "\xE2\x97\x8F";  // U+25CF BLACK CIRCLE
}  // namespace

int CCTextFieldTTF::utf8CharCount(const char* text, int len)
{
    // Counts the bytes that start a character, so C3 A9 61 gives 2. A zero byte ends the count
    // even before len.
    int n = 0;
    for (int i = 0; i < len && text[i]; ++i) {
        if (!isContinuationByte((unsigned char)text[i])) ++n;
    }
    return n;
}

int CCTextFieldTTF::utf8LastCharLength(const std::string& text)
{
    if (text.empty()) return 0;
    // For 61 E2 82 AC, i moves from 3 back to 1 and the result is 4 - 1 = 3.
    size_t i = text.size() - 1;
    // Walk back over continuation bytes to the lead byte; a string made only
    // of continuation bytes is deleted whole.
    while (i > 0 && isContinuationByte((unsigned char)text[i])) --i;
    return (int)(text.size() - i);
}

CCTextFieldTTF::CCTextFieldTTF() : m_pInputText(new std::string), m_pPlaceHolder(new std::string) {}

CCTextFieldTTF::~CCTextFieldTTF()
{
    delete m_pInputText;
    delete m_pPlaceHolder;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        // Only an initialised field joins the autorelease pool; a failed one is deleted directly
        // below, and doing both would free it twice.
        field->autorelease();
        if (placeholder) field->setPlaceHolder(placeholder);
        return field;
    }
    delete field;
    return nullptr;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (field->initWithString("", fontName, fontSize)) {
        field->autorelease();
        if (placeholder) field->setPlaceHolder(placeholder);
        return field;
    }
    delete field;
    return nullptr;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                                         const char* fontName, float fontSize)
{
    *m_pPlaceHolder = placeholder ? placeholder : "";
    // Saved before refreshDisplay paints the label in the placeholder colour, which would
    // otherwise be taken for the text colour.
    m_textColor = CCLabelTTF::getColor();
    if (!CCLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize, dimensions, alignment)) return false;
    refreshDisplay();
    return true;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    *m_pPlaceHolder = placeholder ? placeholder : "";
    m_textColor = CCLabelTTF::getColor();
    if (!CCLabelTTF::initWithString(m_pPlaceHolder->c_str(), fontName, fontSize)) return false;
    refreshDisplay();
    return true;
}

bool CCTextFieldTTF::attachWithIME() { return CCIMEDelegate::attachWithIME(); }

bool CCTextFieldTTF::detachWithIME() { return CCIMEDelegate::detachWithIME(); }

bool CCTextFieldTTF::canAttachWithIME() { return m_pDelegate ? !m_pDelegate->onTextFieldAttachWithIME(this) : true; }

bool CCTextFieldTTF::canDetachWithIME() { return m_pDelegate ? !m_pDelegate->onTextFieldDetachWithIME(this) : true; }

void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len <= 0) return;
    std::string incoming(text, (size_t)len);
    const size_t newline = incoming.find('\n');
    // With no newline, find gives npos and substr takes everything. For "ab\ncd", "ab" is inserted
    // first, the newline is handled afterwards and "cd" is dropped.
    const std::string typed = incoming.substr(0, newline);
    if (!typed.empty()) {
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, typed.c_str(), (int)typed.size())) return;
        m_nCharCount += utf8CharCount(typed.c_str(), (int)typed.size());
        m_pInputText->append(typed);
        refreshDisplay();
    }
    if (newline == std::string::npos) return;
    // Return ends the input unless the owner takes it.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    const int n = utf8LastCharLength(*m_pInputText);
    if (n == 0) return;
    // The delegate is shown the last character while it is still in the text. The pointer leads
    // into m_pInputText, so it holds only until that string changes.
    const size_t at = m_pInputText->size() - (size_t)n;
    if (m_pDelegate && m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText->c_str() + at, n)) return;
    m_pInputText->erase(at);
    m_nCharCount = utf8CharCount(m_pInputText->c_str(), (int)m_pInputText->size());
    refreshDisplay();
}

void CCTextFieldTTF::setString(const char* text)
{
    *m_pInputText = text ? text : "";
    m_nCharCount = utf8CharCount(m_pInputText->c_str(), (int)m_pInputText->size());
    refreshDisplay();
}

const char* CCTextFieldTTF::getString() { return m_pInputText->c_str(); }

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    *m_pPlaceHolder = text ? text : "";
    if (m_pInputText->empty()) refreshDisplay();
}

const char* CCTextFieldTTF::getPlaceHolder() { return m_pPlaceHolder->c_str(); }

void CCTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry == value) return;
    m_bSecureTextEntry = value;
    refreshDisplay();
}

void CCTextFieldTTF::setColorSpaceHolder(const ccColor3B& color)
{
    m_ColorSpaceHolder = color;
    // With text entered the colour is only stored; refreshDisplay applies it once the field is
    // empty again.
    if (m_pInputText->empty()) CCLabelTTF::setColor(color);
}

void CCTextFieldTTF::setColor(const ccColor3B& color)
{
    m_textColor = color;
    if (!m_pInputText->empty()) CCLabelTTF::setColor(color);
}

// Calls the CCLabelTTF versions by name, because this class's setString would overwrite the
// entered text and call back here without end, and its setColor would replace m_textColor.
void CCTextFieldTTF::refreshDisplay()
{
    if (m_pInputText->empty()) {
        CCLabelTTF::setColor(m_ColorSpaceHolder);
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
        return;
    }
    CCLabelTTF::setColor(m_textColor);
    if (m_bSecureTextEntry) {
        std::string masked;
        // Relies on m_nCharCount matching the text: three characters give three dots, nine bytes.
        for (int i = 0; i < m_nCharCount; ++i) masked += kSecureDot;
        CCLabelTTF::setString(masked.c_str());
    } else {
        CCLabelTTF::setString(m_pInputText->c_str());
    }
}

void CCTextFieldTTF::draw()
{
    // A delegate returning true takes over drawing, and the label is not drawn.
    if (m_pDelegate && m_pDelegate->onDraw(this)) return;
    CCLabelTTF::draw();
}

NS_CC_END
