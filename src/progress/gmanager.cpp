#include "progress/gmanager.h"

#include "platform/core/engine.h"

namespace hg {

Ref<GManager>& GManager::Registered() {
    struct Slot {
        Ref<GManager> manager;
    };
    return Engine::Current().Slot<Slot>().manager;
}

GManager& GManager::Instance() {
    if (!Registered()) {
        GameObject& obj = Engine::Current().CreateObject("GManager");
        // Attaching runs the creation step at once, which records the manager.
        GManager& attached = obj.AddComponent<GManager>();
        // Inside a screen build the creation step waits for the build's end; the caller needs it now.
        if (!attached.created_) attached.Awake();
        Registered() = &attached;
    }
    return *Registered().get();
}

void GManager::Awake() {
    if (created_) return;
    created_ = true;
    Screen::SetNeverSleep();
    if (Registered() && Registered().get() != this) {
        // A second manager never survives its own creation.
        DestroyImmediate(gameObject());
        return;
    }
    Registered() = this;
    DontDestroyOnLoad(gameObject());
    if (!Prefs::HasKey("LevelCompleted")) Prefs::SetInt("LevelCompleted", 1);
    if (!Prefs::HasKey("DayOrNight")) Prefs::SetString("DayOrNight", "Day");
}

}  // namespace hg
