// What the end-to-end roads and the probes of the real program
// (bench/list_frames_probe.cpp) share: timed input for NUMIKO_INPUT, laid out
// one event after another, and a teacher installation of a program. Needs no
// test framework and none of the program's code.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// A teacher installation in folder/edition: a copy of `program` beside the
// source tree's resources, which are the pupil edition's except
// "version.json", which reads "teacher". Returns the folder; the program is
// its "numiko".
inline std::string makeTeacherEdition(const std::string& folder, const std::string& program)
{
    namespace fs = std::filesystem;
    const std::string edition = folder + "/edition";
    fs::create_directories(edition + "/resource");
    fs::copy_file(program, edition + "/numiko");
    for (const auto& entry : fs::directory_iterator(std::string(NUMIKO_SOURCE_DIR) + "/resource"))
        if (entry.path().filename() != "version.json")
            fs::create_directory_symlink(entry.path(), edition + "/resource/" + entry.path().filename().string());
    std::ofstream(edition + "/resource/version.json", std::ios::binary) << "teacher";
    return edition;
}

// Timed input, one tap or shot at a time, the frame counter moving on.
//
// A road's frames are those of a machine on which work beside the frames
// (replies, paintings read on workers, lists stored within a time budget)
// takes no frames at all: the file starts with "hold idle", so the replay's
// clock stands still while such work runs, however slow the machine. Input
// meant to meet work under way goes after holdOff(), which must come before
// the event that starts the work (a held clock reaches no further line), and
// holdIdle() after it; a probe that times the frames themselves calls
// countEveryFrame().
class Script {
public:
    explicit Script(std::string shots) : shots(std::move(shots)) {}
    // From here on frames count as they come, work or not.
    Script& holdOff()
    {
        out << frame << " hold off\n";
        return *this;
    }
    // From here on the clock stands still while work runs beside the frames.
    Script& holdIdle()
    {
        out << frame << " hold idle\n";
        return *this;
    }
    // The events after it wait until the program has logged a line holding
    // `logText` (the second until() of a text waits for a second line).
    Script& until(const std::string& logText)
    {
        out << frame << " until " << logText << "\n";
        return *this;
    }
    // The whole file counts every frame (no "hold idle" at its start).
    Script& countEveryFrame()
    {
        holding = false;
        return *this;
    }
    Script& wait(int frames)
    {
        frame += frames;
        return *this;
    }
    // Moves the counter to an absolute frame, for input laid out on a
    // timeline rather than one step after another.
    Script& at(int absolute)
    {
        frame = absolute;
        return *this;
    }
    Script& tap(float x, float y)
    {
        out << frame << " down " << x << " " << y << "\n" << frame + 1 << " up " << x << " " << y << "\n";
        frame += 2;
        return *this;
    }
    // Presses at `from`, moves in `steps` frames to `to` and releases there.
    Script& drag(float fx, float fy, float tx, float ty, int steps = 6)
    {
        out << frame++ << " down " << fx << " " << fy << "\n";
        for (int k = 1; k <= steps; ++k)
            out << frame++ << " move " << fx + (tx - fx) * k / steps << " " << fy + (ty - fy) * k / steps << "\n";
        out << frame++ << " up " << tx << " " << ty << "\n";
        return *this;
    }
    // A pen line: the same presses as a drag, in finer steps.
    Script& stroke(float x0, float y0, float x1, float y1, int steps = 8) { return drag(x0, y0, x1, y1, steps); }
    // Like a drag in ten moves, but held still before letting go, so a list
    // does not glide on.
    Script& dragAndHold(float x0, float y0, float x1, float y1)
    {
        out << frame << " down " << x0 << " " << y0 << "\n";
        for (int i = 1; i <= 10; ++i)
            out << frame + i << " move " << x0 + (x1 - x0) * i / 10 << " " << y0 + (y1 - y0) * i / 10 << "\n";
        out << frame + 25 << " up " << x1 << " " << y1 << "\n";
        frame += 26;
        return *this;
    }
    // Presses at the first of `angles` degrees on a dial (clockwise from
    // twelve, `radius` from the pivot), moves round through the rest and
    // lets go at the last.
    Script& turn(float pivotX, float pivotY, float radius, std::initializer_list<float> angles)
    {
        const char* kind = "down";
        float last = 0;
        for (float a : angles) {
            const float r = a * 3.14159265f / 180;
            out << frame++ << " " << kind << " " << pivotX + radius * std::sin(r) << " "
                << pivotY + radius * std::cos(r) << "\n";
            kind = "move";
            last = a;
        }
        const float r = last * 3.14159265f / 180;
        out << frame++ << " up " << pivotX + radius * std::sin(r) << " " << pivotY + radius * std::cos(r) << "\n";
        return *this;
    }
    // One finger stroke through window points, with three moves between
    // neighbours.
    Script& stroke(const std::vector<std::pair<float, float>>& points)
    {
        out << frame++ << " down " << points[0].first << " " << points[0].second << "\n";
        for (size_t i = 1; i < points.size(); ++i)
            for (int k = 1; k <= 3; ++k) {
                const float t = k / 3.f;
                out << frame++ << " move " << points[i - 1].first + t * (points[i].first - points[i - 1].first) << " "
                    << points[i - 1].second + t * (points[i].second - points[i - 1].second) << "\n";
            }
        out << frame++ << " up " << points.back().first << " " << points.back().second << "\n";
        return *this;
    }
    // One long finger stroke through window points, `perFrame` moves a
    // frame (a quick hand: many touch samples between two frames).
    Script& scribble(const std::vector<std::pair<float, float>>& points, int perFrame)
    {
        out << frame++ << " down " << points[0].first << " " << points[0].second << "\n";
        for (size_t i = 1; i < points.size(); ++i) {
            out << frame << " move " << points[i].first << " " << points[i].second << "\n";
            if (i % static_cast<size_t>(perFrame) == 0) ++frame;
        }
        out << ++frame << " up " << points.back().first << " " << points.back().second << "\n";
        ++frame;
        return *this;
    }
    Script& type(const std::string& text)
    {
        out << frame++ << " text " << text << "\n";
        return *this;
    }
    Script& shot(const std::string& name)
    {
        out << frame++ << " shot " << shots << "/" << name << ".png\n";
        return *this;
    }
    // Passes the help pages of a first start and signs a known pupil in on
    // the registration panel's "log in" side.
    Script& signIn(const std::string& name, const std::string& password)
    {
        for (int i = 0; i < 5; ++i) wait(i ? 28 : 5).tap(1229, 75);  // the help pages
        return wait(50)
            .tap(683, 154)  // "log in" on the registration panel
            .wait(30)
            .tap(683, 461)
            .type(name)
            .tap(683, 361)
            .type(password)
            .tap(539, 256);
    }
    // A first start: a new pupil, Ada Okoro, registers and takes the
    // syllabus "Time, shapes and fractions", the book "First fractions" and
    // its chapter 2, which is on screen once the last wait is over.
    Script& registerToFractionsChapter()
    {
        for (int i = 0; i < 5; ++i) wait(i ? 28 : 5).tap(1229, 75);  // the help pages
        return wait(50)
            .tap(519, 499)
            .type("Okoro")
            .tap(519, 415)
            .type("Ada")
            .tap(519, 330)
            .type("okoro.family@example.org")
            .tap(437, 154)
            .wait(90)
            .tap(327, 578)  // the syllabus
            .wait(90)
            .tap(1011, 614)  // the second book
            .wait(200)
            .tap(621, 544)  // chapter 2
            .wait(80);
    }
    std::string text() const { return (holding ? "0 hold idle\n" : "") + out.str(); }
    // The frame the next event goes to.
    int current() const { return frame; }
    // A run long enough for every event and a few frames more.
    int frames() const { return frame + 10; }

private:
    std::string shots;
    std::ostringstream out;
    int frame = 5;
    bool holding = true;
};

}  // namespace e2e
