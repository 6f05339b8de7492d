#include "learning/BookStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/ReplyReader.h"
#include "app/Utils.h"
#include "base/CCJsonText.h"
#include "base/PendingWork.h"

using namespace cocos2d;

namespace {

// What tells a file's content as it stands: a rename puts another file in
// place, a write in place changes its size or its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long modified = 0;
    long long changed = 0;
    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};

bool stampOf(const std::string& path, FileStamp& out)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    out.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return true;
}

// The book the last store parsed, waiting for the next read of its file
// (main thread only).
struct HeldBook {
    bool holds = false;
    std::string path;
    FileStamp stamp;
    Json::Value book;
};

HeldBook& held()
{
    static HeldBook book;
    return book;
}

void letHeldBookGo()
{
    HeldBook& h = held();
    h.holds = false;
    h.path.clear();
    releaseInBackground(h.book);
}

// What a worker brought.
struct Outcome {
    bool written = false;
    bool stamped = false;
    FileStamp stamp;
    BookDocument::LoadResult result = BookDocument::LoadResult::Missing;
    Json::Value book;
    std::string errors;
};

// An outcome on its way from a worker to the main thread.
struct SharedOutcome {
    std::mutex mutex;
    bool done = false;
    Outcome outcome;
};

// Stores take turns at their temporary file (its name is the book's and the
// program's), so two stores of one book never write it at once.
std::mutex& writeTurn()
{
    static std::mutex turn;
    return turn;
}

// One write or read on a worker, followed once a frame on the main thread
// until it is done; then its continuation runs there.
class BookWork : public CCObject {
public:
    using Work = std::function<void(Outcome&)>;

    static void start(const char* what, Work work, Work whenDone)
    {
        BookWork* follower = new BookWork();
        follower->autorelease();
        follower->shared = std::make_shared<SharedOutcome>();
        follower->job = numiko::PendingWork::Job(what);
        follower->whenDone = std::move(whenDone);
        auto run = [shared = follower->shared, work = std::move(work)] {
            Outcome result;
            work(result);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->outcome = std::move(result);
            shared->done = true;
        };
        // The worker holds the outcome only: a follower dropped at the
        // program's end lets the worker finish alone. Without a thread to
        // spare the work is done here.
        try {
            std::thread(std::move(run)).detach();
        } catch (const std::system_error&) {
            run();
        }
        // Kept by the scheduler until it is done.
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(BookWork::follow), follower, 0,
                                                                       false);
    }

    void follow(float)
    {
        Outcome taken;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (!shared->done) return;
            taken = std::move(shared->outcome);
        }
        // The scheduler may hold the last reference: this call ends first.
        retain();
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(BookWork::follow), this);
        const Work call = std::move(whenDone);
        whenDone = nullptr;
        if (call) call(taken);
        releaseInBackground(taken.book);
        job.end();
        autorelease();
    }

private:
    BookWork() = default;

    std::shared_ptr<SharedOutcome> shared;
    numiko::PendingWork::Job job;
    Work whenDone;
};

// An object kept for a continuation, let go with it (run or dropped).
std::shared_ptr<CCObject> keep(CCObject* object)
{
    if (!object) return nullptr;
    object->retain();
    return std::shared_ptr<CCObject>(object, [](CCObject* o) { o->release(); });
}

}  // namespace

namespace BookStore {

void storeThen(std::shared_ptr<const std::string> text, const std::string& relativePath, CCObject* keeper,
               std::function<void(bool written, const Json::Value& book)> whenStored, bool holdForNextRead)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const bool safe = Utils::isSafeRelativePath(relativePath);
    if (!safe) CCLog("BookStore: refused the path \"%s\"", relativePath.c_str());
    const std::string full = BookDocument::fullPath(relativePath);
    if (!text) text = std::make_shared<const std::string>();
    BookWork::start(
        "book store",
        [text, full, files, safe](Outcome& out) {
            if (!safe) return;
            // Text up to its first zero byte, as a C string writer stores it.
            const size_t length = static_cast<size_t>(std::find(text->begin(), text->end(), '\0') - text->begin());
            {
                std::lock_guard<std::mutex> turn(writeTurn());
                out.written = length == text->size() ? files->writeFileAtomically(full, *text)
                                                     : files->writeFileAtomically(full, text->substr(0, length));
                if (out.written) out.stamped = stampOf(full, out.stamp);
            }
            if (!out.written) return;
            if (parseJsonText(text->data(), text->data() + length, out.book, &out.errors))
                out.result = BookDocument::LoadResult::Loaded;
            else
                out.result = BookDocument::LoadResult::Unparsable;
        },
        [full, holdForNextRead, kept = keep(keeper), whenStored = std::move(whenStored)](Outcome& out) {
            // What was kept of this file before is not the book now.
            if (held().holds && held().path == full) letHeldBookGo();
            if (out.result != BookDocument::LoadResult::Loaded) out.book = Json::Value();
            if (holdForNextRead && out.written && out.stamped && out.result == BookDocument::LoadResult::Loaded) {
                letHeldBookGo();
                HeldBook& h = held();
                h.holds = true;
                h.path = full;
                h.stamp = out.stamp;
                h.book.swap(out.book);
                if (whenStored) whenStored(true, h.book);
                return;
            }
            // Not kept: the follower lets it go beside the frames.
            if (whenStored) whenStored(out.written, out.book);
        });
}

void readThen(const std::string& relativePath, CCNode* owner, ReadDone whenRead, Use use)
{
    const std::string full = BookDocument::fullPath(relativePath);
    HeldBook& h = held();
    if (h.holds) {
        FileStamp now;
        if (h.path == full && stampOf(full, now) && now == h.stamp) {
            if (use == Use::Look) {
                whenRead(BookDocument::LoadResult::Loaded, h.book, std::string());
                return;
            }
            Json::Value book;
            book.swap(h.book);
            letHeldBookGo();
            whenRead(BookDocument::LoadResult::Loaded, book, std::string());
            releaseInBackground(book);
            return;
        }
        // Written over since, or another book is read: it will not be asked for.
        if (h.path == full) letHeldBookGo();
    }
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 || st.st_size <= static_cast<off_t>(kReadAtOnceBytes)) {
        Json::Value book;
        std::string errors;
        const BookDocument::LoadResult result = BookDocument::load(relativePath, book, &errors);
        whenRead(result, book, errors);
        releaseInBackground(book);
        return;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    BookWork::start(
        "book reader",
        [full, files](Outcome& out) {
            std::string text;
            if (!files->readFile(full, text)) {
                out.result = BookDocument::LoadResult::Missing;
                return;
            }
            out.result = BookDocument::parse(text, out.book, &out.errors);
        },
        [owner, kept = keep(owner), whenRead = std::move(whenRead)](Outcome& out) {
            if (owner->isRunning()) whenRead(out.result, out.book, out.errors);
        });
}

bool holdsStoredBook(const std::string& relativePath)
{
    return held().holds && held().path == BookDocument::fullPath(relativePath);
}

}  // namespace BookStore
