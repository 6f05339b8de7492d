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

using scripttest::ScriptTest;

namespace {

// Accepts one connection, records the request and answers with a fixed reply.
class OneShotServer {
 public:
  explicit OneShotServer(std::string reply) : m_reply(std::move(reply)) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_fd, 1);
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    if (m_thread.joinable()) m_thread.join();
  }
  int port() const { return m_port; }
  std::string request() {
    if (m_thread.joinable()) m_thread.join();
    return m_request;
  }

 private:
  void serve() {
    int client = accept(m_fd, nullptr, nullptr);
    if (client < 0) return;
    char buffer[4096];
    std::string data;
    size_t bodyStart = std::string::npos, need = 0;
    while (true) {
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
      if (bodyStart == std::string::npos) {
        size_t end = data.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        bodyStart = end + 4;
        size_t cl = data.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) need = std::stoul(data.substr(cl + 16));
      }
      if (data.size() >= bodyStart + need) break;
    }
    m_request = data;
    send(client, m_reply.data(), m_reply.size(), 0);
    close(client);
  }

  std::string m_reply;
  std::string m_request;
  int m_fd = -1;
  int m_port = 0;
  std::thread m_thread;
};

class XhrTest : public ScriptTest {
 protected:
  // Runs frames (replies are delivered on the main thread) until the text
  // shows in the log or five seconds pass.
  bool waitForLog(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      if (logHas(text)) return true;
      driver->advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return logHas(text);
  }
};

TEST_F(XhrTest, PostDeliversStatusHeadersAndBodyOnTheMainThread) {
  OneShotServer server(
      "HTTP/1.1 201 Created\r\nContent-Type: text/plain\r\nX-Numiko: yes\r\n"
      "Content-Length: 5\r\nConnection: close\r\n\r\nhello");
  std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/echo";
  ASSERT_EQ(eval("var states = []; var xhr = new XMLHttpRequest();"
                 "xhr.onreadystatechange = function () { states.push(xhr.readyState); };"
                 "xhr.onload = function () { __sendDataToCpp('loaded ' + xhr.status + ' ' + xhr.statusText"
                 "  + ' ' + xhr.responseText + ' ' + xhr.getResponseHeader('x-numiko')); };"
                 "xhr.open('POST', '" + url + "'); xhr.setRequestHeader('Content-Type', 'text/plain');"
                 "xhr.send('a=1'); xhr.readyState"),
            "1")
      << logText();
  ASSERT_TRUE(waitForLog("Data from js: loaded 201 Created hello yes")) << logText();
  EXPECT_EQ(eval("states.join()"), "1,4");
  std::string request = server.request();
  EXPECT_EQ(request.rfind("POST /echo HTTP/1.1", 0), 0u) << request;
  EXPECT_NE(request.find("Content-Type: text/plain"), std::string::npos) << request;
  EXPECT_EQ(request.substr(request.size() - 3), "a=1") << request;
}

TEST_F(XhrTest, RefusedConnectionFiresOnErrorWithStatusZero) {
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
  ASSERT_EQ(eval("var xhr = new XMLHttpRequest();"
                 "xhr.onerror = function () { __sendDataToCpp('failed ' + xhr.status + ' ' + xhr.readyState); };"
                 "xhr.open('GET', 'http://127.0.0.1:" + std::to_string(port) + "/'); xhr.send(); 1"),
            "1");
  EXPECT_TRUE(waitForLog("Data from js: failed 0 4")) << logText();
  close(dead);
}

TEST_F(XhrTest, BadUseIsAScriptErrorAndAResetDropsPendingReplies) {
  for (const char* bad : {"new XMLHttpRequest().send()", "new XMLHttpRequest().open('TRACE', 'http://x/')",
                          "var x = new XMLHttpRequest(); x.open('GET', 'http://x/'); x.setRequestHeader('A', 'b\\r\\nC: d')",
                          "XMLHttpRequest()"}) {
    EXPECT_EQ(eval(bad), "<error>") << bad;
  }
  OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  ASSERT_EQ(eval("var xhr = new XMLHttpRequest();"
                 "xhr.onload = function () { __sendDataToCpp('late reply'); };"
                 "xhr.open('GET', 'http://127.0.0.1:" + std::to_string(server.port()) + "/'); xhr.send(); 1"),
            "1");
  core->reset();
  server.request();  // the server has answered
  for (int i = 0; i < 30; ++i) {
    driver->advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(logHas("late reply")) << logText();
  EXPECT_EQ(eval("typeof XMLHttpRequest"), "function");
}

}  // namespace
