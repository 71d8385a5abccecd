#include "menu/aid_settings_panel.h"

#include "menu/menu_widgets.h"
#include "menu/move_ui.h"
#include "platform/core/engine.h"
#include "platform/scene/ui.h"

namespace hg::menu {

namespace {

constexpr Color kPage{0.09f, 0.12f, 0.18f, 0.98f};
constexpr float kRowHeight = 54.0f;

// Larger text has no level default: it is off until chosen, so it steps between on and off only.
bool TwoWay(Aid aid) {
    return aid == Aid::LargeText;
}

}  // namespace

std::string AidChoiceCaption(Aid aid, AidChoice choice) {
    switch (choice) {
        case AidChoice::On:
            return "ON";
        case AidChoice::Off:
            return "OFF";
        case AidChoice::Default:
            break;
    }
    return TwoWay(aid) ? "OFF" : "AUTO: ON IN LEVELS 1-3";
}

AidChoice NextAidChoice(Aid aid, AidChoice choice) {
    if (TwoWay(aid)) return choice == AidChoice::On ? AidChoice::Off : AidChoice::On;
    switch (choice) {
        case AidChoice::Default:
            return AidChoice::On;
        case AidChoice::On:
            return AidChoice::Off;
        case AidChoice::Off:
            break;
    }
    return AidChoice::Default;
}

void AidSettingsPage::Step(Aid aid) {
    StoreAidChoice(aid, NextAidChoice(aid, StoredAidChoice(aid)));
    Refresh();
}

void AidSettingsPage::Refresh() {
    for (const AidInfo& info : kAids)
        if (GameObject* row = gameObject().FindChild(info.key))
            if (Text* t = row->GetComponent<Text>())
                t->text = AidChoiceCaption(info.aid, StoredAidChoice(info.aid));
}

void AidSettingsPage::Open() {
    Refresh();
    Slide(gameObject(), Settings);
}

void AidSettingsPage::Close() {
    Slide(Settings, gameObject());
}

// The page and the settings slide past each other like the menu's other panels; the settings'
// own widgets are never touched, so they come back exactly as they were left.
void AidSettingsPage::Slide(const ObjRef& in, const ObjRef& out) {
    if (MoveUI* mover = gameObject().engine().FindObjectOfType<MoveUI>()) mover->AdjustPanel(in, out);
}

void BuildAidSettings(Engine& engine, GameObject& settingPanel) {
    // A panel of its own beside the settings on the menu's canvas, waiting off-screen.
    GameObject& canvas = settingPanel.parent() ? *settingPanel.parent() : settingPanel;
    GameObject& page = OffscreenPanel(engine, "AidSettingsPanel", canvas, {1120, 660}, kPage);
    AidSettingsPage& aids = page.AddComponent<AidSettingsPage>();
    aids.Settings = settingPanel;
    Ref<AidSettingsPage> ref = aids;
    Label(engine, "AidsTitle", page, {0, 280}, "DRIVING AIDS", 44);
    float y = 215;
    for (const AidInfo& info : kAids) {
        Label(engine, std::string(info.key) + "Label", page, {-250, y}, std::string(info.caption), 28);
        Button& b =
            MakeButton(engine, std::string(info.key), page, {200, y}, {400, 46}, Palette::kButton, "", 24);
        b.AddListener([ref, aid = info.aid] {
            if (AidSettingsPage* p = ref.get()) p->Step(aid);
        });
        y -= kRowHeight;
    }
    MakeButton(engine, "AidsBack", page, {0, -285}, {300, 60}, Palette::kBack, "BACK").AddListener([ref] {
        if (AidSettingsPage* p = ref.get()) p->Close();
    });
    MakeButton(engine, "OnDrivingAids", settingPanel, {-420, -270}, {240, 60}, Palette::kButton,
               "DRIVING AIDS", 24)
        .AddListener([ref] {
            if (AidSettingsPage* p = ref.get()) p->Open();
        });
    aids.Refresh();
}

}  // namespace hg::menu
