#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

std::string SystemReason() {
    return std::strerror(errno);
}

// Writes all of bytes; false on the first failure.
bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> ReadWholeFile(const std::string& path,
                                                                   std::size_t maxBytes) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return SystemReason();
    struct stat status {};
    std::string problem;
    if (::fstat(descriptor, &status) != 0)
        problem = SystemReason();
    else if (S_ISDIR(status.st_mode))
        problem = "it is a folder";
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file";
    else if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        problem = "larger than " + std::to_string(maxBytes) + " bytes";
    std::vector<std::uint8_t> bytes;
    if (problem.empty()) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) problem = SystemReason();
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(descriptor);
    if (!problem.empty()) return problem;
    return bytes;
}

std::string WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return SystemReason();
    const mode_t mask = ::umask(0);  // the mode a plain creation gives, not mkstemp's 0600
    ::umask(mask);
    std::string problem;
    if (::fchmod(descriptor, 0666 & ~mask) != 0 || !WriteAll(descriptor, bytes) ||
        ::fsync(descriptor) != 0)
        problem = SystemReason();
    if (::close(descriptor) != 0 && problem.empty()) problem = SystemReason();
    if (problem.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) problem = SystemReason();
    if (!problem.empty()) ::unlink(temporary.c_str());
    return problem;
}

}  // namespace platform
