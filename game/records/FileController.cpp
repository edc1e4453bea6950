/*
 * Carries one file's bytes between callers and FileManager through a buffer that exists from a
 * start call to its end call. A caller fills the buffer from SaveStart, or reads the one LoadStart
 * has filled.
 */
#include "game/records/FileController.h"

namespace game {

void FileController::FileInit(const std::string& fileName, bool local, std::size_t maxBytes) {
    m_fileName = fileName;
    m_local = local;
    m_maxBytes = maxBytes;
}

// The returned reference is valid only until SaveEnd, which destroys the buffer.
ByteBuffer& FileController::SaveStart() {
    m_data.emplace();
    return *m_data;
}

bool FileController::SaveEnd() { return SaveEnd(m_fileName, m_local); }

bool FileController::SaveEnd(const std::string& name, bool local) {
    m_result.emplace();
    // A SaveEnd without SaveStart writes an empty body rather than nothing at all.
    if (!m_data) m_data.emplace();
    FileManager::Instance()->saveData(*m_data, name, local, *m_result);
    m_data.reset();
    return m_result->m_result == FileManager::FileManagerResult::SUCSESS;
}

ByteBuffer& FileController::LoadStart() { return LoadStart(m_fileName, m_local); }

ByteBuffer& FileController::LoadStart(const std::string& name, bool local) {
    m_data.emplace();
    m_result.emplace();
    // The outcome goes into m_result, not the return value. The size limit is passed for loads
    // only.
    FileManager::Instance()->loadData(*m_data, name, local, *m_result, m_maxBytes);
    return *m_data;
}

void FileController::LoadEnd() { m_data.reset(); }

void FileController::FileDelete() { FileManager::Instance()->FileDelete(m_fileName, m_local); }

}  // namespace game
