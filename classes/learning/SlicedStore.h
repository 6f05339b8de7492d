// Stores a long reply of the service (thousands of assignments or
// coursewares) without stopping the frames. The reply text is parsed on a
// worker thread; once its owner says so, the main thread writes the reply's
// elements a few milliseconds per frame and frees each element once it is
// written.
//
// Each frame's slice is a transaction of its own, so no transaction spans
// frames: what the main thread writes between two slices (coins, stars,
// results) is on disk at once. The list's change stamp is written last (see
// DBService::syn_storeBegins): a store cut short by the program's end is
// asked for whole again by the next request, which stores over what it left.
//
// A store that has begun always ends while the program runs, even when its
// owner has gone (the scheduler keeps the job until the last element is
// written). A second store waits until the first is done.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include <json/json.h>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "cocos-ext.h"
#include "database/DBService.h"

class ReplyReader;

class SlicedStore : public cocos2d::CCObject {
public:
    // What one kind of reply needs stored. Every step runs on the main thread.
    struct Steps {
        // The list whose change stamp the store moves (DBService::syn_listName),
        // and its stamp as it stands; none: the stamp is the store's business.
        std::string list;
        std::function<std::string()> stamp;
        // Before the first element, in the first slice.
        std::function<void(const Json::Value& reply)> begin;
        // Work over the rows the list holds, before the first element and
        // after the last one: each call does a bounded part of it (see
        // overStoredRows) and returns true while some is left, so that a
        // list of thousands is gone over a slice at a time.
        std::function<bool(const Json::Value& reply)> prepare;
        // The member of the reply whose elements are stored one at a time
        // (an array; anything else stores no element).
        std::string listMember;
        // One element.
        std::function<void(const Json::Value& reply, const Json::Value& element)> storeElement;
        // As prepare, after the last element.
        std::function<bool(const Json::Value& reply)> finish;
    };

    // A prepare or finish step that goes over the rows a synchronised table
    // holds when it starts, a stretch of kStretchRows of them a call:
    // visit(reply, afterRowId, throughRowId) looks at the rows whose _ID lies
    // in that stretch.
    using StretchVisit = std::function<void(const Json::Value& reply, long long afterRowId, long long throughRowId)>;
    static std::function<bool(const Json::Value& reply)> overStoredRows(const std::string& table, StretchVisit visit);
    static constexpr long long kStretchRows = 500;

    enum class State {
        Parsing,  // the worker is still reading the text
        Parsed,   // a JSON object, waiting for store()
        Failed,   // not JSON, or not an object
        Storing,  // elements are being written, a slice per frame
        Stored,   // all written, the last slice committed
    };

    // Starts reading the text on a worker thread (keepText: as below).
    // Autoreleased.
    static SlicedStore* parse(std::string body, bool keepText = false);
    // The same for a response's bytes, which it takes; keepText: the text
    // stays for takeText (the pictures it names are fetched before it is
    // stored).
    static SlicedStore* parse(cocos2d::extension::CCHttpResponse* response, bool keepText);
    // Finishes a store still under way; lets the reply go on a worker.
    ~SlicedStore() override;

    // Polled by the owner once per frame.
    State state();
    // The parsed reply (members other than the stored elements stay whole).
    const Json::Value& reply() const { return parsed; }
    // Once parsed (or failed): the reply's "status" (Utils::replyStatus), read
    // on the worker; 0 for text that is no JSON object.
    int status() const { return replyStatus; }
    // Once parsed, the text when it was kept; handed over once.
    std::string takeText();

    // From Parsed: stores the reply from the next frame on.
    void store(Steps steps);
    // The whole reply at once, in one transaction (tests, and short replies).
    static void storeNow(const Json::Value& reply, const Steps& steps);

    // Main-thread time one frame gives to writing elements.
    static double sliceSeconds;
    // Elements written so far / in the reply (for a progress display).
    size_t storedCount() const { return next; }
    size_t elementCount() const;

    // The scheduled writing step.
    void writeSlice(float dt);

private:
    SlicedStore() = default;
    static SlicedStore* following(ReplyReader* reader);
    void finishNow();
    void beginOnce();
    // One bounded piece of the store's work; false once none is left.
    bool writeStep();
    Json::Value* elements();

    ReplyReader* reader = nullptr;  // retained until it is done
    State current = State::Parsing;
    int replyStatus = 0;
    std::string text;
    Json::Value parsed;
    Steps steps;
    bool begun = false;
    bool prepared = false;
    size_t next = 0;
    bool finished = false;
    numiko::PendingWork::Job storing;  // from store() until the owner has seen it stored
};
