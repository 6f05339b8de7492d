#include <chrono>
#include <functional>
#include <thread>

#include "StandinTestSupport.h"

using namespace standin_test;

namespace {

class StandinFaults : public StandinTest {
protected:
    const std::string books = "/get_books?key=k-mia-0001&syllabus_id=1&user_id=1&";
    // Three files are asked for, which is why the cut tests below treat 0, 1 and 2 as short
    // streams and 3 as a whole one.
    const std::string loadBody =
        R"(data={"user_id":"1","key":"k-mia-0001","files":"1000001.png,1000002.png,1000003.png"})";
};

TEST_F(StandinFaults, PathSwitches)
{
    // Each row pairs a switch with the exact reply it must cause. In these rows curl itself
    // succeeds, because the fault lies in the HTTP status or the body and not in the transfer.
    struct Case {
        const char* name;
        std::function<void(standin::Faults&)> arm;
        CURLcode code;
        long status;
        std::string body;
    } cases[] = {
        {"refuse", [](standin::Faults& f) { f.refuse("/get_books"); }, CURLE_OK, 404, ""},
        {"status zero", [](standin::Faults& f) { f.statusZero("/get_books", "we are closed today"); }, CURLE_OK, 200,
         R"({"message":"we are closed today","status":"0"})"},
        {"http 500", [](standin::Faults& f) { f.http500("/get_books"); }, CURLE_OK, 500, "Internal Server Error"},
        {"replace", [](standin::Faults& f) { f.replaceReply("/get_books", R"({"status":"1","books":7})"); }, CURLE_OK,
         200, R"({"status":"1","books":7})"},
    };
    for (const Case& c : cases) {
        // The switch of the row before is removed first, so that a reply can only come from the
        // one armed next.
        server->faults().clearAll();
        c.arm(server->faults());
        HttpResult r = get(books);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(parse(get("/get_syllabus?" + miaQuery).body)["status"].asString(), "1")
            << c.name << ": other paths are not touched";
    }
    // The HTTP status stays 200 here, so a client notices this fault only when the body fails to
    // parse, which shows as a null value.
    server->faults().nonJson("/get_books");
    HttpResult html = get(books);
    EXPECT_EQ(html.status, 200);
    EXPECT_TRUE(parse(html.body).isNull()) << html.body;
    server->faults().clear("/get_books");
    EXPECT_EQ(parse(get(books).body)["status"].asString(), "1");
}

TEST_F(StandinFaults, ClosedConnectionFailsTheTransfer)
{
    server->faults().closeConnection("/get_books");
    HttpResult r = get(books);
    // Only the failure as such is checked, not a particular curl code. No byte of a body may have
    // arrived.
    EXPECT_NE(r.code, CURLE_OK) << "status " << r.status << " body " << r.body;
    EXPECT_TRUE(r.body.empty());
}

TEST_F(StandinFaults, ALostReplyKeepsWhatTheRequestChanged)
{
    // The service sets the balance, then the reply never arrives.
    server->faults().loseReply("/addcoins_history", 1);
    HttpResult r = get("/addcoins_history?user_id=1&key=k-mia-0001&coins=345");
    EXPECT_NE(r.code, CURLE_OK) << "status " << r.status << " body " << r.body;
    // The balance is read from the server object, since the client got no reply that could tell
    // it. The second report uses 346 so that its effect can be told from the first one's 345.
    EXPECT_EQ(server->coins("1"), 345) << "the request was not served";
    EXPECT_EQ(parse(get("/addcoins_history?user_id=1&key=k-mia-0001&coins=346").body)["status"].asString(), "1")
        << "the switch was for one request";
    EXPECT_EQ(server->coins("1"), 346);
}

// The first report of 130 is held back and fails for the client. Sending 130 again is served
// normally and does not release it. Only a report with other values does: 140 is answered with
// success, then the held 130 lands on top, so the balance reads 130. By the report of 150 nothing
// is held any more and 150 stays.
TEST_F(StandinFaults, ALateRequestLandsOverTheNextOneWithOtherValues)
{
    const std::string report = "/addcoins_history?user_id=1&key=k-mia-0001&coins=";
    server->faults().landLate("/addcoins_history");
    const int before = server->coins("1");
    HttpResult held = get(report + "130");
    EXPECT_NE(held.code, CURLE_OK) << "status " << held.status << " body " << held.body;
    EXPECT_EQ(server->coins("1"), before) << "the held request was served at once";
    EXPECT_EQ(parse(get(report + "130").body)["status"].asString(), "1") << "the same values again";
    EXPECT_EQ(server->coins("1"), 130);
    EXPECT_EQ(parse(get(report + "140").body)["status"].asString(), "1");
    EXPECT_EQ(server->coins("1"), 130) << "the held request did not land over the newer one";
    EXPECT_EQ(parse(get(report + "150").body)["status"].asString(), "1");
    EXPECT_EQ(server->coins("1"), 150) << "a held request lands once";
}

TEST_F(StandinFaults, SlowReplyAndCountedSwitches)
{
    // The reply is delayed by 600 ms while the client gives up after 200 ms, so the time-out is
    // certain to come first. The last argument limits the switch to one request, which the
    // timed-out one uses up.
    server->faults().slow("/get_books", 600, 1);
    auto start = std::chrono::steady_clock::now();
    HttpResult timedOut = get(books, HttpOptions{false, 200});
    EXPECT_EQ(timedOut.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(get(books).ok()) << "a switch for one request is used up";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));

    // With a count of 2 the first two requests fail and the third is served, without any call to
    // clear the switch.
    server->faults().http500("/get_books", 2);
    EXPECT_EQ(get(books).status, 500);
    EXPECT_EQ(get(books).status, 500);
    EXPECT_EQ(get(books).status, 200);
}

TEST_F(StandinFaults, StopCutsASlowReplyShort)
{
    server->faults().slow("/get_books", 60000);
    // The client must run on its own thread, as its request is still waiting when stop is called.
    // The lambda refers to locals and members of the test, so the thread has to be joined before
    // the test ends.
    std::thread client([&] { get(books, HttpOptions{false, 30000}); });
    // Gives the request time to reach the server, so that stop meets a reply already being
    // delayed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    server->stop();
    // Ten seconds is less than both the 60 second delay and the client's own limit of 30 seconds,
    // so passing shows that stop itself ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    client.join();
}

// With k=1 the stream still announces three files, carries one complete file and then breaks off
// without an end mark. The parser accepts such a stream, so a reader must compare the announced
// total with the files received, or look for the end mark, to notice the loss.
TEST_F(StandinFaults, LoadfilesCutAfterK)
{
    for (int k : {0, 1, 2}) {
        server->faults().loadfilesCutAfter(k);
        HttpResult r = post("/loadfiles", loadBody, HttpOptions{true});
        EXPECT_NE(r.code, CURLE_OK) << "k=" << k << ": the transfer ends early";
        int total = -1;
        std::vector<StreamFile> files;
        // Starts as true, the opposite of what is expected, so that a parser which left it
        // untouched would fail the check.
        bool endMark = true;
        EXPECT_TRUE(parseStream(r.body, total, files, endMark)) << "k=" << k;
        EXPECT_EQ(total, 3) << "k=" << k;
        EXPECT_EQ(int(files.size()), k) << "k=" << k;
        EXPECT_FALSE(endMark) << "k=" << k;
    }
    server->faults().loadfilesCutAfter(3);
    HttpResult whole = post("/loadfiles", loadBody, HttpOptions{true});
    EXPECT_TRUE(whole.ok()) << "cutting after the last file leaves the stream whole";
}

TEST_F(StandinFaults, LoadfilesOneByteWritesKeepTheBytes)
{
    // Fetched before the switch is set, as the reference for the split stream. Both must match
    // byte for byte, however the writes are divided.
    HttpResult plain = post("/loadfiles", loadBody, HttpOptions{true});
    server->faults().loadfilesOneByteWrites(true);
    HttpResult split = post("/loadfiles", loadBody, HttpOptions{true});
    ASSERT_TRUE(split.ok());
    EXPECT_EQ(split.body, plain.body);
}

TEST_F(StandinFaults, LoadfilesThrottledBelowAKilobytePerSecond)
{
    // At 800 bytes per second, a limit of 1500 ms lets through about 1200 bytes. That is more than
    // none and below the bound of 2000, which leaves room for uneven timing.
    server->faults().loadfilesBytesPerSecond(800);
    auto start = std::chrono::steady_clock::now();
    HttpResult r = post("/loadfiles", loadBody, HttpOptions{true, 1500});
    EXPECT_EQ(r.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_GT(r.body.size(), 0u) << "bytes keep coming, slowly";
    EXPECT_LT(r.body.size(), 2000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(StandinFaults, LoadfilesAnnounceAndMalformedHeader)
{
    server->faults().loadfilesAnnounce(0);
    HttpResult zero = post("/loadfiles", loadBody, HttpOptions{true});
    EXPECT_EQ(zero.body.rfind("Total:0\n\n", 0), 0u);
    server->faults().loadfilesAnnounce(-1);
    server->faults().loadfilesHeaderWithoutFile(true);
    HttpResult bad = post("/loadfiles", loadBody, HttpOptions{true});
    ASSERT_TRUE(bad.ok());
    // The first header starts right after the blank line that ends the total. With "Total:0" that
    // blank line is found at 7 and the header would start at 9.
    size_t firstHeader = bad.body.find("\n\n") + 2;
    EXPECT_EQ(bad.body.compare(firstHeader, 5, "Name:"), 0) << bad.body.substr(0, 80);
    int total = 0;
    std::vector<StreamFile> files;
    bool endMark = false;
    // The transfer itself succeeds, so the damage shows only in parsing: unlike a stream cut
    // between files, a header without its file line makes the parser return false.
    EXPECT_FALSE(parseStream(bad.body, total, files, endMark));
    server->faults().clearAll();
    EXPECT_TRUE(parseStream(post("/loadfiles", loadBody).body, total, files, endMark));
}

TEST_F(StandinFaults, RequestLogKeepsTheWireForm)
{
    // Drops whatever was logged earlier, so that the four entries below can be addressed by their
    // position.
    server->clearRequests();
    get("/get_books?key=k-mia-0001&syllabus_id=3&user_id=1&");
    std::string body = "user_id=1&key=k-mia-0001&question_id=1010101&demo={\"a\":1}\n";
    post("/save_demos", body);
    get("/get_assignments?user_id=1&key=k-mia-0001&max_updated=2026-12-01+08:00:00");
    post("/user_update", "user_id=1&key=k-mia-0001&nickname=A%26B&username=mia");

    std::vector<standin::LoggedRequest> log = server->requests();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/get_books");
    EXPECT_EQ(log[0].query, "key=k-mia-0001&syllabus_id=3&user_id=1&");
    std::vector<std::string> order;
    for (const auto& [name, value] : log[0].paramList) order.push_back(name);
    // paramList keeps the order in which the parameters were sent, while params is for looking one
    // up by name. The "&" at the end of the query adds no empty fourth entry.
    EXPECT_EQ(order, (std::vector<std::string>{"key", "syllabus_id", "user_id"}));

    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].body, body) << "raw body byte for byte, final line feed included";
    EXPECT_EQ(log[1].params.at("demo"), "{\"a\":1}\n");
    EXPECT_EQ(log[2].query, "user_id=1&key=k-mia-0001&max_updated=2026-12-01+08:00:00");
    // The logged query keeps the plus sign as it was sent, and only the decoded value turns it
    // into a space.
    EXPECT_EQ(log[2].params.at("max_updated"), "2026-12-01 08:00:00");
    EXPECT_EQ(log[3].params.at("nickname"), "A&B") << "percent-encoded values arrive decoded";
    EXPECT_EQ(server->requests("/save_demos").size(), 1u);
    server->clearRequests();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(StandinFaults, UnknownPathsAndMalformedRequestsAreRefusedNotFatal)
{
    HttpResult unknown = get("/no_such_thing?x=1");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(parse(unknown.body)["status"].asString(), "0");
    // Broken escapes, empty names, a missing value and a user number too large for 64 bits are
    // still answered with HTTP 200, and the refusal stands in the JSON status. An unknown path
    // differs: it gives 404 as well.
    for (const char* body : {"%", "&&&", "=", "data", "user_id=%ZZ&key=%", "user_id=99999999999999999999&key=a"}) {
        HttpResult r = post("/get_demo", body);
        EXPECT_EQ(r.status, 200) << body;
        EXPECT_EQ(parse(r.body)["status"].asString(), "0") << body;
    }
    EXPECT_TRUE(get("/get_syllabus?" + miaQuery).ok()) << "the service still answers";
}

}  // namespace
