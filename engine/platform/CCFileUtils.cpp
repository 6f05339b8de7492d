/*
 * Finds resource files by name and does the engine's plain file reading and writing.
 * fullPathForFilename maps a name through the lookup table, then tries the search paths combined
 * with the resolution directories, and caches what it finds; getFileData resolves names this way,
 * while readFile and writeFileAtomically take paths as they are. The setters that change the
 * lookup, the paths or the resolution order clear that cache, since an old hit could hide a file
 * that should now win. Directories are stored with a trailing slash so that paths can be joined by
 * simple concatenation.
 */
#include "platform/CCFileUtils.h"
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include "base/CCDictionary.h"
#include "platform/CCCommon.h"
#include "platform/NumikoConfig.h"

NS_CC_BEGIN

namespace {
CCFileUtils* s_sharedFileUtils = nullptr;

std::string withSlash(std::string p)
{
    // An empty path stays empty: adding a slash would turn it into the file system's root.
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir()
{
    char buf[4096];
    // readlink does not terminate the string, so the length it returns is what bounds it. On
    // failure the result is empty, which makes defaultResourceRoot fall back to "resource/" under
    // the working directory.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return std::string();
    std::string p(buf, (size_t)n);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string defaultResourceRoot()
{
    std::string beside = executableDir() + "resource/";
    if (isDirectory(beside)) return beside;
#ifdef NUMIKO_DEFAULT_RESOURCE_DIR
    if (isDirectory(NUMIKO_DEFAULT_RESOURCE_DIR)) return withSlash(NUMIKO_DEFAULT_RESOURCE_DIR);
#endif
    // Returned even though it does not exist, so that there is still a root to build search paths
    // from.
    return beside;
}

std::string defaultWritablePath()
{
    std::string configured = numiko::Config::dataDir();
    if (!configured.empty()) return withSlash(configured);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks.
    if (xdg && *xdg == '/') return withSlash(xdg) + "numiko/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/numiko/";
    return "/tmp/numiko/";
}
}  // namespace

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) s_sharedFileUtils = new CCFileUtils();
    return s_sharedFileUtils;
}

void CCFileUtils::purgeFileUtils()
{
    // Pointers handed out earlier become invalid, and the next sharedFileUtils starts again with
    // default paths and empty tables.
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

CCFileUtils::CCFileUtils()
{
    m_strDefaultResRootPath = defaultResourceRoot();
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrder.push_back("");
}

void CCFileUtils::purgeCachedEntries() { m_fullPathCache.clear(); }

// Returns a buffer made with new[], which the caller must free with delete[]. The file is opened
// in binary whatever pszMode says. An empty file gives a non-null buffer with size 0, whereas
// failure gives null.
unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize)
{
    if (pSize) *pSize = 0;
    if (!pszFileName || !*pszFileName) return nullptr;
    std::string full = fullPathForFilename(pszFileName);
    FILE* fp = std::fopen(full.c_str(), "rb");
    if (!fp) {
        if (m_bPopupNotify) CCLog("Get data from file(%s) failed!", pszFileName);
        return nullptr;
    }
    std::fseek(fp, 0, SEEK_END);
    long size = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    if (size < 0) {
        std::fclose(fp);
        return nullptr;
    }
    // The extra byte holds a terminating zero, so text can be used as a C string; the reported
    // size does not include it.
    unsigned char* buffer = new unsigned char[(size_t)size + 1];
    size_t read = std::fread(buffer, 1, (size_t)size, fp);
    std::fclose(fp);
    buffer[read] = 0;
    if (pSize) *pSize = (unsigned long)read;
    return buffer;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char*, const char*, unsigned long* pSize)
{
    if (pSize) *pSize = 0;
    return nullptr;
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    // The name must not be null; fullPathForFilename checks that before calling.
    auto it = m_filenameLookup.find(pszFileName);
    return it == m_filenameLookup.end() ? std::string(pszFileName) : it->second;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    std::string file = filename, path;
    size_t slash = filename.rfind('/');
    if (slash != std::string::npos) {
        path = filename.substr(0, slash + 1);
        file = filename.substr(slash + 1);
    }
    // The resolution directory goes between the folder and the file name: "ui/a.png" with "hd/"
    // under "/res/" becomes "/res/ui/hd/a.png".
    std::string full = searchPath + path + resolutionDirectory + file;
    return isRegularFile(full) ? full : std::string();
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName) return std::string();
    std::string name(pszFileName);
    if (name.empty()) return name;
    // Absolute names skip the lookup table and are not checked for existence.
    if (isAbsolutePath(name)) return name;
    auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) return cached->second;
    std::string newName = getNewFilename(pszFileName);
    // Search paths are the outer loop, so an earlier path wins with any of its resolutions over a
    // later path with a better one.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrder) {
            std::string full = getPathForFilename(newName, resolution, searchPath);
            if (!full.empty()) {
                // Stored under the name that was asked for, not the mapped one, because that is
                // the key the check above uses.
                m_fullPathCache[name] = full;
                return full;
            }
        }
    }
    // A miss returns the name unchanged and is not cached, so a file created later can still be
    // found.
    return name;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    std::string rel = pszRelativeFile ? pszRelativeFile : "";
    size_t slash = rel.rfind('/');
    // The folder of the second file is put before the first: "a.png" relative to "maps/one.tmx"
    // gives "maps/a.png". The pointer refers to a member that the next call overwrites, so callers
    // must copy the result to keep it.
    m_relativeFileScratch = (slash == std::string::npos ? std::string() : rel.substr(0, slash + 1)) +
                            (pszFilename ? pszFilename : "");
    return m_relativeFileScratch.c_str();
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(filename);
    if (!dict) return;
    CCDictionary* lookup = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("filenames")));
    setFilenameLookupDictionary(lookup);
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* dict)
{
    m_fullPathCache.clear();
    m_filenameLookup.clear();
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        // Entries whose value is not a string are skipped.
        if (auto* s = dynamic_cast<CCString*>(el->getObject())) m_filenameLookup[el->getStrKey()] = s->m_sString;
    }
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order)
{
    m_fullPathCache.clear();
    m_searchResolutionsOrder.clear();
    bool haveEmpty = false;
    for (const std::string& o : order) {
        if (o.empty()) haveEmpty = true;
        m_searchResolutionsOrder.push_back(o.empty() ? o : withSlash(o));
    }
    if (!haveEmpty) m_searchResolutionsOrder.push_back("");
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    if (!order) return;
    m_fullPathCache.clear();
    std::string o = *order ? withSlash(order) : std::string();
    // Inserted before the last entry, which stays the final fallback: adding "sd" to "hd/" and a
    // last entry gives "hd/", "sd/", then that entry.
    m_searchResolutionsOrder.insert(m_searchResolutionsOrder.end() - (m_searchResolutionsOrder.empty() ? 0 : 1), o);
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    bool haveDefault = false;
    for (const std::string& p : searchPaths) {
        // Relative paths are taken as folders under the resource root: with root "/res/", "mods"
        // becomes "/res/mods/".
        std::string full = isAbsolutePath(p) ? withSlash(p) : withSlash(m_strDefaultResRootPath + p);
        if (p.empty()) full = m_strDefaultResRootPath;
        if (full == m_strDefaultResRootPath) haveDefault = true;
        m_searchPathArray.push_back(full);
    }
    // The resource root stays searched, last.
    if (!haveDefault) m_searchPathArray.push_back(m_strDefaultResRootPath);
}

void CCFileUtils::addSearchPath(const char* path)
{
    if (!path) return;
    m_fullPathCache.clear();
    std::string p(path);
    std::string full = p.empty() ? m_strDefaultResRootPath
                                 : (isAbsolutePath(p) ? withSlash(p) : withSlash(m_strDefaultResRootPath + p));
    // Appended at the end, so it is searched after the existing paths, including the resource root
    // if that is listed.
    m_searchPathArray.push_back(full);
}

void CCFileUtils::removeSearchPath(const char* path)
{
    if (!path) return;
    m_fullPathCache.clear();
    std::string p(path);
    // Built the same way as in addSearchPath so that the same argument matches the stored form.
    // Every copy of the path is removed.
    std::string full = isAbsolutePath(p) ? withSlash(p) : withSlash(m_strDefaultResRootPath + p);
    for (auto it = m_searchPathArray.begin(); it != m_searchPathArray.end();) {
        if (*it == full)
            it = m_searchPathArray.erase(it);
        else
            ++it;
    }
}

void CCFileUtils::removeAllPaths()
{
    m_fullPathCache.clear();
    // The resource root goes too, so relative names come back unresolved until a path is added
    // again.
    m_searchPathArray.clear();
}

std::string CCFileUtils::getWritablePath()
{
    if (m_strWritablePath.empty()) m_strWritablePath = defaultWritablePath();
    // Made once per path: every database operation and document write asks
    // for this path, and creating it walks every level of it.
    if (m_strCreatedWritablePath != m_strWritablePath) {
        createDirectory(m_strWritablePath);
        m_strCreatedWritablePath = m_strWritablePath;
    }
    return m_strWritablePath;
}

bool CCFileUtils::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) return false;
    if (isAbsolutePath(strFilePath)) return isRegularFile(strFilePath);
    // Looks directly under the resource root, without the search paths, resolutions or lookup
    // table that fullPathForFilename uses.
    return isRegularFile(m_strDefaultResRootPath + strFilePath);
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath) { return !strPath.empty() && strPath[0] == '/'; }

void CCFileUtils::setDefaultResourceRootPath(const std::string& path)
{
    std::string old = m_strDefaultResRootPath;
    m_strDefaultResRootPath = withSlash(path);
    // Search paths under the old root move with it: changing "/a/" to "/b/" turns "/a/mods/" into
    // "/b/mods/", while paths elsewhere stay as they are.
    for (std::string& p : m_searchPathArray)
        if (p.compare(0, old.size(), old) == 0) p = m_strDefaultResRootPath + p.substr(old.size());
    m_fullPathCache.clear();
}

void CCFileUtils::setWritablePath(const std::string& path)
{
    m_strWritablePath = withSlash(path);
    // Makes the next getWritablePath create the new folder. An empty path makes that call choose
    // the default location again.
    m_strCreatedWritablePath.clear();
    m_fullPathCache.clear();
}

bool CCFileUtils::readFile(const std::string& fullPath, std::string& out)
{
    std::ifstream in(fullPath, std::ios::binary);
    // `out` keeps its old content when the file cannot be opened.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Writes a temporary file and renames it over the target, so a reader sees either the old content
// or the complete new one, and a failed write leaves the old file intact.
bool CCFileUtils::writeFileAtomically(const std::string& fullPath, const std::string& data, bool durable)
{
    size_t slash = fullPath.rfind('/');
    if (slash != std::string::npos) createDirectory(fullPath.substr(0, slash));
    // Kept in the target's directory because rename cannot cross file systems; the process id
    // keeps two processes from writing the same temporary file.
    std::string tmp = fullPath + ".tmp" + std::to_string((long)::getpid());
    FILE* fp = std::fopen(tmp.c_str(), "wb");
    if (!fp) {
        CCLog("cocos2d: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), fp) == data.size();
    // The call stands before `&& ok` in these lines so that it runs even after an earlier failure;
    // otherwise the file could stay open.
    ok = std::fflush(fp) == 0 && ok;
    // Comes after fflush, since fsync covers only what has left the stdio buffer, and before the
    // rename, so the new name never points to data that is not yet on disk.
    if (durable) ok = ::fsync(fileno(fp)) == 0 && ok;
    ok = std::fclose(fp) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        CCLog("cocos2d: cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool CCFileUtils::createDirectory(const std::string& path)
{
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a" first, then "/a/b".
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports when a plain file has that name, so the result is checked
    // here.
    return isDirectory(path);
}

NS_CC_END
