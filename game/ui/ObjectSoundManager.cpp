#include "game/ui/ObjectSoundManager.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/SoundManager.h"

namespace game {

// Objects that play sounds are also tried on fields without a sound service.
void ObjectSoundManager::PlaySe(std::string seName) { SoundManager::PlaySEIfAny(seName); }

void ObjectSoundManager::Describe(engine::TypeBuilder<ObjectSoundManager>& t) {
    t.Method("PlaySe", &ObjectSoundManager::PlaySe);
}

}  // namespace game
