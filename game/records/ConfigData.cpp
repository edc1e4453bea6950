/*
 * Copies the sound switch between m_sound and the settings store; any stored value other than 0
 * reads as on.
 */
#include "game/records/ConfigData.h"

#include "engine/platform/Platform.h"

namespace game {
using namespace engine;

void ConfigData::Init() { m_sound = Platform::Settings().GetInt(SOUND_DATA, 1) != 0; }

bool ConfigData::Save() {
    Platform::Settings().SetInt(SOUND_DATA, m_sound ? 1 : 0);
    return Platform::Settings().Save();
}

}  // namespace game
