// The exercise-image loader against the stand-in service: request bodies,
// the stream in one-byte writes, cut and malformed streams, stop and
// destruction while running, masked storage and its display.
#include <chrono>
#include <cstdio>
#include <memory>
#include <atomic>
#include <cstdlib>

#include <httplib.h>

#include "learning/ExerciseImageLoader.h"
#include "books_support.h"

using namespace cocos2d;
using books::BookFixture;

namespace {

// XOR is its own inverse, so the step that masked a file also restores it: with the first mask
// byte 5c, 89 is stored as d5, and d5 gives 89 again. Only the first 40 bytes are changed, and a
// shorter file is covered to its end.
std::string unmask(std::string bytes)
{
    const unsigned char* mask = ExerciseImageLoader::mask();
    for (size_t i = 0; i < bytes.size() && i < 40; ++i) bytes[i] = char(bytes[i] ^ mask[i]);
    return bytes;
}

// Waits until the state leaves -1 and returns it: 1 when every wanted picture is in, 0 when the
// run ended without them. If the time runs out the result is still -1, so a comparison with 0 or 1
// fails instead of hanging.
int finalState(ExerciseImageLoader& loader, float seconds = 15.f)
{
    books::waitUntil([&] { return loader.getState() != -1; }, seconds);
    return loader.getState();
}

// One name is a JSON value of its own and the other sits inside a text between bars. Both must be
// found, so the scan cannot depend on the structure of the document.
const char* const kTwoImages = "{\"images\":\"1000001.png\",\"content\":\"x|1000002.png|y\"}";

}  // namespace

class ImageLoader : public BookFixture {};

// Checks the request text without any transfer. An empty result means that nothing is left to ask
// for.
TEST_F(ImageLoader, RequestBodyListsEachWantedNameOnceInOrder)
{
    ExerciseImageLoader loader;
    // A picture counts as stored when its .bin file is in the folder, whatever the content, so
    // this short text is enough to keep 7654321.png out of the request.
    std::ofstream(imageFolder() + "7654321.bin") << "stored";
    struct Case {
        std::string text, userId, key, expected;
    };
    // Repeated names are sent once, at their first place. A long name such as s1_2_1234567.png is
    // taken whole and does not make the shorter 1234567.png a duplicate. Quotes and backslashes
    // are escaped for JSON first, and the form encoding follows on top, with a blank as %20.
    const std::vector<Case> cases = {
        {"1234567.png a 1234567.png b s1_2_3.png", "1", "k",
         "data={\"user_id\":\"1\",\"key\":\"k\",\"files\":\"1234567.png,s1_2_3.png\"}"},
        {"only 7654321.png which is stored", "1", "k", ""},
        {"abc1234567xpng", "7", "key", "data={\"user_id\":\"7\",\"key\":\"key\",\"files\":\"1234567xpng\"}"},
        {"s1_2_1234567.png then 1234567.png", "1", "k",
         "data={\"user_id\":\"1\",\"key\":\"k\",\"files\":\"s1_2_1234567.png,1234567.png\"}"},
        {"no pictures here", "1", "k", ""},
        {"1234567.png", "1", "a\"b\\c", "data={\"user_id\":\"1\",\"key\":\"a\\\"b\\\\c\",\"files\":\"1234567.png\"}"},
        // "&", "+", "=" and blanks would split or change the form value.
        {"1234567.png", "a&b", "k+y=1 2",
         "data={\"user_id\":\"a%26b\",\"key\":\"k%2By%3D1%202\",\"files\":\"1234567.png\"}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.buildRequest(c.text, c.userId, c.key), c.expected) << "text: " << c.text;
}

// With a single byte per write, the total, the file headers, the picture data and the end mark can
// all be split between reads. The loader has to carry its parsing state from one read to the next.
TEST_F(ImageLoader, OneByteWritesStoreBothFilesMaskedAndEndComplete)
{
    server->faults().loadfilesOneByteWrites(true);
    ExerciseImageLoader loader;
    loader.loadImagesByBook(kTwoImages, "");
    ASSERT_EQ(finalState(loader), 1);
    EXPECT_FLOAT_EQ(loader.getProgress(), 1.f);
    EXPECT_EQ(loader.getTotalCount(), 2);
    EXPECT_EQ(loader.getDoneCount(), 2);
    for (const char* name : {"1000001", "1000002"}) {
        const std::string stored = books::readBytes(imageFolder() + name + ".bin");
        const std::string original = books::contentImage(std::string(name) + ".png");
        // Guards the comparisons below: with a missing sample picture, two empty strings would
        // pass as equal.
        ASSERT_FALSE(original.empty()) << name;
        EXPECT_NE(stored, original) << name << ": stored unmasked";
        EXPECT_EQ(unmask(stored), original) << name << ": masked bytes do not give the picture back";
        // The picture must exist in masked form only, with no readable .png beside it.
        EXPECT_FALSE(books::fileExists(imageFolder() + name + ".png")) << name;
    }
    auto requests = server->requests("/loadfiles");
    // Both pictures travel in one request and one reply, not in a request each.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].body,
              "data={\"user_id\":\"1\",\"key\":\"k-mia-0001\",\"files\":\"1000001.png,1000002.png\"}");
}

// Compares the raw body with what the form decoder makes of it. Unencoded, the key k&x=1+2 would
// end at the ampersand and start a second form field, and the plus would be read as a blank.
TEST_F(ImageLoader, TheServiceReadsTheDataValueIntactWhateverItHolds)
{
    // Plain values go on the wire byte for byte; "&", "+" and "=" are
    // encoded so that the service's form decoder gives the document back.
    struct Case {
        std::string userId, key, wire;
    };
    const Case cases[] = {
        {"1", "k-mia-0001", "data={\"user_id\":\"1\",\"key\":\"k-mia-0001\",\"files\":\"1000001.png\"}"},
        {"1", "k&x=1+2", "data={\"user_id\":\"1\",\"key\":\"k%26x%3D1%2B2\",\"files\":\"1000001.png\"}"},
    };
    for (const Case& c : cases) {
        server->clearRequests();
        // With no address given, the loader takes user and key for its request from these two
        // values, so they have to be set before the load starts.
        currentUserId = c.userId;
        sessionKey = c.key;
        ExerciseImageLoader loader;
        loader.loadImagesByBook("{\"images\":\"1000001.png\"}", "");
        // Only waits for the run to end. The outcome does not matter here, because the test is
        // about the request.
        finalState(loader);
        auto requests = server->requests("/loadfiles");
        ASSERT_EQ(requests.size(), 1u) << "key " << c.key;
        EXPECT_EQ(requests[0].body, c.wire) << "key " << c.key;
        EXPECT_EQ(requests[0].params["data"],
                  "{\"user_id\":\"" + c.userId + "\",\"key\":\"" + c.key + "\",\"files\":\"1000001.png\"}")
            << "key " << c.key;
        // The picture has to go again, or the next row would find it stored and send no request at
        // all.
        std::remove((imageFolder() + "1000001.bin").c_str());
    }
    // Puts back the values that the other request bodies in this suite are compared with.
    currentUserId = "1";
    sessionKey = "k-mia-0001";
}

// A book of megabytes is scanned where its screen keeps it until the
// pictures are in: the loader holds that very text, not a copy, and lets it
// go with itself.
TEST_F(ImageLoader, ABooksTextIsSharedWithItsScreenNotCopied)
{
    // The reference count tells who holds the text: 1 for the test alone, 2 while the loader
    // shares it.
    const auto book = std::make_shared<const std::string>(kTwoImages);
    {
        ExerciseImageLoader loader;
        loader.loadImagesByBook(book, "");
        EXPECT_EQ(book.use_count(), 2) << "the loader took a text of its own";
        EXPECT_EQ(finalState(loader), 1);
    }
    // Destroying the loader ends its worker too, so no reference may be left by now.
    EXPECT_EQ(book.use_count(), 1) << "the loader kept the text after it went";
}

// A file that arrived whole before the break is kept, which lets a later run carry on from there.
// One of two files gives progress 0.5, and the state is 0 because the second is missing.
TEST_F(ImageLoader, CutStreamKeepsTheFirstFileAndEndsIncomplete)
{
    server->faults().loadfilesCutAfter(1);
    ExerciseImageLoader loader;
    loader.loadImagesByBook(kTwoImages, "");
    EXPECT_EQ(finalState(loader), 0);
    EXPECT_FLOAT_EQ(loader.getProgress(), 0.5f);
    EXPECT_TRUE(books::fileExists(imageFolder() + "1000001.bin"));
    EXPECT_FALSE(books::fileExists(imageFolder() + "1000002.bin"));

    // A second run reports -1 until its own worker ends and asks only for
    // what is still missing.
    server->faults().clearAll();
    // Slows the reply so that the run is still going when the state is read just below. A picture
    // of about 3 KB takes some 0.15 seconds at this rate.
    server->faults().loadfilesBytesPerSecond(20000);
    server->clearRequests();
    loader.loadImagesByBook(kTwoImages, "");
    // The 0 of the first run must be gone as soon as the second one starts, or a caller polling
    // now would take the old failure for the new result.
    EXPECT_EQ(loader.getState(), -1);
    EXPECT_EQ(finalState(loader), 1);
    auto requests = server->requests("/loadfiles");
    ASSERT_EQ(requests.size(), 1u);
    // The first picture is stored already, so the list holds the second name alone.
    EXPECT_NE(requests[0].body.find("\"files\":\"1000002.png\""), std::string::npos) << requests[0].body;
}

TEST_F(ImageLoader, StreamsWithoutFilesOrWithoutWork)
{
    {
        // Before: a stream that delivers none of the pictures asked for
        // ("Total:0" and the end mark) counted as complete, so the book was
        // recorded as fetched without them. Now it is incomplete, and the
        // next run asks for the same pictures again.
        struct Case {
            const char* what;
            std::function<void()> fault;
            const char* text;
            // Must appear in the body of the second request. The fragment includes the start and
            // end of the list, so it also shows that no other name was asked for.
            const char* askedAgain;
        };
        // A whole and well-formed stream: the total, one file with its header lines and 3 bytes of
        // data, then the end mark. It is incomplete only when measured against the two names asked
        // for.
        const std::string oneOfTwo = "Total:1\n\nFile:1000005.png\nPath:/x\nContent-Length: 3\r\n\r\nabc:-)/r/n/r/n(-:";
        // The rows use different pictures, so a file stored by one row cannot shorten the request
        // of the next.
        const Case cases[] = {
            {"names the server does not have", [] {}, "9999999.png", "\"files\":\"9999999.png\""},
            {"a stream announcing no files",
             [&] { server->faults().replaceReply("/loadfiles", "Total:0\n\n:-)/r/n/r/n(-:", 200, 1); }, "1000001.png",
             "\"files\":\"1000001.png\""},
            {"a stream leaving one of two out", [&] { server->faults().replaceReply("/loadfiles", oneOfTwo, 200, 1); },
             "1000005.png 1000006.png", "\"files\":\"1000006.png\""},
        };
        for (const Case& c : cases) {
            server->clearRequests();
            c.fault();
            ExerciseImageLoader loader;
            loader.loadImagesByBook(c.text, "");
            EXPECT_EQ(finalState(loader), 0) << c.what;
            // The same loader runs again. In the last row 1000005.png was stored by the first run,
            // so only 1000006.png is left to ask for.
            loader.loadImagesByBook(c.text, "");
            finalState(loader);
            auto requests = server->requests("/loadfiles");
            // One request per run: a failed run does not repeat itself, and the second run does
            // not skip its request.
            ASSERT_EQ(requests.size(), 2u) << c.what;
            EXPECT_NE(requests[1].body.find(c.askedAgain), std::string::npos)
                << c.what << ": the missing picture was not asked again: " << requests[1].body;
        }
    }
    {
        // Everything stored already: no request at all.
        std::ofstream(imageFolder() + "1000003.bin") << "stored";
        server->clearRequests();
        ExerciseImageLoader loader;
        loader.loadImagesByBook("1000003.png", "");
        EXPECT_EQ(finalState(loader), 1);
        // Progress must read as full even though no file was transferred, or a progress bar would
        // stay at zero on a finished book.
        EXPECT_FLOAT_EQ(loader.getProgress(), 1.f);
        EXPECT_TRUE(server->requests("/loadfiles").empty());
    }
    {
        // A header without "File:" stops the transfer; nothing is written.
        server->faults().loadfilesHeaderWithoutFile(true);
        ExerciseImageLoader loader;
        loader.loadImagesByBook("1000004.png", "");
        // The parser gives up at the broken header, so the run ends as incomplete and does not
        // wait for more data.
        EXPECT_EQ(finalState(loader), 0);
        EXPECT_FALSE(books::fileExists(imageFolder() + "1000004.bin"));
    }
}

// Before: a loader that had not started reported 0, "failed".
TEST_F(ImageLoader, AFreshLoaderReportsRunningNotFailed)
{
    // A screen may ask before it has started the load. The value -1 means "not finished" both
    // before and during a run, and the total is -1 as long as no count is known.
    ExerciseImageLoader loader;
    EXPECT_EQ(loader.getState(), -1);
    EXPECT_EQ(loader.getTotalCount(), -1);
    EXPECT_FLOAT_EQ(loader.getProgress(), 0.f);
}

// Before: the request step read the folder global that every new loader
// rewrites on the main thread, so a loader made for another writable folder
// changed what a running one thought was stored.
TEST_F(ImageLoader, EachLoaderLooksInItsOwnFolder)
{
    // The folder is fixed when a loader is made. This one has to be created before the writable
    // path changes, and the stored file goes into that first folder.
    ExerciseImageLoader first;
    std::ofstream(imageFolder() + "7654321.bin") << "stored";
    const std::string ownWritable = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string otherWritable = ownWritable + "other/";
    std::filesystem::create_directories(otherWritable);
    CCFileUtils::sharedFileUtils()->setWritablePath(otherWritable);
    {
        // Created after the change, so it looks in the other folder, where 7654321.png is missing.
        ExerciseImageLoader second;
        // An empty request means that the first loader still finds the stored file. The second
        // asks for the same name, so the two results differ by folder alone.
        EXPECT_EQ(first.buildRequest("7654321.png", "1", "k"), "") << "the first loader forgot its own folder";
        EXPECT_EQ(second.buildRequest("7654321.png", "1", "k"),
                  "data={\"user_id\":\"1\",\"key\":\"k\",\"files\":\"7654321.png\"}");
    }
    // The path is shared by the whole process and has to be put back. The checks above do not
    // leave the test early, so this line is reached even when one fails.
    CCFileUtils::sharedFileUtils()->setWritablePath(ownWritable);
}

TEST_F(ImageLoader, StopAndDestructionEndARunningTransferPromptly)
{
    // About 3 KB per picture at 50 bytes a second: a minute each, so a stop
    // that waited for the transfer is told apart even on a busy machine.
    server->faults().loadfilesBytesPerSecond(50);
    {
        ExerciseImageLoader loader;
        loader.loadImagesByBook(kTwoImages, "");
        // Gives the worker time to get into the transfer. The state check after it makes sure
        // there is still something running to stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(loader.getState(), -1);
        const auto start = std::chrono::steady_clock::now();
        loader.stop();
        // A stopped run ends as 0, the same as a failed one, so a caller sees only that pictures
        // are missing.
        EXPECT_EQ(finalState(loader, 5.f), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "stop took too long";
    }
    // Held by a pointer so that the moment of destruction can be chosen and timed.
    auto loader = std::make_unique<ExerciseImageLoader>();
    loader->loadImagesByBook(kTwoImages, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(loader->getState(), -1);
    const auto start = std::chrono::steady_clock::now();
    loader.reset();  // must stop and wait for its worker, never leave it running
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "destruction took too long";
}

// An address as second argument replaces the request with the list of names: the loader fetches it
// with GET. The text is still scanned first, to decide whether a transfer is needed.
TEST_F(ImageLoader, BookImageAddressIsFetchedWithGet)
{
    ExerciseImageLoader loader;
    const std::string address = server->baseUrl() + "/book_images?book_id=202";
    // A book whose pictures are all stored (or that names none) costs no transfer.
    for (const char* text : {"no pictures here", "only 7654321.png which is stored"}) {
        std::ofstream(imageFolder() + "7654321.bin") << "stored";
        loader.loadImagesByBook(text, address);
        EXPECT_EQ(finalState(loader), 1) << "text: " << text;
        EXPECT_EQ(loader.getProgress(), 1.f) << "text: " << text;
        EXPECT_TRUE(server->requests("/book_images").empty()) << "text: " << text;
    }
    // A wanted picture: the address alone decides what comes back.
    loader.loadImagesByBook(kTwoImages, address);
    EXPECT_EQ(finalState(loader), 1);
    auto requests = server->requests("/book_images");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Only a lower limit, since the files in the reply are chosen by the address and not by the
    // names in the text.
    EXPECT_GT(loader.getDoneCount(), 0);
}

TEST_F(ImageLoader, MaskedPicturesShowUnderTheirPngNamesAndNamesAreKept)
{
    // Sprites are looked up along the search paths, so the image folder has to be one of them
    // before a bare name can be found.
    CCFileUtils::sharedFileUtils()->addSearchPath(imageFolder().c_str());
    {
        ExerciseImageLoader loader;
        // Asking before the download also shows that an early miss does not keep the name from
        // being found later.
        EXPECT_EQ(CCSprite::create("1000005.png"), nullptr) << "not downloaded yet";
        loader.loadImagesByBook("1000005.png", "");
        ASSERT_EQ(finalState(loader), 1);
        CCSprite* sprite = CCSprite::create("1000005.png");
        ASSERT_NE(sprite, nullptr) << "the masked 1000005.bin was not found under its .png name";
        // A width above zero shows that the picture was unmasked and decoded, not merely found.
        EXPECT_GT(sprite->getContentSize().width, 0);
    }
    Json::Value names;
    // The list of names is kept outside the loader as a JSON object with the .png names as its
    // keys.
    Json::Reader().parse(Utils::base_string_decode("ExerciseImgNames"), names);
    EXPECT_EQ(names["1000005.png"].asString(), "000000") << Utils::base_string_decode("ExerciseImgNames");
    // Made after the list was written, so it starts with existing entries and must still complete
    // a run of its own.
    ExerciseImageLoader again;  // reads the list back
    again.loadImagesByBook("1000006.png", "");
    ASSERT_EQ(finalState(again), 1);
}

TEST_F(ImageLoader, ShortFilesAreMaskedWholeWithTheFixedMask)
{
    std::string hex;
    // Room for two hex digits and the closing zero. Forty bytes give the 80 characters compared
    // below.
    char buf[3];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", exerciseImageMask[i]);
        hex += buf;
    }
    // The mask is part of the storage format: if any byte changed, pictures already on a device
    // would no longer unmask.
    EXPECT_EQ(hex, "5c9d0e6b7a13c48d2e5f6071b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2");

    std::string thirty;
    // The bytes 1 to 30 all differ, so a mask shifted by one place would show at once.
    for (int i = 0; i < 30; ++i) thirty.push_back(char(i + 1));
    server->addExerciseFile("1234567.png", thirty);
    ExerciseImageLoader loader;
    loader.loadImagesByBook("1234567.png", "");
    ASSERT_EQ(finalState(loader), 1);
    const std::string stored = books::readBytes(imageFolder() + "1234567.bin");
    // Masking keeps the length. A file shorter than the 40 mask bytes is neither padded nor left
    // plain at its end.
    ASSERT_EQ(stored.size(), 30u);
    // Byte 0, for example, is 01 XOR 5c, which is 5d. The casts keep bytes above 7f from being
    // compared as negative numbers where char is signed.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ((unsigned char)stored[i], (unsigned char)(thirty[i] ^ exerciseImageMask[i])) << "byte " << i;
}

// The server here answers properly but presents a certificate it signed itself, so the loader must
// break off during the TLS handshake, before any request is sent.
TEST_F(ImageLoader, UnverifiedHostsGetNoRequest)
{
    const std::string dir = driver.dataDir() + "tls";
    std::filesystem::create_directories(dir);
    const std::string key = dir + "/key.pem", cert = dir + "/cert.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    // A machine without the openssl program skips the test, since nothing could be checked there.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl could not make a test certificate";

    httplib::SSLServer tls(cert.c_str(), key.c_str());
    ASSERT_TRUE(tls.is_valid());
    // Atomic because the handlers set it on the server's threads while the test reads it on its
    // own.
    std::atomic<bool> served{false};
    tls.Post("/loadfiles", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("Total:0\n\n:-)/r/n/r/n(-:", "application/octet-stream");
    });
    // Both methods are answered because the loader uses two: POST for the list of names and GET
    // for a book address.
    tls.Get("/loadfiles", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("Total:0\n\n:-)/r/n/r/n(-:", "application/octet-stream");
    });
    // Binding before the thread starts makes the port known at once, and the loaders cannot
    // connect before the socket exists.
    const int tlsPort = tls.bind_to_any_port("127.0.0.1");
    ASSERT_GT(tlsPort, 0);
    // No assertion that leaves the test may follow while this thread runs: destroying a thread
    // that was not joined ends the program.
    std::thread listener([&] { tls.listen_after_bind(); });

    const std::string base = "https://127.0.0.1:" + std::to_string(tlsPort);
    // Points the loader's default requests at the TLS server, so the first loader below reaches it
    // without being given an address.
    configureEndpoints(base, base);
    {
        ExerciseImageLoader loader;
        loader.loadImagesByBook("1234567.png", "");
        EXPECT_EQ(finalState(loader), 0) << "a self-signed host was trusted";
        ExerciseImageLoader byAddress;
        byAddress.loadImagesByBook("1234567.png", base + "/loadfiles");
        EXPECT_EQ(finalState(byAddress), 0) << "a self-signed book address was trusted";
    }
    // This is the deciding check. The reply announces no files, so a loader that accepted it would
    // also end in state 0; only the flag tells a refused connection from an answered one.
    EXPECT_FALSE(served) << "a request reached an unverified host";
    // The listener returns from its loop only after the stop, so joining first would wait forever.
    tls.stop();
    listener.join();
}
