#pragma once
// The player's sound switch, kept in the settings store under "sound" (1 on, 0 off;
// absent means on). Callers set m_sound, then Save().
#include "game/frame/Singleton.h"

namespace game {

class ConfigData : public Singleton<ConfigData> {
public:
    static constexpr const char* SOUND_DATA = "sound";

    bool m_sound = true;

    void Init();
    // Stores the switch and writes the settings file at once; false if that failed.
    bool Save();
};

}  // namespace game
