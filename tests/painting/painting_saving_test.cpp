// What a saved painting sends and how the service's replies are read.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "cocos-ext.h"
#include "testing/EngineDriver.h"
#include "painting/PaintingData.h"
#include "painting/PaintingSaving.h"

using namespace painting_saving;
using cocos2d::extension::CCHttpRequest;
using cocos2d::extension::CCHttpResponse;

namespace {

// Swaps the global user and key for the length of a scope. The request bodies take both from these
// globals, not from arguments. Objects in one scope are undone in reverse order, so a second
// sign-in gives way to the first before that one restores the original values.
struct SignedIn {
    SignedIn(const char* user, const char* key) : oldUser(currentUserId), oldKey(sessionKey)
    {
        currentUserId = user;
        sessionKey = key;
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit this
    // user.
    ~SignedIn()
    {
        currentUserId = oldUser;
        sessionKey = oldKey;
    }
    std::string oldUser, oldKey;
};

// The reply to a save with `body`, read here (no driver) or on a worker as
// the screens read it, waiting for it on `driver`.
Reply replyTo(bool transfer, const std::string& body, numiko::testing::EngineDriver* driver = nullptr)
{
    // Both objects are made with new, so this function holds a reference to each and gives it up
    // at the end, once the reply has been read.
    CCHttpRequest* request = new CCHttpRequest();
    CCHttpResponse* response = new CCHttpResponse(request);
    response->setSucceed(transfer);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    Reply reply;
    if (!driver) {
        reply = readReply(painting_request::read(response));
    } else {
        bool read = false;
        // The callback writes to local variables by reference, so the function has to wait for it
        // before returning. The flag is set after the reply is stored, which means the wait ends
        // with a complete reply.
        painting_request::readThen(response, request, [&](const painting_request::Reply& answer) {
            reply = readReply(answer);
            read = true;
        });
        // The answer is handed over while the engine runs its frames, so the driver must be
        // stepped; merely waiting here would not let it arrive.
        EXPECT_TRUE(driver->stepUntil([&] { return read; })) << "never read: " << body;
    }
    response->release();
    request->release();
    return reply;
}

}  // namespace

TEST(PaintingSaving, BodiesByteForByte)
{
    SignedIn pupil("7", "k-1");
    PaintingData p(false);
    p.setWidth(1024);
    p.setHeight(768);
    p.newLine(1, 255, 0, 0, 2);
    p.addPoint(10, 20);
    p.addPoint(30, 40);
    const std::string text = p.toString();
    ASSERT_EQ(text,
              "{\"drawlines\":[{\"B\":0,\"G\":0,\"R\":255,\"points\":[10,20,30,40],\"size\":2,\"type\":1}],"
              "\"height\":768,\"width\":1024}\n");
    // Form encoding keeps the document's marks and turns the line feed that
    // ends it into %0A, so a form decoder gives the text back whole.
    const std::string data =
        "{\"drawlines\":[{\"B\":0,\"G\":0,\"R\":255,\"points\":[10,20,30,40],\"size\":2,\"type\":1}],"
        "\"height\":768,\"width\":1024}%0A";
    // The bodies are compared as whole strings, so the order of the pairs counts too. In an update
    // that changes sharing, "shared" stands before "data", while a new save puts it last.
    EXPECT_EQ(saveBody(text, kShared), "user_id=7&key=k-1&data=" + data + "&type=user_drawing&shared=2");
    EXPECT_EQ(saveBody(text, kNotShared), "user_id=7&key=k-1&data=" + data + "&type=user_drawing&shared=0");
    EXPECT_EQ(updateBody("57", text), "user_id=7&key=k-1&id=57&data=" + data);
    EXPECT_EQ(updateBody("57", kShared, text), "user_id=7&key=k-1&id=57&shared=2&data=" + data);
    EXPECT_EQ(deleteBody("57"), "user_id=7&key=k-1&id=57");
    // The & and = inside the key become %26 and %3D. Left as they are, they would end the key
    // early and start a further pair named "b".
    SignedIn odd("7", "a&b=c");
    EXPECT_EQ(saveBody("{}\n", "0"), "user_id=7&key=a%26b%3Dc&data={}%0A&type=user_drawing&shared=0")
        << "a value never adds a pair";
}

TEST(PaintingSaving, RepliesAndTheirMessages)
{
    // A failed transfer decides first, even with a body that reports success. Then the body must
    // be an object starting at its first byte: a leading blank or an array counts as maintenance.
    // Status 1 is accepted as text or number, and a missing id is allowed, but an id that is
    // present and not a plain number turns the reply into a refusal.
    struct Case {
        bool transfer;
        const char* body;
        Outcome outcome;
        const char* id;
        const char* saveMessage;
        const char* updateMessage;
    } cases[] = {
        {false, "{\"status\":\"1\",\"id\":\"57\"}", Outcome::NetworkProblem, "", "network_problems",
         "network_problems"},
        {true, "", Outcome::ServerMaintenance, "", "server_maintenance", "server_maintenance"},
        {true, "<html>busy</html>", Outcome::ServerMaintenance, "", "server_maintenance", "server_maintenance"},
        {true, " {\"status\":\"1\"}", Outcome::ServerMaintenance, "", "server_maintenance", "server_maintenance"},
        {true, "[1]", Outcome::ServerMaintenance, "", "server_maintenance", "server_maintenance"},
        {true, "{\"status\":\"1\",\"id\":\"57\"}", Outcome::Accepted, "57", "data_save_Server", "update_pic"},
        {true, "{\"status\":1,\"id\":58}", Outcome::Accepted, "58", "data_save_Server", "update_pic"},
        {true, "{\"status\":\"1\"}", Outcome::Accepted, "", "data_save_Server", "update_pic"},
        {true, "{\"status\":\"0\",\"message\":\"no\"}", Outcome::Refused, "", "save_failed", "save_failed"},
        {true, "{\"status\":[1]}", Outcome::Refused, "", "save_failed", "save_failed"},
        {true, "{\"status\":\"1\",\"id\":\"../x\"}", Outcome::Refused, "", "save_failed", "save_failed"},
        {true, "{\"status\":\"1\",\"id\":{\"a\":1}}", Outcome::Refused, "", "save_failed", "save_failed"},
        {true, "{\"status\":\"1\",\"id\":\"-4\"}", Outcome::Refused, "", "save_failed", "save_failed"},
    };
    // Each reply read here and, as the screens read it, on a worker.
    numiko::testing::EngineDriver driver;
    for (const Case& c : cases) {
        // The cast gives both entries of the braced list the same type; a bare nullptr beside a
        // driver pointer would not compile.
        for (numiko::testing::EngineDriver* beside : {static_cast<numiko::testing::EngineDriver*>(nullptr), &driver}) {
            SCOPED_TRACE(beside ? "read on a worker" : "read at once");
            const Reply r = replyTo(c.transfer, c.body, beside);
            EXPECT_EQ(r.outcome, c.outcome) << c.body;
            EXPECT_EQ(r.id, c.id) << c.body;
            // The flag picks the wording for a new save or for an update. In these cases the two
            // differ only for an accepted reply; each failure has the same key in both.
            EXPECT_STREQ(messageKey(r.outcome, true), c.saveMessage) << c.body;
            EXPECT_STREQ(messageKey(r.outcome, false), c.updateMessage) << c.body;
        }
    }
}
