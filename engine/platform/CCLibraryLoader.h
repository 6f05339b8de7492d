// Libraries the program loads at their first use instead of at start-up
// (each costs start-up time and memory that a screen without it never needs).
#ifndef __CC_LIBRARY_LOADER_H__
#define __CC_LIBRARY_LOADER_H__

#include <dlfcn.h>
#include <initializer_list>

namespace cocos2d {

// The first of the names that loads, or null (dlerror() says why).
inline void* openFirstLibrary(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL)) return library;
    return nullptr;
}

// Sets `function` to the library's symbol `name`; false when it is missing.
template <class F>
bool findSymbol(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace cocos2d

#endif
