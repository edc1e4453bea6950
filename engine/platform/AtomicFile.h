#pragma once
// Whole files on disk. Writes survive a crash or power cut: the bytes go to a
// temporary file beside the target, are flushed to disk, renamed over the target,
// and the folder is synced. A reader sees the whole old file or the whole new one.
// Reads are bounded and say why they failed.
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

struct FileReadResult {
    enum class Failure {
        None,
        Missing,     // nothing there, in a folder that is there
        NoFolder,    // the folder it would be in is not there
        Folder,      // a folder is in its place
        TooLarge,    // more than the caller's limit
        Unreadable,  // anything else: no permission, not a regular file, a failed read
    };
    Failure failure = Failure::None;
    std::string message;              // "cannot read PATH: why", for the log; empty on success
    std::string reason;               // the "why" alone, for callers that name the file their own way
    std::vector<std::uint8_t> bytes;  // the whole file; empty on failure

    bool Ok() const { return failure == Failure::None; }
};

// Reads a whole regular file of at most `maxBytes` bytes. Nothing but a regular file
// is read (a device or a pipe in its place cannot hold the game up).
FileReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = MAX_READ_BYTES);

// Makes the folder and those above it; a failure shows when a file is written there.
void MakeFolders(const std::filesystem::path& folder);
// Removes a file; a missing file or a failure is silent.
void RemoveFile(const std::filesystem::path& path);

}  // namespace engine
