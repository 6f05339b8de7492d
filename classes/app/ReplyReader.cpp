#include "app/ReplyReader.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

#include "app/Utils.h"
#include "base/CCJsonText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

struct ReplyReader::Shared {
    std::mutex mutex;
    bool done = false;
    bool json = false;
    bool object = false;
    int status = 0;
    Json::Value reply;
    std::string text;
};

ReplyReader* ReplyReader::read(CCHttpResponse* response, bool keepText)
{
    MappedBytes bytes;
    if (response && response->getResponseData()) bytes.swap(*response->getResponseData());
    return read(std::move(bytes), keepText);
}

struct ReplyReaderWork {
    template <class Body>
    static ReplyReader* start(Body body, bool keepText)
    {
        ReplyReader* reader = new ReplyReader();
        reader->autorelease();
        reader->shared = std::make_shared<ReplyReader::Shared>();
        reader->job = numiko::PendingWork::Job("reply reader");
        auto work = [shared = reader->shared, body = std::move(body), keepText]() mutable {
            std::string text;
            Json::Value value;
            bool json = false;
            if constexpr (std::is_same_v<Body, std::string>) {
                text.swap(body);
                json = parseJsonText(text, value);
            } else if (keepText) {
                text.assign(body.begin(), body.end());
                Body().swap(body);
                json = parseJsonText(text, value);
            } else {
                json = parseJsonText(body.data(), body.data() + body.size(), value);
                Body().swap(body);
            }
            const bool object = json && value.isObject();
            const int status = object ? Utils::replyStatus(value) : 0;
            if (!keepText) std::string().swap(text);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->json = json;
            shared->object = object;
            shared->status = status;
            if (object) shared->reply.swap(value);
            shared->text.swap(text);
            shared->done = true;
        };
        // The worker holds the shared result only, so a reader let go while
        // the text is still being read lets the worker finish alone. Without
        // a thread to spare the text is read here.
        try {
            std::thread(std::move(work)).detach();
        } catch (const std::system_error&) {
            work();
        }
        return reader;
    }
};

ReplyReader* ReplyReader::read(MappedBytes bytes, bool keepText)
{
    return ReplyReaderWork::start(std::move(bytes), keepText);
}

ReplyReader* ReplyReader::read(std::string text, bool keepText)
{
    return ReplyReaderWork::start(std::move(text), keepText);
}

void ReplyReader::readThen(CCHttpResponse* response, std::function<void(ReplyReader&)> whenRead, bool keepText)
{
    ReplyReader* reader = read(response, keepText);
    reader->whenRead = std::move(whenRead);
    // Kept by the scheduler until it is done; the scheduler of the director
    // runs whatever scene is shown.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(ReplyReader::followSelf), reader,
                                                                   0, false);
}

void ReplyReader::readThen(CCHttpResponse* response, CCNode* owner, std::function<void(ReplyReader&)> whenRead,
                           bool keepText)
{
    owner->retain();
    readThen(
        response,
        [owner, whenRead = std::move(whenRead)](ReplyReader& reader) {
            if (owner->isRunning()) whenRead(reader);
            owner->release();
        },
        keepText);
}

void ReplyReader::followSelf(float)
{
    if (!done()) return;
    // The scheduler may hold the last reference: this call ends first.
    retain();
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(ReplyReader::followSelf), this);
    const std::function<void(ReplyReader&)> call = std::move(whenRead);
    whenRead = nullptr;
    if (call) call(*this);
    autorelease();
}

ReplyReader::~ReplyReader() { releaseInBackground(parsed); }

bool ReplyReader::done()
{
    if (finished) return true;
    if (!shared) return false;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (!shared->done) return false;
        json = shared->json;
        object = shared->object;
        replyStatus = shared->status;
        parsed.swap(shared->reply);
        text.swap(shared->text);
    }
    shared.reset();
    finished = true;
    // The owner reads the reply in the call that saw it done (readThen's
    // callback runs right after); the screen has what the work brought.
    job.end();
    return true;
}

namespace {

// Whether the value holds at least `left` nodes (counted until it does, so
// the count costs little however large the value).
bool holdsAtLeast(const Json::Value& value, size_t& left)
{
    if (left == 0 || --left == 0) return true;
    if (value.isArray() || value.isObject())
        for (const Json::Value& child : value)
            if (holdsAtLeast(child, left)) return true;
    return false;
}

}  // namespace

void releaseInBackground(Json::Value& value)
{
    if (value.isNull()) return;
    // The nodes, not the members at the top, are what freeing costs: a reply
    // of a few members may hold an array of a hundred thousand.
    size_t left = 4096;
    if (!holdsAtLeast(value, left)) {
        value = Json::Value();
        return;
    }
    Json::Value* held = new Json::Value();
    held->swap(value);
    try {
        std::thread([held] { delete held; }).detach();
    } catch (const std::system_error&) {
        delete held;
    }
}
