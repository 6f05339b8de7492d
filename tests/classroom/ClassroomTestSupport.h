// Shared pieces of the class link tests: quiet link options on ports of
// their own, a plain UDP socket to play the other machine, and waiting with
// a deadline for what the network thread does.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "../support/PortLease.h"
#include "classroom/link/ClassModeLinkOptions.h"

namespace classroomtest {

using boost::asio::ip::udp;

// A port no other test holds while this one runs.
inline unsigned short freePort() { return test_support::leasePort(); }

// Collects the link's own log lines; the network thread writes them.
struct LogLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
    }
    std::vector<std::string> copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
};

// Options for a link bound to `port` (0: any) whose broadcasts go to
// 127.0.0.1:broadcastPort, writing no receive lines.
inline classmode::LinkOptions loopbackOptions(unsigned short port, unsigned short broadcastPort = 0,
                                              LogLines* log = nullptr)
{
    classmode::LinkOptions options;
    options.port = port;
    options.broadcastAddress = "127.0.0.1";
    options.broadcastPort = broadcastPort;
    options.receiveLog = nullptr;
    if (log) options.log = log->sink();
    return options;
}

// True once `done` holds, false after `seconds`.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 5.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A plain socket on 127.0.0.1 standing for another machine.
class Peer {
public:
    Peer() : socket(io, udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0)) {}
    unsigned short port() const { return socket.local_endpoint().port(); }
    void send(const std::string& text, unsigned short to)
    {
        socket.send_to(boost::asio::buffer(text), udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), to));
    }
    // The next datagram within `seconds`, or "" (with *timedOut set) when none came.
    std::string receive(double seconds = 5.0, bool* timedOut = nullptr)
    {
        socket.non_blocking(true);
        char buffer[2048];
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            boost::system::error_code error;
            udp::endpoint from;
            const std::size_t n = socket.receive_from(boost::asio::buffer(buffer), from, 0, error);
            if (!error) {
                if (timedOut) *timedOut = false;
                return std::string(buffer, n);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (timedOut) *timedOut = true;
        return "";
    }

private:
    boost::asio::io_context io;
    udp::socket socket;
};

}  // namespace classroomtest
