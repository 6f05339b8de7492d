/*
 * Makes thumbnail files while other screens run, one step a frame. Each write enters an object in
 * a map under its file name and hands it to the director's scheduler, whose reference keeps it
 * alive. step waits for the reader if a text was given, then draws a share of the lines, and
 * writes the file when none are left. Finishing, failing and cancelling all go through stop, which
 * takes the object out of both map and scheduler.
 */
#include "painting/PaintingThumbnail.h"

#include <map>

#include "painting/PH_StepDraw_Sketchpad.h"

using namespace cocos2d;

namespace {

// The thumbnails being made, by file. The scheduler holds each: one the
// director lets go (the program ends) is gone from here too.
std::map<std::string, PaintingThumbnail*>& writing()
{
    static std::map<std::string, PaintingThumbnail*> thumbnails;
    return thumbnails;
}

}  // namespace

PaintingThumbnail::PaintingThumbnail(const std::string& fileName) : fileName(fileName) {}

// The pad has a plain pointer to the painting, and the painting member is let go only after this
// body, so the pad is detached from it first.
PaintingThumbnail::~PaintingThumbnail()
{
    forget();
    if (pad) {
        pad->cancelDrawing();
        pad->setPainting(nullptr);
        pad->release();
    }
}

void PaintingThumbnail::write(std::shared_ptr<PaintingData> painting, const std::string& fileName)
{
    if (!painting || fileName.empty()) return;
    PaintingThumbnail* thumbnail = new PaintingThumbnail(fileName);
    thumbnail->painting = std::move(painting);
    thumbnail->beginDrawing();
    start(thumbnail);
}

void PaintingThumbnail::write(std::string text, const std::string& fileName)
{
    if (fileName.empty()) return;
    PaintingThumbnail* thumbnail = new PaintingThumbnail(fileName);
    thumbnail->reader.reset(new PaintingReader(std::move(text)));
    start(thumbnail);
}

void PaintingThumbnail::cancel(const std::string& fileName)
{
    auto found = writing().find(fileName);
    if (found != writing().end()) found->second->stop();
}

bool PaintingThumbnail::isWriting(const std::string& fileName) { return writing().count(fileName) > 0; }

int PaintingThumbnail::writingCount() { return static_cast<int>(writing().size()); }

void PaintingThumbnail::start(PaintingThumbnail* thumbnail)
{
    // The older thumbnail is stopped before its map entry is overwritten; after that it could not
    // be found by name.
    cancel(thumbnail->fileName);
    writing()[thumbnail->fileName] = thumbnail;
    // The director's scheduler, not a node's: the thumbnail is made whatever
    // screen shows meanwhile.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(PaintingThumbnail::step),
                                                                   thumbnail, 0, false);
    // Gives up the reference from new and leaves the scheduler's, so that unscheduling destroys
    // the object.
    thumbnail->release();
}

void PaintingThumbnail::forget()
{
    auto found = writing().find(fileName);
    // Compared with this, so a thumbnail destroyed late leaves the entry of a newer one for the
    // same file in place.
    if (found != writing().end() && found->second == this) writing().erase(found);
}

void PaintingThumbnail::stop()
{
    // Comes first: unscheduling may drop the last reference, and no member may be touched after
    // that.
    forget();
    CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(PaintingThumbnail::step), this);
}

void PaintingThumbnail::beginDrawing()
{
    pad = PH_StepDraw_Sketchpad::thumbnailPad(PH_StepDraw_Sketchpad::kThumbnailWidth,
                                              PH_StepDraw_Sketchpad::kThumbnailHeight, painting.get());
    CC_SAFE_RETAIN(pad);
}

void PaintingThumbnail::step(float)
{
    if (reader) {
        std::unique_ptr<PaintingData> read = reader->take();
        // Nothing to draw until the worker has finished; the next frame asks again.
        if (!read) return;
        reader.reset();
        painting = std::move(read);
        beginDrawing();
    }
    if (!pad) {
        CCLog("PaintingThumbnail: no sheet for %s", fileName.c_str());
        stop();
        return;
    }
    // This frame's share of the lines; the file once all are drawn.
    pad->drawSome(0);
    if (pad->isDrawing()) return;
    if (!PH_StepDraw_Sketchpad::writeThumbnail(pad, fileName))
        CCLog("PaintingThumbnail: %s could not be written", fileName.c_str());
    // Reached after a failed write too, so the file is not tried again.
    stop();
}
