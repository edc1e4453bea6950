/*
 * Exercises the photo store against a real folder: what it saves, loads, copies, deletes and
 * refuses for its two face slots, both in memory and on disk. The fixture points the platform at a
 * temporary directory and Start() builds a new store on it, so a second Start() in one test acts
 * as a restart that has only the files to go by. PutInt32 and WriteBytes build files by hand, and
 * Face makes pixels whose order and channels can be told apart. The default textures are replaced
 * by the fixture's own, so a slot without a photo is recognised by comparing pointers.
 */
#include <gtest/gtest.h>

#include "support/DamagedFiles.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/photo/PhotoData.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Color32;
using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<Color32>;

// A file that cannot be opened reads as an empty vector, the same as an empty file. Tests that
// care about the difference check existence separately. Binary mode keeps newline bytes from being
// translated on platforms that do so.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters where a test writes the same path repeatedly: a shorter case must not keep
// the tail of a longer one before it.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends four bytes, lowest first, whatever the byte order of the host: 500 is 0x1F4 and becomes
// F4 01 00 00. Going through the unsigned type gives negative values their two's complement bytes,
// so -1 becomes four FF bytes.
void PutInt32(Bytes& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Every pixel different, and every channel of a pixel different, so that any mix-up
// of order or channels shows.
Pixels Face(int w, int h, std::uint8_t seed = 0) {
    // Widening one factor first makes the product a size_t product instead of an int one. Both
    // sizes must be non-negative here, as a negative one would turn into a huge length.
    Pixels pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The cast wraps modulo 256, and so do the channel offsets below. With seed 1 the first
        // pixel has v = 1, which gives r 1, g 65, b 129 and a 91 (1 xor 0x5A). Another seed shifts
        // the whole sequence, so two faces of one size can be told apart.
        const auto v = static_cast<std::uint8_t>(i + seed);
        pixels[i] = {v, static_cast<std::uint8_t>(v + 64), static_cast<std::uint8_t>(v + 128),
                     static_cast<std::uint8_t>(v ^ 0x5A)};
    }
    return pixels;
}

class PhotoDataTest : public testing::Test {
protected:
    // Runs before the test body, so the paths already lead into m_dir when the first store is
    // started or Cache() is called.
    void SetUp() override { engine::Platform::Configure(engine::Paths::UnderDataDir(m_dir.Path()), false); }

    std::filesystem::path Cache(const char* name) const { return engine::Platform::GetPaths().cache / name; }

    // A started store; the shipped faces stand in as recognisable pictures.
    std::unique_ptr<PhotoData> Start() {
        // The fixture's textures go in after Init, so the pointers they replace cannot come back
        // over them. Files already in the cache folder are loaded by Init, which is why a test
        // with a prepared file writes it before calling this.
        auto data = std::make_unique<PhotoData>();
        data->Init();
        data->m_defaulrNomalTexture = m_defaultNomal;
        data->m_defaulrDamageTexture = m_defaultDamage;
        return data;
    }

    // GoogleTest builds a new fixture object for each test, so every test begins with its own
    // directory. Stores started within one test share it.
    testsupport::TempDir m_dir;
    // One pixel is enough, because the tests compare these two by pointer and never by content.
    std::shared_ptr<engine::Texture> m_defaultNomal = std::make_shared<engine::Texture>(1, 1);
    std::shared_ptr<engine::Texture> m_defaultDamage = std::make_shared<engine::Texture>(1, 1);
};

TEST_F(PhotoDataTest, FirstStartHandsOutTheShippedFaces) {
    auto data = Start();
    EXPECT_FALSE(data->m_nomalPhotoTextureData.m_loaded);
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL), m_defaultNomal);
    EXPECT_EQ(data->getTexture(PhotoData::DAMAGE), m_defaultDamage);
}

// The shipped faces come from the resource loader: square, with a transparent
// background outside the face.
TEST_F(PhotoDataTest, TheShippedFacesLoadFromTheAssets) {
    // This test builds its store directly instead of through Start(), which would replace the very
    // textures being checked.
    for (const char* path : {"Sprites/defaultNomal", "Sprites/defaultDamage"}) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(engine::Resources::Locate(typeid(engine::Texture), path).empty());
        PhotoData data;
        data.Init();
        // The std::string makes this a comparison of text; comparing the two char pointers would
        // depend on whether the literals share an address.
        const auto texture = std::string(path) == "Sprites/defaultNomal" ? data.getTexture(PhotoData::NOMAL)
                                                                         : data.getTexture(PhotoData::DAMAGE);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), 256);
        EXPECT_EQ(texture->Height(), 256);
        EXPECT_EQ(texture->GetPixel(0, 0).a, 0);
        EXPECT_EQ(texture->GetPixel(128, 128).a, 255);
    }
}

TEST_F(PhotoDataTest, ACameraFaceIsStoredAlphaFirstAndLoadsBackIdentically) {
    const Pixels face = Face(500, 603);
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::DAMAGE, 500, 603, face));

    const Bytes file = ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME));
    // 500 x 603 is 301,500 pixels of four bytes, or 1,206,000, plus a 12-byte header of width,
    // height and pixel count.
    ASSERT_EQ(file.size(), 1'206'012u);
    Bytes header;
    PutInt32(header, 500);
    PutInt32(header, 603);
    PutInt32(header, 301'500);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), header);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 16), (Bytes{face[0].a, face[0].r, face[0].g, face[0].b}));
    const Color32 last = face.back();
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{last.a, last.r, last.g, last.b}));
    EXPECT_FALSE(std::filesystem::exists(Cache(PhotoData::NOMAL_FILE_NAME)));

    // The new store has to take the face from the file, so equal pixels here prove the whole round
    // trip, including the move of alpha from first byte back to last channel.
    auto restarted = Start();
    const PhotoTextureData& slot = restarted->getPhotoTextureData(PhotoData::DAMAGE);
    EXPECT_TRUE(slot.m_loaded);
    EXPECT_EQ(slot.m_width, 500);
    EXPECT_EQ(slot.m_height, 603);
    EXPECT_EQ(slot.m_pixels, face);
    const auto texture = restarted->getTexture(PhotoData::DAMAGE);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 500);
    EXPECT_EQ(texture->Height(), 603);
    EXPECT_EQ(texture->Format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(texture->Pixels(), face);
    EXPECT_EQ(restarted->getTexture(PhotoData::NOMAL), m_defaultNomal);
}

TEST_F(PhotoDataTest, SavingKeepsItsOwnCopyAndMakesANewTexture) {
    auto data = Start();
    Pixels face = Face(4, 3);
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 4, 3, face));
    // Holding the first texture also keeps its address from being reused, so the pointer
    // comparison after the second save is meaningful.
    const auto first = data->getTexture(PhotoData::NOMAL);
    face[0] = {9, 9, 9, 9};  // the caller's array is not the slot's
    EXPECT_EQ(data->m_nomalPhotoTextureData.m_pixels, Face(4, 3));

    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 4, 3, face));
    EXPECT_NE(data->getTexture(PhotoData::NOMAL), first);
    EXPECT_EQ(first->Pixels(), Face(4, 3));  // a texture handed out earlier keeps its face
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL)->Pixels(), face);
}

// A refused save must leave the slot, its file and the other slot as they were. A valid 2 x 2 face
// is stored first so that there is something to lose.
TEST_F(PhotoDataTest, EmptyOrMisfitPixelsChangeNothing) {
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 2, 2, Face(2, 2)));
    const Bytes before = ReadBytes(Cache(PhotoData::NOMAL_FILE_NAME));

    engine::LogCapture log;
    EXPECT_FALSE(data->Save(PhotoData::NOMAL, 0, 0, {}));
    EXPECT_FALSE(data->Save(PhotoData::DAMAGE, 500, 603, {}));
    EXPECT_FALSE(data->Save(PhotoData::NOMAL, 3, 2, Face(2, 2)));   // size and pixels disagree
    // The product of -2 and -2 is 4 and matches the four pixels, so comparing the product with the
    // pixel count would not catch this; the signs have to be looked at.
    EXPECT_FALSE(data->Save(PhotoData::NOMAL, -2, -2, Face(2, 2)));
    EXPECT_FALSE(data->Save(PhotoData::NOMAL, 8193, 1, Face(8193, 1)));  // wider than any texture
    // Five calls fail but three are reported, which is the number of calls that bring any pixels
    // at all.
    EXPECT_EQ(log.Count("refused"), 3);

    EXPECT_EQ(data->m_nomalPhotoTextureData.m_width, 2);
    EXPECT_EQ(data->m_nomalPhotoTextureData.m_pixels, Face(2, 2));
    EXPECT_EQ(ReadBytes(Cache(PhotoData::NOMAL_FILE_NAME)), before);
    EXPECT_FALSE(std::filesystem::exists(Cache(PhotoData::DAMAGE_FILE_NAME)));
    EXPECT_FALSE(data->m_damagePhotoTextureData.m_loaded);
}

TEST_F(PhotoDataTest, CopyGivesTheDamageSlotItsOwnFace) {
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 5, 4, Face(5, 4, 1)));
    ASSERT_TRUE(data->CopyTexture(PhotoData::DAMAGE, data->getPhotoTextureData(PhotoData::NOMAL)));

    // This refers to the live slot inside the store, not to a snapshot, so the checks after the
    // later save see any change that leaked into it.
    const PhotoTextureData& damage = data->getPhotoTextureData(PhotoData::DAMAGE);
    EXPECT_TRUE(damage.m_loaded);
    EXPECT_EQ(damage.m_pixels, Face(5, 4, 1));
    EXPECT_NE(damage.m_pixels.data(), data->m_nomalPhotoTextureData.m_pixels.data());
    EXPECT_NE(data->getTexture(PhotoData::DAMAGE), data->getTexture(PhotoData::NOMAL));
    EXPECT_EQ(ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME)), ReadBytes(Cache(PhotoData::NOMAL_FILE_NAME)));

    const Bytes damageFile = ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME));
    // Replacing the normal face with another size and seed shows that the copy shares neither
    // pixels, texture nor file with its source.
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 2, 2, Face(2, 2, 7)));
    EXPECT_EQ(damage.m_pixels, Face(5, 4, 1));
    EXPECT_EQ(data->getTexture(PhotoData::DAMAGE)->Pixels(), Face(5, 4, 1));
    EXPECT_EQ(ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME)), damageFile);

    // Copying a slot onto itself is harmless.
    ASSERT_TRUE(data->CopyTexture(PhotoData::NOMAL, data->getPhotoTextureData(PhotoData::NOMAL)));
    EXPECT_EQ(data->m_nomalPhotoTextureData.m_pixels, Face(2, 2, 7));
}

// The source slot has never been filled, so the copy returns false and must not wipe the damage
// face already in memory and on disk.
TEST_F(PhotoDataTest, CopyFromAnEmptySlotDoesNothing) {
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::DAMAGE, 2, 1, Face(2, 1)));
    const Bytes damageFile = ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME));
    EXPECT_FALSE(data->CopyTexture(PhotoData::DAMAGE, data->getPhotoTextureData(PhotoData::NOMAL)));
    EXPECT_EQ(data->m_damagePhotoTextureData.m_pixels, Face(2, 1));
    EXPECT_EQ(ReadBytes(Cache(PhotoData::DAMAGE_FILE_NAME)), damageFile);
}

TEST_F(PhotoDataTest, DeleteBringsBackTheShippedFaceNowAndAfterARestart) {
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 3, 3, Face(3, 3)));
    // The second face has its own seed and is there to show that deleting one slot leaves the
    // other alone, also after the restart below.
    ASSERT_TRUE(data->Save(PhotoData::DAMAGE, 3, 3, Face(3, 3, 5)));
    data->TextureDelete(PhotoData::NOMAL);

    EXPECT_FALSE(std::filesystem::exists(Cache(PhotoData::NOMAL_FILE_NAME)));
    const PhotoTextureData& slot = data->m_nomalPhotoTextureData;
    EXPECT_FALSE(slot.m_loaded);
    EXPECT_EQ(slot.m_width, 0);
    EXPECT_EQ(slot.m_height, 0);
    EXPECT_TRUE(slot.m_pixels.empty());
    EXPECT_FALSE(slot.m_texture);
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL), m_defaultNomal);

    auto restarted = Start();
    EXPECT_EQ(restarted->getTexture(PhotoData::NOMAL), m_defaultNomal);
    EXPECT_EQ(restarted->getTexture(PhotoData::DAMAGE)->Pixels(), Face(3, 3, 5));
}

// Selection is "damage or else normal": values outside the two named types end up in the normal
// slot for reading, saving and deleting alike.
TEST_F(PhotoDataTest, ATypeOtherThanDamageAddressesTheNormalFace) {
    for (const int value : {2, -1, 7}) {
        SCOPED_TRACE(value);
        const auto other = static_cast<PhotoData::PHOTO_TYPE>(value);
        auto data = Start();
        EXPECT_EQ(data->getTexture(other), m_defaultNomal);
        EXPECT_EQ(&data->getPhotoTextureData(other), &data->m_nomalPhotoTextureData);

        ASSERT_TRUE(data->Save(other, 2, 2, Face(2, 2)));
        EXPECT_TRUE(std::filesystem::exists(Cache(PhotoData::NOMAL_FILE_NAME)));
        EXPECT_FALSE(std::filesystem::exists(Cache(PhotoData::DAMAGE_FILE_NAME)));
        EXPECT_EQ(data->getTexture(other), data->getTexture(PhotoData::NOMAL));

        ASSERT_TRUE(data->Save(PhotoData::DAMAGE, 1, 1, Face(1, 1)));
        data->TextureDelete(other);
        EXPECT_FALSE(std::filesystem::exists(Cache(PhotoData::NOMAL_FILE_NAME)));
        EXPECT_TRUE(data->m_damagePhotoTextureData.m_loaded);
        // All three passes share one directory. Without this the next pass would load the damage
        // face, and its check that no damage file exists would fail.
        data->TextureDelete(PhotoData::DAMAGE);
    }
}

// Twelve zero bytes are a consistent file, as 0 x 0 is 0 and nothing follows. Reading therefore
// succeeds without a damage message, yet the slot stays unloaded and the default face is used.
TEST_F(PhotoDataTest, AFileWithNoPixelsLoadsButLeavesTheShippedFace) {
    Bytes file;
    for (int i = 0; i < 3; ++i) PutInt32(file, 0);
    WriteBytes(Cache(PhotoData::NOMAL_FILE_NAME), file);
    engine::LogCapture log;
    auto data = Start();
    EXPECT_EQ(data->m_nomalFileController.getResult()->m_result, FileManager::FileManagerResult::SUCSESS);
    EXPECT_FALSE(data->m_nomalPhotoTextureData.m_loaded);
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL), m_defaultNomal);
    EXPECT_FALSE(log.Contains("damaged"));
}

// The byte count is kept apart from the pixel count in the header, so a case can make the two
// disagree.
struct DamagedPhoto {
    const char* name;
    std::int32_t width, height, count;
    std::size_t pixelBytes;  // bytes after the header
};

// Headers that do not describe what follows: the file counts as absent.
TEST_F(PhotoDataTest, DamagedFilesAreTreatedAsAbsent) {
    // Each case defeats a different shortcut. 0x7FFF squared really is 0x3FFF0001, but only 64
    // bytes follow. 65536 squared is 2^32, which is 0 in 32 bits, and 65537 squared is 2^32 +
    // 131073, which wraps to exactly the count given, with all the bytes present. Only a product
    // taken in a wider type or a limit on the sides tells these last two from good files.
    const DamagedPhoto cases[] = {
        {"negative count", 1, 1, -1, 4},
        {"most negative count", 1, 1, INT32_MIN, 4},
        {"count past the end", 2, 2, 4, 12},
        {"huge count", 0x7FFF, 0x7FFF, 0x3FFF0001, 64},
        {"count not width x height", 2, 2, 3, 12},
        {"negative width", -2, -2, 4, 16},
        {"negative height", 2, -1, 0, 0},
        {"product wraps to zero", 65536, 65536, 0, 0},
        {"product wraps to the count", 65537, 65537, 131073, 131073 * 4},
        {"wider than any texture", 8193, 1, 8193, 8193 * 4},
    };
    for (const DamagedPhoto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file;
        PutInt32(file, c.width);
        PutInt32(file, c.height);
        PutInt32(file, c.count);
        // Growing the vector leaves the header bytes alone and fills only the new part.
        file.resize(file.size() + c.pixelBytes, 0x7F);
        WriteBytes(Cache(PhotoData::NOMAL_FILE_NAME), file);
        engine::LogCapture log;
        auto data = Start();
        EXPECT_FALSE(data->m_nomalPhotoTextureData.m_loaded);
        EXPECT_TRUE(data->m_nomalPhotoTextureData.m_pixels.empty());
        EXPECT_EQ(data->getTexture(PhotoData::NOMAL), m_defaultNomal);
        EXPECT_TRUE(log.Contains("damaged"));
    }

    // Every cut of a good file: the header cut short, or pixels missing.
    Bytes good;
    PutInt32(good, 2);
    PutInt32(good, 1);
    PutInt32(good, 2);
    good.insert(good.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    // The good file has 20 bytes. Lengths 1 to 11 cut the header, 12 to 19 leave it whole but lack
    // pixel bytes.
    for (std::size_t length = 1; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(Cache(PhotoData::DAMAGE_FILE_NAME), Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        auto data = Start();
        EXPECT_FALSE(data->m_damagePhotoTextureData.m_loaded);
        EXPECT_EQ(data->getTexture(PhotoData::DAMAGE), m_defaultDamage);
    }
    WriteBytes(Cache(PhotoData::DAMAGE_FILE_NAME), good);
    // The uncut file must load, or the failures above would prove nothing. Bytes 1 2 3 4 are a, r,
    // g, b, which is the pixel {2, 3, 4, 1} in r, g, b, a order.
    EXPECT_EQ(Start()->m_damagePhotoTextureData.m_pixels, (Pixels{{2, 3, 4, 1}, {6, 7, 8, 5}}));
}

// The damage face is lost at the next start when its save fails, but this session
// shows it, and nothing claims it was stored.
class PhotoDataDamagedPlace : public PhotoDataTest, public testing::WithParamInterface<testsupport::DamagedFile> {};

// A folder, a pipe or a file larger than any face can be: refused unread, the shipped
// face stays and the boot goes on.
TEST_P(PhotoDataDamagedPlace, LeavesTheShippedFace) {
    GetParam().make(Cache(PhotoData::NOMAL_FILE_NAME));
    engine::LogCapture log;
    auto data = Start();
    EXPECT_FALSE(data->m_nomalPhotoTextureData.m_loaded);
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL), m_defaultNomal);
    // One message for the blocked normal face; the damage file, which simply does not exist, adds
    // none.
    EXPECT_EQ(log.Count("load failed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, PhotoDataDamagedPlace, testing::ValuesIn(testsupport::DAMAGED_FILES),
                         [](const testing::TestParamInfo<testsupport::DamagedFile>& p) { return std::string(p.param.name); });

TEST_F(PhotoDataTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
    auto data = Start();
    ASSERT_TRUE(data->Save(PhotoData::NOMAL, 2, 2, Face(2, 2)));
    const Bytes before = ReadBytes(Cache(PhotoData::NOMAL_FILE_NAME));
    // A directory under this name blocks the save. It is created after the first save, which still
    // has to succeed, and the name has to match the one the save uses or the second save would go
    // through.
    std::filesystem::create_directory(engine::Platform::GetPaths().cache / "nomalPhotoData.dat.tmp");
    engine::LogCapture log;
    EXPECT_FALSE(data->Save(PhotoData::NOMAL, 1, 1, Face(1, 1, 3)));
    EXPECT_TRUE(log.Contains("save failed"));
    // Unlike a refused save, a failed write leaves the new face in the slot: false here means "not
    // stored", while the file still holds the old 2 x 2 face.
    EXPECT_EQ(data->getTexture(PhotoData::NOMAL)->Pixels(), Face(1, 1, 3));
    EXPECT_EQ(ReadBytes(Cache(PhotoData::NOMAL_FILE_NAME)), before);
}

}  // namespace
}  // namespace game
