#ifndef NUMIKO_ENGINE_NETWORK_HTTPCLIENT_H
#define NUMIKO_ENGINE_NETWORK_HTTPCLIENT_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/CCObject.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace cocos2d {
namespace extension {

// Limits a libcurl handle (CURL*) to http and https, for the address itself
// and for any redirect it might follow: addresses may come from replies, and
// "file://" or "gopher://" must never be fetched. Every transfer sets it.
void restrictToWebProtocols(void* curlHandle);

// What libcurl calls with each piece of a reply's body.
using TransferWriter = size_t (*)(char* data, size_t size, size_t count, void* writerData);

// The options shared by the transfers the program runs on a thread of its
// own instead of through CCHttpClient (the coin report, the exercise
// pictures): the address, web protocols only, no signals (the transfer is
// not on the main thread), HTTP/1.0, certificates and host names verified,
// 15 s to connect, abandoned after 15 s below 1 KiB/s, and the body handed
// to writer. The caller adds the method and anything of its own.
void setOwnThreadTransferOptions(void* curlHandle, const std::string& url, TransferWriter writer, void* writerData);

// The program's web client. A few worker threads take the queued requests in
// the order they were sent and perform them at the same time (over libcurl,
// each keeping its connection alive between requests, and letting it go, with
// libcurl itself, when no request came for a while), so a slow transfer
// holds up only itself. Finished replies wait in a second queue in the order
// they finished and are handed to their targets on the main thread through
// the scheduler, one per frame.
class CCHttpClient : public cocos2d::CCObject {
public:
    static CCHttpClient* getInstance();
    // Transfers that run at the same time; more requests wait their turn.
    static constexpr int kWorkerCount = 4;

    // Stops the workers (abandoning the transfers in progress), joins them
    // and drops every
    // reply not yet delivered, releasing their requests and targets.
    static void destroyInstance();

    // Queues the request; the client retains it until its reply has been
    // delivered (or dropped by destroyInstance). Call on the main thread.
    void send(CCHttpRequest* request);

    // Seconds allowed to establish a connection, and for the whole transfer.
    void setTimeoutForConnect(int value);
    int getTimeoutForConnect();
    void setTimeoutForRead(int value);
    int getTimeoutForRead();

    // Scheduled every frame while replies are outstanding: delivers at most
    // one finished reply to its target.
    void dispatchResponseCallbacks(float delta);

    // Not in the 2.x API: requests sent and not yet delivered (queued, in
    // transfer or waiting for a frame). Main thread only.
    int pendingCount();

    // Not in the 2.x API: how long the workers keep their connections (and
    // libcurl) after the last transfer. Once all of them let go and no other
    // transfer runs, libcurl is unloaded until the next request.
    static constexpr double kDefaultLetGoAfter = 2.0;
    static void setLetGoAfter(double seconds);

private:
    CCHttpClient();
    virtual ~CCHttpClient();

    void workerLoop();
    void perform(void* curl, CCHttpResponse* response);
    void scheduleDispatch(bool on);
    void stopWorkers();
    static void stopWorkersAtExit();

    static int progressCallback(void* clientp, long long, long long, long long, long long);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<CCHttpResponse*> _requestQueue;   // waiting for a worker
    std::deque<CCHttpResponse*> _responseQueue;  // finished, waiting for the main thread
    std::vector<std::thread> _workers;
    std::atomic<bool> _quit{false};
    int _outstanding = 0;  // main thread only
    bool _dispatchScheduled = false;
    std::atomic<int> _timeoutForConnect{30};
    std::atomic<int> _timeoutForRead{60};
};

}  // namespace extension
}  // namespace cocos2d

#endif
