#include "game/ui/ObjectSoundManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/SoundManager.h"

namespace game {

void ObjectSoundManager::PlaySe(std::string seName) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(seName);
}

void ObjectSoundManager::Describe(engine::TypeBuilder<ObjectSoundManager>& t) {
    t.Method("PlaySe", &ObjectSoundManager::PlaySe);
}

}  // namespace game
