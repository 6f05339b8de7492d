#include "network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "network/CurlLibrary.h"

namespace cocos2d {
namespace extension {

namespace {

CCHttpClient* s_instance = nullptr;
// A request counts as pending work from its send until its reply has been
// handed to its target.
const char* const kPendingRequest = "web request";
std::atomic<double> s_letGoAfter{CCHttpClient::kDefaultLetGoAfter};

// The header lines of a reply, up to a bound no real header comes near.
constexpr size_t kMostHeaderBytes = size_t(1) << 20;

struct HeaderSink {
    std::vector<char> bytes;
    bool tooLong = false;
};

size_t appendHeader(char* data, size_t size, size_t count, void* userp)
{
    auto* sink = static_cast<HeaderSink*>(userp);
    const size_t n = size * count;
    if (n > kMostHeaderBytes - sink->bytes.size()) {
        sink->tooLong = true;
        return 0;
    }
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return n;
}

// The body as it arrives, never more than the request's bound: a reply whose
// header says it is longer is refused before any of it is kept (libcurl
// itself refuses it as the header comes, see perform), and one that grows
// past the bound is cut off there, whatever its header said. A body is made
// room for once, as long as its header says it is, instead of being copied
// from block to block as it grows.
struct BodySink {
    CURL* curl = nullptr;
    MappedBytes bytes;
    size_t limit = 0;
    bool sized = false;
    bool tooLong = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userp)
{
    auto* sink = static_cast<BodySink*>(userp);
    const size_t n = size * count;
    try {
        if (!sink->sized) {
            sink->sized = true;
            curl_off_t length = -1;
            if (curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
                if (static_cast<unsigned long long>(length) > sink->limit) {
                    sink->tooLong = true;
                    return 0;
                }
                sink->bytes.reserve(static_cast<size_t>(length));
            }
        }
        if (n > sink->limit - sink->bytes.size()) {
            sink->tooLong = true;
            return 0;
        }
        sink->bytes.insert(sink->bytes.end(), data, data + n);
    } catch (const std::bad_alloc&) {
        // No memory for more: the transfer fails (no exception may cross
        // the web library).
        return 0;
    }
    return n;
}

}  // namespace

void restrictToWebProtocols(void* curlHandle)
{
    CURL* curl = static_cast<CURL*>(curlHandle);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

void setOwnThreadTransferOptions(void* curlHandle, const std::string& url, TransferWriter writer, void* writerData)
{
    CURL* curl = static_cast<CURL*>(curlHandle);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    restrictToWebProtocols(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1024L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 15L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, writerData);
}

CCHttpClient* CCHttpClient::getInstance()
{
    if (!s_instance) {
        static bool once = false;
        if (!once) {
            once = true;
            // Loaded here first, on the main thread, before the handler below
            // is registered: the TLS library's own exit handler, registered
            // as it is set up, then runs after the workers are joined, and
            // the state it keeps for each worker is freed with it.
            curl_global_init(CURL_GLOBAL_DEFAULT);
            // Transfers still running when the process ends must not race
            // the library's own clean-up.
            std::atexit(&CCHttpClient::stopWorkersAtExit);
        }
        s_instance = new CCHttpClient();
    }
    return s_instance;
}

void CCHttpClient::destroyInstance()
{
    CCHttpClient* client = s_instance;
    if (!client) return;
    s_instance = nullptr;
    client->stopWorkers();
    client->scheduleDispatch(false);

    // Replies that never reached their targets: let go of the requests and,
    // through them, of the targets.
    std::deque<CCHttpResponse*> dropped;
    {
        std::lock_guard<std::mutex> lock(client->_mutex);
        dropped.swap(client->_requestQueue);
        for (CCHttpResponse* r : client->_responseQueue) dropped.push_back(r);
        client->_responseQueue.clear();
    }
    for (CCHttpResponse* r : dropped) r->release();
    for (; client->_outstanding > 0; --client->_outstanding) numiko::PendingWork::end(kPendingRequest);
    client->release();
}

void CCHttpClient::stopWorkersAtExit()
{
    if (s_instance) s_instance->stopWorkers();
}

CCHttpClient::CCHttpClient()
{
    _workers.reserve(kWorkerCount);
    for (int i = 0; i < kWorkerCount; ++i) _workers.emplace_back(&CCHttpClient::workerLoop, this);
}

CCHttpClient::~CCHttpClient() { stopWorkers(); }

void CCHttpClient::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    // Each worker notices the flag between transfers or, in one, through the
    // progress callback, so every join returns promptly.
    for (std::thread& worker : _workers)
        if (worker.joinable()) worker.join();
    _workers.clear();
}

void CCHttpClient::setTimeoutForConnect(int value) { _timeoutForConnect = value; }
int CCHttpClient::getTimeoutForConnect() { return _timeoutForConnect; }
void CCHttpClient::setTimeoutForRead(int value) { _timeoutForRead = value; }
int CCHttpClient::getTimeoutForRead() { return _timeoutForRead; }

int CCHttpClient::pendingCount() { return _outstanding; }

void CCHttpClient::setLetGoAfter(double seconds) { s_letGoAfter = seconds > 0 ? seconds : 0; }

void CCHttpClient::send(CCHttpRequest* request)
{
    if (!request) return;
    // The response holds the request, and the request holds its target,
    // until the reply has been delivered on the main thread. Reference
    // counts are only ever touched here and in the dispatcher.
    auto* response = new CCHttpResponse(request);
    ++_outstanding;
    numiko::PendingWork::begin(kPendingRequest);
    scheduleDispatch(true);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requestQueue.push_back(response);
    }
    _wake.notify_one();
}

void CCHttpClient::scheduleDispatch(bool on)
{
    SEL_SCHEDULE selector = schedule_selector(CCHttpClient::dispatchResponseCallbacks);
    if (on) {
        // Asked of the scheduler itself: the director (and its scheduler) may
        // have been replaced since the last time.
        CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
        if (!scheduler->isScheduled(selector, this)) scheduler->scheduleSelector(selector, this, 0, false);
        _dispatchScheduled = true;
    } else if (_dispatchScheduled) {
        _dispatchScheduled = false;
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(selector, this);
    }
}

void CCHttpClient::dispatchResponseCallbacks(float delta)
{
    CCHttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_responseQueue.empty()) {
            response = _responseQueue.front();
            _responseQueue.pop_front();
        }
    }
    if (!response) return;

    // Keep ourselves alive across the callback, which may even call
    // destroyInstance.
    retain();
    CCHttpRequest* request = response->getHttpRequest();
    cocos2d::CCObject* target = request->getTarget();
    SEL_HttpResponse selector = request->getSelector();
    if (target && selector) (target->*selector)(this, response);

    // A send from inside the callback has already counted itself, so the
    // dispatcher stops only when nothing at all is outstanding.
    if (_outstanding > 0) {
        --_outstanding;
        numiko::PendingWork::end(kPendingRequest);
    }
    if (_outstanding == 0 && s_instance == this) scheduleDispatch(false);
    response->release();
    release();
}

int CCHttpClient::progressCallback(void* clientp, long long, long long, long long, long long)
{
    // Non-zero abandons the transfer: the program is shutting the client down.
    return static_cast<CCHttpClient*>(clientp)->_quit ? 1 : 0;
}

void CCHttpClient::workerLoop()
{
    CURL* curl = nullptr;
    // After a transfer, a worker watches for the moment nothing has asked
    // for the web for a while: it lets its handle go and, the last to do so,
    // libcurl with it. A library still in use elsewhere (a transfer on a
    // thread of its own) is asked again after the same wait.
    bool watching = false;
    for (;;) {
        CCHttpResponse* response = nullptr;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            auto ready = [this] { return _quit || !_requestQueue.empty(); };
            if (watching) {
                const auto wait = std::chrono::duration<double>(s_letGoAfter.load());
                if (!_wake.wait_for(lock, wait, ready)) {
                    lock.unlock();
                    if (curl) curl_easy_cleanup(curl);
                    curl = nullptr;
                    watching = releaseWebLibraryIfUnused() == WebLibraryRelease::InUse;
                    continue;
                }
            } else {
                _wake.wait(lock, ready);
            }
            if (_quit) break;
            response = _requestQueue.front();
            _requestQueue.pop_front();
        }
        if (!curl) curl = curl_easy_init();
        watching = true;
        if (curl) {
            perform(curl, response);
        } else {
            response->setSucceed(false);
            response->setErrorBuffer("could not start a web transfer");
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _responseQueue.push_back(response);
        }
    }
    if (curl) curl_easy_cleanup(curl);
}

void CCHttpClient::perform(void* handle, CCHttpResponse* response)
{
    CURL* curl = static_cast<CURL*>(handle);
    CCHttpRequest* request = response->getHttpRequest();

    // Reset keeps the connection cache, so requests to the same host reuse
    // one kept-alive connection.
    curl_easy_reset(curl);

    char errorBuffer[CURL_ERROR_SIZE] = {0};
    BodySink body;
    body.curl = curl;
    body.limit = request->getMaxReplyBytes();
    HeaderSink header;

    curl_easy_setopt(curl, CURLOPT_URL, request->getUrl());
    restrictToWebProtocols(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(_timeoutForConnect.load()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(_timeoutForRead.load()));
    // Real hosts must prove who they are.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Refused as soon as the header says the body is longer than its bound.
    const size_t most = std::min<size_t>(body.limit, std::numeric_limits<curl_off_t>::max());
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(most));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CCHttpClient::progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    struct curl_slist* headers = nullptr;
    for (const std::string& line : request->getHeaders()) headers = curl_slist_append(headers, line.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    bool known = true;
    const long size = request->getRequestDataSize();
    const char* data = size > 0 ? request->getRequestData() : "";
    switch (request->getRequestType()) {
    case CCHttpRequest::kHttpGet:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        break;
    case CCHttpRequest::kHttpPost:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, size);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data);
        break;
    case CCHttpRequest::kHttpPut:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, size);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data);
        break;
    case CCHttpRequest::kHttpDelete:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    default:
        known = false;
        break;
    }

    if (!known) {
        response->setSucceed(false);
        response->setErrorBuffer("unknown request type");
    } else {
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response->setResponseCode(static_cast<int>(status));
        if (body.tooLong || header.tooLong || code == CURLE_FILESIZE_EXCEEDED) {
            // Nothing of a refused reply is handed on; what came of it is
            // freed here, on the worker.
            MappedBytes().swap(body.bytes);
            response->setSucceed(false);
            const std::string why =
                header.tooLong ? "the reply's header is longer than " + std::to_string(kMostHeaderBytes) + " bytes"
                               : "the reply is longer than " + std::to_string(body.limit) + " bytes";
            response->setErrorBuffer(why.c_str());
            // The address without its query, which may carry a key.
            const std::string url = request->getUrl();
            CCLog("Web: %s: %s; refused", url.substr(0, url.find('?')).c_str(), why.c_str());
        } else {
            response->_responseData.swap(body.bytes);
            response->_responseHeader.swap(header.bytes);
            if (code != CURLE_OK) {
                response->setSucceed(false);
                response->setErrorBuffer(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
            } else if (status != 200) {
                response->setSucceed(false);
                response->setErrorBuffer(("HTTP status " + std::to_string(status)).c_str());
            } else {
                response->setSucceed(true);
            }
        }
    }
    if (headers) curl_slist_free_all(headers);
}

}  // namespace extension
}  // namespace cocos2d
