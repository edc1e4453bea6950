#include "game/records/FileManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace game {
using namespace engine;
namespace {

using RESULT = FileManager::FileManagerResult::RESULT;

void Fail(FileManager::FileManagerResult& result, RESULT code, const std::string& text) {
    result.m_result = code;
    result.m_text = text;
}

std::string ErrnoText(const char* what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Reads the whole file with its own errno so that a missing file and a failed read
// can be told apart. On failure returns the errno and keeps what was read.
// Only regular files of at most maxBytes are read (non-blocking open, so a pipe in
// the file's place cannot stall the boot).
int ReadAll(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string& what) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        what = "cannot open";
        return errno;
    }
    int error = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        what = "cannot read";
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        what = "not a regular file:";
    } else if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = EFBIG;
        what = "larger than " + std::to_string(maxBytes) + " bytes:";
    }
    if (error != 0) {
        ::close(fd);
        return error;
    }
    out.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            what = "cannot read";
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while read
            error = EFBIG;
            what = "larger than " + std::to_string(maxBytes) + " bytes:";
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return error;
}

}  // namespace

std::filesystem::path FileManager::FilePath(const std::string& name, bool local) {
    const Paths& paths = Platform::GetPaths();
    return (local ? paths.cache : paths.persistentData) / name;
}

void FileManager::saveData(ByteBuffer& data, const std::string& name, bool local, FileManagerResult& result) {
    result = FileManagerResult{};
    if (name.empty()) {
        Fail(result, FileManagerResult::NOT_FILENAME, "saveData: empty file name");
        return;
    }
    const std::filesystem::path path = FilePath(name, local);
    data.SetPosition(0);
    // The platform may clear the cache folder while the game runs; make it again
    // rather than lose the save.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const FileWriteResult written = WriteFileAtomically(path, data.Bytes());
    if (!written.ok) {
        Fail(result, FileManagerResult::ETC, "saveData: " + written.message);
        Log::Error("FileManager : save failed : " + written.message);
    }
}

void FileManager::loadData(ByteBuffer& data, const std::string& name, bool local, FileManagerResult& result,
                           std::size_t maxBytes) {
    data = ByteBuffer{};
    result = FileManagerResult{};
    if (name.empty()) {
        Fail(result, FileManagerResult::NOT_FILENAME, "loadData: empty file name");
        return;
    }
    const std::filesystem::path path = FilePath(name, local);
    std::vector<std::uint8_t> bytes;
    std::string what;
    const int error = ReadAll(path, maxBytes, bytes, what);
    if (error != 0) {
        bytes.clear();
        // A missing folder is not "no save yet": it means the storage is not there.
        std::error_code ignored;
        const bool missingFile = error == ENOENT && std::filesystem::is_directory(path.parent_path(), ignored);
        Fail(result, missingFile ? FileManagerResult::NOT_FOUND : FileManagerResult::ETC,
             std::string(missingFile ? "NOT_FOUND" : "ETC") + " in loadData: " + ErrnoText(what.c_str(), path, error));
        if (!missingFile) Log::Warning("FileManager : load failed : " + result.m_text);
    }
    data = ByteBuffer(std::move(bytes));
}

void FileManager::FileDelete(const std::string& name, bool local) {
    if (name.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(FilePath(name, local), ignored);
}

}  // namespace game
