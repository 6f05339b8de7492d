// Writes the 260 x 195 thumbnail of a painting over several frames. A full
// sheet has hundreds of thousands of dense points: drawing them all, as
// PH_StepDraw_Sketchpad::saveThumbnail does, holds the frame for a quarter
// of a second. Here the lines are drawn a share a frame, as the views draw
// them, into a sheet never shown, and the file is written once, when the
// picture is whole: it has the same pixels as saveThumbnail's. The writing
// goes on across scene changes (the editor is often left right after a
// save) and keeps the painting until it is done.
#pragma once

#include <memory>
#include <string>

#include "base/PendingWork.h"
#include "cocos2d.h"
#include "painting/PaintingData.h"
#include "painting/PaintingReader.h"

class PH_StepDraw_Sketchpad;

class PaintingThumbnail : public cocos2d::CCObject {
public:
    // Starts writing the thumbnail of a painting already read, to `fileName`
    // under the writable folder. A thumbnail still being made for the same
    // file is given up: the newer painting is the one written.
    static void write(std::shared_ptr<PaintingData> painting, const std::string& fileName);
    // The same for a painting's text, read on a worker first.
    static void write(std::string text, const std::string& fileName);
    // Gives up the thumbnail being made for the file, if any: its painting
    // is gone.
    static void cancel(const std::string& fileName);
    // A thumbnail is being made for the file and not written yet.
    static bool isWriting(const std::string& fileName);
    static int writingCount();

    ~PaintingThumbnail() override;
    // Per frame until written.
    void step(float dt);

private:
    PaintingThumbnail(const std::string& fileName);
    static void start(PaintingThumbnail* thumbnail);
    // Unscheduled, which lets it go.
    void stop();
    void forget();
    void beginDrawing();

    std::string fileName;
    std::unique_ptr<PaintingReader> reader;
    std::shared_ptr<PaintingData> painting;
    PH_StepDraw_Sketchpad* pad = nullptr;
    numiko::PendingWork::Job job{"painting thumbnail"};  // until written or given up
};
