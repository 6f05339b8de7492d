// The engine's web client against the stand-in service: delivery order and
// pace, target lifetime, failures, and the exact bytes on the wire.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "StandinServer.h"
#include "cocos2d.h"
#include "network/CurlLibrary.h"
#include "network/HttpClient.h"
#include "network/UrlEncode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

struct Reply {
    std::string tag;
    bool ok = false;
    int code = 0;
    std::string body;
    std::string error;
    bool onMainThread = false;
};

const std::thread::id mainThread = std::this_thread::get_id();

// A callback target that counts its own instances, so a test sees exactly
// when the client lets go of it.
class Receiver : public CCObject {
public:
    static int alive;
    Receiver() { ++alive; }
    ~Receiver() override { --alive; }

    void onReply(CCHttpClient* client, CCHttpResponse* response)
    {
        Reply r;
        r.tag = response->getHttpRequest()->getTag();
        r.ok = response->isSucceed();
        r.code = response->getResponseCode();
        const cocos2d::MappedBytes* data = response->getResponseData();
        r.body.assign(data->begin(), data->end());
        r.error = response->getErrorBuffer();
        r.onMainThread = std::this_thread::get_id() == mainThread;
        replies.push_back(r);
        if (onEach) onEach(client, response);
    }

    std::vector<Reply> replies;
    std::function<void(CCHttpClient*, CCHttpResponse*)> onEach;
};
int Receiver::alive = 0;

std::string makeTempDir()
{
    char pattern[] = "/tmp/numiko-net-XXXXXX";
    const char* dir = mkdtemp(pattern);
    // Never fall back to a shared folder: it is removed after the tests.
    if (!dir) throw std::runtime_error("cannot make a temporary folder");
    return dir;
}

void stepFrame() { CCDirector::sharedDirector()->getScheduler()->update(1.0f / 50.0f); }

// Runs frames until the condition holds (or ten seconds pass).
bool runFramesUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void send(const std::string& url, const std::string& tag, CCObject* target,
          CCHttpRequest::HttpRequestType type = CCHttpRequest::kHttpGet, const std::string& body = "")
{
    auto* request = new CCHttpRequest();
    request->setUrl(url.c_str());
    request->setRequestType(type);
    request->setTag(tag.c_str());
    if (!body.empty()) request->setRequestData(body.data(), static_cast<unsigned int>(body.size()));
    if (target) request->setResponseCallback(target, httpresponse_selector(Receiver::onReply));
    CCHttpClient::getInstance()->send(request);
    request->release();
}

// A port on 127.0.0.1 where nobody listens: the socket stays bound (without
// listening) while the object lives, so connections are refused and no other
// process can take the port in the meantime.
class DeadPort {
public:
    DeadPort()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~DeadPort() { close(fd_); }
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A web server on 127.0.0.1 that answers every request with the bytes the
// test wrote, header and all, so the header may lie about the body or leave
// its length out. It closes the connection after them, or holds it open
// until the client lets go.
class ScriptedReplyServer {
public:
    ScriptedReplyServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 4);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedReplyServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    ScriptedReplyServer(const ScriptedReplyServer&) = delete;
    ScriptedReplyServer& operator=(const ScriptedReplyServer&) = delete;

    // What the next connections get. Call while no request is under way.
    void answerWith(std::string bytes, bool holdOpen)
    {
        reply_ = std::move(bytes);
        holdOpen_ = holdOpen;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/reply"; }

private:
    // Waits up to 50 ms for the socket to be readable; false when the server stops.
    bool readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (poll(&p, 1, 50) > 0) return true;
        return false;
    }
    void serve()
    {
        while (readable(listener_)) {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && readable(fd)) {
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            for (size_t sent = 0; sent < reply_.size();) {
                const ssize_t n = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            // Held open: until the client closes its end.
            while (holdOpen_ && readable(fd) && recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::string reply_;
    bool holdOpen_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = makeTempDir();
        server_.reset(new standin::Server(dir_));
        ASSERT_GT(server_->start(0), 0);
        base_ = server_->baseUrl();
        Receiver::alive = 0;
    }
    void TearDown() override
    {
        // Deliver or drop whatever is left before the server goes.
        CCHttpClient::destroyInstance();
        server_->stop();
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string dir_;
    std::unique_ptr<standin::Server> server_;
    std::string base_;
};

TEST_F(HttpClientTest, RepliesArriveOnePerFrameOnTheMainThread)
{
    auto* receiver = new Receiver();
    const int n = 5;
    for (int i = 0; i < n; ++i) send(base_ + "/get_syllabus", "req" + std::to_string(i), receiver);

    // Let the workers finish every transfer before any frame runs, so that
    // all replies are waiting at once.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->requests("/get_syllabus").size() < static_cast<size_t>(n) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(receiver->replies.empty()) << "replies must wait for the main thread";

    // The dispatcher's timer starts on its first frame; from the first
    // delivery on, every frame hands over exactly one reply.
    int frames = 0;
    while (receiver->replies.empty() && frames < 3) {
        stepFrame();
        ++frames;
    }
    ASSERT_EQ(receiver->replies.size(), 1u) << "after " << frames << " frames";
    for (int frame = 1; frame <= n; ++frame) {
        ASSERT_EQ(receiver->replies.size(), static_cast<size_t>(frame)) << "frame " << frame;
        EXPECT_TRUE(receiver->replies.back().ok) << receiver->replies.back().error;
        EXPECT_EQ(receiver->replies.back().code, 200);
        EXPECT_TRUE(receiver->replies.back().onMainThread) << "frame " << frame;
        if (frame < n) stepFrame();
    }
    stepFrame();
    EXPECT_EQ(receiver->replies.size(), static_cast<size_t>(n));
    std::vector<std::string> tags;
    for (const Reply& r : receiver->replies) tags.push_back(r.tag);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"req0", "req1", "req2", "req3", "req4"})) << "each reply exactly once";
    EXPECT_EQ(CCHttpClient::getInstance()->pendingCount(), 0);
    EXPECT_FALSE(receiver->replies.front().body.empty());
    receiver->release();
}

// A held request (a background "/get_assignments" the service answers
// slowly) does not hold up the others: they are performed alongside it and
// their replies are delivered as they finish, the slow one last.
TEST_F(HttpClientTest, ASlowRequestDoesNotHoldUpTheOthers)
{
    server_->faults().slow("/get_assignments", 3000);
    auto* receiver = new Receiver();
    send(base_ + "/get_assignments", "slow", receiver);
    // The slow one is in transfer before the others are sent.
    ASSERT_TRUE(runFramesUntil([&] { return !server_->requests("/get_assignments").empty(); }));
    for (int i = 0; i < 3; ++i) send(base_ + "/get_syllabus", "fast" + std::to_string(i), receiver);
    ASSERT_TRUE(runFramesUntil([&] { return receiver->replies.size() == 4; }));
    std::vector<std::string> order;
    for (const Reply& r : receiver->replies) order.push_back(r.tag);
    EXPECT_EQ(order.back(), "slow") << "the slow reply came before a fast one: " << ::testing::PrintToString(order);
    for (const Reply& r : receiver->replies) EXPECT_TRUE(r.ok && r.onMainThread) << r.tag << ": " << r.error;
    EXPECT_EQ(CCHttpClient::getInstance()->pendingCount(), 0);
    receiver->release();
}

// A screen node that asked for data and was taken off the screen (removed
// with clean-up) before the reply came.
class ReplyNode : public CCNode {
public:
    static int alive;
    ReplyNode() { ++alive; }
    ~ReplyNode() override { --alive; }
    void onReply(CCHttpClient*, CCHttpResponse* response)
    {
        replied = true;
        hadParent = getParent() != nullptr;
        tag = response->getHttpRequest()->getTag();
    }
    // Kept outside the node, which is gone once the reply is handled.
    static bool replied;
    static bool hadParent;
    static std::string tag;
};
int ReplyNode::alive = 0;
bool ReplyNode::replied = false;
bool ReplyNode::hadParent = true;
std::string ReplyNode::tag;

TEST_F(HttpClientTest, NodeRemovedFromItsSceneStillGetsItsReply)
{
    server_->faults().slow("/student_history", 200);
    ReplyNode::replied = false;  // from a repeated run in the same process
    ReplyNode::hadParent = true;
    ReplyNode::tag.clear();
    auto* scene = new CCNode();
    scene->init();
    auto* summary = new ReplyNode();
    summary->init();
    scene->addChild(summary);
    summary->release();  // the scene owns it now

    auto* request = new CCHttpRequest();
    const std::string url = base_ + "/student_history";
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpPost);
    request->setRequestData("data=x", 6);
    request->setTag("Summary");
    request->setResponseCallback(summary, httpresponse_selector(ReplyNode::onReply));
    CCHttpClient::getInstance()->send(request);
    request->release();

    scene->removeChild(summary, true);
    scene->release();
    ASSERT_EQ(ReplyNode::alive, 1) << "the request keeps the departed node";

    ASSERT_TRUE(runFramesUntil([] { return ReplyNode::replied; }));
    EXPECT_FALSE(ReplyNode::hadParent);
    EXPECT_EQ(ReplyNode::tag, "Summary");
    EXPECT_EQ(ReplyNode::alive, 0) << "released once its reply was handled";
}

TEST_F(HttpClientTest, FailuresAreNeverReportedAsSuccess)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string url;
        int code;  // expected status; 0 = no reply at all
    };
    const DeadPort deadPort;
    std::vector<Case> cases = {
        {"404", [&] { server_->faults().refuse("/get_books", 1); }, base_ + "/get_books", 404},
        {"500", [&] { server_->faults().http500("/get_books", 1); }, base_ + "/get_books", 500},
        {"201", [&] { server_->faults().replaceReply("/get_books", "{\"status\":\"1\"}", 201, 1); },
         base_ + "/get_books", 201},
        {"closed mid-reply", [&] { server_->faults().closeConnection("/get_books", 1); }, base_ + "/get_books", -1},
        {"refused", [] {}, "http://127.0.0.1:" + std::to_string(deadPort.port()) + "/get_books", 0},
        {"time-out", [&] { server_->faults().slow("/get_books", 3000, 1); }, base_ + "/get_books", 0},
        {"bad url", [] {}, "not a url at all", 0},
    };
    CCHttpClient::getInstance()->setTimeoutForRead(1);
    for (const Case& c : cases) {
        c.arrange();
        auto* receiver = new Receiver();
        send(c.url, c.name, receiver);
        ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); })) << c.name;
        const Reply& r = receiver->replies.front();
        EXPECT_FALSE(r.ok) << c.name;
        if (c.code >= 0) {
            EXPECT_EQ(r.code, c.code) << c.name;
        }
        EXPECT_STRNE(r.error.c_str(), "") << c.name << ": a failure must say why";
        EXPECT_EQ(r.tag, c.name);
        receiver->release();
    }
    CCHttpClient::getInstance()->setTimeoutForRead(60);

    // The client is still fine afterwards.
    auto* receiver = new Receiver();
    send(base_ + "/get_syllabus", "after", receiver);
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); }));
    EXPECT_TRUE(receiver->replies.front().ok) << receiver->replies.front().error;
    receiver->release();
}

// A long body arrives whole in a mapping of its own, which goes back to the
// system with its response, whoever frees it; a short one stays a block of
// the heap.
TEST_F(HttpClientTest, ALongBodyLivesInAMappingOfItsOwn)
{
    struct Case {
        const char* name;
        size_t bytes;
        size_t mappings;  // while the reply is handled
    } cases[] = {{"2 KB", 2000, 0}, {"3 MB", 3u << 20, 1}};
    for (const Case& c : cases) {
        std::string body(c.bytes, ' ');
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        server_->faults().replaceReply("/get_books", body, 200, 1);
        const size_t before = mappedbytes::liveMappings();
        size_t during = 0;
        auto* receiver = new Receiver();
        receiver->onEach = [&](CCHttpClient*, CCHttpResponse*) { during = mappedbytes::liveMappings(); };
        send(base_ + "/get_books", c.name, receiver);
        ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); })) << c.name;
        EXPECT_TRUE(receiver->replies.front().body == body) << c.name << ": the body did not arrive intact";
        EXPECT_EQ(during - before, c.mappings) << c.name;
        EXPECT_EQ(mappedbytes::liveMappings(), before) << c.name << ": the mapping outlived its response";
        receiver->release();
    }
}

// Every request carries the longest reply it takes. A reply past it fails as
// a failed transfer does, with nothing of it handed on, however its header
// gives its length: saying more (refused before the body comes: the server
// holds the body back and the connection open, and the client does not wait
// for it), saying less than a chunked body brings, or saying nothing. A reply
// of exactly the bound arrives whole, in each of those forms.
TEST_F(HttpClientTest, AReplyLongerThanItsRequestsBoundFails)
{
    const size_t bound = 300000;
    auto body = [](size_t bytes) {
        std::string text(bytes, ' ');
        for (size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + i % 26);
        return text;
    };
    auto chunked = [](const std::string& text, const std::string& extraHeader) {
        std::string reply = "HTTP/1.1 200 OK\r\n" + extraHeader +
                            "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        const size_t chunk = 16384;
        for (size_t at = 0; at < text.size(); at += chunk) {
            const std::string piece = text.substr(at, chunk);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            reply += size + piece + "\r\n";
        }
        return reply + "0\r\n\r\n";
    };
    auto withLength = [](const std::string& text, size_t length) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n" + text;
    };
    const std::string whole = body(bound), over = body(bound + 1);
    struct Case {
        const char* name;
        std::string reply;
        bool holdOpen;
        bool arrives;
    };
    const std::vector<Case> cases = {
        {"Content-Length of the bound", withLength(whole, bound), false, true},
        {"no Content-Length, the bound", "HTTP/1.0 200 OK\r\n\r\n" + whole, false, true},
        {"chunked, the bound", chunked(whole, ""), false, true},
        {"Content-Length one byte over, body held back", withLength("", bound + 1), true, false},
        {"Content-Length of 10 GB, body held back", withLength("", 10000000000ull), true, false},
        {"no Content-Length, one byte over", "HTTP/1.0 200 OK\r\n\r\n" + over, false, false},
        {"chunked, one byte over", chunked(over, ""), false, false},
        {"chunked, four times the bound, Content-Length says 10", chunked(body(4 * bound), "Content-Length: 10\r\n"),
         false, false},
    };
    ScriptedReplyServer scripted;
    for (const Case& c : cases) {
        scripted.answerWith(c.reply, c.holdOpen);
        auto* receiver = new Receiver();
        auto* request = new CCHttpRequest();
        request->setUrl(scripted.url().c_str());
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setTag(c.name);
        request->setMaxReplyBytes(bound);
        request->setResponseCallback(receiver, httpresponse_selector(Receiver::onReply));
        CCHttpClient::getInstance()->send(request);
        request->release();
        ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); }))
            << c.name << ": no reply (a body held back must not be waited for)";
        const Reply& r = receiver->replies.front();
        EXPECT_EQ(r.ok, c.arrives) << c.name << ": error \"" << r.error << "\", " << r.body.size() << " bytes";
        if (c.arrives) {
            EXPECT_TRUE(r.body == whole) << c.name << ": " << r.body.size() << " bytes, not the " << bound << " sent";
        } else {
            EXPECT_EQ(r.body.size(), 0u) << c.name << ": bytes of a refused reply were handed on";
            EXPECT_NE(r.error.find("longer than " + std::to_string(bound) + " bytes"), std::string::npos)
                << c.name << ": the failure says \"" << r.error << "\"";
        }
        receiver->release();
    }

    // A request that says nothing takes a reply of a few megabytes, and the
    // client goes on after the refusals.
    const std::string megabytes = body(3u << 20);
    server_->faults().replaceReply("/get_books", megabytes, 200, 1);
    auto* receiver = new Receiver();
    send(base_ + "/get_books", "default bound", receiver);
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); }));
    EXPECT_TRUE(receiver->replies.front().ok) << receiver->replies.front().error;
    EXPECT_EQ(receiver->replies.front().body.size(), megabytes.size());
    receiver->release();
}

TEST_F(HttpClientTest, PercentEncodedValuesArriveIntact)
{
    struct Case {
        std::string value;
        std::string wire;
    };
    const std::vector<Case> cases = {
        {"kid2024", "kid2024"},
        {"Ann-Lee_1.0~", "Ann-Lee_1.0~"},
        {"ann lee", "ann%20lee"},
        {"tom&jerry", "tom%26jerry"},
        {"1+1=2", "1%2B1%3D2"},
        {"mum@example.com", "mum%40example.com"},
        {"\xE5\xB0\x8F\xE6\x98\x8E", "%E5%B0%8F%E6%98%8E"},  // a Chinese given name
        {"50%?#/", "50%25%3F%23%2F"},
        {"", ""},
    };
    auto* receiver = new Receiver();
    for (const Case& c : cases) {
        EXPECT_EQ(urlEncodeValue(c.value), c.wire) << "value: " << c.value;

        server_->clearRequests();
        const std::string encoded = urlEncodeValue(c.value);
        send(base_ + "/user_login?name=" + encoded + "&password=p&", "get", receiver);
        send(base_ + "/save_drawing", "post", receiver, CCHttpRequest::kHttpPost, "name=" + encoded + "&user_id=7&");
        size_t before = receiver->replies.size();
        ASSERT_TRUE(runFramesUntil([&] { return receiver->replies.size() == before + 2; }));

        auto logged = server_->requests();
        ASSERT_EQ(logged.size(), 2u) << "value: " << c.value;
        // The two transfers run side by side: either may reach the service first.
        if (logged[0].method != "GET") std::swap(logged[0], logged[1]);
        EXPECT_EQ(logged[0].method, "GET");
        EXPECT_EQ(logged[0].query, "name=" + c.wire + "&password=p&") << "value: " << c.value;
        EXPECT_EQ(logged[0].params["name"], c.value) << "server's view of the query value";
        EXPECT_EQ(logged[1].method, "POST");
        EXPECT_EQ(logged[1].body, "name=" + c.wire + "&user_id=7&") << "value: " << c.value;
        EXPECT_EQ(logged[1].params["name"], c.value) << "server's view of the form value";
    }
    receiver->release();
}

TEST_F(HttpClientTest, PostBodyGoesOutByteForByte)
{
    auto* receiver = new Receiver();
    const std::string body = std::string("data={\"uid\":\"7\",\"items\":[1,2]}\n\x01\xFF", 34);
    send(base_ + "/save_demos", "POST test", receiver, CCHttpRequest::kHttpPost, body);
    ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); }));
    auto logged = server_->requests("/save_demos");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].body, body);
    EXPECT_EQ(receiver->replies[0].tag, "POST test");
    receiver->release();
}

TEST_F(HttpClientTest, RequestsWithoutCallbackAndSendsFromCallbacksWork)
{
    // A request nobody waits for ("set book id" sends one) still goes out.
    send(base_ + "/set_user_book?book_id=1&", "no callback", nullptr);

    // A reply handler that sends the next request, as the login chains do.
    auto* receiver = new Receiver();
    receiver->onEach = [&](CCHttpClient* client, CCHttpResponse* response) {
        if (receiver->replies.size() == 1) send(base_ + "/get_books", "second", receiver);
    };
    send(base_ + "/get_syllabus", "first", receiver);
    ASSERT_TRUE(runFramesUntil([&] { return receiver->replies.size() == 2; }));
    EXPECT_EQ(receiver->replies[0].tag, "first");
    EXPECT_EQ(receiver->replies[1].tag, "second");
    ASSERT_TRUE(runFramesUntil([&] { return CCHttpClient::getInstance()->pendingCount() == 0; }));
    EXPECT_EQ(server_->requests("/set_user_book").size(), 1u);
    receiver->release();
}

TEST_F(HttpClientTest, DestroyingTheClientReleasesEveryWaitingTarget)
{
    // The replies would take a minute: far longer than the bound below, so
    // even a busy machine tells an abandoned transfer from one waited for.
    server_->faults().slow("/get_syllabus", 60000);
    auto* receiver = new Receiver();
    for (int i = 0; i < 3; ++i) send(base_ + "/get_syllabus", "slow", receiver);
    receiver->release();
    EXPECT_EQ(Receiver::alive, 1);

    auto start = std::chrono::steady_clock::now();
    CCHttpClient::destroyInstance();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Receiver::alive, 0) << "targets of undelivered replies must be released";
    EXPECT_LT(took, std::chrono::seconds(30)) << "shutting down must abandon the transfer in progress";

    // A fresh client works.
    server_->faults().clearAll();
    auto* again = new Receiver();
    send(base_ + "/get_syllabus", "again", again);
    ASSERT_TRUE(runFramesUntil([&] { return !again->replies.empty(); }));
    EXPECT_TRUE(again->replies[0].ok) << again->replies[0].error;
    again->release();
}

// Idle, the client lets libcurl (and the TLS, Kerberos and LDAP libraries it
// brought) go, and the next request loads it again. A transfer given up
// while its host name was still being looked up may leave libcurl's
// resolver thread running inside the library, which then stays loaded.
TEST_F(HttpClientTest, TheWebLibraryGoesWhenIdleAndComesBackForTheNextRequest)
{
    CCHttpClient::setLetGoAfter(0.2);
    // Generous: the let-go runs on the client's own thread, which a busy
    // machine may not schedule for a while.
    auto waitForRelease = [] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (isWebLibraryLoaded() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !isWebLibraryLoaded();
    };
    const DeadPort deadPort;
    struct Step {
        std::string tag;
        std::string url;
        bool ok;
    };
    // Replies, failures after the host was known, and requests sent in a row
    // (each loading the library again, or finding it still there).
    const std::vector<Step> steps = {
        {"first", base_ + "/get_syllabus", true},
        {"again", base_ + "/get_syllabus", true},
        {"refused", "http://127.0.0.1:" + std::to_string(deadPort.port()) + "/get_books", false},
        {"after refused", base_ + "/get_syllabus", true},
    };
    for (const Step& step : steps) {
        auto* receiver = new Receiver();
        send(step.url, step.tag, receiver);
        ASSERT_TRUE(runFramesUntil([&] { return !receiver->replies.empty(); })) << step.tag;
        EXPECT_EQ(receiver->replies.front().ok, step.ok) << step.tag << ": " << receiver->replies.front().error;
        receiver->release();
        EXPECT_TRUE(waitForRelease()) << "libcurl still loaded 60 s after the request " << step.tag;
    }

    // Several requests at once: the library goes only after the last.
    auto* receiver = new Receiver();
    for (int i = 0; i < 6; ++i) send(base_ + "/get_syllabus", "burst", receiver);
    ASSERT_TRUE(runFramesUntil([&] { return receiver->replies.size() == 6; }));
    for (const Reply& r : receiver->replies) EXPECT_TRUE(r.ok) << r.error;
    receiver->release();
    EXPECT_TRUE(waitForRelease()) << "libcurl still loaded after a burst of requests";

    // A host that never resolves: the library stays.
    auto* lost = new Receiver();
    send("http://nowhere.invalid/get_syllabus", "unresolved", lost);
    ASSERT_TRUE(runFramesUntil([&] { return !lost->replies.empty(); }));
    EXPECT_FALSE(lost->replies.front().ok);
    lost->release();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(isWebLibraryLoaded()) << "libcurl was unloaded after a transfer ended during its name lookup";
    EXPECT_EQ(releaseWebLibraryIfUnused(), WebLibraryRelease::KeptForGood);

    CCHttpClient::setLetGoAfter(CCHttpClient::kDefaultLetGoAfter);
}

}  // namespace
