#pragma once
// Moves whole files between the game's folders and memory. A file holds exactly the
// bytes of its record's body; the body formats belong to the records.
//
// Saves replace the file crash-safely (temporary file, flush, rename), so a crash or
// power cut leaves the whole old file or the whole new one. A failed save is reported
// in its result (ETC with the reason in m_text) and logged; the old file stays.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/render/Texture.h"
#include "game/frame/Singleton.h"
#include "game/records/ByteBuffer.h"

namespace game {

class FileManager : public Singleton<FileManager> {
public:
    class FileManagerResult {
    public:
        enum RESULT : int {
            SUCSESS = 0,
            INSUFFICIENTSTRAGE = 100,  // reserved; nothing produces it
            NOT_FOUND = 101,
            NOT_FILENAME = 102,
            ETC = 99999,
        };

        RESULT m_result = SUCSESS;
        std::string m_text;  // what failed, for diagnosis
    };

    // Writes the whole buffer to the file; the buffer stays open.
    void saveData(ByteBuffer& data, const std::string& name, bool local, FileManagerResult& result);
    // The largest save file there is: a face at the texture size limit (its 12-byte
    // header and four bytes a pixel).
    static constexpr std::size_t MAX_FILE_BYTES = 12 + 4 * std::size_t{engine::Texture::MAX_SIZE} * engine::Texture::MAX_SIZE;

    // Replaces data with the whole file, positioned at 0. A file that is not a
    // regular file, or larger than `maxBytes`, is refused (ETC, with a log line)
    // without being read: a damaged disk must not cost the game its memory.
    void loadData(ByteBuffer& data, const std::string& name, bool local, FileManagerResult& result,
                  std::size_t maxBytes = MAX_FILE_BYTES);
    // Deletes the file; a missing file or any failure is silent.
    void FileDelete(const std::string& name, bool local);

    // local: the game's cache folder; otherwise its persistent data folder.
    static std::filesystem::path FilePath(const std::string& name, bool local);
};

}  // namespace game
