/*
 * Drives FileController through whole save and load rounds and compares the bytes on disk, the
 * result code and the state of the buffer. FileInit sets name and folder first; a save is then
 * SaveStart, Write, SaveEnd, and a load is LoadStart, reading from the returned buffer, LoadEnd,
 * with the outcome read from getResult. The later tests put folders where files belong to force
 * failures, and the last one goes through GameData to show what a failed save leaves on disk and
 * in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/LogCapture.h"
#include "game/records/FileController.h"
#include "game/records/GameData.h"
#include "game/records/LittleEndian.h"
#include "tests/game/records/RecordsTestSupport.h"

namespace game {
namespace {

using recordstest::ReadBytes;
using recordstest::WriteBytes;
using RESULT = FileManager::FileManagerResult::RESULT;

class FileLayerTest : public recordstest::RecordsTest {
protected:
    // Dereferences the optional result without a check, so call it only after a save or load has
    // set one.
    RESULT Result(const FileController& controller) const { return controller.getResult()->m_result; }

    bool Save(FileController& controller, const std::vector<std::uint8_t>& body) {
        controller.SaveStart().Write(body);
        return controller.SaveEnd();
    }
};

TEST_F(FileLayerTest, BytesRoundTripExactlyAndAShorterSaveLeavesNoTail) {
    FileController controller;
    EXPECT_FALSE(controller.getResult().has_value());  // nothing done yet
    controller.FileInit("body.dat", true);

    ASSERT_TRUE(Save(controller, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::SUCSESS);
    EXPECT_FALSE(controller.m_data.has_value());  // SaveEnd closes the buffer
    // Three bytes over eight: a write that kept the old content would leave 4 to 8 standing behind
    // the new bytes.
    ASSERT_TRUE(Save(controller, {9, 8, 7}));
    EXPECT_EQ(ReadBytes(Cache("body.dat")), (std::vector<std::uint8_t>{9, 8, 7}));

    ByteBuffer& data = controller.LoadStart();
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::SUCSESS);
    // The loaded buffer is handed over at position 0, so a reader can start on it at once.
    EXPECT_EQ(data.Position(), 0u);
    EXPECT_EQ(data.Bytes(), (std::vector<std::uint8_t>{9, 8, 7}));
    controller.LoadEnd();
    EXPECT_FALSE(controller.m_data.has_value());
}

TEST_F(FileLayerTest, AnEmptyBodyMakesAnEmptyFileThatLoadsAsSuccess) {
    FileController controller;
    controller.FileInit("empty.dat", true);
    // Old content goes in first, so a size of 0 proves that the empty save replaced it.
    WriteBytes(Cache("empty.dat"), {1, 2, 3});
    ASSERT_TRUE(Save(controller, {}));
    EXPECT_EQ(std::filesystem::file_size(Cache("empty.dat")), 0u);

    EXPECT_EQ(controller.LoadStart().Length(), 0u);
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::SUCSESS);
    controller.LoadEnd();
}

TEST_F(FileLayerTest, AMissingFileIsNotFoundWithADescriptionAndAnEmptyBuffer) {
    FileController controller;
    controller.FileInit("never.dat", true);
    controller.FileDelete();  // deleting what is not there is quiet
    ByteBuffer& data = controller.LoadStart();
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::NOT_FOUND);
    EXPECT_NE(controller.getResult()->m_text.find("never.dat"), std::string::npos);
    EXPECT_EQ(data.Length(), 0u);
    LittleEndianReader reader(data);
    // 42 is a marker: a failed read must leave the caller's variable as it was, not set it to
    // zero.
    std::int32_t value = 42;
    EXPECT_FALSE(reader.ReadInt32(value));
    EXPECT_EQ(value, 42);
    controller.LoadEnd();
}

TEST_F(FileLayerTest, DeleteRemovesTheFile) {
    FileController controller;
    controller.FileInit("gone.dat", true);
    ASSERT_TRUE(Save(controller, {1}));
    controller.FileDelete();
    EXPECT_FALSE(std::filesystem::exists(Cache("gone.dat")));
    controller.LoadStart();
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::NOT_FOUND);
    controller.LoadEnd();
}

TEST_F(FileLayerTest, AnEmptyFileNameTouchesNothing) {
    FileController controller;
    controller.FileInit("", true);
    EXPECT_FALSE(Save(controller, {1, 2}));
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::NOT_FILENAME);
    EXPECT_TRUE(std::filesystem::is_empty(engine::Platform::GetPaths().cache));

    EXPECT_EQ(controller.LoadStart().Length(), 0u);
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::NOT_FILENAME);
    controller.LoadEnd();
    // Joined to a folder path, an empty name yields the folder itself, so the delete has to stop
    // at the name just as save and load do.
    controller.FileDelete();
}

TEST_F(FileLayerTest, LocalChoosesTheCacheFolderOtherwiseTheDataFolder) {
    FileController controller;
    controller.FileInit("where.dat", false);
    ASSERT_TRUE(Save(controller, {1}));
    EXPECT_TRUE(std::filesystem::exists(engine::Platform::GetPaths().persistentData / "where.dat"));
    EXPECT_FALSE(std::filesystem::exists(Cache("where.dat")));
    // The explicit form leaves the controller's own name and folder alone.
    controller.SaveStart();
    ASSERT_TRUE(controller.SaveEnd("other.dat", true));
    EXPECT_TRUE(std::filesystem::exists(Cache("other.dat")));
    EXPECT_EQ(controller.m_fileName, "where.dat");
    EXPECT_FALSE(controller.m_local);
}

TEST_F(FileLayerTest, UnreadableStorageIsEtcNotNotFound) {
    FileController controller;
    controller.FileInit("game.dat", true);
    engine::LogCapture log;

    std::filesystem::create_directory(Cache("game.dat"));  // a folder where the file should be
    controller.LoadStart();
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::ETC);
    EXPECT_FALSE(controller.getResult()->m_text.empty());
    controller.LoadEnd();

    // The file is missing now too, yet the result is ETC: NOT_FOUND is for a file that is absent
    // from a folder that exists.
    std::filesystem::remove_all(engine::Platform::GetPaths().cache);  // the folder itself is gone
    controller.LoadStart();
    EXPECT_EQ(Result(controller), FileManager::FileManagerResult::ETC);
    controller.LoadEnd();
    // One line for each failed load: the folder in the file's place and the vanished cache folder.
    EXPECT_EQ(log.Count("load failed"), 2);

    // A save brings the folder back instead of losing the record.
    EXPECT_TRUE(Save(controller, {5}));
    EXPECT_EQ(ReadBytes(Cache("game.dat")), std::vector<std::uint8_t>{5});
}

// A save that cannot be written says so, logs it, closes its buffer and leaves the
// old file whole; the record keeps its values in memory and the game goes on.
TEST_F(FileLayerTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    GameData data;
    data.Init();
    data.SetScore(500, 3);
    ASSERT_TRUE(data.Save());
    const auto before = ReadBytes(Cache(GameData::FILE_NAME));

    // A folder in the way of the temporary file makes the write fail (even as root).
    std::filesystem::create_directory(Cache(std::string(GameData::FILE_NAME) + ".tmp"));
    engine::LogCapture log;
    data.SetScore(900, 9);
    EXPECT_FALSE(data.Save());
    const auto& result = data.m_fileController.getResult();
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->m_result, FileManager::FileManagerResult::SUCSESS);
    EXPECT_FALSE(result->m_text.empty());
    EXPECT_FALSE(data.m_fileController.m_data.has_value());
    EXPECT_TRUE(log.Contains("save failed"));
    EXPECT_EQ(ReadBytes(Cache(GameData::FILE_NAME)), before);
    // Memory holds 900 while the file still has 500 and 3, so a later save can still store the new
    // bests.
    EXPECT_EQ(data.m_bestScore, 900);

    // With the obstacle gone the same object saves again: the failed attempt must leave nothing
    // behind that blocks the next one.
    std::filesystem::remove(Cache(std::string(GameData::FILE_NAME) + ".tmp"));
    EXPECT_TRUE(data.Save());
}

}  // namespace
}  // namespace game
