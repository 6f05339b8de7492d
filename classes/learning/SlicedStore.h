// Stores a long reply of the service (thousands of assignments or
// coursewares) without stopping the frames. The reply text is parsed on a
// worker thread; once its owner says so, the main thread writes the reply's
// elements a few milliseconds per frame, all of them in one transaction of
// the local database, and frees each element once it is written.
//
// A store that has begun always ends, even when its owner has gone (the
// scheduler keeps the job until the last element is written): a reply is
// stored whole or not at all, so the next request's change stamp never
// skips rows. While a store runs, the main thread's other database work
// joins its transaction; a second store waits until the first is done.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <json/json.h>

#include "cocos2d.h"
#include "database/DBService.h"

class SlicedStore : public cocos2d::CCObject {
public:
    // What one kind of reply needs stored. Every step runs on the main thread.
    struct Steps {
        // Before the first element, inside the transaction.
        std::function<void(const Json::Value& reply)> begin;
        // The member of the reply whose elements are stored one at a time
        // (an array; anything else stores no element).
        std::string listMember;
        // One element.
        std::function<void(const Json::Value& reply, const Json::Value& element)> storeElement;
    };

    enum class State {
        Parsing,  // the worker is still reading the text
        Parsed,   // a JSON object, waiting for store()
        Failed,   // not JSON, or not an object
        Storing,  // elements are being written, a slice per frame
        Stored,   // all written and committed
    };

    // Starts reading the text on a worker thread. Autoreleased.
    static SlicedStore* parse(std::string body);
    ~SlicedStore() override;

    // Polled by the owner once per frame.
    State state();
    // The parsed reply (members other than the stored elements stay whole).
    const Json::Value& reply() const { return parsed; }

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
    struct Shared;
    SlicedStore() = default;
    void finishNow();
    Json::Value* elements();

    std::shared_ptr<Shared> shared;  // the worker's result; the worker holds it too
    State current = State::Parsing;
    Json::Value parsed;
    Steps steps;
    std::unique_ptr<DBService::Batch> batch;
    bool begun = false;
    size_t next = 0;
};
