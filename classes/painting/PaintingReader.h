// Reads a painting's text on a worker thread. A full sheet (half a megabyte
// of text, some 65,000 points) takes longer to parse and to lay out as dense
// points than a frame may last, and neither touches the scene graph: the
// views and the editor start a reader when they open, poll it once a frame
// and draw the painting once it is read.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/PendingWork.h"
#include "painting/PaintingData.h"

class PaintingReader {
public:
    // More work on the painting, done on the worker once it is parsed and
    // before it is handed over (it touches nothing but the painting and what
    // the function owns).
    using Prepare = std::function<void(PaintingData&)>;

    // Starts reading `text` as a painting, read-only unless asked otherwise
    // (the text is moved to the worker, which lets it go once read).
    explicit PaintingReader(std::string text, bool readOnly = true, Prepare prepare = nullptr);
    // A reader let go before the painting is read leaves the worker to finish
    // and to free the painting on its own.
    ~PaintingReader();
    PaintingReader(const PaintingReader&) = delete;
    PaintingReader& operator=(const PaintingReader&) = delete;

    // The painting once it is read (and prepared), handed over once; null
    // until then.
    std::unique_ptr<PaintingData> take();

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    numiko::PendingWork::Job job{"painting reader"};  // until the painting is taken
};
