// Real hosts must prove who they are: a server whose certificate nobody
// vouches for gets no request through.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <thread>

#include "cocos2d.h"
#include "network/HttpClient.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Serves HTTPS on loopback with a freshly made self-signed certificate and sends it one GET
// through CCHttpClient. The server listens on its own thread, while the test thread steps the
// scheduler until TlsReceiver has recorded the reply or ten seconds pass. The checks then join
// both ends: the client's result and error text, and the flag the server's handler sets.
class TlsReceiver : public CCObject {
public:
    void onReply(CCHttpClient*, CCHttpResponse* response)
    {
        done = true;
        ok = response->isSucceed();
        error = response->getErrorBuffer();
    }
    bool done = false;
    // Starts as true so that the later EXPECT_FALSE holds only when a reply arrived and reported
    // failure.
    bool ok = true;
    std::string error;
};

TEST(HttpClientTls, SelfSignedCertificateIsRefused)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/numiko-tls-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string key = dir + "/key.pem", cert = dir + "/cert.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";

    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("{\"status\":\"1\"}", "application/json");
    });
    // Binding before the thread starts makes the port known in time for the URL.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { server.listen_after_bind(); });

    auto* receiver = new TlsReceiver();
    auto* request = new CCHttpRequest();
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/hello";
    request->setUrl(url.c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setResponseCallback(receiver, httpresponse_selector(TlsReceiver::onReply));
    CCHttpClient::getInstance()->send(request);
    request->release();

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!receiver->done && std::chrono::steady_clock::now() < deadline) {
        CCDirector::sharedDirector()->getScheduler()->update(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(receiver->done);
    EXPECT_FALSE(receiver->ok) << url;
    // The error text tells a refused certificate from other failures, such as a refused
    // connection.
    EXPECT_NE(receiver->error.find("certificate"), std::string::npos) << receiver->error;
    EXPECT_FALSE(served) << "no request may reach an unverified host";

    CCHttpClient::destroyInstance();
    receiver->release();
    // stop() lets listen_after_bind() return; join() before it would wait forever.
    server.stop();
    listener.join();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
