/*
 * Replaces files through a temporary neighbour and reads them in chunks under a size limit.
 * Failures come back in the result instead of as a bare errno, which is captured before the
 * cleanup calls can overwrite it. Once a temporary file has been opened, a failed write closes and
 * removes it, so the target keeps its old content up to the rename.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

// Call this before any cleanup: errno is copied first because close, unlink and building the
// message can change it.
FileWriteResult Failure(const std::string& what, const std::filesystem::path& path) {
    const int error = errno;
    return {false, error, what + " " + path.string() + ": " + std::strerror(error)};
}

// 0 lets writes through; any other value is the errno that WriteAll reports.
std::atomic<int> injectedFailure{0};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    if (const int failure = injectedFailure.load()) {
        // Leaves a partial file behind, e.g. 4 of 9 bytes. The result does not matter because the
        // call fails anyway, and errno is set afterwards since this write may change it.
        [[maybe_unused]] const ssize_t half = ::write(fd, bytes.data(), bytes.size() / 2);
        errno = failure;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered: if 6 of 10 go out, the next round offers the
        // last 4 from offset 6. An empty span skips the loop and succeeds, giving an empty file.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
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
    // In the target's own folder, because rename cannot cross file systems. The name is fixed per
    // target, so a leftover is truncated and reused, and writes to one path must not overlap.
    const std::filesystem::path temp = path.string() + ".tmp";
    // Never through a link left at the temporary name: that would write into its target.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Failure("cannot create", temp);
    // The data must be on disk before the rename; otherwise a power cut could leave the new name
    // pointing at incomplete content.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        FileWriteResult result = Failure("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return result;
    }
    // close can still report a delayed write error, so it is checked while the old file is in
    // place.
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
    // A bare name such as "save.dat" has an empty parent path, meaning the current folder.
    if (folder.empty()) folder = ".";
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failure to open or sync the folder is not reported.
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return {true, 0, {}};
}

FileReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    using Failure = FileReadResult::Failure;
    FileReadResult result;
    // Drops bytes read so far, so a failure carries no partial content. It moves `result` out, so
    // the caller must return at once.
    const auto fail = [&](Failure failure, const std::string& why) {
        result.failure = failure;
        result.reason = why;
        result.message = "cannot read " + path.string() + ": " + why;
        result.bytes.clear();
        return std::move(result);
    };
    // Non-blocking, so that a pipe or a device in the file's place cannot hold the
    // game up before it is found not to be a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            // A missing folder is not "nothing saved yet": the storage itself is not there.
            std::filesystem::path folder = path.parent_path();
            if (folder.empty()) folder = ".";
            std::error_code ignored;
            const bool folderThere = std::filesystem::is_directory(folder, ignored);
            // For "saves/a.dat": Missing if "saves" is a folder without that file, NoFolder if
            // "saves" is absent or is itself a file (ENOTDIR).
            return fail(folderThere && error == ENOENT ? Failure::Missing : Failure::NoFolder, std::strerror(error));
        }
        return fail(Failure::Unreadable, std::strerror(error));
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the file being read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(Failure::Unreadable, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISDIR(info.st_mode) ? fail(Failure::Folder, "it is a folder") : fail(Failure::Unreadable, "not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses before reading anything; a file of exactly maxBytes passes.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(Failure::TooLarge, tooLarge);
    }
    // Only saves reallocations: the loop below reads to the end of the file, whatever size was
    // reported.
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(Failure::Unreadable, std::strerror(error));
        }
        // End of file. An empty file gets here at once and succeeds with no bytes.
        if (n == 0) break;
        // The file may grow while it is read.
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(Failure::TooLarge, tooLarge);
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return result;
}

void MakeFolders(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

void RemoveFile(const std::filesystem::path& path) {
    std::error_code ignored;
    // This also removes an empty folder at the path; one with contents stays.
    std::filesystem::remove(path, ignored);
}

}  // namespace engine
