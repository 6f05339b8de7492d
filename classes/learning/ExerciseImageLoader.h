// Downloads the exercise images a book (or any other JSON text) names and
// stores them in the writable folder's "resource/server/exerciseImgs/".
// A worker thread performs the transfer; the owning screen polls getState
// and getProgress once per frame from the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "ImageStreamParser.h"
#include "base/PendingWork.h"

// The writable path + "resource/server/exerciseImgs/"; every loader's
// constructor sets it. The request step looks for stored files here.
extern std::string exerciseImageFolder;
// The 40 bytes XORed over the start of every stored picture in the masked
// (".bin") layout.
extern const unsigned char exerciseImageMask[40];

class ExerciseImageLoader {
public:
    ExerciseImageLoader();
    // Stops a running download and waits for its worker, then stores the
    // names fetched so far in the user default "ExerciseImgNames".
    ~ExerciseImageLoader();
    ExerciseImageLoader(const ExerciseImageLoader&) = delete;
    ExerciseImageLoader& operator=(const ExerciseImageLoader&) = delete;

    // Scans text for image names and downloads, on a worker thread, those not
    // stored yet: from url with a GET when url is not empty, else by POST to
    // URL_LOADFILES; when every named image is stored there is no transfer.
    // Returns at once; a download still running is stopped first.
    void loadImagesByBook(std::string text, std::string url);
    // Makes a running transfer abort promptly.
    void stop();

    // -1 until a download has ended (also before the first one); then 1 when
    // the whole stream arrived with every picture asked for (or nothing had
    // to be fetched), 0 when it ended incomplete or left pictures out.
    int getState() const;
    // Files written / files announced, at most 1; 1 when none were announced,
    // 0 before the count is known.
    float getProgress() const;
    int getTotalCount() const;
    int getDoneCount() const;

    // The "/loadfiles" request body for the images text names that are not in
    // this loader's picture folder yet, or "" when nothing is wanted: the
    // bytes the transfer sends, the document form-encoded like every body.
    std::string buildRequest(std::string text, std::string userId, std::string key);
    // The same without "data=": the JSON document the body carries.
    std::string requestDocument(const std::string& text, const std::string& userId, const std::string& key);

    // The picture names in text, in order, repeats included: seven digits
    // followed by any character but a line break and "png" ("1234567.png"),
    // or "s<digits>_<digits>_<digits>" followed the same way
    // ("s1_2_3.png"). Takes time in proportion to the text's length.
    static std::vector<std::string> scanImageNames(const std::string& text);

    // The transfer's write callback: size × count to go on, 0 to abort.
    static size_t onData(char* data, size_t size, size_t count, void* loader);

    // Lets the engine's image loading find a stored "1234567.png" as the
    // masked "1234567.bin" (Windows layout). Every loader does this when it
    // is made; the launch may call it earlier.
    static void registerImageUnmasking();
    // The 40 bytes XORed over the start of every masked picture.
    static const unsigned char* mask();

private:
    static int abortWhenStopped(void* loader, long long, long long, long long, long long);
    void downloadThread();
    void joinWorker();
    void storeFile(const std::string& name, std::string bytes);

    std::string sourceText;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> incomplete{true};
    std::string imageFolder;
    Json::Value fetchedNames;         // image name as received -> "000000"
    std::atomic<int> totalCount{-1};  // files announced; -1 until known
    std::atomic<int> doneCount{0};    // files written (or skipped when unwritable)
    std::string overrideUrl;
    std::string userId;  // captured on the main thread for the worker
    std::string key;
    std::string loadfilesUrl;
    bool maskFiles = false;  // masked ".bin" storage (the Windows layout)
    std::mutex bufferMutex;  // guards the parser and fetchedNames
    ImageStreamParser parser;
    // From the start of a download until the owner has seen it end.
    mutable numiko::PendingWork::Job job;
    std::thread worker;
};
