/*
 * Keeps the player's two faces, normal and damage, in memory and in one file each. Init sets up
 * the file controllers, loads the shipped faces and reads both slots; Save replaces a slot,
 * rebuilds its texture and writes the file; getTexture falls back to the shipped face while a slot
 * is not loaded. A file holds width, height and pixel count as little-endian 32-bit integers, then
 * four bytes per pixel in the order alpha, red, green, blue. _LoadSlot and Save must agree on this
 * layout.
 */
#include "game/photo/PhotoData.h"

#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "game/records/LittleEndian.h"

namespace game {
using namespace engine;
namespace {

// A header that does not describe the bytes after it makes the file unusable; the
// slot is then left as if there were no file.
bool HeaderFits(std::int32_t width, std::int32_t height, std::int32_t count, std::size_t remaining) {
    // Negative values must go first, since count is cast to unsigned below and would turn into a
    // huge number.
    if (width < 0 || height < 0 || count < 0) return false;
    if (width > Texture::MAX_SIZE || height > Texture::MAX_SIZE) return false;
    // Multiplied in 64 bits so that the product cannot overflow. A 500 x 603 face needs a count of
    // 301500 and thus 1206000 bytes after the header; extra bytes are tolerated.
    if (static_cast<std::int64_t>(width) * height != count) return false;
    return static_cast<std::uint64_t>(count) * 4 <= remaining;
}

}  // namespace

void PhotoData::Init() {
    m_nomalFileController.FileInit(NOMAL_FILE_NAME, true);
    m_damageFileController.FileInit(DAMAGE_FILE_NAME, true);
    m_defaulrNomalTexture = Resources::Load<Texture>("Sprites/defaultNomal");
    m_defaulrDamageTexture = Resources::Load<Texture>("Sprites/defaultDamage");
    // Must come after both FileInit calls, as it reads through those controllers.
    Load();
}

void PhotoData::Load() {
    _LoadSlot(m_nomalPhotoTextureData, m_nomalFileController);
    _LoadSlot(m_damagePhotoTextureData, m_damageFileController);
}

void PhotoData::_LoadSlot(PhotoTextureData& slot, FileController& controller) {
    ByteBuffer& data = controller.LoadStart();
    const auto& result = controller.getResult();
    // A failed read leaves the slot untouched; LoadEnd still runs, on this path as on the others.
    if (result && result->m_result == FileManager::FileManagerResult::SUCSESS) {
        LittleEndianReader reader(data);
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t count = 0;
        if (!reader.ReadInt32(width) || !reader.ReadInt32(height) || !reader.ReadInt32(count) ||
            !HeaderFits(width, height, count, reader.Remaining())) {
            Log::Warning("PhotoData : " + controller.m_fileName + " is damaged (" + std::to_string(data.Length()) +
                         " bytes); using the shipped face");
        } else {
            std::vector<Color32> pixels(static_cast<std::size_t>(count));
            const std::uint8_t* bytes = data.Bytes().data() + data.Position();
            // The file puts alpha first, Color32 last: the bytes 255, 10, 20, 30 become red 10,
            // green 20, blue 30, alpha 255.
            for (std::size_t i = 0; i < pixels.size(); ++i, bytes += 4) pixels[i] = {bytes[1], bytes[2], bytes[3], bytes[0]};
            slot.m_width = width;
            slot.m_height = height;
            slot.m_pixels = std::move(pixels);
            // An empty picture passes the header check but does not count as a face, so getTexture
            // goes on giving the shipped one.
            if (count != 0) {
                slot.m_loaded = true;
                createTexture(slot);
            }
        }
    }
    controller.LoadEnd();
}

// The slot and its texture change before the file is written, so when SaveEnd reports a failure
// the new face is still shown for this run. Refused input changes neither slot nor file.
bool PhotoData::Save(PHOTO_TYPE photoType, int w, int h, const std::vector<Color32>& pixels) {
    if (pixels.empty()) return false;
    // A face whose size does not match its pixels could not be read back.
    if (w < 0 || h < 0 || w > Texture::MAX_SIZE || h > Texture::MAX_SIZE ||
        static_cast<std::int64_t>(w) * h != static_cast<std::int64_t>(pixels.size())) {
        Log::Error("PhotoData : refused a face of " + std::to_string(w) + " x " + std::to_string(h) + " with " +
                   std::to_string(pixels.size()) + " pixels");
        return false;
    }
    PhotoTextureData& slot = getPhotoTextureData(photoType);
    FileController& controller = _FileController(photoType);
    std::vector<Color32> copy(pixels);  // pixels may be this very slot's array
    slot.m_width = w;
    slot.m_height = h;
    slot.m_pixels = std::move(copy);
    slot.m_loaded = true;
    createTexture(slot);

    ByteBuffer& data = controller.SaveStart();
    LittleEndianWriter writer(data);
    writer.WriteInt32(slot.m_width);
    writer.WriteInt32(slot.m_height);
    writer.WriteInt32(static_cast<std::int32_t>(slot.m_pixels.size()));
    std::vector<std::uint8_t> body(slot.m_pixels.size() * 4);
    for (std::size_t i = 0; i < slot.m_pixels.size(); ++i) {
        const Color32 c = slot.m_pixels[i];
        body[i * 4 + 0] = c.a;
        body[i * 4 + 1] = c.r;
        body[i * 4 + 2] = c.g;
        body[i * 4 + 3] = c.b;
    }
    data.Write(body);
    return controller.SaveEnd();
}

void PhotoData::createTexture(PhotoTextureData& photoTextureData) {
    // A new texture is made each time rather than the old one refilled, so whoever still holds the
    // earlier one keeps its picture.
    auto texture = std::make_shared<Texture>(photoTextureData.m_width, photoTextureData.m_height, TextureFormat::RGBA32);
    texture->SetPixels(photoTextureData.m_pixels);
    texture->Apply();
    photoTextureData.m_texture = std::move(texture);
}

// Any type but DAMAGE means the normal slot. _FileController must choose the same way, or a face
// would land in the other slot's file.
PhotoTextureData& PhotoData::getPhotoTextureData(PHOTO_TYPE photoType) {
    return photoType == DAMAGE ? m_damagePhotoTextureData : m_nomalPhotoTextureData;
}

FileController& PhotoData::_FileController(PHOTO_TYPE photoType) {
    return photoType == DAMAGE ? m_damageFileController : m_nomalFileController;
}

std::shared_ptr<Texture> PhotoData::getTexture(PHOTO_TYPE photoType) {
    const PhotoTextureData& slot = getPhotoTextureData(photoType);
    if (slot.m_loaded) return slot.m_texture;
    return photoType == DAMAGE ? m_defaulrDamageTexture : m_defaulrNomalTexture;
}

void PhotoData::TextureDelete(PHOTO_TYPE photoType) {
    // The file has to go along with the slot, or the next Load would bring the deleted face back.
    _FileController(photoType).FileDelete();
    getPhotoTextureData(photoType).Clear();
}

// Copying goes through Save, so the target's file is written too. An unloaded source gives false
// and leaves the target as it is.
bool PhotoData::CopyTexture(PHOTO_TYPE photoType, const PhotoTextureData& from) {
    if (!from.m_loaded) return false;
    return Save(photoType, from.m_width, from.m_height, from.m_pixels);
}

}  // namespace game
