#include "menu/aid_settings_panel.h"

#include "menu/menu_widgets.h"
#include "menu/move_ui.h"
#include "platform/core/engine.h"
#include "platform/scene/ui.h"

namespace hg::menu {

namespace {

constexpr Color kPage{0.09f, 0.12f, 0.18f, 0.98f};
// Two columns of five places (nine aids and BACK), each button a finger's width on a phone held
// sideways.
constexpr int kRowsPerColumn = 5;
constexpr float kRowStep = 104.0f;
constexpr float kTopRow = 176.0f;
constexpr Vec2 kChoiceSize{270, 94};
constexpr float kColumnX[2] = {-330.0f, 320.0f};

// Where the `place`th row of the page stands: its label's middle and its button's.
Vec2 LabelAt(int place) {
    return {kColumnX[place / kRowsPerColumn] - 165.0f,
            kTopRow - kRowStep * static_cast<float>(place % kRowsPerColumn)};
}
Vec2 ButtonAt(int place) {
    const Vec2 label = LabelAt(place);
    return {label.x + 290.0f, label.y};
}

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

void BuildAidSettings(Engine& engine, GameObject& settingPanel, Vec2 at, Vec2 size) {
    // A panel of its own beside the settings on the menu's canvas, waiting off-screen.
    GameObject& canvas = settingPanel.parent() ? *settingPanel.parent() : settingPanel;
    const RectBox* settingsBox = settingPanel.GetComponent<RectBox>();
    GameObject& page = OffscreenPanel(engine, "AidSettingsPanel", canvas,
                                      settingsBox ? settingsBox->size : Vec2{1280, 720}, kPage);
    AidSettingsPage& aids = page.AddComponent<AidSettingsPage>();
    aids.Settings = settingPanel;
    Ref<AidSettingsPage> ref = aids;
    Label(engine, "AidsTitle", page, {0, 280}, "DRIVING AIDS", 34);
    int place = 0;
    for (const AidInfo& info : kAids) {
        Label(engine, std::string(info.key) + "Label", page, LabelAt(place), std::string(info.caption), 24);
        Button& b = MakeButton(engine, std::string(info.key), page, ButtonAt(place), kChoiceSize,
                               Palette::kButton, "", 18);
        b.AddListener([ref, aid = info.aid] {
            if (AidSettingsPage* p = ref.get()) p->Step(aid);
        });
        ++place;
    }
    const Vec2 back = ButtonAt(place);
    MakeButton(engine, "AidsBack", page, {(LabelAt(place).x + back.x) * 0.5f, back.y}, {560, 94},
               Palette::kBack, "BACK")
        .AddListener([ref] {
            if (AidSettingsPage* p = ref.get()) p->Close();
        });
    MakeButton(engine, "OnDrivingAids", settingPanel, at, size, Palette::kButton, "DRIVING AIDS", 24)
        .AddListener([ref] {
            if (AidSettingsPage* p = ref.get()) p->Open();
        });
    aids.Refresh();
}

}  // namespace hg::menu
