/*
 * Turns a record's name and its local flag into a path, then moves the whole file in one step. The
 * outcome travels in the caller's result object, which save and load reset first, so a code left
 * by an earlier call cannot be mistaken for this one's. An empty name is turned away before a path
 * is built, because it would resolve to the folder itself.
 */
#include "game/records/FileManager.h"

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
    MakeFolders(path.parent_path());
    const FileWriteResult written = WriteFileAtomically(path, data.Bytes());
    if (!written.ok) {
        Fail(result, FileManagerResult::ETC, "saveData: " + written.message);
        Log::Error("FileManager : save failed : " + written.message);
    }
}

void FileManager::loadData(ByteBuffer& data, const std::string& name, bool local, FileManagerResult& result,
                           std::size_t maxBytes) {
    // Emptied before the name is checked, so an early return leaves an empty buffer and not the
    // contents of an earlier load.
    data = ByteBuffer{};
    result = FileManagerResult{};
    if (name.empty()) {
        Fail(result, FileManagerResult::NOT_FILENAME, "loadData: empty file name");
        return;
    }
    const std::filesystem::path path = FilePath(name, local);
    FileReadResult read = ReadWholeFile(path, maxBytes);
    if (!read.Ok()) {
        // A missing folder is not "no save yet": it means the storage is not there.
        const bool missingFile = read.failure == FileReadResult::Failure::Missing;
        // The distinction matters to GameData::Init, which writes a new file on NOT_FOUND; a file
        // that exists but cannot be read must come out as ETC, or the defaults would replace it.
        Fail(result, missingFile ? FileManagerResult::NOT_FOUND : FileManagerResult::ETC,
             std::string(missingFile ? "NOT_FOUND" : "ETC") + " in loadData: " + read.message);
        // A missing file is normal on a first start, so it is reported in the result but not
        // logged.
        if (!missingFile) Log::Warning("FileManager : load failed : " + result.m_text);
    }
    data = ByteBuffer(std::move(read.bytes));
}

void FileManager::FileDelete(const std::string& name, bool local) {
    if (name.empty()) return;
    RemoveFile(FilePath(name, local));
}

}  // namespace game
