// Round trips through the engine's web client against the stand-in service
// on 127.0.0.1: the time from send() to the reply callback on the main thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "StandinServer.h"
#include "cocos2d.h"
#include "network/HttpClient.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class BenchReceiver : public CCObject {
public:
    void onReply(CCHttpClient*, CCHttpResponse* response)
    {
        ++received;
        if (!response->isSucceed()) ++failed;
        auto now = std::chrono::steady_clock::now();
        int index = std::atoi(response->getHttpRequest()->getTag());
        latencies.push_back(std::chrono::duration<double, std::micro>(now - sentAt[index]).count());
    }
    int received = 0;
    int failed = 0;
    std::vector<std::chrono::steady_clock::time_point> sentAt;
    std::vector<double> latencies;
};

struct Service {
    std::unique_ptr<standin::Server> server;
    std::string url;
    Service()
    {
        char pattern[] = "/tmp/numiko-bench-http-XXXXXX";
        const char* dir = mkdtemp(pattern);
        server.reset(new standin::Server(dir ? dir : "/tmp"));
        server->start(0);
        // A small reply: the refusal of a request without credentials.
        url = server->baseUrl() + "/get_syllabus?user_id=&key=&";
    }
};

Service& service()
{
    static Service s;
    return s;
}

void sendOne(BenchReceiver* receiver, const std::string& url, int index)
{
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setTag(std::to_string(index).c_str());
    request->setResponseCallback(receiver, httpresponse_selector(BenchReceiver::onReply));
    receiver->sentAt[index] = std::chrono::steady_clock::now();
    CCHttpClient::getInstance()->send(request);
    request->release();
}

void report(benchmark::State& state, std::vector<double>& latencies, int failed)
{
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double v : latencies) sum += v;
    if (!latencies.empty()) {
        state.counters["mean_us"] = sum / latencies.size();
        state.counters["p50_us"] = latencies[latencies.size() / 2];
        state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    }
    state.counters["failed"] = failed;
}

// 500 GETs one after another: each is sent when the previous reply arrived,
// and frames run back to back (no 20 ms frame wait), so the figure is the
// client's own cost: queue, worker, transfer, hand-over, callback.
void BM_HttpRoundTrip500Sequential(benchmark::State& state)
{
    Service& s = service();
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    std::vector<double> all;
    int failed = 0;
    for (auto _ : state) {
        auto* receiver = new BenchReceiver();
        receiver->sentAt.resize(500);
        for (int i = 0; i < 500; ++i) {
            sendOne(receiver, s.url, i);
            while (receiver->received <= i) scheduler->update(0.02f);
        }
        all.insert(all.end(), receiver->latencies.begin(), receiver->latencies.end());
        failed += receiver->failed;
        receiver->release();
    }
    report(state, all, failed);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_HttpRoundTrip500Sequential)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 GETs queued at once; the worker performs them in order and frames run
// back to back delivering one reply each.
void BM_HttpRoundTrip500Queued(benchmark::State& state)
{
    Service& s = service();
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    std::vector<double> all;
    int failed = 0;
    for (auto _ : state) {
        auto* receiver = new BenchReceiver();
        receiver->sentAt.resize(500);
        for (int i = 0; i < 500; ++i) sendOne(receiver, s.url, i);
        while (receiver->received < 500) scheduler->update(0.02f);
        all.insert(all.end(), receiver->latencies.begin(), receiver->latencies.end());
        failed += receiver->failed;
        receiver->release();
    }
    report(state, all, failed);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_HttpRoundTrip500Queued)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
