/*
 * Writes test files byte for byte and makes temporary folders, whose removal ignores errors.
 */
#include "AppTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

void writeTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string makeTempDir(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp fills in the X's in place; on failure the path is empty, which ~TempDir skips.
    char* made = mkdtemp(&pattern[0]);
    return made ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
