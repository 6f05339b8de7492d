// The way into the play-house from the chapter list.
#pragma once

#include "cocos2d.h"

namespace playhouse {
// Installs the documents on first use (when the parlour file is missing) and
// returns the overview with the hub document; null, with a log line, when the
// documents cannot be installed, so the chapter list stays as it is. A hub
// that cannot be read opens the overview with a message and an empty
// storage, and is left as it is.
cocos2d::CCScene* playHouseEntryScene();
}  // namespace playhouse
