#pragma once
// The driving aids' page of the settings: one button per aid that steps through its choices
// ("AUTO" on in the first three levels and off after them, "ON", "OFF"). It is a panel of its own:
// "DRIVING AIDS" on the settings slides it in and the settings out, its "BACK" the other way.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "progress/aid_settings.h"

namespace hg {

class Engine;

namespace menu {

// What a button says for a choice of an aid.
std::string AidChoiceCaption(Aid aid, AidChoice choice);
// The choice after `choice` when the button is pressed.
AidChoice NextAidChoice(Aid aid, AidChoice choice);

class AidSettingsPage : public Behaviour {
  public:
    AidSettingsPage() : Behaviour(kNone) {}
    // Steps one aid to its next choice, stores it and shows it.
    void Step(Aid aid);
    // Shows every aid's stored choice on its button.
    void Refresh();
    // Slides the page in and the settings out.
    void Open();
    // Slides the settings back in, as they were, and the page out.
    void Close();

    ObjRef Settings;

  private:
    void Slide(const ObjRef& in, const ObjRef& out);
};

// Builds the page beside `settingPanel` (on the same canvas) and its opening button "OnDrivingAids"
// on the settings.
// `at` and `size` place the button on the settings that opens the page.
void BuildAidSettings(Engine& engine, GameObject& settingPanel, Vec2 at, Vec2 size);

}  // namespace menu
}  // namespace hg
