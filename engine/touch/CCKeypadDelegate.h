#pragma once
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCKeypadDelegate {
public:
    virtual ~CCKeypadDelegate() = default;
    // The Escape key on a desktop.
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

enum ccKeypadMSGType {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
};

// Every registered delegate receives the back/menu key, in registration order.
class CCKeypadDispatcher : public CCObject {
public:
    void addDelegate(CCKeypadDelegate* pDelegate);
    void removeDelegate(CCKeypadDelegate* pDelegate);
    bool dispatchKeypadMSG(ccKeypadMSGType nMsgType);

private:
    std::vector<CCKeypadDelegate*> m_delegates;
    bool m_bLocked = false;
    std::vector<std::pair<bool, CCKeypadDelegate*>> m_pending;
};

NS_CC_END
