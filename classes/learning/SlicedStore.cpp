#include "learning/SlicedStore.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "base/CCJsonText.h"

using namespace cocos2d;

double SlicedStore::sliceSeconds = 0.012;

namespace {
// The store that holds the transaction now; others wait for it.
SlicedStore* gWriting = nullptr;
}  // namespace

struct SlicedStore::Shared {
    std::mutex mutex;
    bool done = false;
    bool ok = false;
    Json::Value reply;
};

SlicedStore* SlicedStore::parse(std::string body)
{
    SlicedStore* job = new SlicedStore();
    job->autorelease();
    job->shared = std::make_shared<Shared>();
    // The worker holds the shared result, so a job dropped while the text is
    // still being read lets the worker finish alone (it touches nothing else).
    std::thread([shared = job->shared, text = std::move(body)]() {
        Json::Value value;
        const bool ok = parseJsonText(text, value) && value.isObject();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ok = ok;
        if (ok) shared->reply.swap(value);
        shared->done = true;
    }).detach();
    return job;
}

SlicedStore::~SlicedStore()
{
    // Only the scheduler lets go of a store before it is done, at the end of
    // the program: it is finished here rather than left half written.
    if (current == State::Storing) finishNow();
}

SlicedStore::State SlicedStore::state()
{
    if (current == State::Parsing && shared) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->done) {
            current = shared->ok ? State::Parsed : State::Failed;
            parsed.swap(shared->reply);
        }
    }
    if (current != State::Parsing) shared.reset();
    return current;
}

Json::Value* SlicedStore::elements()
{
    if (!parsed.isObject() || steps.listMember.empty() || !parsed.isMember(steps.listMember)) return nullptr;
    Json::Value& list = parsed[steps.listMember];
    return list.isArray() ? &list : nullptr;
}

size_t SlicedStore::elementCount() const
{
    if (!parsed.isObject() || steps.listMember.empty()) return 0;
    const Json::Value& list = jsonMember(parsed, steps.listMember.c_str());
    return list.isArray() ? list.size() : 0;
}

void SlicedStore::store(Steps newSteps)
{
    if (state() != State::Parsed) return;
    steps = std::move(newSteps);
    current = State::Storing;
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(SlicedStore::writeSlice), this, 0,
                                                                   false);
}

void SlicedStore::writeSlice(float)
{
    if (current != State::Storing) return;
    if (gWriting && gWriting != this) return;  // another reply is being written
    gWriting = this;
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(sliceSeconds);
    if (!batch) batch = std::make_unique<DBService::Batch>();
    if (!begun) {
        begun = true;
        if (steps.begin) steps.begin(parsed);
    }
    Json::Value* list = elements();
    const size_t count = list ? list->size() : 0;
    while (next < count) {
        Json::Value& element = (*list)[static_cast<Json::ArrayIndex>(next)];
        if (steps.storeElement) steps.storeElement(parsed, element);
        element = Json::Value();  // written: its memory goes now
        ++next;
        if (std::chrono::steady_clock::now() - start >= budget) return;
    }
    batch.reset();  // commits
    gWriting = nullptr;
    current = State::Stored;
    // Last: the scheduler may hold the last reference.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(SlicedStore::writeSlice), this);
}

void SlicedStore::finishNow()
{
    if (!batch) batch = std::make_unique<DBService::Batch>();
    if (!begun) {
        begun = true;
        if (steps.begin) steps.begin(parsed);
    }
    Json::Value* list = elements();
    for (; list && next < list->size(); ++next)
        if (steps.storeElement) steps.storeElement(parsed, (*list)[static_cast<Json::ArrayIndex>(next)]);
    batch.reset();
    if (gWriting == this) gWriting = nullptr;
    current = State::Stored;
}

void SlicedStore::storeNow(const Json::Value& reply, const Steps& steps)
{
    DBService::Batch batch;
    if (steps.begin) steps.begin(reply);
    const Json::Value& list = jsonMember(reply, steps.listMember.c_str());
    if (!list.isArray() || !steps.storeElement) return;
    for (const Json::Value& element : list) steps.storeElement(reply, element);
}
