/*
 * Keeps the look of locked level buttons and the messages beside them up to date from their Update
 * calls. LevelLockLook takes its state from the lock picture's enabled flag, so switching that
 * picture off is enough to open the look. Its Tapped hands a message to LockedHint, which clears
 * it when its time runs out.
 */
#include "menu/level_lock_look.h"

#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace

void LockedHint::Show(const std::string& text) {
    if (Text* t = Label.get()) t->text = text;
    hideAt_ = Time::realtimeSinceStartup() + Seconds;
}

void LockedHint::Update() {
    // A negative hideAt_ means no message is waiting, so the text is cleared once and then left
    // alone.
    if (hideAt_ < 0 || Time::realtimeSinceStartup() < hideAt_) return;
    if (Text* t = Label.get()) t->text.clear();
    hideAt_ = -1;
}

bool LevelLockLook::locked() const {
    const Image* lock = Lock.get();
    return lock && lock->enabled;
}

void LevelLockLook::Update() {
    const bool shut = locked();
    if (RectBox* b = Look.get()) b->color = shut ? Locked : Open, b->greyed = shut;
    if (RectBox* b = Band.get()) b->color = WithAlpha(shut ? Locked : Open, 0.92f);
    if (Text* t = Caption.get()) t->color = shut ? Color{1, 1, 1, 0.45f} : Color{1, 1, 1, 1};
}

void LevelLockLook::Tapped() {
    if (!locked()) return;
    if (LockedHint* h = Hint.get())
        h->Show("Level " + std::to_string(Level) + " opens when you finish level " +
                std::to_string(Level - 1));
}

void TiltNote::Update() {
    if (Text* t = Label.get()) t->text = VehicleSettings::hasTiltSensor() ? "" : "no tilt sensor here";
}

}  // namespace hg
