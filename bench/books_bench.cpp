// The exercise-image stream: parsing throughput by block size, and a whole
// book's pictures downloaded from the stand-in service into masked files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "StandinServer.h"
#include "app/Globals.h"
#include "cocos2d.h"
#include "learning/ExerciseImageLoader.h"
#include "learning/ImageStreamParser.h"
#include "testing/EngineDriver.h"

namespace {

// Twenty 3 KB pictures, as a book's stream would carry them.
std::string sampleStream()
{
    std::string stream = "Total:20\n\n";
    for (int f = 0; f < 20; ++f) {
        std::string bytes(3000, '\0');
        // The picture number shifts the pattern, so no two pictures hold the same bytes: byte 2 is
        // 262 & 255 = 6 in picture 0 and 7 in picture 1.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + f) & 0xff);
        const std::string name = std::to_string(1000000 + f) + ".png";
        stream += "File:" + name + "\nPath:/exerciseImgs/" + name +
                  "\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    }
    // The slashes in the end mark are literal characters, not line-break escapes.
    return stream + ":-)/r/n/r/n(-:";
}

void BM_ImageStreamParse(benchmark::State& state)
{
    const std::string stream = sampleStream();
    const size_t block = size_t(state.range(0));
    size_t files = 0;
    for (auto _ : state) {
        // A fresh parser for each pass, so nothing carries over from the stream before; its
        // construction is timed too.
        ImageStreamParser parser([&](const std::string&, std::string bytes) {
            benchmark::DoNotOptimize(bytes.data());
            ++files;
        });
        // The last block is cut to what is left: the stream has 61,464 bytes, so blocks of 16,384
        // take four calls, the last with 12,312 bytes.
        for (size_t at = 0; at < stream.size(); at += block)
            parser.feed(stream.data() + at, std::min(block, stream.size() - at));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    // Counted over all passes and divided by the elapsed time, giving pictures per second.
    state.counters["files"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImageStreamParse)->Arg(1)->Arg(1448)->Arg(16384);

// A book's pictures (book 101 of the stand-in: 13 names) downloaded, parsed
// and stored masked; the folder is emptied before each run.
void BM_ImageLoadBook(benchmark::State& state)
{
    numiko::testing::EngineDriver driver;
    auto server = std::make_unique<standin::Server>(driver.dataDir() + "standin-data");
    // The server starts before its base address is read for the endpoints.
    server->start(0);
    configureEndpoints(server->baseUrl(), server->baseUrl());
    deviceType = "windows";
    currentUserId = "1";
    sessionKey = "k-mia-0001";
    std::string book;
    {
        std::ifstream in(NUMIKO_SOURCE_DIR "/tools/standin/content/books/book_101.json");
        book.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(driver.dataDir() + "resource/server/exerciseImgs");
        auto loader = std::make_unique<ExerciseImageLoader>();
        state.ResumeTiming();
        // The load goes on while the state is -1. Polling every 200 microseconds keeps this thread
        // off the processor but can add about that much to the measured time.
        loader->loadImagesByBook(book, "");
        while (loader->getState() == -1) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (loader->getState() != 1) state.SkipWithError("download incomplete");
        state.counters["files"] = loader->getDoneCount();
    }
    server.reset();
    // The endpoints are shared by the process, so later benchmarks must not inherit the stopped
    // server's address.
    configureEndpointsFromEnvironment();
}
BENCHMARK(BM_ImageLoadBook)->Unit(benchmark::kMillisecond);

}  // namespace
