// Where a side of the class link listens and broadcasts, and where it
// writes what it receives. The defaults are the class's own; the environment
// can move them so that a teacher and a pupil program share one machine
// (README: NUMIKO_CLASS_PORT, NUMIKO_CLASS_BROADCAST), and tests give each
// link a port of its own.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <boost/system/error_code.hpp>

namespace classmode {

constexpr unsigned short kDefaultPort = 5630;
constexpr const char* kDefaultBroadcastAddress = "255.255.255.255";
// A teacher holds at most this many pupils; datagrams of further user ids
// are dropped.
constexpr std::size_t kMaxPupils = 200;

struct LinkOptions {
    // The UDP port the link's socket binds on every IPv4 address; 0 lets the
    // system pick one (tests).
    unsigned short port = kDefaultPort;
    // Where the teacher sends the discovery and the start of a practice.
    std::string broadcastAddress = kDefaultBroadcastAddress;
    unsigned short broadcastPort = kDefaultPort;
    // Every received datagram is written here as a line; null writes none.
    std::FILE* receiveLog = stdout;
    // Lines about the link itself (a dropped pupil, a stopped receive); the
    // program sends them to its log. Empty: standard error.
    std::function<void(const std::string&)> log;

    void writeLog(const std::string& line) const;

    // The defaults, moved by NUMIKO_CLASS_PORT (the port to bind, and the
    // broadcast port unless NUMIKO_CLASS_BROADCAST names one) and
    // NUMIKO_CLASS_BROADCAST ("address" or "address:port"). A value that does
    // not read as a port or an IPv4 address is ignored with a line in
    // *problem.
    static LinkOptions fromEnvironment(std::string* problem = nullptr);
    // The same from given texts (null: not set).
    static LinkOptions fromSettings(const char* port, const char* broadcast, std::string* problem = nullptr);
};

// Whether a receive that completed with this error may be armed again. The
// errors a datagram socket reports for one packet (a datagram larger than
// the buffer; a port-unreachable answer to an earlier send, reported as a
// refused or reset connection) leave it able to receive; a closed socket or
// a cancelled receive does not.
bool keepsListening(const boost::system::error_code& error);

// Writes "<side> receive data=<text>===\n" for a received datagram, with
// every byte outside printable ASCII written as "?" (the text is whatever a
// machine on the network sent).
void writeReceived(std::FILE* out, const char* side, const char* data, std::size_t size);

}  // namespace classmode
