/*
 * Answers HTTP requests on a loopback port: each one is logged, checked against the fault rules,
 * passed to the handler found for its path and answered with that handler's reply or a
 * deliberately broken one. start() runs the listening loop on its own thread, so handle() works on
 * the library's threads while a test calls the other methods. The request log, the held late
 * requests and the content overrides therefore each have a mutex. stop() wakes waiting replies,
 * joins the thread and only then frees the HTTP server, after which start() can run again.
 */
#include "ServerImpl.h"

namespace standin {

// The body comes as a separate argument because the POST route reads it through a content reader,
// which leaves req.body unfilled. The order matters: log first, then the fault rule, then the
// handler, then late requests, and the reply last.
void Server::Impl::handle(const httplib::Request& req, const std::string& body, httplib::Response& res)
{
    LoggedRequest entry;
    entry.method = req.method;
    entry.path = req.path;
    // The query is cut from the raw target so that the log keeps its exact escapes; "/a?x=%41"
    // logs "x=%41" while paramList holds "A".
    size_t q = req.target.find('?');
    if (q != std::string::npos) entry.query = req.target.substr(q + 1);
    entry.body = body;
    entry.version = req.version;
    entry.contentType = req.get_header_value("Content-Type");
    entry.paramList = parsePairs(entry.query);
    // Any body that is not multipart is split as form pairs, whatever its content type says.
    // Multipart bodies are left out because "&" and "=" in them are plain data.
    if (!body.empty() && entry.contentType.find("multipart/") == std::string::npos) {
        auto bodyPairs = parsePairs(body);
        entry.paramList.insert(entry.paramList.end(), bodyPairs.begin(), bodyPairs.end());
    }
    // emplace keeps the first value of a repeated name, so "a=1" in the query wins over "a=2" in
    // the body. paramList still holds both.
    for (const auto& [name, value] : entry.paramList) entry.params.emplace(name, value);
    {
        // Logging comes before any fault is applied, so requests that are refused or dropped can
        // be asserted too.
        std::lock_guard<std::mutex> lock(logMutex);
        log.push_back(entry);
    }

    // take() uses up one of the rule's remaining uses, so it is called once per request and the
    // result is kept for the LoseReply check after the handler has run.
    std::optional<FaultRule> rule = faults.take(entry.path);
    if (rule) {
        switch (rule->kind) {
        case FaultKind::Refuse:
            res.status = 404;
            return;
        case FaultKind::StatusZero: {
            // The status is left unset here, which the library sends as 200; the refusal shows
            // only in the body.
            Reply r = refusal(rule->message);
            res.set_content(r.body, r.contentType.c_str());
            return;
        }
        case FaultKind::NonJson:
            res.set_content("<html><body>The service is busy, please try again later.</body></html>", "text/html");
            return;
        case FaultKind::Http500:
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return;
        case FaultKind::Close:
            // Announce a body, then drop the connection before any of it is sent.
            res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        case FaultKind::Replace:
            res.status = rule->httpStatus;
            res.set_content(rule->body, "application/json");
            return;
        case FaultKind::Slow:
            // A pause that is cut short ends the request with 503 before the handler runs, so it
            // changes nothing. A full pause falls through to the normal path.
            if (!pause(rule->delayMs)) {
                res.status = 503;
                return;
            }
            break;
        case FaultKind::LandLate: {
            std::lock_guard<std::mutex> lock(lateMutex);
            // The request is stored without running its handler. It waits here until a later
            // request of the same path is served and differs in query or body.
            lateRequests[entry.path].push_back(entry);
            // The caller sees the connection close before any reply.
            res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        case FaultKind::LoseReply:
        case FaultKind::None:
            break;
        }
    }

    auto it = handlers.find(entry.path);
    Reply reply;
    if (it == handlers.end()) {
        reply = refusal("unknown request " + entry.path);
        reply.status = 404;
    } else {
        try {
            reply = it->second(entry);
        } catch (const std::exception& error) {
            reply = refusal(std::string("server error: ") + error.what());
            reply.status = 500;
        }
        // Held requests that carry other values land now, over this one.
        std::vector<LoggedRequest> landing;
        {
            std::lock_guard<std::mutex> lock(lateMutex);
            auto held = lateRequests.find(entry.path);
            if (held != lateRequests.end()) {
                auto& list = held->second;
                // Requests equal to the current one move to the front and stay held; the others go
                // to the back in arrival order and are taken out. With A held and B served, A
                // lands now; if A itself is repeated, the held copy goes on waiting.
                auto other = std::stable_partition(list.begin(), list.end(), [&](const LoggedRequest& r) {
                    return r.query == entry.query && r.body == entry.body;
                });
                landing.assign(std::make_move_iterator(other), std::make_move_iterator(list.end()));
                list.erase(other, list.end());
            }
        }
        // The handlers run after lateMutex is released, so slow ones don't block other requests.
        // Their replies and errors are dropped, since those callers' connections are already
        // closed.
        for (const LoggedRequest& late : landing) {
            try {
                it->second(late);
            } catch (const std::exception&) {
            }
        }
    }
    // This check stands after the handler call so that the request's changes are stored before the
    // connection drops.
    if (rule && rule->kind == FaultKind::LoseReply) {
        res.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    res.status = reply.status;
    Faults::StreamFaults sf = faults.stream();
    // Each test matches the switch's default, so one changed switch is enough to send the stream
    // through the rebuilding path below.
    bool plainStream = sf.cutAfter < 0 && !sf.oneByteWrites && sf.bytesPerSecond == 0 && sf.announce < 0 &&
                       !sf.headerWithoutFile;
    if (!reply.stream || plainStream) {
        res.set_content(reply.body, reply.contentType.c_str());
        return;
    }

    // Re-split the stream into its files to rebuild it the way the faults ask.
    std::vector<std::pair<std::string, std::string>> files;
    {
        const std::string& body = reply.body;
        size_t pos = body.find("\n\n") + 2;
        while (true) {
            size_t f = body.find("File:", pos);
            if (f == std::string::npos) break;
            size_t nameEnd = body.find('\n', f);
            // 15 is the length of "Content-Length:", which puts lenStart at the first character
            // after the colon; strtoul skips any blanks before the digits.
            size_t lenStart = body.find("Content-Length:", nameEnd) + 15;
            size_t headerEnd = body.find("\r\n\r\n", lenStart);
            size_t length = std::strtoul(body.c_str() + lenStart, nullptr, 10);
            files.emplace_back(body.substr(f + 5, nameEnd - f - 5), body.substr(headerEnd + 4, length));
            // Jumping over the file's bytes by their stated length keeps a "File:" inside image
            // data from being read as another header.
            pos = headerEnd + 4 + length;
        }
    }
    bool cut = false;
    // The library calls the provider after handle() has returned, so the bytes live in a
    // shared_ptr that the lambda copies, along with sf and cut.
    auto data = std::make_shared<std::string>(faultyStream(files, sf, cut));
    // A cut stream announces the full length, so the reader sees the connection close early.
    size_t announced = cut ? data->size() + 1024 : data->size();
    res.set_content_provider(announced, "application/octet-stream",
                             [this, data, sf, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Only a cut stream gets asked for bytes past the real data,
                                 // because of the extra 1024 announced. Returning false there
                                 // closes the connection.
                                 if (offset >= data->size()) return !cut;
                                 size_t chunk = data->size() - offset;
                                 if (sf.oneByteWrites) chunk = 1;
                                 int stepMs = 0;
                                 if (sf.bytesPerSecond > 0) {
                                     // Throttling sends about a tenth of a second's bytes per
                                     // step: at 50 bytes per second that is 5 bytes, then 1000 * 5
                                     // / 50 = 100 ms. The minimum of 1 keeps rates below 10
                                     // moving; at 5 per second one byte goes out every 200 ms.
                                     size_t perStep = std::max<size_t>(1, size_t(sf.bytesPerSecond) / 10);
                                     chunk = std::min(chunk, perStep);
                                     stepMs = int(1000 * chunk / size_t(sf.bytesPerSecond));
                                 }
                                 if (stepMs > 0 && !pause(stepMs)) return false;
                                 // Unthrottled streams never enter pause(), so they need this
                                 // check of their own to end when the server stops.
                                 if (stopping) return false;
                                 return sink.write(data->data() + offset, chunk);
                             });
}

// ---------------------------------------------------------------------------

Server::Server(std::string dataDir, std::string contentDir)
    : impl_(std::make_unique<Impl>(std::move(dataDir), std::move(contentDir)))
{}

// Stopping here joins the listener before Impl is destroyed; destroying a std::thread that is
// still joinable would terminate the program.
Server::~Server() { stop(); }

// Calling this on a running server changes nothing and returns the port already in use, even if
// another one is asked for.
int Server::start(int port)
{
    if (impl_->boundPort >= 0) return impl_->boundPort;
    Impl* impl = impl_.get();
    impl->stopping = false;
    impl->http = std::make_unique<httplib::Server>();
    httplib::Server& http = *impl->http;
    http.set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, which would let a second
    // service share a busy port silently; a busy port must be an error.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void*>(&yes), sizeof(yes));
    });
    // An idle kept-alive connection occupies a library thread until this timeout, so one second
    // also keeps stop() short.
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    http.Get(R"(/.*)",
             [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, req.body, res); });
    // POST bodies are read here rather than by the library, which refuses form
    // bodies above 8 KiB; paintings and practice histories are often larger.
    http.Post(R"(/.*)",
              [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  std::string body;
                  reader([&body](const char* data, size_t length) {
                      body.append(data, length);
                      return true;
                  });
                  impl->handle(req, body, res);
              });
    int bound = -1;
    if (port == 0) {
        bound = http.bind_to_any_port("127.0.0.1");
    } else if (http.bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        impl->http.reset();
        return -1;
    }
    impl->boundPort = bound;
    // The lambda refers to the heap object owned by impl->http, so that object may be reset only
    // after the listener is joined.
    impl->listener = std::thread([&http] { http.listen_after_bind(); });
    // Waits up to about a second (500 times 2 ms) for the loop to begin, so that callers can
    // normally connect as soon as start() returns.
    for (int i = 0; i < 500 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return bound;
}

void Server::stop()
{
    if (!impl_) return;
    {
        // The flag is set under the mutex so that a thread which checks it under the same mutex
        // before sleeping cannot miss the notification.
        std::lock_guard<std::mutex> lock(impl_->waitMutex);
        impl_->stopping = true;
    }
    impl_->waitSignal.notify_all();
    if (impl_->listener.joinable()) {
        // The listening loop must have begun, or stop() would be lost and join() would wait forever.
        for (int i = 0; i < 500 && !impl_->http->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        impl_->http->stop();
        impl_->listener.join();
    }
    impl_->http.reset();
    impl_->boundPort = -1;
}

int Server::port() const { return impl_->boundPort; }

std::string Server::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->boundPort.load()); }

std::vector<LoggedRequest> Server::requests() const
{
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    return impl_->log;
}

std::vector<LoggedRequest> Server::requests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    std::vector<LoggedRequest> out;
    for (const auto& r : impl_->log)
        if (r.path == path) out.push_back(r);
    return out;
}

void Server::clearRequests()
{
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    impl_->log.clear();
}

Faults& Server::faults() { return impl_->faults; }

Account Server::account(const std::string& loginName) const
{
    auto row = impl_->accountByLogin(loginName);
    return row ? impl_->toAccount(*row) : Account();
}

Account Server::addPupil(const std::string& loginName, const std::string& password, const std::string& classId)
{
    // The lock spans the lookup and the insert, so two calls with one login name cannot both
    // create it. An existing account is returned as it is, its password and class unchanged. This
    // mutex is not recursive, so nothing called under it may lock it again.
    std::lock_guard<std::mutex> lock(impl_->storage->mutex());
    if (impl_->accountByLogin(loginName)) return account(loginName);
    return impl_->createAccount(loginName, password, 1, classId);
}

Account Server::addTeacher(const std::string& loginName, const std::string& password, const std::string& classId)
{
    std::lock_guard<std::mutex> lock(impl_->storage->mutex());
    if (impl_->accountByLogin(loginName)) return account(loginName);
    return impl_->createAccount(loginName, password, 3, classId);
}

void Server::setBookContent(int bookId, const std::string& json)
{
    std::lock_guard<std::mutex> lock(impl_->overrideMutex);
    impl_->bookOverrides[bookId] = json;
}

void Server::addExerciseFile(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(impl_->overrideMutex);
    impl_->fileOverrides[name] = bytes;
}

// An unknown user id matches no row and is silently ignored.
void Server::setCoins(const std::string& userId, int coins)
{
    std::lock_guard<std::mutex> lock(impl_->storage->mutex());
    impl_->storage->exec("UPDATE accounts SET coins = ? WHERE user_id = ?", {std::to_string(coins), userId});
}

int Server::coins(const std::string& userId) const
{
    auto row = impl_->accountById(userId);
    // An unknown user gives -1, which keeps it apart from an account with 0 coins.
    return row ? std::atoi((*row)["coins"].c_str()) : -1;
}

std::string Server::addDrawing(const std::string& userId, const std::string& type, const std::string& shared,
                               const std::string& data)
{
    // exec() returns the row id of this very INSERT, which is also the drawing's id column.
    return std::to_string(
        impl_->storage->exec("INSERT INTO drawings (user_id, type, shared, data, updated) VALUES (?,?,?,?,?)",
                             {userId, type, shared, data, timestampNow()}));
}

std::vector<std::string> Server::drawingIds(const std::string& userId, const std::string& type) const
{
    std::vector<std::string> ids;
    // The id column is an integer, so 2 sorts before 10 although the ids are returned as text.
    for (auto& row :
         impl_->storage->query("SELECT id FROM drawings WHERE user_id = ? AND type = ? ORDER BY id", {userId, type}))
        ids.push_back(row["id"]);
    return ids;
}

void Server::setDrawingPageSize(int paintings) { impl_->drawingPage = paintings > 0 ? paintings : 1; }

std::string Server::dataDir() const { return impl_->dataDir; }
std::string Server::contentDir() const { return impl_->contentDir; }

}  // namespace standin
