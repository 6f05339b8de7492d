#include "ExerciseImageLoader.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <utility>

#include <curl/curl.h>

#include "app/Globals.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "cocos2d.h"
#include "network/HttpClient.h"
#include "network/UrlEncode.h"

using namespace cocos2d;

std::string exerciseImageFolder;

// XORed over the first bytes of every stored picture in the masked layout.
const unsigned char exerciseImageMask[40] = {
    0x5c, 0x9d, 0x0e, 0x6b, 0x7a, 0x13, 0xc4, 0x8d, 0x2e, 0x5f, 0x60, 0x71, 0xb9, 0xc8,
    0xd7, 0xe6, 0xf5, 0xa4, 0xb3, 0xc2, 0xd1, 0xe0, 0xf9, 0xa8, 0xb7, 0xc6, 0xd5, 0xe4,
    0xf3, 0xa2, 0xb1, 0xc0, 0xd9, 0xe8, 0xf7, 0xa6, 0xb5, 0xc4, 0xd3, 0xe2,
};

namespace {

// Pictures are stored masked under ".bin" names where the program runs in
// the Windows layout (which this desktop build reports).
bool usesMaskedStorage() { return deviceType == "windows"; }

std::string storedName(const std::string& name, bool masked)
{
    if (!masked || name.size() < 4) return name;
    return name.substr(0, name.size() - 4) + ".bin";
}

bool fileExists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// JSON string text: quotes, backslashes and control characters escaped.
std::string jsonEscape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

int ExerciseImageLoader::abortWhenStopped(void* loader, long long, long long, long long, long long)
{
    return static_cast<ExerciseImageLoader*>(loader)->stopRequested.load() ? 1 : 0;
}

ExerciseImageLoader::ExerciseImageLoader()
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string folder = files->getWritablePath();
    for (const char* level : {"resource/", "server/", "exerciseImgs/"}) {
        folder += level;
        Utils::makeDirectory(folder);
    }
    imageFolder = folder;
    exerciseImageFolder = folder;
    maskFiles = usesMaskedStorage();
    registerImageUnmasking();

    std::string stored = Utils::base_string_decode("ExerciseImgNames");
    if (stored.empty() || !parseJsonText(stored, fetchedNames) || !fetchedNames.isObject())
        fetchedNames = Json::Value(Json::objectValue);

    parser.setFileHandler([this](const std::string& name, std::string bytes) { storeFile(name, std::move(bytes)); });
}

ExerciseImageLoader::~ExerciseImageLoader()
{
    stop();
    joinWorker();
    Json::StyledWriter writer;
    Utils::base_string_encode("ExerciseImgNames", writer.write(fetchedNames));
    CCUserDefault::sharedUserDefault()->flush();
}

void ExerciseImageLoader::registerImageUnmasking()
{
    if (!usesMaskedStorage()) return;
    CCImage::setBinImageMask(std::string(reinterpret_cast<const char*>(exerciseImageMask), sizeof exerciseImageMask));
}

const unsigned char* ExerciseImageLoader::mask() { return exerciseImageMask; }

void ExerciseImageLoader::loadImagesByBook(std::string text, std::string url)
{
    CCLog("loadImagesByBook ...");
    // A download still running is ended first: each run starts afresh.
    stop();
    joinWorker();

    finished = false;
    incomplete = true;
    stopRequested = false;
    totalCount = -1;
    doneCount = 0;
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        parser.reset();
    }
    overrideUrl = url;
    sourceText = std::move(text);
    userId = currentUserId;
    key = sessionKey;
    loadfilesUrl = URL_LOADFILES;
    maskFiles = usesMaskedStorage();
    job = numiko::PendingWork::Job("exercise pictures");
    worker = std::thread(&ExerciseImageLoader::downloadThread, this);
}

void ExerciseImageLoader::stop() { stopRequested = true; }

void ExerciseImageLoader::joinWorker()
{
    if (worker.joinable()) worker.join();
}

int ExerciseImageLoader::getState() const
{
    if (!finished) return -1;
    job.end();
    return incomplete ? 0 : 1;
}

int ExerciseImageLoader::getTotalCount() const { return totalCount.load(); }
int ExerciseImageLoader::getDoneCount() const { return doneCount.load(); }

float ExerciseImageLoader::getProgress() const
{
    const int total = totalCount.load();
    if (total == 0) return 1.f;
    if (total < 0) return 0.f;
    const float r = float(doneCount.load()) / float(total);
    return r > 1.f ? 1.f : r;
}

std::vector<std::string> ExerciseImageLoader::scanImageNames(const std::string& text)
{
    // One pass, left to right; after a name the scan goes on behind it.
    // (A backtracking pattern matcher recursed once per digit here and ran
    // out of stack on a long digit run.)
    const size_t n = text.size();
    auto digit = [&](size_t i) { return i < n && text[i] >= '0' && text[i] <= '9'; };
    auto anyButLineEnd = [&](size_t i) { return i < n && text[i] != '\n' && text[i] != '\r'; };
    auto png = [&](size_t i) { return i + 3 <= n && text.compare(i, 3, "png") == 0; };
    auto digitsFrom = [&](size_t i) {
        while (digit(i)) ++i;
        return i;
    };
    std::vector<std::string> names;
    size_t p = 0;
    while (p < n) {
        size_t length = 0;
        if (digit(p)) {
            // Seven digits, one character, "png".
            if (digitsFrom(p) >= p + 7 && anyButLineEnd(p + 7) && png(p + 8)) length = 11;
        } else if (text[p] == 's') {
            // "s", digits "_" digits "_" digits, one character, "png"; the
            // character may be the last digit of the third run.
            const size_t first = p + 1, firstEnd = digitsFrom(first);
            if (firstEnd > first && firstEnd < n && text[firstEnd] == '_') {
                const size_t second = firstEnd + 1, secondEnd = digitsFrom(second);
                if (secondEnd > second && secondEnd < n && text[secondEnd] == '_') {
                    const size_t third = secondEnd + 1, thirdEnd = digitsFrom(third);
                    if (thirdEnd > third) {
                        if (anyButLineEnd(thirdEnd) && png(thirdEnd + 1))
                            length = thirdEnd + 4 - p;
                        else if (thirdEnd - third >= 2 && png(thirdEnd))
                            length = thirdEnd + 3 - p;
                    }
                }
            }
        }
        if (length == 0) {
            ++p;
            continue;
        }
        names.push_back(text.substr(p, length));
        p += length;
    }
    return names;
}

std::string ExerciseImageLoader::buildRequest(std::string text, std::string userIdText, std::string keyText)
{
    const std::string document = requestDocument(text, userIdText, keyText);
    return document.empty() ? std::string() : formBody("data", document);
}

std::string ExerciseImageLoader::requestDocument(const std::string& text, const std::string& userIdText,
                                                 const std::string& keyText)
{
    const bool masked = usesMaskedStorage();
    std::string list;
    std::set<std::string> listed;
    for (const std::string& name : scanImageNames(text)) {
        if (listed.count(name)) continue;
        // The loader's own folder: the shared global is rewritten on the main
        // thread whenever another loader is made, while this runs on the worker.
        if (fileExists(imageFolder + storedName(name, masked))) continue;
        listed.insert(name);
        list += name + ",";
    }
    if (list.size() < 2) return "";
    list.pop_back();
    return "{\"user_id\":\"" + jsonEscape(userIdText) + "\",\"key\":\"" + jsonEscape(keyText) + "\",\"files\":\"" +
           jsonEscape(list) + "\"}";
}

size_t ExerciseImageLoader::onData(char* data, size_t size, size_t count, void* loaderPointer)
{
    ExerciseImageLoader* loader = static_cast<ExerciseImageLoader*>(loaderPointer);
    const size_t bytes = size * count;
    if (loader->stopRequested) return 0;
    std::lock_guard<std::mutex> lock(loader->bufferMutex);
    const bool ok = loader->parser.feed(data, bytes);
    loader->totalCount = loader->parser.totalCount();
    if (loader->parser.endMarkSeen()) loader->incomplete = false;
    if (!ok || loader->stopRequested) return 0;
    return bytes;
}

void ExerciseImageLoader::storeFile(const std::string& name, std::string bytes)
{
    // Called by the parser with bufferMutex held.
    if (!fetchedNames.isMember(name)) fetchedNames[name] = "000000";
    if (maskFiles) {
        const size_t n = bytes.size() < sizeof exerciseImageMask ? bytes.size() : sizeof exerciseImageMask;
        for (size_t i = 0; i < n; ++i) bytes[i] = char(bytes[i] ^ exerciseImageMask[i]);
    }
    const std::string path = imageFolder + storedName(name, maskFiles);
    // Written beside the target and renamed, so an interrupted write never
    // leaves a broken picture that would count as stored.
    const std::string temporary = path + ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), std::streamsize(bytes.size()));
            written = bool(out);
        }
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
    doneCount = parser.doneCount();
}

void ExerciseImageLoader::downloadThread()
{
    CCLog("start loadImages ...");
    // Nothing wanted means no transfer, whichever address would serve it.
    const std::string wire = buildRequest(sourceText, userId, key);
    if (wire.empty()) {
        totalCount = 0;  // nothing to fetch: the progress is full
        incomplete = false;
        finished = true;
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        finished = true;
        return;
    }
    const std::string url = overrideUrl.empty() ? loadfilesUrl : overrideUrl;
    // "images_url" comes from the book reply: web addresses only (the shared options).
    extension::setOwnThreadTransferOptions(curl, url, &ExerciseImageLoader::onData, this);
    if (overrideUrl.empty()) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, wire.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(wire.size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    // Lets stop() end a stalled transfer at once instead of at the time-out.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &abortWhenStopped);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A stream may end properly and still leave out pictures it was asked
    // for (it may even announce none). Such a download is not complete: the
    // screen must not record the book as fetched, so that a later download
    // asks for the missing pictures again.
    if (!incomplete && overrideUrl.empty() && !buildRequest(sourceText, userId, key).empty()) {
        CCLog("loadImages: pictures asked for were not delivered");
        incomplete = true;
    }
    finished = true;
}
