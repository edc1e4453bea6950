#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace engine {
namespace {

FileWriteResult Failure(const std::string& what, const std::filesystem::path& path) {
    const int error = errno;
    return {false, error, what + " " + path.string() + ": " + std::strerror(error)};
}

std::atomic<int> injectedFailure{0};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    if (const int failure = injectedFailure.load()) {
        [[maybe_unused]] const ssize_t half = ::write(fd, bytes.data(), bytes.size() / 2);
        errno = failure;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void InjectWriteFailure(int error) { injectedFailure.store(error); }

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure("cannot create", temp);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        FileWriteResult result = Failure("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return result;
    }
    if (::close(fd) != 0) {
        FileWriteResult result = Failure("cannot close", temp);
        ::unlink(temp.c_str());
        return result;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        FileWriteResult result = Failure("cannot replace", path);
        ::unlink(temp.c_str());
        return result;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return {true, 0, {}};
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    // A folder opens as a stream of endless length.
    if (std::error_code error; !std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) return false;
    return true;
}

}  // namespace engine
