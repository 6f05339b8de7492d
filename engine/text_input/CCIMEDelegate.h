#pragma once
#include "base/CCGeometry.h"

NS_CC_BEGIN

// What a keyboard notification carries: where the keyboard starts and ends on
// screen and how long it takes to slide.
struct CCIMEKeyboardNotificationInfo {
    CCRect begin;
    CCRect end;
    float duration = 0.f;
};

// A receiver of typed text. Every delegate registers with the dispatcher for
// its whole life; at most one of them is attached (receives text) at a time.
class CCIMEDelegate {
public:
    virtual ~CCIMEDelegate();

    // Asks the dispatcher to make this delegate the one receiving text.
    virtual bool attachWithIME();
    // Gives the text input up again.
    virtual bool detachWithIME();

protected:
    friend class CCIMEDispatcher;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // `text` is UTF-8 and `len` its length in bytes.
    virtual void insertText(const char* text, int len) {}
    // Deletes the character before the caret (a whole UTF-8 sequence).
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) {}

    CCIMEDelegate();
};

NS_CC_END
