#pragma once
#include <functional>
#include <vector>
#include "text_input/CCIMEDelegate.h"

NS_CC_BEGIN

// Routes typed text and deletions from the platform (SDL text input, the
// input replay) to the attached delegate, and keyboard notifications to every
// delegate.
class CCIMEDispatcher {
public:
    static CCIMEDispatcher* sharedDispatcher();

    // `len` is the byte length of the UTF-8 `text`; a negative length means
    // "up to the terminating zero".
    void dispatchInsertText(const char* text, int len);
    void dispatchDeleteBackward();
    // The attached delegate's text, or "" when none is attached.
    const char* getContentText();

    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

    // True while a delegate is attached, i.e. the keyboard should be open.
    bool hasAttachedDelegate() const { return m_pAttached != nullptr; }

    // Replaces the way text input is opened and closed (by default the view's
    // setIMEKeyboardState, i.e. SDL's text input, when SDL video is up).
    // Called with true when a delegate attaches and with false when the last
    // one detaches; the show/hide notifications follow the call.
    typedef std::function<void(bool open)> KeyboardSwitch;
    void setKeyboardSwitch(KeyboardSwitch fn) { m_keyboardSwitch = std::move(fn); }

protected:
    friend class CCIMEDelegate;

    void addDelegate(CCIMEDelegate* pDelegate);
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);
    void removeDelegate(CCIMEDelegate* pDelegate);

private:
    CCIMEDispatcher() = default;
    bool isRegistered(CCIMEDelegate* pDelegate) const;
    void setKeyboardOpen(bool open);
    // Notifications go to a copy of the list: a delegate may go away inside.
    template <typename Fn>
    void notifyAll(Fn fn);

    std::vector<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_pAttached = nullptr;
    KeyboardSwitch m_keyboardSwitch;
    bool m_keyboardOpen = false;
};

NS_CC_END
