// Reads the "/loadfiles" multi-file stream as it arrives, in blocks of any
// size:
//   "Total:" N "\n\n"
//   N × ( "File:" name <one char> "Path:" ... "Content-Length:" len "\r\n\r\n" <len bytes> )
//   ":-)/r/n/r/n(-:"   (14 literal characters)
// Each file is handed on as soon as its bytes are complete, so memory holds
// at most one file plus one block; a file longer than kMostFileBytes, or a
// header longer than kMostHeaderBytes, stops the stream. Not thread-safe: its
// owner locks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

class ImageStreamParser {
public:
    // Called with the name as received and the file's bytes.
    using FileHandler = std::function<void(const std::string& name, std::string bytes)>;

    // An exercise picture is a few kilobytes, a file header about a hundred
    // bytes: a stream that says more (or sends a header without end) is not
    // the picture service's.
    static constexpr size_t kMostFileBytes = size_t(16) << 20;
    static constexpr size_t kMostHeaderBytes = size_t(64) << 10;

    explicit ImageStreamParser(FileHandler onFile = nullptr) : onFile(std::move(onFile)) {}
    void setFileHandler(FileHandler handler) { onFile = std::move(handler); }

    // Starts a new stream.
    void reset();
    // Consumes one block; false when the stream is malformed (a header
    // without "File:" or "Path:", a file name that would leave the downloads
    // folder, a file or a header past its bound) and the transfer must stop.
    bool feed(const char* data, size_t size);

    // -1 until "Total:" and its "\n\n" have arrived.
    int totalCount() const { return total; }
    int doneCount() const { return done; }
    bool endMarkSeen() const { return endSeen; }
    // Bytes held back, waiting for more of the stream.
    size_t buffered() const { return receiveBuffer.size(); }

    // True when a received name is safe to join to the downloads folder.
    static bool isSafeFileName(const std::string& name);

private:
    FileHandler onFile;
    std::string receiveBuffer;
    std::string currentFileName;
    bool inFileHeader = false;
    bool lengthKnown = false;
    size_t contentLength = 0;
    size_t lengthStart = 0;
    int total = -1;
    int done = 0;
    bool endSeen = false;
};
