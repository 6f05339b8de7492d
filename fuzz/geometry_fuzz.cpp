// "{x,y}", "{w,h}" and "{{x,y},{w,h}}" texts from property lists.
#include <string>

#include "FuzzSupport.h"
#include "base/CCGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);  // stops at a NUL, as C texts do
    (void)cocos2d::CCPointFromString(text.c_str());
    (void)cocos2d::CCSizeFromString(text.c_str());
    (void)cocos2d::CCRectFromString(text.c_str());
    return 0;
}
