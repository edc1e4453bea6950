#pragma once
// One save file of a record. Save: SaveStart, write the body, SaveEnd. Load:
// LoadStart, check getResult() for SUCSESS before reading the body, LoadEnd (always).
#include <optional>
#include <string>

#include "game/records/ByteBuffer.h"
#include "game/records/FileManager.h"

namespace game {

class FileController {
public:
    std::optional<ByteBuffer> m_data;                             // the buffer of the save or load under way
    std::optional<FileManager::FileManagerResult> m_result;       // none before the first save or load
    bool m_local = true;
    std::string m_fileName;
    // The largest file this record can be; larger files are refused unread.
    std::size_t m_maxBytes = FileManager::MAX_FILE_BYTES;

    void FileInit(const std::string& fileName, bool local, std::size_t maxBytes = FileManager::MAX_FILE_BYTES);

    ByteBuffer& SaveStart();
    // True when every byte reached the file; otherwise m_result says why.
    bool SaveEnd();
    bool SaveEnd(const std::string& name, bool local);

    ByteBuffer& LoadStart();
    ByteBuffer& LoadStart(const std::string& name, bool local);
    void LoadEnd();

    void FileDelete();

    const std::optional<FileManager::FileManagerResult>& getResult() const { return m_result; }
};

}  // namespace game
