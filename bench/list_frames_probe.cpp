// The longest frame of the real program while a long reply comes in through
// its whole path (web client, reply handler, store, list), as its user meets
// it: the program runs with timed input against the stand-in service, which
// answers with a school's list, and logs the longest main-thread CPU time of
// a frame from the tap on (NUMIKO_FRAME_CPU). The counters are the longest frame from the tap that
// asks for the list to the end of the run, and how many frames took more than
// 250 ms; "shown" is 1 when the run's last picture differs from the one taken
// before the list was asked for.
//
//   BM_ListFrames/0..3   the teacher's own, staying, collected and classroom
//                        lists, 5,000 coursewares of 5 practices each
//   BM_ListFrames/4      the teacher's sign-in answered with 10 MB
//   BM_ListFrames/5      a pupil's start-up check storing 20,000 assignments
//   BM_ListFrames/6      the pupil's assignment list storing 20,000
//   BM_ListFrames/7      a pupil's login answered with 10 MB
//   BM_ListFrames/8      a registration answered with a key of 10 MB
//   BM_ListFrames/9      a registration answered with 5 MB of names
//   BM_ListFrames/10     the start-up check of /5 timed from 150 frames after
//                        the sign-in (the chapter screen shown): the check's
//                        reply, its store, the reminder and the screen
//                        settling after it, without the sign-in's own frames
//   BM_ListFrames/11     a pupil's profile saved in the settings, answered
//                        with 10 MB (a reply normally of a status and a
//                        message)
//   BM_ListFrames/12     the pupil's assignment list closed while it stores
//                        20,000, then opened again (timed from the close)
//   BM_ListFrames/13     a start of a pupil who keeps 20,000 assignments, all
//                        of them done (an earlier run stored them): the
//                        start-up check that finds nothing new and its
//                        reminder's question, timed from 10 frames after
//                        the tap on her book; "opening_ms" is the longest
//                        frame before (the main menu, the book's opening),
//                        timed in a run of its own from the same data
//   BM_ListFrames/14     the same start on the file an older version wrote,
//                        without the lists' indices: the first start after
//                        an update ("indices_ms": what the start spent
//                        making them before its first frame)
//   BM_ListFrames/15     a pupil's login answered with 200 MiB (past the
//                        sign-in's bound)
//   BM_ListFrames/16..18 a pupil's login answered with a key of 60 MB,
//                        120 MB (past the bound) and 30 MB (below it: refused
//                        for what it is)
//   BM_ListFrames/19, 20 the book after a pupil's login answered with 20 MB
//                        (below the book's bound: read, stored and listed)
//                        and 200 MB (past it), in chapters of dense practices
//   BM_ListFrames/21..23 replies just below their bounds made of nothing but
//                        empty arrays, the text that takes the most memory
//                        parsed: the book after a pupil's login (24 MiB), a
//                        pupil's login (32 MiB) and her assignment list at the
//                        start-up check (40 MiB); each is refused for holding
//                        more values than any reply may
//
// "peak_mib" is the program's peak resident memory over the run (its VmHWM,
// read while it runs).
//
// Each run takes a minute or two (the store itself is spread over frames);
// NUMIKO_LIST_FRAMES_SHOTS=dir keeps the runs' pictures and logs,
// NUMIKO_LIST_FRAMES_LENGTH=n sends lists of n coursewares or assignments,
// NUMIKO_LIST_FRAMES_BOOK_MB=m a book of about m MB in /19,
// NUMIKO_LIST_FRAMES_PROGRAM=path runs another build of the program, and
// NUMIKO_LIST_FRAMES_SKIP=n times from n frames after the tap.
//
//   build/bench/numiko-list-probe [--benchmark_filter=BM_ListFrames/0]
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <json/json.h>

#include "StandinServer.h"
#include "database/DBService.h"
#include "list_replies.h"
#include "platform/CCFileUtils.h"
#include "road_input.h"

namespace fs = std::filesystem;

namespace {

const float W = 1366, H = 768;

// The length of the lists: `usual`, or NUMIKO_LIST_FRAMES_LENGTH (a list near
// its bound).
int listLength(int usual)
{
    const char* length = std::getenv("NUMIKO_LIST_FRAMES_LENGTH");
    return length && std::atoi(length) > 0 ? std::atoi(length) : usual;
}

// 5,000 coursewares of a list kind, each with 5 practices of 5 questions,
// and the classroom's notices.
std::string coursewareReply(const char* array, const char* idKey, const char* nameKey)
{
    Json::Value reply = bench_replies::coursewareList(listLength(5000), array, idKey, nameKey);
    reply["previous"] = "Today: adding within 20";
    reply["next"] = "Next: taking away";
    return Json::FastWriter().write(reply);
}

// 20,000 assignments of one practice each, every third one done (or all).
std::string assignmentReply(bool allDone = false)
{
    Json::Value reply = bench_replies::assignmentList(listLength(20000), 1, 900000);
    for (Json::ArrayIndex i = 0; i < reply["assignments"].size(); i += allDone ? 1 : 3)
        reply["assignments"][i]["submitted"] = "1";
    return Json::FastWriter().write(reply);
}

// The database in `data` as an older version left it: without the indices
// the lists have been given since.
void dropListIndices(const std::string& data)
{
    cocos2d::CCFileUtils::sharedFileUtils()->setWritablePath(data + "/");
    DBService service;
    service.open();
    db::RecordSet rs(service.getHandle());
    rs.query(
        "DROP INDEX IF EXISTS courseware_list_idx; DROP INDEX IF EXISTS courseware_key_idx;"
        "DROP INDEX IF EXISTS assignment_list_idx; DROP INDEX IF EXISTS assignment_updated_idx;"
        "DROP INDEX IF EXISTS assignment_open_idx;");
    service.close();
}

// A registration that succeeds as far as the service is concerned, with
// `key` as its key and `names` as the parent's and the login's names.
std::string largeRegistrationReply(const std::string& key, const std::string& names)
{
    Json::Value reply;
    reply["status"] = "1";
    reply["user_id"] = "4031";
    reply["username"] = names.empty() ? "tam4031" : names;
    reply["password"] = "pw4031";
    reply["key"] = key;
    reply["parent_firstname"] = names;
    reply["parent_lastname"] = names;
    reply["parent_password"] = "pp";
    reply["parent_id"] = "77";
    return Json::FastWriter().write(reply);
}

// A reply of `members` (JSON members, each followed by a comma; a sign-in or
// a save that succeeds) and `bytes` (10 MB) of members the program does not
// read.
std::string largeReply(const std::string& members, size_t bytes = 10 * 1024 * 1024)
{
    std::string body = "{" + members + R"("classes":[)";
    body.reserve(bytes + 64);
    for (int i = 0; body.size() < bytes; ++i) {
        if (i) body += ",";
        body += R"({"class_id":")" + std::to_string(i) + R"(","name":"Class )" + std::to_string(i) + R"("})";
    }
    return body + "]}";
}

// A reply of `members` and empty arrays, `bytes` long.
std::string emptyArrays(const std::string& members, size_t bytes)
{
    std::string body = "{" + members + R"("more":[)";
    body.reserve(bytes);
    while (body.size() + 5 < bytes) body += "[],";
    return body + "[]]}";
}

// A book of about `bytes` bytes: twelve chapters whose sections hold copies
// of the stand-in's first book's practices (short members, as real books
// have them, so that it parses as a real book of that length would).
std::string denseBook(size_t bytes)
{
    Json::Value source;
    {
        std::ifstream in(NUMIKO_SOURCE_DIR "/tools/standin/content/books/book_101.json");
        std::stringstream text;
        text << in.rdbuf();
        Json::Reader().parse(text.str(), source);
    }
    Json::Value practices(Json::arrayValue);
    for (const Json::Value& chapter : source["chapters"])
        for (const Json::Value& section : chapter["sections"])
            for (const Json::Value& practice : section["practices"]) practices.append(practice);
    const size_t practiceBytes = Json::FastWriter().write(practices).size() / std::max(1u, practices.size());
    const size_t perSection = std::max<size_t>(1, bytes / 12 / 4 / practiceBytes);
    Json::Value book(Json::objectValue);
    book["status"] = "1";
    book["book_name"] = "Counting to 20";
    book["book_version"] = "1.0";
    for (int c = 0; c < 12; ++c) {
        Json::Value chapter;
        chapter["chapter_name"] = "Chapter " + std::to_string(c + 1);
        chapter["icon"] = "";
        for (int s = 0; s < 4; ++s) {
            Json::Value section;
            section["section_name"] = "Section " + std::to_string(s + 1);
            for (size_t p = 0; p < perSection; ++p)
                section["practices"].append(practices[Json::ArrayIndex(p % practices.size())]);
            chapter["sections"].append(section);
        }
        book["chapters"].append(chapter);
    }
    return Json::FastWriter().write(book);
}

struct Run {
    bool exited = false;
    std::string output;
    double peakMiB = 0;
};

// Times the frames from timedFrom on (to timedTo, when given).
Run runProgram(const std::string& program, const std::string& data, const std::string& api, const std::string& input,
               int frames, int timedFrom, int timedTo = 0)
{
    // The shell gives way to the program (exec): the child's memory, once it
    // runs the program, is the program's.
    const std::string command =
        "exec env NUMIKO_HEADLESS=1 SDL_AUDIODRIVER=dummy NUMIKO_FRAME_CPU=" + std::to_string(std::max(1, timedFrom)) +
        (timedTo > 0 ? "-" + std::to_string(timedTo) : std::string()) + " NUMIKO_RUN_FRAMES=" + std::to_string(frames) +
        " NUMIKO_INPUT='" + input + "' NUMIKO_DATA_DIR='" + data + "' NUMIKO_API_BASE='" + api + "' BROWSER=true '" +
        program + "' 2>&1";
    Run run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return run;
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    // The peak is read from the running program: the child's own count
    // (ru_maxrss) holds this probe's memory too, which the fork copied.
    std::atomic<bool> ended{false};
    std::atomic<long> peakKiB{0};
    std::thread watch([&] {
        const std::string name = program.substr(program.rfind('/') + 1).substr(0, 15);
        const std::string status = "/proc/" + std::to_string(child) + "/status";
        while (!ended) {
            std::ifstream in(status);
            std::string key, value;
            bool theProgram = false;
            while (in >> key) {
                std::getline(in, value);
                value.erase(0, value.find_first_not_of(" \t"));
                if (key == "Name:") theProgram = value == name;
                if (key == "VmHWM:" && theProgram) peakKiB = std::max(peakKiB.load(), std::atol(value.c_str()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    const bool waited = waitpid(child, &status, 0) == child;
    ended = true;
    watch.join();
    if (!waited) return run;
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = peakKiB / 1024.0;
    return run;
}

bool sameFile(const std::string& a, const std::string& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::stringstream p, q;
    p << x.rdbuf();
    q << y.rdbuf();
    return p.str() == q.str();
}

void BM_ListFrames(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    std::string pattern = "/tmp/numiko-list-frames-XXXXXX";
    const std::string root = mkdtemp(pattern.data());
    const std::string shots = root + "/shots", data = root + "/data";
    fs::create_directories(shots);
    standin::Server server(root + "/standin");
    server.start(0);
    const std::string emptyAssignments =
        R"({"status":"1","message":"","timenow":"2026-12-12 00:00:00","assignments":[]})";
    server.faults().replaceReply("/get_assignments", emptyAssignments);

    // The probe times the frames themselves, shots of work under way among
    // them (and runs older builds too): every frame counts.
    e2e::Script road(shots);
    road.countEveryFrame();
    const char* other = std::getenv("NUMIKO_LIST_FRAMES_PROGRAM");
    std::string program = other && *other ? other : NUMIKO_PROGRAM;
    int askedAt = 0, frames = 0;
    if (which <= 4) {
        // The teacher signs in, then opens a list from the home.
        struct ListCase {
            const char* path;
            const char* array;
            const char* idKey;
            const char* nameKey;
            float x, y;
        };
        const float w = 210, cardsY = 0.53f * H;
        const ListCase lists[] = {
            {"/updateteachertask", "tasks", "task_id", "task_name", W / 2 + 0.65f * w, cardsY},
            {"/update_nowcourseware", "courseware", "assignment_id", "name", W / 2 - 0.65f * w, cardsY},
            {"/updatefavorite", "favorites", "task_id", "task_name", W / 2 + 2 * w, cardsY},
            {"/updatetask", "tasks", "task_id", "task_name", W / 2, 125},
        };
        program = e2e::makeTeacherEdition(root, program) + "/numiko";
        if (which == 4)
            server.faults().replaceReply("/user_login",
                                         largeReply(R"("status":"1","id":"10","key":"k-lin-0010","book_id":"301",)"
                                                    R"("syllabus_name":"Maths ","book_name":"Grade 2",)"),
                                         200, 1);
        road.wait(20).tap(1229, 75).wait(30).tap(W / 2, 0.6f * H).type("mslin").tap(W / 2, 0.47f * H).type("teach1");
        road.wait(5).shot("before");
        askedAt = road.current();
        road.tap(W / 2 - 0.2f * 720, 0.33f * H).wait(60);
        if (which < 4) {
            const ListCase& list = lists[which];
            server.faults().replaceReply(list.path, coursewareReply(list.array, list.idKey, list.nameKey));
            road.shot("before");
            askedAt = road.current();
            road.tap(list.x, list.y).wait(60).shot("loading").wait(2600);
        } else {
            road.wait(200);
        }
    } else if (which == 8 || which == 9) {
        // A new pupil registers on the panel of the first start.
        server.faults().replaceReply("/user_register",
                                     which == 8 ? largeRegistrationReply(std::string(10 << 20, 'k'), "")
                                                : largeRegistrationReply("k-tam-4031", std::string(5 << 20, 'n')),
                                     200, 1);
        for (int i = 0; i < 5; ++i) road.wait(i ? 28 : 5).tap(1229, 75);
        road.wait(50).tap(519, 499).type("Ng").wait(5).tap(519, 415).type("Tam").wait(5).tap(519, 330).type("a@b.org");
        road.wait(10).shot("before");
        askedAt = road.current();
        road.tap(437, 154).wait(400);
    } else if (which == 13 || which == 14) {
        // The main menu with mia, its start hint tapped away, then the start
        // button: her book and the start-up check. The frames from the start
        // through the book's opening are timed in a run of their own, the
        // frames of the check after them.
        road.wait(20).shot("before");
        road.wait(5).tap(0.9f * W, 75).wait(20).tap(929, 100);
        askedAt = road.current() + 8;
        road.wait(600);
    } else {
        // A pupil signs in on the registration panel's "log in" side.
        for (int i = 0; i < 5; ++i) road.wait(i ? 28 : 5).tap(1229, 75);
        road.wait(50).tap(683, 154).wait(30).tap(683, 461).type("mia").tap(683, 361).type("apple1");
        if (which == 5 || which == 10 || which == 23) {
            server.faults().replaceReply(
                "/get_assignments",
                which == 23 ? emptyArrays(R"("status":"1","assignments":[],)", (40u << 20) - 64) : assignmentReply());
            road.shot("before");
            askedAt = road.current();
            road.tap(539, 256).wait(3000);
            if (which == 10) askedAt += 150;
        } else if (which == 22) {
            const standin::Account mia = server.account("mia");
            server.faults().replaceReply("/user_login",
                                         emptyArrays(R"("status":"1","id":")" + mia.userId + R"(","key":")" + mia.key +
                                                         R"(","book_id":"101","syllabus_id":"1",)" +
                                                         R"("syllabus_name":"Numbers","firstname":"Mia",)",
                                                     (32u << 20) - 64),
                                         200, 1);
            road.shot("before");
            askedAt = road.current();
            road.tap(539, 256).wait(600);
        } else if (which >= 15 && which <= 18) {
            const standin::Account mia = server.account("mia");
            const std::string account = R"("status":"1","id":")" + mia.userId +
                                        R"(","book_id":"101","syllabus_id":"1",)" +
                                        R"("syllabus_name":"Numbers","firstname":"Mia",)";
            const size_t keyBytes = which == 16 ? 60000000 : which == 17 ? 120000000 : 30000000;
            server.faults().replaceReply(
                "/user_login",
                which == 15 ? largeReply(account + R"("key":")" + mia.key + R"(",)", 200u << 20)
                            : largeReply(account + R"("key":")" + std::string(keyBytes, 'k') + R"(",)", 0),
                200, 1);
            road.shot("before");
            askedAt = road.current();
            road.tap(539, 256).wait(600);
        } else if (which == 19 || which == 20 || which == 21) {
            const char* bookMB = std::getenv("NUMIKO_LIST_FRAMES_BOOK_MB");
            const size_t bytes = which == 20 ? 200u << 20 : bookMB ? size_t(std::atof(bookMB) * 1e6) : 20000000;
            server.faults().replaceReply(
                "/get_book_content",
                which == 21
                    ? emptyArrays(R"("status":"1","book_name":"Counting to 20","chapters":[],)", (24u << 20) - 64)
                    : denseBook(bytes),
                200, 1);
            road.shot("before");
            askedAt = road.current();
            road.tap(539, 256).wait(1000);
        } else if (which == 7) {
            const standin::Account mia = server.account("mia");
            server.faults().replaceReply("/user_login",
                                         largeReply(R"("status":"1","id":")" + mia.userId + R"(","key":")" + mia.key +
                                                    R"(","book_id":"101","syllabus_id":"1",)" +
                                                    R"("syllabus_name":"Numbers","firstname":"Mia",)"),
                                         200, 1);
            road.shot("before");
            askedAt = road.current();
            road.tap(539, 256).wait(300);
        } else if (which == 11) {
            server.faults().replaceReply("/user_update", largeReply(R"("status":"1","message":"",)"), 200, 1);
            // The chapter list's settings button, the nickname field and save.
            road.tap(539, 256).wait(260);
            road.tap(1290, 720).wait(50).tap(545, 668).type("Lulu").wait(5).shot("before");
            askedAt = road.current();
            road.tap(1067, 730).wait(300);
        } else if (which == 6) {
            road.tap(539, 256).wait(260);
            road.tap(1121.7f, H - 48).wait(20).shot("before");
            askedAt = road.current();
            road.tap(1068, H - 238).wait(60).shot("loading").wait(3000);
        } else {
            // The list's reply is read and its store has begun (about two
            // seconds later, on a quiet machine or a busy one) when the
            // pupil closes it; the chapter list's homework button opens it
            // again, and it asks for the list once more.
            road.tap(539, 256).wait(260);
            road.tap(1121.7f, H - 48).wait(20);
            road.tap(1068, H - 238).wait(150).shot("before");
            askedAt = road.current();
            road.tap(W / 2 + 450, H - 38).wait(60).tap(1121.7f, H - 48).wait(20).tap(1068, H - 238);
            road.wait(60).shot("loading").wait(4000);
        }
    }
    road.shot("after");
    frames = road.frames();
    // The screen's own opening costs the same whatever the list holds: a
    // run may be timed from later on, to see the frames the list's rows make.
    if (const char* skip = std::getenv("NUMIKO_LIST_FRAMES_SKIP")) askedAt += std::max(0, std::atoi(skip));
    const std::string input = root + "/input.txt";
    std::ofstream(input) << road.text();

    if (which == 13 || which == 14) {
        // An earlier run: mia's first start stores her 20,000 assignments,
        // the clock held until the store has ended.
        server.faults().replaceReply("/get_assignments", assignmentReply(true));
        e2e::Script first(shots);
        first.countEveryFrame().signIn("mia", "apple1").wait(100);
        const std::string firstInput = root + "/first.txt";
        std::ofstream(firstInput) << "0 hold idle 900\n" << first.text();
        runProgram(program, data, server.baseUrl(), firstInput, first.frames(), 1);
        server.faults().replaceReply("/get_assignments", emptyAssignments);
        if (which == 14) dropListIndices(data);
        server.clearRequests();
        fs::copy(data, root + "/data-kept", fs::copy_options::recursive);
    }
    // The data as the earlier run left it, before each timed run.
    auto restoreData = [&] {
        fs::remove_all(data);
        fs::copy(root + "/data-kept", data, fs::copy_options::recursive);
    };
    const std::regex line(
        "frame cpu: longest ([0-9.]+) ms at frame [0-9]+ of [0-9]+ timed \\(mean [0-9.]+ ms, "
        "([0-9]+) over 250 ms\\)");

    double longest = 0, peak = 0, indicesMs = 0, openingMs = 0;
    int over = 0;
    bool exited = false;
    for (auto _ : state) {
        Run run;
        if (which == 6 || which == 12) {
            // The start-up check finds nothing (no reminder in the way); the
            // list, asked for later, gets the long reply.
            std::thread swap([&] {
                for (int i = 0; i < 600 && server.requests("/get_assignments").empty(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                server.faults().replaceReply("/get_assignments", assignmentReply());
            });
            run = runProgram(program, data, server.baseUrl(), input, frames, askedAt);
            swap.join();
        } else if (which == 13 || which == 14) {
            restoreData();
            const Run opening = runProgram(program, data, server.baseUrl(), input, frames, 1, askedAt - 1);
            std::smatch m;
            if (std::regex_search(opening.output, m, line)) openingMs = std::max(openingMs, std::stod(m[1]));
            if (std::regex_search(opening.output, m, std::regex("of an older sys\\.db made in ([0-9]+) ms")))
                indicesMs = std::stod(m[1]);
            restoreData();
            server.clearRequests();
            run = runProgram(program, data, server.baseUrl(), input, frames, askedAt);
        } else {
            run = runProgram(program, data, server.baseUrl(), input, frames, askedAt);
        }
        exited = run.exited;
        peak = std::max(peak, run.peakMiB);
        std::smatch m;
        if (std::regex_search(run.output, m, line)) {
            longest = std::max(longest, std::stod(m[1]));
            over += std::stol(m[2]);
        }
        if (const char* keep = std::getenv("NUMIKO_LIST_FRAMES_SHOTS")) {
            const std::string folder = std::string(keep) + "/" + std::to_string(which);
            fs::create_directories(folder);
            for (const auto& entry : fs::directory_iterator(shots))
                fs::copy_file(entry.path(), folder + "/" + entry.path().filename().string(),
                              fs::copy_options::overwrite_existing);
            std::ofstream(folder + "/output.log") << run.output;
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["over_250ms"] = over;
    state.counters["shown"] = !sameFile(shots + "/before.png", shots + "/after.png");
    state.counters["exited"] = exited;
    if (which == 13 || which == 14) {
        state.counters["checked"] = !server.requests("/get_assignments").empty();
        state.counters["indices_ms"] = indicesMs;
        state.counters["opening_ms"] = openingMs;
    }
    state.counters["peak_mib"] = peak;
    server.stop();
    fs::remove_all(root);
}
BENCHMARK(BM_ListFrames)->DenseRange(0, 23)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
