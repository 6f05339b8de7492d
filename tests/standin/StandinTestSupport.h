// Shared fixture for the stand-in service tests: a server on a temporary data
// folder and a small libcurl client that shows what went over the wire.
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "StandinServer.h"

namespace standin_test {

// A reply counts as ok only when the transfer finished and the status is exactly 200; other 2xx
// codes do not pass.
struct HttpResult {
    CURLcode code = CURLE_OK;  // transfer result
    long status = 0;           // HTTP status, 0 when none arrived
    std::string body;
    bool ok() const { return code == CURLE_OK && status == 200; }
};

struct HttpOptions {
    bool http10 = false;
    long timeoutMs = 10000;
    size_t maxBlock = 0;  // when set, records the largest block curl handed over
};

// curl may call this several times for one body, so it appends. Returning anything but the full
// byte count would make curl abort the transfer.
inline size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

inline HttpResult http(const std::string& url, const std::string* postBody = nullptr, const HttpOptions& options = {})
{
    HttpResult result;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (options.http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    if (postBody) {
        // curl keeps only the pointer, so `postBody` must live until the transfer ends. The
        // explicit size below sends bodies containing zero bytes whole.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
    }
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    return result;
}

// Text that is not JSON gives a null value, whose fields read as empty strings, so a caller's
// comparison fails instead of throwing.
inline Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return Json::Value();
    return value;
}

// Creates the folder and leaves its removal to the caller.
inline std::filesystem::path makeTempDir(const std::string& prefix)
{
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

// One file of a "/loadfiles" stream.
struct StreamFile {
    std::string name;
    std::string bytes;
};

// Reads a stream the way the program does; returns false when it is malformed.
inline bool parseStream(const std::string& stream, int& total, std::vector<StreamFile>& files, bool& endMark)
{
    // A true result alone does not mean a complete stream: one cut between two files also returns
    // true, with `endMark` false. A cut inside a file's bytes returns false.
    files.clear();
    endMark = false;
    if (stream.rfind("Total:", 0) != 0) return false;
    size_t blank = stream.find("\n\n");
    if (blank == std::string::npos) return false;
    // For "Total:2\n\n" the blank line is found at 7, so one character from offset 6 is read and
    // the first file starts at 9.
    total = std::atoi(stream.substr(6, blank - 6).c_str());
    size_t pos = blank + 2;
    const std::string mark = ":-)/r/n/r/n(-:";
    while (pos < stream.size()) {
        // The slashes in the mark are literal characters, not line ends. Anything after the mark
        // makes the stream malformed.
        if (stream.compare(pos, mark.size(), mark) == 0) {
            endMark = pos + mark.size() == stream.size();
            return endMark;
        }
        size_t f = stream.find("File:", pos);
        size_t p = stream.find("Path:", pos);
        size_t c = stream.find("Content-Length:", pos);
        size_t e = stream.find("\r\n\r\n", pos);
        if (f != pos || p == std::string::npos || c == std::string::npos || e == std::string::npos) return false;
        StreamFile file;
        // Drops the one separator before "Path:". With "File:a.png\nPath:" at offset 0, p is 11
        // and 5 characters from offset 5 give "a.png".
        file.name = stream.substr(f + 5, p - 1 - (f + 5));
        size_t length = std::strtoul(stream.c_str() + c + 15, nullptr, 10);
        // substr() would quietly shorten a file that runs past the end, so the length is checked
        // first.
        if (e + 4 + length > stream.size()) return false;
        file.bytes = stream.substr(e + 4, length);
        files.push_back(file);
        // Skipping by length means that file bytes containing "File:" or the end mark are not
        // taken for structure.
        pos = e + 4 + length;
    }
    return true;  // ended without the mark: a cut stream
}

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataDir = makeTempDir("standin-test");
        startServer();
    }
    void TearDown() override
    {
        // The server goes before its folder is deleted.
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    void startServer()
    {
        server = std::make_unique<standin::Server>(dataDir.string());
        // Port 0 lets the system pick a free port, so `base` is set again after each start. A
        // failed assertion leaves only this method; during SetUp() it also keeps the test body
        // from running.
        ASSERT_GT(server->start(0), 0);
        base = server->baseUrl();
    }
    void restartServer()
    {
        // Destroyed first, because assigning a new server directly would construct it while the
        // old one still held the same folder.
        server.reset();
        startServer();
    }
    HttpResult get(const std::string& pathAndQuery, const HttpOptions& options = {})
    {
        return http(base + pathAndQuery, nullptr, options);
    }
    HttpResult post(const std::string& path, const std::string& body, const HttpOptions& options = {})
    {
        // The address of `body` is never null, so an empty body is still sent as a POST.
        return http(base + path, &body, options);
    }
    Json::Value getJson(const std::string& pathAndQuery)
    {
        HttpResult r = get(pathAndQuery);
        // A non-fatal check, since ASSERT macros cannot be used in a method that returns a value.
        // The body is parsed even after a failure.
        EXPECT_TRUE(r.ok()) << pathAndQuery << ": curl " << r.code << ", HTTP " << r.status;
        return parse(r.body);
    }
    Json::Value postJson(const std::string& path, const std::string& body)
    {
        HttpResult r = post(path, body);
        EXPECT_TRUE(r.ok()) << path << " " << body.substr(0, 200) << (body.size() > 200 ? "..." : "") << ": curl "
                            << r.code << ", HTTP " << r.status;
        return parse(r.body);
    }

    // The seeded pupil and teacher.
    const std::string mia = "user_id=1&key=k-mia-0001";
    // Ends in "&" so that it can close a query string, whereas `mia` needs an "&" before whatever
    // follows it.
    const std::string miaQuery = "key=k-mia-0001&user_id=1&";
    std::filesystem::path dataDir;
    std::unique_ptr<standin::Server> server;
    std::string base;
};

}  // namespace standin_test
