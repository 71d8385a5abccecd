#pragma once
// The driving aids' page of the settings: one button per aid that steps through its choices
// ("AUTO" on in the first three levels and off after them, "ON", "OFF"), opened from the settings
// panel and laid over it.
#include <string>
#include <vector>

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
    // Opens the page over the settings, whose own widgets step aside until it is closed.
    void Open();
    void Close();

  private:
    std::vector<ObjRef> covered_;
};

// Builds the page over `settingPanel` and its opening button "OnDrivingAids" on it.
void BuildAidSettings(Engine& engine, GameObject& settingPanel);

}  // namespace menu
}  // namespace hg
