#pragma once
// The engine's extensions (namespace cocos2d::extension). Each owner appends
// the includes of their own extension headers below.
#include "cocos2d.h"

// ---- network (HTTP client) ----
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "network/UrlEncode.h"

// ---- nine-slice sprite (interaction) ----
#include "extensions/scale9/CCScale9Sprite.h"

// ---- controls: colour picker (rendering) ----
#include "extensions/control/CCControl.h"
#include "extensions/control/CCControlUtils.h"
#include "extensions/control/CCControlHuePicker.h"
#include "extensions/control/CCControlSaturationBrightnessPicker.h"
#include "extensions/control/CCControlColourPicker.h"
