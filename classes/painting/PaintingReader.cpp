#include "painting/PaintingReader.h"

#include <mutex>
#include <system_error>
#include <thread>

struct PaintingReader::Shared {
    // The worker's alone once it has started.
    std::string text;
    std::mutex mutex;
    std::unique_ptr<PaintingData> painting;
};

PaintingReader::PaintingReader(std::string text, bool readOnly, Prepare prepare) : shared(std::make_shared<Shared>())
{
    shared->text = std::move(text);
    // The worker holds the shared state only, never this reader.
    auto work = [state = shared, readOnly, prepare = std::move(prepare)] {
        auto painting = std::make_unique<PaintingData>(state->text, readOnly);
        std::string().swap(state->text);
        if (prepare) prepare(*painting);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->painting = std::move(painting);
    };
    // Without a thread to spare the painting is read here.
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}

PaintingReader::~PaintingReader() = default;

std::unique_ptr<PaintingData> PaintingReader::take()
{
    if (!shared) return nullptr;
    std::unique_ptr<PaintingData> painting;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        painting = std::move(shared->painting);
    }
    if (painting) {
        shared.reset();
        job.end();
    }
    return painting;
}
