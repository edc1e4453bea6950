#pragma once
// The two face photos: the normal face worn by enemies and the damage face shown
// for a moment after a hit. Each lives in memory (pixels and texture) and in its own
// file in the cache folder:
//   int32 width, int32 height, int32 pixel count n, then n pixels as A, R, G, B
// (little-endian; alpha first on disk, R, G, B, A in memory). An empty slot hands out
// the shipped face instead.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "game/frame/Singleton.h"
#include "game/photo/PhotoTextureData.h"
#include "game/records/FileController.h"

namespace game {

class PhotoData : public Singleton<PhotoData> {
public:
    // Every value other than DAMAGE addresses the normal face.
    enum PHOTO_TYPE : int { NOMAL = 0, DAMAGE = 1 };

    static constexpr const char* NOMAL_FILE_NAME = "nomalPhotoData.dat";
    static constexpr const char* DAMAGE_FILE_NAME = "damagePhotoData.dat";

    PhotoTextureData m_nomalPhotoTextureData;
    PhotoTextureData m_damagePhotoTextureData;
    FileController m_nomalFileController;
    FileController m_damageFileController;
    std::shared_ptr<engine::Texture> m_defaulrNomalTexture;
    std::shared_ptr<engine::Texture> m_defaulrDamageTexture;

    // Binds the files, loads the shipped faces, then Load().
    void Init();
    // Reads both files into their slots; a missing or damaged file leaves its slot as it was.
    void Load();
    // Stores a face in its slot, texture and file. Empty pixels change nothing. False
    // when nothing was stored (a size that disagrees with the pixels, or beyond what a
    // texture holds) or the file could not be written; in the latter case the slot
    // still shows the new face for this session.
    bool Save(PHOTO_TYPE photoType, int w, int h, const std::vector<engine::Color32>& pixels);
    // A new texture from the slot's pixels; the old one is dropped, not reused, so a
    // texture handed out earlier keeps the face it was made from.
    void createTexture(PhotoTextureData& photoTextureData);
    PhotoTextureData& getPhotoTextureData(PHOTO_TYPE photoType);
    // The player's face if the slot holds one, otherwise the shipped face.
    std::shared_ptr<engine::Texture> getTexture(PHOTO_TYPE photoType);
    // Deletes the face's file and empties its slot.
    void TextureDelete(PHOTO_TYPE photoType);
    // Saves a copy of `from` into the slot if `from` holds a face; otherwise nothing.
    bool CopyTexture(PHOTO_TYPE photoType, const PhotoTextureData& from);

private:
    FileController& _FileController(PHOTO_TYPE photoType);
    void _LoadSlot(PhotoTextureData& slot, FileController& controller);
};

}  // namespace game
