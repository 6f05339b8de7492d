#pragma once
// Work that runs beside the frames and whose end a screen waits for: a
// request on its way, a reply or a painting read on a worker, a list stored
// a slice a frame within a time budget. How many frames such work takes
// depends on the machine, so whatever replays input against the program (the
// NUMIKO_INPUT replay's "hold idle", the test driver's settle) waits for it
// here instead of counting frames.
//
// A job counts from its start until the main thread has taken its result,
// not only until a worker finished, so that "nothing pending" means the
// screen has shown what the work brought. Any thread may start or end a job.
#include <string>

namespace numiko {

class PendingWork {
public:
    // One piece of work, counted while the object holds it. `what` names the
    // kind of work in describe() and must outlive the job (a literal).
    class Job {
    public:
        Job() = default;
        explicit Job(const char* what);
        Job(Job&& other) noexcept : m_what(other.m_what) { other.m_what = nullptr; }
        Job& operator=(Job&& other) noexcept;
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;
        ~Job() { end(); }
        // Ends the job early; a later end (or the destructor) does nothing.
        void end();
        bool active() const { return m_what != nullptr; }

    private:
        const char* m_what = nullptr;
    };

    // The same without an object, for work whose start and end lie in
    // different places (a queued request and its delivery): every begin
    // needs one end with the same name.
    static void begin(const char* what);
    static void end(const char* what);

    // Jobs running now.
    static int count();
    // What runs, for a message: "web request x2, painting reader" ("" when
    // nothing does).
    static std::string describe();
};

}  // namespace numiko
