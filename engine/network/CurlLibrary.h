// libcurl is loaded at the program's first web transfer (CurlLibrary.cpp)
// and may be let go again while the program is off the web.
#ifndef NUMIKO_ENGINE_NETWORK_CURLLIBRARY_H
#define NUMIKO_ENGINE_NETWORK_CURLLIBRARY_H

namespace cocos2d {
namespace extension {

enum class WebLibraryRelease {
    Released,    // unloaded now
    NotLoaded,   // nothing to do
    InUse,       // an easy handle or a header list is alive: ask again later
    KeptForGood  // a transfer ended during its host name lookup, and libcurl
                 // may still run its resolver thread: it stays loaded
};

// Unloads libcurl, and with it the libraries it brought in (TLS, Kerberos,
// LDAP, SSH: about 4 MiB of memory), when no easy handle and no header list
// is alive; the next libcurl call loads it again.
WebLibraryRelease releaseWebLibraryIfUnused();

// Whether libcurl is loaded now.
bool isWebLibraryLoaded();

}  // namespace extension
}  // namespace cocos2d

#endif
