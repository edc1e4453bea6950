#pragma once
// Whole-file writes that survive a crash or power cut: the bytes go to a temporary
// file beside the target, are flushed to disk, renamed over the target, and the
// folder is synced. A reader sees the whole old file or the whole new one.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct FileWriteResult {
    bool ok = false;
    int error = 0;          // errno of the failing call, 0 on success
    std::string message;    // what failed, for the log
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Makes every following atomic write fail as a full disk does (half the bytes written,
// then errno `error`, e.g. ENOSPC) until set back to 0: fault runs check with it that
// a failing save loses nothing already saved.
void InjectWriteFailure(int error);

// Files read whole are never larger than this unless the caller says otherwise.
inline constexpr std::size_t MAX_READ_BYTES = 256u << 20;

// Reads a whole regular file of at most `maxBytes` bytes; false (with `out` empty)
// if it is missing, not a regular file (a folder, a device, a pipe), larger, or
// cannot be read. `why`, when given, says which.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::size_t maxBytes = MAX_READ_BYTES, std::string* why = nullptr);

}  // namespace engine
