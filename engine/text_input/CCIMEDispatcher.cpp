/*
 * Connects the one attached delegate to the platform's text input. Delegates register and
 * unregister in their base constructor and destructor, and attaching passes through
 * attachDelegateWithIME, which asks both sides before switching. Typed text then goes to
 * m_pAttached alone, whereas setKeyboardOpen turns text input on or off and tells the registered
 * delegates.
 */
#include "text_input/CCIMEDispatcher.h"

#include "base/CCDirector.h"
#include "platform/CCEGLView.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

NS_CC_BEGIN

CCIMEDelegate::CCIMEDelegate() { CCIMEDispatcher::sharedDispatcher()->addDelegate(this); }

CCIMEDelegate::~CCIMEDelegate() { CCIMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool CCIMEDelegate::attachWithIME() { return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool CCIMEDelegate::detachWithIME() { return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Never deleted, so delegates destroyed during static destruction can still unregister.
    static CCIMEDispatcher* s_dispatcher = new CCIMEDispatcher();
    return s_dispatcher;
}

bool CCIMEDispatcher::isRegistered(CCIMEDelegate* pDelegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), pDelegate) != m_delegates.end();
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    if (pDelegate && !isRegistered(pDelegate)) m_delegates.push_back(pDelegate);
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    if (!pDelegate) return;
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), pDelegate), m_delegates.end());
    if (m_pAttached == pDelegate) {
        // A delegate destroyed while attached: nobody receives text any more. Its
        // didDetach cannot be called (its derived part is already gone).
        m_pAttached = nullptr;
        setKeyboardOpen(false);
    }
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || !isRegistered(pDelegate)) return false;
    if (m_pAttached == pDelegate) return true;
    // Both questions come before any change, so a refusal from either side leaves the current
    // delegate attached.
    if (m_pAttached && !m_pAttached->canDetachWithIME()) return false;
    if (!pDelegate->canAttachWithIME()) return false;
    CCIMEDelegate* previous = m_pAttached;
    // Switched before the callbacks, so they already see the new owner. When the input moves from
    // one delegate to another the keyboard is already open, and setKeyboardOpen below returns
    // without a notification.
    m_pAttached = pDelegate;
    if (previous) previous->didDetachWithIME();
    pDelegate->didAttachWithIME();
    setKeyboardOpen(true);
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    // Only the attached delegate can detach; for any other the call changes nothing.
    if (!pDelegate || m_pAttached != pDelegate) return false;
    if (!pDelegate->canDetachWithIME()) return false;
    m_pAttached = nullptr;
    pDelegate->didDetachWithIME();
    setKeyboardOpen(false);
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* text, int len)
{
    if (!m_pAttached || !text) return;
    if (len < 0) len = (int)std::strlen(text);
    if (len == 0) return;
    m_pAttached->insertText(text, len);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (m_pAttached) m_pAttached->deleteBackward();
}

const char* CCIMEDispatcher::getContentText()
{
    const char* text = m_pAttached ? m_pAttached->getContentText() : nullptr;
    return text ? text : "";
}

template <typename Fn>
void CCIMEDispatcher::notifyAll(Fn fn)
{
    // Callbacks may add or destroy delegates, which would invalidate iterators over m_delegates.
    // The copy keeps the loop valid, and the isRegistered test skips pointers removed since,
    // without dereferencing them. Delegates added meanwhile wait for the next notification.
    std::vector<CCIMEDelegate*> copy = m_delegates;
    for (CCIMEDelegate* d : copy) {
        if (isRegistered(d)) fn(d);
    }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](CCIMEDelegate* d) { d->keyboardWillShow(info); });
}
void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](CCIMEDelegate* d) { d->keyboardDidShow(info); });
}
void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](CCIMEDelegate* d) { d->keyboardWillHide(info); });
}
void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    notifyAll([&](CCIMEDelegate* d) { d->keyboardDidHide(info); });
}

void CCIMEDispatcher::setKeyboardOpen(bool open)
{
    if (m_keyboardOpen == open) return;
    // Recorded before the switch and the notifications run, so a nested call asking for the same
    // state stops at the check above.
    m_keyboardOpen = open;
    // A custom switch replaces the platform calls entirely. With neither a switch nor SDL video,
    // only the notifications below happen.
    if (m_keyboardSwitch) {
        m_keyboardSwitch(open);
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
        if (view)
            view->setIMEKeyboardState(open);
        else if (open)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // A desktop keyboard takes no room on screen: the rectangles stay empty.
    CCIMEKeyboardNotificationInfo info;
    if (open) {
        dispatchKeyboardWillShow(info);
        dispatchKeyboardDidShow(info);
    } else {
        dispatchKeyboardWillHide(info);
        dispatchKeyboardDidHide(info);
    }
}

NS_CC_END
