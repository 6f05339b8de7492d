// A UDP port for a program a test starts (the live class's NUMIKO_CLASS_PORT),
// held by this test alone while the lease lives.
//
// A port the system picks for a socket that is then closed may be picked
// again at once for any other socket, and tests run side by side: two roads
// took the same one. Leases come from a range below the system's ephemeral
// ports (so no socket bound to port 0 is ever given one), and each is taken
// through an exclusive lock on a file named after it, which no other test of
// this machine can hold at the same time; the lock goes with the process,
// however it ends.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

class PortLease {
public:
    static constexpr unsigned short kFirst = 20000;
    static constexpr unsigned short kCount = 10000;

    PortLease()
    {
        const std::string folder = "/tmp/numiko-port-leases";
        ::mkdir(folder.c_str(), 0777);
        ::chmod(folder.c_str(), 01777);
        // Tests that start at the same moment start their search at different
        // places, so that they rarely meet.
        const unsigned start = static_cast<unsigned>(::getpid()) * 7919u + counter()++ * 104729u;
        for (unsigned i = 0; i < kCount; ++i) {
            const unsigned short candidate = static_cast<unsigned short>(kFirst + (start + i) % kCount);
            const std::string file = folder + "/" + std::to_string(candidate);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !bindable(candidate)) {
                ::close(fd);
                continue;
            }
            lockFd = fd;
            number = candidate;
            return;
        }
        throw std::runtime_error("no UDP port to lease in " + std::to_string(kFirst) + "-" +
                                 std::to_string(kFirst + kCount - 1));
    }
    ~PortLease()
    {
        if (lockFd >= 0) ::close(lockFd);
    }
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;

    unsigned short port() const { return number; }

private:
    static unsigned& counter()
    {
        static unsigned n = 0;
        return n;
    }
    // Free for UDP on every address (a program outside the tests may hold it).
    static bool bindable(unsigned short port)
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool free = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(s);
        return free;
    }

    int lockFd = -1;
    unsigned short number = 0;
};

// A port leased until the test's process ends.
inline unsigned short leasePort()
{
    static std::vector<std::unique_ptr<PortLease>> leases;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    leases.push_back(std::make_unique<PortLease>());
    return leases.back()->port();
}

}  // namespace test_support
