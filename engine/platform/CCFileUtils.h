#pragma once
#include <map>
#include <string>
#include <vector>
#include "base/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCArray;

// Finds and reads files. Relative names are looked up in every search path
// in order (each relative to the resource root unless absolute); the first
// existing file wins. Results are cached until the search paths change.
class CCFileUtils {
public:
    static CCFileUtils* sharedFileUtils();
    static void purgeFileUtils();
    virtual ~CCFileUtils() = default;

    void purgeCachedEntries();

    // The bytes of the file (new[]; caller deletes), or null with *pSize = 0.
    unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName, unsigned long* pSize);
    // The full path of the first match, or the name itself when none exists.
    std::string fullPathForFilename(const char* pszFileName);
    const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);
    void loadFilenameLookupDictionaryFromFile(const char* filename);
    void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    void addSearchResolutionsOrder(const char* order);
    const std::vector<std::string>& getSearchResolutionsOrder() { return m_searchResolutionsOrder; }
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    void addSearchPath(const char* path);
    void removeSearchPath(const char* path);
    void removeAllPaths();
    const std::vector<std::string>& getSearchPaths() { return m_searchPathArray; }

    // Ends with "/". Created on first use.
    std::string getWritablePath();
    bool isFileExist(const std::string& strFilePath);
    bool isAbsolutePath(const std::string& strPath);
    void setPopupNotify(bool bNotify) { m_bPopupNotify = bNotify; }
    bool isPopupNotify() { return m_bPopupNotify; }

    // ---- Not in the 2.x API ----
    // Where relative search paths start; default: the "resource" folder beside
    // the executable (or NUMIKO_RESOURCE_DIR at build time). Ends with "/".
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return m_strDefaultResRootPath; }
    // Overrides the writable folder (NUMIKO_DATA_DIR, tests).
    void setWritablePath(const std::string& path);
    // Whole file as a string; false when unreadable.
    bool readFile(const std::string& fullPath, std::string& out);
    // Writes to a temporary file beside the target, then renames it into place,
    // so readers see the old or the new content, never a torn file. durable
    // also syncs the data to disk before the rename.
    bool writeFileAtomically(const std::string& fullPath, const std::string& data, bool durable = true);
    // Creates the folder and its parents.
    bool createDirectory(const std::string& path);

protected:
    CCFileUtils();
    std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                   const std::string& searchPath);
    std::string getNewFilename(const char* pszFileName);

    std::map<std::string, std::string> m_filenameLookup;
    std::vector<std::string> m_searchResolutionsOrder;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::string m_strWritablePath;
    std::string m_strCreatedWritablePath;
    std::map<std::string, std::string> m_fullPathCache;
    bool m_bPopupNotify = true;
    std::string m_relativeFileScratch;
};

NS_CC_END
