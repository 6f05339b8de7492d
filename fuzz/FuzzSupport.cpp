#include "FuzzSupport.h"

#include <fstream>

#include <unistd.h>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

namespace fuzz {
namespace {
std::string g_folder;

void removeFolder() {
  if (g_folder.empty()) return;
  std::string command = "rm -rf '" + g_folder + "'";
  (void)std::system(command.c_str());
}
}  // namespace

const std::string& workFolder() {
  if (g_folder.empty()) {
    char pattern[] = "/tmp/numiko-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = std::string(pattern) + "/";
    std::atexit(removeFolder);
    cocos2d::CCLogSetQuiet(true);
    cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(g_folder);
  }
  return g_folder;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(workFolder() + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
