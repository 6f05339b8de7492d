// Where a link listens and broadcasts (defaults and the environment's
// overrides), which receive errors it survives, and the receive log line.
#include <cstdio>
#include <string>

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

#include "classroom/link/ClassModeLinkOptions.h"

// Checks the link's settings parser, its sorting of receive errors and its log line as plain
// functions, without opening a socket. The first two tests walk tables of inputs and expected
// results, so a new case is one more row; the third writes to a temporary file and reads the line
// back. No state passes from one test to another.
TEST(ClassModeOptions, DefaultsAndEnvironmentOverrides)
{
    const struct {
        const char* port;
        const char* broadcast;
        unsigned short boundPort;
        const char* address;
        unsigned short broadcastPort;
        // True where a setting is rejected; those rows expect the defaults in its place, not a
        // failed start.
        bool problem;
    } cases[] = {
        {nullptr, nullptr, 5630, "255.255.255.255", 5630, false},
        {"", "", 5630, "255.255.255.255", 5630, false},
        {"5631", nullptr, 5631, "255.255.255.255", 5631, false},
        {"5631", "127.0.0.1:5630", 5631, "127.0.0.1", 5630, false},
        {nullptr, "127.255.255.255", 5630, "127.255.255.255", 5630, false},
        {"6000", "10.0.0.255", 6000, "10.0.0.255", 6000, false},
        {"0", nullptr, 5630, "255.255.255.255", 5630, true},
        {"65536", nullptr, 5630, "255.255.255.255", 5630, true},
        {"56x", nullptr, 5630, "255.255.255.255", 5630, true},
        {"-1", nullptr, 5630, "255.255.255.255", 5630, true},
        {nullptr, "localhost", 5630, "255.255.255.255", 5630, true},
        {nullptr, "127.0.0.1:", 5630, "255.255.255.255", 5630, true},
        {nullptr, "127.0.0.1:99999", 5630, "255.255.255.255", 5630, true},
        {nullptr, "::1", 5630, "255.255.255.255", 5630, true},
    };
    for (const auto& c : cases) {
        std::string problem;
        const classmode::LinkOptions o = classmode::LinkOptions::fromSettings(c.port, c.broadcast, &problem);
        // A std::string can't be built from a null pointer, so null prints as "unset", which also
        // tells it from an empty setting, shown as [].
        const std::string shown = std::string("port [") + (c.port ? c.port : "unset") + "] broadcast [" +
                                  (c.broadcast ? c.broadcast : "unset") + "]";
        EXPECT_EQ(o.port, c.boundPort) << shown;
        EXPECT_EQ(o.broadcastAddress, c.address) << shown;
        EXPECT_EQ(o.broadcastPort, c.broadcastPort) << shown;
        // Only whether a problem was reported is compared, so its wording can change freely.
        EXPECT_EQ(!problem.empty(), c.problem) << shown << ": " << problem;
    }
}

TEST(ClassModeOptions, ReceiveErrorsThatLeaveTheSocketListening)
{
    namespace e = boost::asio::error;
    // The first row's {} is an error_code of value 0, a receive that succeeded.
    const struct {
        boost::system::error_code error;
        bool keeps;
    } cases[] = {
        {{}, true},
        {e::message_size, true},        // a datagram larger than the buffer
        {e::connection_refused, true},  // port unreachable after an earlier send
        {e::connection_reset, true},
        {e::host_unreachable, true},
        {e::network_unreachable, true},
        {e::interrupted, true},
        {e::operation_aborted, false},  // the socket was closed
        {e::bad_descriptor, false},
        {e::access_denied, false},
    };
    for (const auto& c : cases) EXPECT_EQ(classmode::keepsListening(c.error), c.keeps) << c.error.message();
}

TEST(ClassModeOptions, ReceiveLineShowsOnlyPrintableText)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The length counts bytes: 11 up to the last comma, 4 for the escape sequence and 2 for the
    // UTF-8 letter. Each unprintable byte becomes its own "?", hence two at the end.
    const std::string data("1b2a3e,1,4,\x1b[2J\xc3\xa9", 17);
    classmode::writeReceived(out, "teacher", data.data(), data.size());
    // A stream that was just written must be repositioned before it is read.
    std::rewind(out);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    EXPECT_STREQ(line,
                 "teacher receive data=1b2a3e,1,4,?[2J??"
                 "===\n");
    std::fclose(out);
    classmode::writeReceived(nullptr, "student", data.data(), data.size());  // writes nothing, no crash
}
