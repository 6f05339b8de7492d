#include "learning/SlicedStore.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/ReplyReader.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

double SlicedStore::sliceSeconds = 0.012;

namespace {
// The store that holds the transaction now; others wait for it.
SlicedStore* gWriting = nullptr;
}  // namespace

SlicedStore* SlicedStore::following(ReplyReader* reader)
{
    SlicedStore* job = new SlicedStore();
    job->autorelease();
    job->reader = reader;
    reader->retain();
    return job;
}

SlicedStore* SlicedStore::parse(std::string body, bool keepText)
{
    return following(ReplyReader::read(std::move(body), keepText));
}

SlicedStore* SlicedStore::parse(CCHttpResponse* response, bool keepText)
{
    return following(ReplyReader::read(response, keepText));
}

SlicedStore::~SlicedStore()
{
    // Only the scheduler lets go of a store before it is done, at the end of
    // the program: it is finished here rather than left half written.
    if (current == State::Storing) finishNow();
    if (reader) reader->release();
    releaseInBackground(parsed);
}

SlicedStore::State SlicedStore::state()
{
    if (current == State::Parsing && reader && reader->done()) {
        current = reader->isObject() ? State::Parsed : State::Failed;
        replyStatus = reader->status();
        parsed.swap(reader->reply());
        text = reader->takeText();
        reader->release();
        reader = nullptr;
    }
    // The store counts as pending until its owner has seen it end, so that
    // whatever the owner does next (a list read back from the database)
    // begins before anything waiting for a resting screen looks again.
    if (current == State::Stored) storing.end();
    return current;
}

std::string SlicedStore::takeText() { return std::move(text); }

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
    storing = numiko::PendingWork::Job("list store");
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(SlicedStore::writeSlice), this, 0,
                                                                   false);
}

void SlicedStore::beginOnce()
{
    if (begun) return;
    begun = true;
    if (!steps.list.empty()) DBService::syn_storeBegins(steps.list, steps.stamp ? steps.stamp() : std::string("0"));
    if (steps.begin) steps.begin(parsed);
}

bool SlicedStore::writeStep()
{
    if (!prepared) {
        if (steps.prepare && steps.prepare(parsed)) return true;
        prepared = true;
    }
    Json::Value* list = elements();
    if (list && next < list->size()) {
        Json::Value& element = (*list)[static_cast<Json::ArrayIndex>(next)];
        if (steps.storeElement) steps.storeElement(parsed, element);
        element = Json::Value();  // written: its memory goes now
        ++next;
        return true;
    }
    if (!finished) {
        if (steps.finish && steps.finish(parsed)) return true;
        finished = true;
    }
    return false;
}

void SlicedStore::writeSlice(float)
{
    if (current != State::Storing) return;
    if (gWriting && gWriting != this) return;  // another reply is being written
    gWriting = this;
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double>(sliceSeconds);
    bool more = true;
    {
        // This slice's writes, and nothing after it, in one transaction.
        DBService::Batch batch;
        beginOnce();
        while ((more = writeStep()) && std::chrono::steady_clock::now() - start < budget) {
        }
        if (!more && !steps.list.empty()) DBService::syn_storeEnds(steps.list);
    }
    if (more) return;
    gWriting = nullptr;
    current = State::Stored;
    // Last: the scheduler may hold the last reference.
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(SlicedStore::writeSlice), this);
}

void SlicedStore::finishNow()
{
    DBService::Batch batch;
    beginOnce();
    while (writeStep()) {
    }
    if (!steps.list.empty()) DBService::syn_storeEnds(steps.list);
    if (gWriting == this) gWriting = nullptr;
    current = State::Stored;
    storing.end();
}

void SlicedStore::storeNow(const Json::Value& reply, const Steps& steps)
{
    DBService::Batch batch;
    if (steps.begin) steps.begin(reply);
    while (steps.prepare && steps.prepare(reply)) {
    }
    const Json::Value& list = jsonMember(reply, steps.listMember.c_str());
    if (list.isArray() && steps.storeElement)
        for (const Json::Value& element : list) steps.storeElement(reply, element);
    while (steps.finish && steps.finish(reply)) {
    }
}

std::function<bool(const Json::Value&)> SlicedStore::overStoredRows(const std::string& table, StretchVisit visit)
{
    struct Pass {
        long long after = 0;
        long long last = -1;  // the table's last row when the pass began
    };
    auto pass = std::make_shared<Pass>();
    return [table, visit = std::move(visit), pass](const Json::Value& reply) {
        // The pass covers the rows there when it starts.
        if (pass->last < 0) pass->last = DBService::syn_lastRowId(table);
        if (pass->after >= pass->last) return false;
        const long long through =
            std::min(DBService::syn_stretchEnd(table, pass->after, static_cast<int>(kStretchRows)), pass->last);
        if (through <= pass->after) return false;
        visit(reply, pass->after, through);
        pass->after = through;
        return pass->after < pass->last;
    };
}
