#pragma once
#include <string>
#include "labels/CCLabelTTF.h"
#include "text_input/CCIMEDelegate.h"

NS_CC_BEGIN

class CCTextFieldTTF;

// Lets an owner watch and veto what happens to a text field. Each handler
// returns true to stop the field's own behaviour.
class CCTextFieldDelegate {
public:
    virtual ~CCTextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen) { return false; }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* delText, int nLen) { return false; }
    virtual bool onDraw(CCTextFieldTTF* sender) { return false; }
};

// A label that takes typed text while attached to the input method. With no
// text it shows its placeholder in the placeholder colour.
class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate {
public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName, float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // Opens the keyboard and starts taking text; false when another field
    // refuses to let go.
    bool attachWithIME() override;
    bool detachWithIME() override;

    CCTextFieldDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCTextFieldDelegate* d) { m_pDelegate = d; }
    // Characters (not bytes) of the entered text.
    int getCharCount() const { return m_nCharCount; }

    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color);
    // The colour of entered text.
    void setColor(const ccColor3B& color) override;

    // The entered text (never the placeholder, never the masked form).
    void setString(const char* text) override;
    const char* getString() override;
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder();
    // Shows one dot per character instead of the text.
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    void draw() override;

    // Number of UTF-8 characters in the first `len` bytes of `text`.
    static int utf8CharCount(const char* text, int len);
    // Byte length of the last UTF-8 character of `text` (0 for "").
    static int utf8LastCharLength(const std::string& text);

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override {}
    void didDetachWithIME() override {}
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_pInputText->c_str(); }

    // Shows the entered text, masked if asked, or the placeholder.
    void refreshDisplay();

    CCTextFieldDelegate* m_pDelegate = nullptr;
    int m_nCharCount = 0;
    std::string* m_pInputText;
    std::string* m_pPlaceHolder;
    ccColor3B m_ColorSpaceHolder = {127, 127, 127};
    ccColor3B m_textColor = {255, 255, 255};
    bool m_bSecureTextEntry = false;
};

NS_CC_END
