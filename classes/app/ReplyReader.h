// Reads a reply of the service on a worker thread: a reply of megabytes
// (a school's list, or a hostile answer) never stops the frames while it is
// parsed, nor when it is let go. The reply's bytes are moved, not copied, from
// the web client's response, parsed where they lie (made into text only when
// the text is kept) and freed on the worker; the owner polls the reader once
// per frame and, once it is done, reads the parsed reply and its "status"
// there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "cocos-ext.h"

class ReplyReader : public cocos2d::CCObject {
public:
    // Starts reading the response's bytes, which it takes (the response is
    // left empty). keepText: the text stays for takeText. Autoreleased.
    static ReplyReader* read(cocos2d::extension::CCHttpResponse* response, bool keepText = false);
    static ReplyReader* read(cocos2d::MappedBytes bytes, bool keepText = false);
    static ReplyReader* read(std::string text, bool keepText = false);
    // The same for an owner that may be gone before the reply is read (a
    // scene replaced meanwhile): the reader follows itself and calls
    // `whenRead` on the main thread once it is done, in a later frame.
    // `whenRead` must therefore hold nothing that may have gone by then.
    // keepText: the text stays for takeText (a book, kept as it came).
    static void readThen(cocos2d::extension::CCHttpResponse* response, std::function<void(ReplyReader&)> whenRead,
                         bool keepText = false);
    // The same for a screen: `whenRead` is called only while `owner` is still
    // on screen, and the owner is kept until then.
    static void readThen(cocos2d::extension::CCHttpResponse* response, cocos2d::CCNode* owner,
                         std::function<void(ReplyReader&)> whenRead, bool keepText = false);
    // Lets the parsed reply go on a worker thread.
    ~ReplyReader() override;

    // True once the worker has finished (polled once per frame).
    bool done();
    // JSON of any kind (once done).
    bool isJson() const { return json; }
    // A JSON object (once done).
    bool isObject() const { return object; }
    // The reply's "status" as Utils::replyStatus reads it: 0 for text that is
    // no JSON object.
    int status() const { return replyStatus; }
    // The parsed reply (null when it is not a JSON object). The owner may
    // take it apart.
    Json::Value& reply() { return parsed; }
    // The text, once done, when it was kept: handed over once.
    std::string takeText() { return std::move(text); }

    // Polled by the scheduler for readThen.
    void followSelf(float dt);

    struct Shared;

private:
    friend struct ReplyReaderWork;
    ReplyReader() = default;

    std::shared_ptr<Shared> shared;  // the worker's result; the worker holds it too
    numiko::PendingWork::Job job;    // until the owner has the reply
    bool finished = false;
    bool json = false;
    bool object = false;
    int replyStatus = 0;
    Json::Value parsed;
    std::string text;
    std::function<void(ReplyReader&)> whenRead;  // readThen's
};

// Lets a large value go on a worker thread (the value is left null): freeing
// hundreds of thousands of nodes takes long enough to stop a frame.
void releaseInBackground(Json::Value& value);
