// XMLHttpRequest over the engine's HTTP client, against a one-shot local
// server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ScriptTestSupport.h"
#include "script/jsb_cocos2dx.h"

using scripttest::ScriptTest;

namespace {

// Accepts one connection, records the request and answers with a fixed reply.
class OneShotServer {
public:
    // The reply goes out byte for byte as given. The socket already listens when the constructor
    // returns, so a client may connect at once: the kernel queues the connection until serve()
    // accepts it.
    explicit OneShotServer(std::string reply) : m_reply(std::move(reply))
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 has the kernel pick a free port, which getsockname() reads back below, so tests
        // running side by side don't collide.
        addr.sin_port = 0;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 1);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last: serve() uses m_fd, which must be bound and listening by then.
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotServer()
    {
        // On Linux the shutdown wakes a serve() still blocked in accept(). Closing the descriptor
        // alone would not, and the join below would hang in a test where nobody connected.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        if (m_thread.joinable()) m_thread.join();
    }
    int port() const { return m_port; }
    // Blocks until one connection has been served; with no client at all it would wait for ever.
    // The join also orders the threads, so m_request is read without a lock. A second call finds
    // nothing to join and returns the same text.
    std::string request()
    {
        if (m_thread.joinable()) m_thread.join();
        return m_request;
    }

private:
    void serve()
    {
        int client = accept(m_fd, nullptr, nullptr);
        // The destructor has shut the socket down before a client came; m_request stays empty.
        if (client < 0) return;
        char buffer[4096];
        std::string data;
        // need stays 0 for a request without a Content-Length, such as a GET, which then ends at
        // its blank line.
        size_t bodyStart = std::string::npos, need = 0;
        while (true) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            // The search runs over all the data so far, not the last piece, so a blank line split
            // between two recv() calls is still found.
            if (bodyStart == std::string::npos) {
                size_t end = data.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                bodyStart = end + 4;
                // The name must be spelled exactly so, and a match past the headers is ignored. 16
                // is the length of "Content-Length: ": for a body of a=1 the number after it gives
                // need = 3.
                size_t cl = data.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) need = std::stoul(data.substr(cl + 16));
            }
            // The body may arrive after the headers; answering before it is whole would record a
            // cut request.
            if (data.size() >= bodyStart + need) break;
        }
        m_request = data;
        // A client that stops reading (a reply refused for its length) is no
        // signal to this process.
        send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        close(client);
    }

    std::string m_reply;
    std::string m_request;
    int m_fd = -1;
    int m_port = 0;
    // Joined by request() or by the destructor, whichever comes first; a std::thread destroyed
    // while joinable ends the process.
    std::thread m_thread;
};

class XhrTest : public ScriptTest {
protected:
    void TearDown() override
    {
        // The origins are set through a free function, not held by the fixture, so they are
        // emptied here lest one test's port stay allowed in the next.
        jsb_set_request_origins({});
        ScriptTest::TearDown();
    }
    // Lets scripts reach a local port, as the program lets them reach its web
    // service.
    static std::string allow(int port)
    {
        // No slash at the end: callers append the path to the returned base.
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        jsb_set_request_origins({base});
        return base;
    }
    // Runs frames (replies are delivered on the main thread) until the text
    // shows in the log or five seconds pass.
    bool waitForLog(const std::string& text)
    {
        // 500 rounds of 10 ms make the five seconds. The sleep gives the client and server threads
        // real time, which advancing frames alone might not.
        for (int i = 0; i < 500; ++i) {
            if (logHas(text)) return true;
            driver->advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The last advance may have delivered the reply after the last look at the log.
        return logHas(text);
    }
};

TEST_F(XhrTest, PostDeliversStatusHeadersAndBodyOnTheMainThread)
{
    OneShotServer server(
        "HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nX-Numiko: yes\r\n"
        "Content-Length: 5\r\nConnection: close\r\n\r\nhello");
    std::string url = allow(server.port()) + "/echo";
    // The handler is set before open() so that it sees state 1. The value of the whole script is
    // the state after send(), still 1, since the reply needs a frame to arrive.
    ASSERT_EQ(eval("var states = []; var xhr = new XMLHttpRequest();"
                   "xhr.onreadystatechange = function () { states.push(xhr.readyState); };"
                   "xhr.onload = function () { __sendDataToCpp('loaded ' + xhr.status + ' ' + xhr.statusText"
                   "  + ' ' + xhr.responseText + ' ' + xhr.getResponseHeader('x-numiko')); };"
                   "xhr.open('POST', '" +
                   url +
                   "'); xhr.setRequestHeader('Content-Type', 'text/plain');"
                   "xhr.send('a=1'); xhr.readyState"),
              "1")
        << logText();
    ASSERT_TRUE(waitForLog("Data from js: loaded 201 Created hello yes")) << logText();
    // Only opening and completion are reported; states 2 and 3 don't occur.
    EXPECT_EQ(eval("states.join()"), "1,4");
    std::string request = server.request();
    EXPECT_EQ(request.rfind("POST /echo HTTP/1.1", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Type: text/plain"), std::string::npos) << request;
    EXPECT_EQ(request.substr(request.size() - 3), "a=1") << request;
}

TEST_F(XhrTest, RefusedConnectionFiresOnErrorWithStatusZero)
{
    // A socket bound without listening: connections to its port are refused,
    // and no other process can take the port while the test runs.
    int dead = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(dead, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    // The port is allowed so that the failure comes from the connection. A refused origin also
    // ends with status 0 and state 4, and would pass unnoticed here.
    allow(port);
    ASSERT_EQ(eval("var xhr = new XMLHttpRequest();"
                   "xhr.onerror = function () { __sendDataToCpp('failed ' + xhr.status + ' ' + xhr.readyState); };"
                   "xhr.open('GET', 'http://127.0.0.1:" +
                   std::to_string(port) + "/'); xhr.send(); 1"),
              "1");
    EXPECT_TRUE(waitForLog("Data from js: failed 0 4")) << logText();
    close(dead);
}

// A script's request takes a reply up to its bound, whole; a longer one, said
// so by its header or not, fails like a request that got no reply, and the
// log says why.
TEST_F(XhrTest, AReplyLongerThanAScriptsBoundFailsLikeNoReply)
{
    // The last number in expected is the length of responseText: 4194304 for a reply exactly at
    // the bound, 0 for a failed one, so no part of an overlong body is left to the script.
    struct Case {
        const char* name;
        size_t length;
        bool sayLength;
        const char* expected;
    } cases[] = {
        {"at the bound", kScriptReplyMaxBytes, true, "loaded 200 4194304"},
        {"a byte over, said by its header", kScriptReplyMaxBytes + 1, true, "failed 0 4 0"},
        {"a byte over, without a length", kScriptReplyMaxBytes + 1, false, "failed 0 4 0"},
    };
    for (const Case& c : cases) {
        std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        // Without this header the body ends where the connection closes, so the excess shows only
        // as the bytes arrive.
        if (c.sayLength) reply += "Content-Length: " + std::to_string(c.length) + "\r\n";
        reply += "\r\n" + std::string(c.length, 'x');
        // Each case needs its own server, which answers once, and so its own allowed port.
        OneShotServer server(reply);
        allow(server.port());
        // The last two cases expect the same line; one left from the case before would satisfy the
        // wait at once.
        driver->clearLog();
        ASSERT_EQ(eval("var xhr = new XMLHttpRequest();"
                       "xhr.onload = function () { __sendDataToCpp('loaded ' + xhr.status + ' ' +"
                       "  xhr.responseText.length); };"
                       "xhr.onerror = function () { __sendDataToCpp('failed ' + xhr.status + ' ' + xhr.readyState +"
                       "  ' ' + xhr.responseText.length); };"
                       "xhr.open('GET', 'http://127.0.0.1:" +
                       std::to_string(server.port()) + "/long'); xhr.send(); 1"),
                  "1")
            << c.name;
        EXPECT_TRUE(waitForLog(std::string("Data from js: ") + c.expected)) << c.name << "\n" << logText();
        EXPECT_EQ(logHas("refused"), c.length > kScriptReplyMaxBytes) << c.name << "\n" << logText();
    }
}

TEST_F(XhrTest, BadUseIsAScriptErrorAndAResetDropsPendingReplies)
{
    // In turn: send() before open(), a method that isn't accepted, a line break in a header value,
    // which would start a header of its own, and a call without new. The address x is not allowed
    // either, but that alone is no script error, as the next test shows.
    for (const char* bad :
         {"new XMLHttpRequest().send()", "new XMLHttpRequest().open('TRACE', 'http://x/')",
          "var x = new XMLHttpRequest(); x.open('GET', 'http://x/'); x.setRequestHeader('A', 'b\\r\\nC: d')",
          "XMLHttpRequest()"}) {
        EXPECT_EQ(eval(bad), "<error>") << bad;
    }
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    allow(server.port());
    ASSERT_EQ(eval("var xhr = new XMLHttpRequest();"
                   "xhr.onload = function () { __sendDataToCpp('late reply'); };"
                   "xhr.open('GET', 'http://127.0.0.1:" +
                   std::to_string(server.port()) + "/'); xhr.send(); 1"),
              "1");
    // No frame has run since send(), so the reply cannot have been delivered yet.
    core->reset();
    // Without this wait, a missing log line could just mean that the reply was still on its way.
    server.request();  // the server has answered
    for (int i = 0; i < 30; ++i) {
        driver->advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(logHas("late reply")) << logText();
    EXPECT_EQ(eval("typeof XMLHttpRequest"), "function");
}

TEST_F(XhrTest, OnlyTheServiceAndTheSiteCanBeReachedOthersFailLikeANetworkError)
{
    OneShotServer service("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    OneShotServer other("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret");
    const std::string base = "http://127.0.0.1:" + std::to_string(service.port());
    // Mixed case here and a slash at the end below, while the addresses tested are in lower case:
    // neither difference may matter.
    const std::string site = "https://Site.Example.org";
    jsb_set_request_origins({base, site + "/"});
    const std::string port = std::to_string(service.port());
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {
        {base + "/get_demo?id=1", true},
        {"HTTP://127.0.0.1:" + port, true},
        {"https://site.example.org/pages/a.html", true},
        {"https://site.example.org:443/", true},
        {"http://site.example.org/", false},  // another scheme is another origin
        {"https://site.example.org:8443/", false},
        {"http://127.0.0.1:" + std::to_string(other.port()) + "/", false},
        {"http://127.0.0.1/", false},
        {"http://localhost:" + port + "/", false},
        {"http://127.0.0.1:" + port + "@evil.example/", false},
        {"http://evil.example#@127.0.0.1:" + port + "/", false},
        {"http://evil.example?@127.0.0.1:" + port, false},
        {"http://127.0.0.1:" + port + "\\@evil.example/", false},
        {"http://127.0.0.1:" + port + ":80/", false},
        {"http://127.0.0.1:+" + port + "/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1%3a" + port + "/", false},
        {"http://127.0.0.1 :" + port + "/", false},
        {"ftp://127.0.0.1:" + port + "/", false},
        {"file:///etc/passwd", false},
        {"/get_demo", false},
        {"//127.0.0.1:" + port + "/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(jsb_request_allowed(c.url), c.allowed) << c.url;

    // A refused request ends like one that got no reply, and the other server
    // never sees a connection.
    ASSERT_EQ(eval("var states = []; var xhr = new XMLHttpRequest();"
                   "xhr.onreadystatechange = function () { states.push(xhr.readyState); };"
                   "xhr.onload = function () { __sendDataToCpp('other answered ' + xhr.responseText); };"
                   "xhr.onerror = function () { __sendDataToCpp('refused ' + xhr.status + ' ' + xhr.readyState); };"
                   "xhr.open('GET', 'http://127.0.0.1:" +
                   std::to_string(other.port()) +
                   "/'); xhr.send();"
                   "'sent ' + xhr.readyState"),
              "sent 1")
        << "the refusal is not reported before send() returns";
    ASSERT_TRUE(waitForLog("Data from js: refused 0 4")) << logText();
    EXPECT_EQ(eval("states.join()"), "1,4");
    EXPECT_TRUE(logHas("XMLHttpRequest: refused a request to http://127.0.0.1:" + std::to_string(other.port())))
        << logText();
    // The service itself is reached from the same runtime.
    ASSERT_EQ(
        eval(
            "var ok = new XMLHttpRequest(); ok.onload = function () { __sendDataToCpp('service ' + ok.responseText); };"
            "ok.open('GET', '" +
            base + "/x'); ok.send(); 1"),
        "1");
    ASSERT_TRUE(waitForLog("Data from js: service ok")) << logText();
    EXPECT_FALSE(logHas("other answered")) << logText();
    // Nothing connected to the other server: wake its accept() ourselves.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The server records the first connection it accepts. Had the refused request got through, its
    // GET would stand in the record instead of the probe, whose blank line completes it as a
    // request without a body.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(other.port()));
    ASSERT_EQ(connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::send(probe, "PROBE\r\n\r\n", 9, 0);
    EXPECT_EQ(other.request().rfind("PROBE", 0), 0u) << "the refused request reached the other server first";
    close(probe);
}

TEST_F(XhrTest, NoOriginIsAllowedUntilTheProgramNamesOne)
{
    jsb_set_request_origins({});
    EXPECT_FALSE(jsb_request_allowed("http://127.0.0.1:8080/"));
    // An entry that is no address must not keep the valid one after it from being taken.
    jsb_set_request_origins({"not an address", "http://127.0.0.1:8080"});
    EXPECT_TRUE(jsb_request_allowed("http://127.0.0.1:8080/x"));
}

}  // namespace
