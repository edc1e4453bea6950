#include "engine/platform/SettingsAutoSave.h"

#include "engine/platform/Platform.h"

namespace engine {

void SettingsAutoSave::FrameBegin() {
    SettingsStore& store = Platform::Settings();
    const double now = World::Current().UnscaledTime();
    if (!store.HasUnsavedChanges()) {
        m_changedAt.reset();
        return;
    }
    // A save that failed (and said so) is tried again after the next change, not
    // every second.
    if (store.Changes() != m_seenChanges) {
        m_seenChanges = store.Changes();
        m_changedAt = now;
    }
    if (m_changedAt && now - *m_changedAt >= DELAY) {
        store.SaveIfChanged();
        m_changedAt.reset();
    }
}

void SettingsAutoSave::BackgroundChanged(bool paused) {
    if (paused) Platform::Settings().SaveIfChanged();
}

}  // namespace engine
