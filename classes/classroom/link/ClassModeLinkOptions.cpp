/*
 * Turns two optional texts into the class link's settings, and helps the link decide whether a
 * failed receive may continue and print what arrived. fromEnvironment passes both variables to
 * fromSettings, which starts from the defaults and replaces a setting only once its text has been
 * read completely. Unreadable text adds a line to the caller's problem string and leaves the
 * setting as it was.
 */
#include "classroom/link/ClassModeLinkOptions.h"

#include <cstdlib>
#include <string_view>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/address_v4.hpp>

namespace classmode {

namespace {

bool readPort(std::string_view text, unsigned short& port)
{
    // Five digits at most keep the sum below 100000, so it can't overflow before the range check:
    // "70000" is read in full and then refused. The caller's port changes only on success.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<unsigned short>(value);
    return true;
}

bool readAddress(const std::string& text, std::string& address)
{
    boost::system::error_code error;
    // The overload with an error code reports bad text without throwing; host names are refused,
    // as nothing is resolved here.
    boost::asio::ip::make_address_v4(text, error);
    if (error) return false;
    address = text;
    return true;
}

void note(std::string* problem, const std::string& line)
{
    if (!problem) return;
    if (!problem->empty()) *problem += "; ";
    *problem += line;
}

}  // namespace

void LinkOptions::writeLog(const std::string& line) const
{
    if (log) {
        log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LinkOptions LinkOptions::fromEnvironment(std::string* problem)
{
    return fromSettings(std::getenv("NUMIKO_CLASS_PORT"), std::getenv("NUMIKO_CLASS_BROADCAST"), problem);
}

LinkOptions LinkOptions::fromSettings(const char* port, const char* broadcast, std::string* problem)
{
    LinkOptions options;
    if (port && *port) {
        if (readPort(port, options.port)) {
            options.broadcastPort = options.port;
        } else {
            note(problem, std::string("NUMIKO_CLASS_PORT \"") + port + "\" is not a port from 1 to 65535; using " +
                              std::to_string(kDefaultPort));
        }
    }
    if (broadcast && *broadcast) {
        const std::string text = broadcast;
        const std::size_t colon = text.find(':');
        std::string address;
        // A broadcast text without a port keeps the one set so far, so a port of 5700 with a bare
        // address broadcasts to 5700.
        unsigned short broadcastPort = options.broadcastPort;
        const bool portRead = colon == std::string::npos ||
                              readPort(std::string_view(text).substr(colon + 1), broadcastPort);
        // Both parts must read before either is stored; a good address with a bad port, or with
        // nothing after the colon, changes neither.
        if (portRead && readAddress(text.substr(0, colon), address)) {
            options.broadcastAddress = address;
            options.broadcastPort = broadcastPort;
        } else {
            note(problem, "NUMIKO_CLASS_BROADCAST \"" + text +
                              "\" is not an IPv4 address with an optional :port; using " + options.broadcastAddress +
                              ":" + std::to_string(options.broadcastPort));
        }
    }
    return options;
}

bool keepsListening(const boost::system::error_code& error)
{
    if (!error) return true;
    namespace e = boost::asio::error;
    // Any error not listed counts as final, including the operation_aborted that a cancelled
    // receive reports.
    return error == e::message_size || error == e::connection_refused || error == e::connection_reset ||
           error == e::host_unreachable || error == e::network_unreachable || error == e::interrupted ||
           error == e::try_again || error == e::no_buffer_space;
}

void writeReceived(std::FILE* out, const char* side, const char* data, std::size_t size)
{
    if (!out) return;
    std::string line;
    // The fixed text takes 18 characters, which leaves 14 for the side's name before the string
    // has to grow.
    line.reserve(size + 32);
    line += side;
    line += " receive data=";
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        // Line breaks become "?" too, so one datagram always stays on one line.
        line += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    line += "===\n";
    std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace classmode
