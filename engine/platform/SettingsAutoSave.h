#pragma once
// Saves the settings store on its own: a change is written once it has rested for
// DELAY seconds of real time (a run of changes, a volume slider say, is one write),
// and at once when the app goes to the background, where it may be ended without
// warning. The app saves what is left at exit (SettingsStore::SaveIfChanged).
#include <optional>

#include "engine/core/World.h"

namespace engine {

class SettingsAutoSave : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Settings;
    static constexpr double DELAY = 1.0;

    void FrameBegin() override;
    void BackgroundChanged(bool paused) override;

private:
    std::uint64_t m_seenChanges = 0;
    std::optional<double> m_changedAt;  // real time of the last change not yet saved
};

}  // namespace engine
