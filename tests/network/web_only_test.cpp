// The engine's web client fetches web addresses only (addresses can come
// from replies), and the one form-body encoder keeps documents intact.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "StandinServer.h"
#include "cocos2d.h"
#include "network/HttpClient.h"
#include "network/UrlEncode.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class Catcher : public CCObject {
public:
    void onReply(CCHttpClient*, CCHttpResponse* response)
    {
        done = true;
        succeeded = response->isSucceed();
        const cocos2d::MappedBytes* data = response->getResponseData();
        // Copies the bytes into the catcher, so the checks can read them after the response is
        // gone. A reply without data leaves body empty.
        if (data) body.assign(data->begin(), data->end());
        error = response->getErrorBuffer() ? response->getErrorBuffer() : "";
    }
    bool done = false;
    bool succeeded = false;
    std::string body;
    std::string error;
};

// Runs scheduler frames on the calling thread, since the replies are waited for by stepping it.
// The condition is tested before each frame, so one that already holds returns true without a
// frame; after ten seconds the result is false.
bool frameUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        CCDirector::sharedDirector()->getScheduler()->update(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A listening socket on 127.0.0.1 that only counts who connects.
class Listener {
public:
    // The address leaves the port at 0, so the system picks a free one at bind, and getsockname
    // then reads back which.
    Listener()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        // Without this, accept would block the test whenever nobody has connected, which is the
        // expected case.
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Listener() { close(fd_); }
    int port() const { return port_; }
    // Takes at most one waiting connection per call. The system completes connections into the
    // listen queue by itself, so a client that connected before this call is still noticed.
    bool someoneConnected()
    {
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return false;
        close(client);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

TEST(WebOnlyClient, AddressesThatAreNotWebAddressesFetchNothing)
{
    char pattern[] = "/tmp/numiko-web-only-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string secret = dir + "/secret.txt";
    std::ofstream(secret) << "local secret";
    Listener listener;
    const std::string host = "127.0.0.1:" + std::to_string(listener.port());
    // The mixed-case FiLe entry covers schemes compared without regard to case. The file entries
    // point at the text written above, and the others at the listener's port.
    const std::string addresses[] = {
        "file://" + secret,           "FiLe://" + secret,     "gopher://" + host + "/_chosen%20bytes",
        "dict://" + host + "/d:word", "ftp://" + host + "/x", "telnet://" + host,
    };
    for (const std::string& address : addresses) {
        Catcher* catcher = new Catcher();
        CCHttpRequest* request = new CCHttpRequest();
        request->setUrl(address.c_str());
        request->setRequestType(CCHttpRequest::kHttpGet);
        request->setResponseCallback(catcher, httpresponse_selector(Catcher::onReply));
        CCHttpClient::getInstance()->send(request);
        request->release();
        // A refused address must still produce a reply. Waiting for it also means the listener is
        // asked only after the request has ended.
        ASSERT_TRUE(frameUntil([&] { return catcher->done; })) << address;
        EXPECT_FALSE(catcher->succeeded) << address;
        EXPECT_EQ(catcher->body.find("local secret"), std::string::npos) << address << ": the local file was read";
        EXPECT_FALSE(catcher->error.empty()) << address;
        EXPECT_FALSE(listener.someoneConnected()) << address << ": bytes were sent to the host";
        catcher->release();
    }
    // Web addresses still work.
    standin::Server server(dir + "/standin");
    // This part shows that the refusals above come from the scheme and not from a client that
    // fails every request.
    ASSERT_GT(server.start(0), 0);
    Catcher* catcher = new Catcher();
    CCHttpRequest* request = new CCHttpRequest();
    request->setUrl((server.baseUrl() + "/get_syllabus").c_str());
    request->setRequestType(CCHttpRequest::kHttpGet);
    request->setResponseCallback(catcher, httpresponse_selector(Catcher::onReply));
    CCHttpClient::getInstance()->send(request);
    request->release();
    ASSERT_TRUE(frameUntil([&] { return catcher->done; }));
    EXPECT_TRUE(catcher->succeeded) << catcher->error;
    catcher->release();
    CCHttpClient::destroyInstance();
    server.stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Compares the encoded text first, then posts the same values and compares what the server
// decoded, so an encoding that merely looks right is not enough.
TEST(FormBody, ValuesTravelNearlyByteForByteAndDecodeIntact)
{
    struct Case {
        std::string value;
        std::string wire;
    };
    // Quotes, braces, colons, commas and question marks stay as they are, while characters with a
    // meaning in a form body are escaped: 3+4 & 50% becomes 3%2B4%20%26%2050%25. The value with a
    // NUL is built with its length, 8, because a plain literal would end after nul.
    const Case cases[] = {
        {R"({"user_id":"1","key":"k","files":"1234567.png,s1_2_3.png"})",
         R"({"user_id":"1","key":"k","files":"1234567.png,s1_2_3.png"})"},
        {"{\"answer\":\"3+4 & 50% = ?\"}\n", "{\"answer\":\"3%2B4%20%26%2050%25%20%3D%20?\"}%0A"},
        {"a;b#c", "a%3Bb%23c"},
        {"\xE6\x95\xB0", "%E6%95%B0"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formEncodeValue(c.value), c.wire) << "value: " << c.value;
        EXPECT_EQ(formBody("data", c.value), "data=" + c.wire) << "value: " << c.value;
    }
    // The service decodes what the program sends back to the same document.
    char pattern[] = "/tmp/numiko-form-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    standin::Server server(std::string(pattern) + "/standin");
    ASSERT_GT(server.start(0), 0);
    for (const Case& c : cases) {
        if (c.value.find('\0') != std::string::npos) continue;  // the service's decoder stops there
        // Empties the log so that the count of one below covers this case alone.
        server.clearRequests();
        // The second field shows where the value ends: an unescaped ampersand in the value would
        // split it into extra fields, and data would come back cut short.
        const std::string body = formBody("data", c.value) + "&user_id=7";
        Catcher* catcher = new Catcher();
        CCHttpRequest* request = new CCHttpRequest();
        request->setUrl((server.baseUrl() + "/save_demos").c_str());
        request->setRequestType(CCHttpRequest::kHttpPost);
        // The size is passed along with the pointer, so the body's length does not depend on a
        // terminator.
        request->setRequestData(body.data(), static_cast<unsigned>(body.size()));
        request->setResponseCallback(catcher, httpresponse_selector(Catcher::onReply));
        CCHttpClient::getInstance()->send(request);
        request->release();
        ASSERT_TRUE(frameUntil([&] { return catcher->done; }));
        catcher->release();
        auto logged = server.requests("/save_demos");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].params["data"], c.value) << "value: " << c.value;
        EXPECT_EQ(logged[0].params["user_id"], "7") << "value: " << c.value;
    }
    // Dropping the shared client here means a later test gets a new instance from getInstance().
    CCHttpClient::destroyInstance();
    server.stop();
    std::error_code ignored;
    // pattern now holds the real directory name, filled in by mkdtemp. The error_code overload
    // keeps a failed cleanup from throwing.
    std::filesystem::remove_all(pattern, ignored);
}
