// The "MainScene" screen: the garage's showroom, the menu's panels and pop-ups, and the controller.
#include "menu/main_scene.h"

#include <functional>
#include <string>

#include "menu/aid_settings_panel.h"
#include "menu/level_lock_look.h"
#include "menu/level_pictures.h"
#include "menu/main_ui.h"
#include "menu/menu_widgets.h"
#include "menu/move_ui.h"
#include "menu/phone_settings.h"
#include "menu/vehicle_models.h"
#include "menu/volume_steps.h"
#include "platform/core/engine.h"
#include "platform/data/config.h"
#include "platform/data/vehicle_table.h"
#include "platform/scene/audio.h"
#include "platform/scene/visual.h"
#include "progress/aid_settings.h"

namespace hg {

namespace {

using menu::Box;
using menu::Label;
using menu::MakeButton;
using menu::OffscreenPanel;
using menu::Palette;

// Positions count from the centre, so x runs from -640 to 640 and y from -360 to 360.
constexpr Vec2 kScreen{1280, 720};
// A button is at least 94 units tall: 48 CSS px, a finger's width, on a phone held sideways whose
// canvas is 369 px tall inside the safe area.
constexpr Vec2 kWide{260, 96};
// With the gap, choices stand 114 apart. Four fit into a column of 640: the last is centred 574
// from the column's left edge and ends at 627.
constexpr Vec2 kChoice{106, 94};
constexpr float kChoiceGap = 8;
constexpr Vec2 kArrow{110, 130};
constexpr Vec2 kBackSize{160, 96};
// Cards stand 148 apart across and 180 down, which leaves gaps of 12 and 20 around this size.
constexpr Vec2 kLevelCard{136, 160};
// The settings' two columns (their left edges) and the heights of their rows.
constexpr float kLeft = -640, kRight = 0;
// Rows are 98 apart, so choices 94 tall keep 4 units between them. Both columns use these heights.
constexpr float kSettingRows[] = {192, 94, -4, -102, -200};
// The lowest row ends at -247 and a button 96 tall here starts at -252, so the two stay clear of
// each other.
constexpr float kSettingsBottom = -300;
// The top strip of a screen sits below the banner that the advertising controller may show.
constexpr float kTopRow = 255;

// Builds the whole screen in one pass. Each step leaves pointers in the members for the steps
// after it, and from BuildController on the steps also fill the fields of the MainUI component.
class MainSceneBuilder {
  public:
    explicit MainSceneBuilder(Engine& engine) : e_(engine) {}

    // The order matters: BuildController needs the showroom's objects and the main panel, and the
    // steps after it write through ui_, which is null until then. The canvas must exist before the
    // first panel.
    void Build() {
        // The menu is indoors: no country sounds.
        AudioCues::SetSetting("");
        BuildShowroom();
        canvas_ = &e_.CreateObject("Canvas");
        BuildMainPanel();
        BuildController();
        BuildSettingPanel();
        BuildTruckPanel();
        BuildTrailerPanel();
        BuildLevelPanel();
        BuildPopUps();
        BuildCoinDisplay();
        BuildOverlays();
        ApplyTextSize(e_, 0);
    }

  private:
    // --- the 3D showroom behind the garage panels

    void BuildShowroom() {
        GameObject& camera = e_.CreateObject("MenuCamera");
        camera.transform().SetPosition({8.5f, 4.0f, 10.0f});
        camera.transform().LookAt({0, 1.4f, 0});
        camera.AddComponent<Camera>().fieldOfView = 50;

        light_ = &e_.CreateObject("direcLight");
        light_->transform().SetRotation(Quat::Euler(50, -30, 0));
        light_->AddComponent<Light>();

        GameObject& ground = e_.CreateObject("Showroom");
        ground.transform().SetPosition({0, -0.1f, 0});
        ground.AddComponent<Visual>(Visual::Shape::Box, Vec3{40, 0.2f, 40}, Color{0.32f, 0.34f, 0.36f, 1});

        BuildStand();
        positions_ = &e_.CreateObject("Positionss");
        trucks_ = &e_.CreateObject("Trucks");
        // Children are made in table order and named by index. The controller lists them in that
        // order, and the garage uses the index for the price, the ownership key and the spec card,
        // so a new truck placed in the middle would shift what players own.
        for (size_t i = 0; i < Vehicles().trucks.size(); ++i)
            menu::BuildTruckModel(e_, std::to_string(i), *trucks_, Vehicles().trucks[i],
                                  menu::TruckBodyFor(i))
                .SetActive(false);
        trailers_ = &e_.CreateObject("TruckTrailers");
        // Trailers follow the same rule. The models start hidden; OnTrucks and OnTruckTrailer
        // switch on the one to show.
        for (size_t i = 0; i < Vehicles().trailers.size(); ++i)
            menu::BuildTrailerModel(e_, std::to_string(i), *trailers_, Vehicles().trailers[i],
                                    menu::TrailerBodyFor(i))
                .SetActive(false);
    }

    // The round stand the vehicles turn on, its rim lit.
    void BuildStand() {
        GameObject& stand = e_.CreateObject("Stand");
        stand.transform().SetPosition({0, -0.05f, 0});
        stand.AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{15, 0.12f, 15},
                                   Color{0.22f, 0.23f, 0.26f, 1});
        GameObject& rim = e_.CreateObject("StandRim", &stand);
        // The rim is a little wider than the stand, 15.4 against 15, and half as thick, so it
        // shows as a ring around the edge.
        rim.AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{15.4f, 0.06f, 15.4f},
                                 Color{0.9f, 0.55f, 0.1f, 1})
            .emissive = true;
    }

    // --- main panel (its logo carries the panel animator, so it wobbles)

    void BuildMainPanel() {
        mainPanel_ = &OffscreenPanel(e_, "MainPanel", *canvas_, kScreen, Palette::kPanel);
        GameObject& logo = Box(e_, "Logo", *mainPanel_, {0, 220}, {560, 130}, Color{0.92f, 0.45f, 0.10f, 1});
        logo.AddComponent<Text>("HAULAGE").fontSize = 80;
        MoveUI& animator = logo.AddComponent<MoveUI>();
        animator.EaseInwards = Ease::OutBack;
        animator.EaseOutwards = Ease::InBack;
    }

    // Called from BuildController and not from BuildMainPanel, because the bindings copy ui_ at
    // the moment they are made and the controller does not exist while the panel is being built.
    void BuildMainButtons() {
        Dispatch(
            MakeButton(e_, "OnMainPlayButton", *mainPanel_, {0, 50}, {380, 110}, Palette::kGo, "PLAY", 56));
        Dispatch(MakeButton(e_, "OnSetting", *mainPanel_, {-300, -110}, kWide, Palette::kButton, "SETTINGS"));
        Button& freeCoins =
            MakeButton(e_, "OnFreeCoinsClick", *mainPanel_, {0, -110}, kWide, Palette::kBuy, "FREE COINS");
        freeCoins.gameObject().AddComponent<IconShake>();
        Dispatch(freeCoins);
        Dispatch(MakeButton(e_, "OnRateUS", *mainPanel_, {300, -110}, kWide, Palette::kButton, "RATE US"));
        Dispatch(
            MakeButton(e_, "OnMoreGames", *mainPanel_, {-300, -230}, kWide, Palette::kButton, "MORE GAMES"));
        Dispatch(
            MakeButton(e_, "OnPrivacyPolicy", *mainPanel_, {300, -230}, kWide, Palette::kButton, "PRIVACY"));
        CrossPromoTile("OnCrossPromoFirst", 0, -520, &MainUI::OnCrossPromoFirst);
        CrossPromoTile("OnCrossPromoSecond", 1, 520, &MainUI::OnCrossPromoSecond);
    }

    // These tiles call their handler through a member pointer, without going through the dispatch
    // by name.
    void CrossPromoTile(const char* name, size_t index, float x, void (MainUI::*open)()) {
        const auto& titles = Config().menuCrossPromo;
        // The configuration may list fewer titles than there are tiles; a tile without one reads
        // "MORE".
        std::string caption = index < titles.size() ? titles[index].name : "MORE";
        Button& tile = MakeButton(e_, name, *mainPanel_, {x, 20}, {180, 180}, Color{0.55f, 0.25f, 0.70f, 1},
                                  caption, 24);
        Bind(tile, [open](MainUI& m) { (m.*open)(); });
    }

    // --- the controller, on its own object with the click sound's source

    void BuildController() {
        GameObject& object = e_.CreateObject("MainUI");
        // The steps that follow reach the controller through this pointer, so it is set before
        // anything else here.
        ui_ = &object.AddComponent<MainUI>();
        ui_->ButtonSound = AudioClip{"ButtonSound"};
        object.AddComponent<AudioSource>(ui_->ButtonSound);
        ui_->MainPanel = *mainPanel_;
        ui_->direcLight = *light_;
        ui_->Positionss = *positions_;
        ui_->SkyBoxDay = Material{"SkyBoxDay", {0.35f, 0.60f, 0.95f, 1}, {0.80f, 0.90f, 1.00f, 1}};
        ui_->SkyboxNight = Material{"SkyboxNight", {0.02f, 0.03f, 0.08f, 1}, {0.10f, 0.12f, 0.22f, 1}};
        ui_->Day = Color{0.78f, 0.78f, 0.80f, 1};
        ui_->Night = Color{0.16f, 0.18f, 0.30f, 1};
        // The order of the children is kept, so entry i of the list is vehicle i of the table.
        for (GameObject* truck : trucks_->children()) ui_->Trucks.push_back(*truck);
        for (GameObject* trailer : trailers_->children()) ui_->TruckTrailers.push_back(*trailer);
        BuildMainButtons();
    }

    // --- settings: two columns of rows, every button a finger's width on a phone held sideways

    void BuildSettingPanel() {
        GameObject& panel = OffscreenPanel(e_, "SettingPanel", *canvas_, kScreen, Palette::kPanel);
        // Handed over first, as the rows below are built into this panel and store their buttons
        // in the controller.
        ui_->SettingPanel = panel;
        // Below the banner the menu may show.
        Label(e_, "Title", panel, {0, 280}, "SETTINGS", 34);
        BuildLookRows(panel);
        BuildSteeringRow(panel, kSettingRows[3]);
        BuildPhoneRows(panel);
        BuildDayOrNightRows(panel);
        Dispatch(
            MakeButton(e_, "OnBackFromSetting", panel, {0, kSettingsBottom}, kWide, Palette::kBack, "BACK"));
        // The aids' page opens from the bottom row, beside BACK.
        menu::BuildAidSettings(e_, panel, {-420, kSettingsBottom}, kWide);
    }

    void BuildLookRows(GameObject& panel) {
        // The left column uses all five heights: these three, then steering and tilt.
        const float graphics = kSettingRows[0], sound = kSettingRows[1], volume = kSettingRows[2];
        Row(panel, kLeft, "Graphics", graphics);
        ui_->QualityFast =
            Choice(panel, "QualityFast", kLeft, 0, graphics, "FAST", [](MainUI& m) { m.QualitySetting(1); });
        ui_->QualityNormal = Choice(panel, "QualityNormal", kLeft, 1, graphics, "NORMAL",
                                    [](MainUI& m) { m.QualitySetting(2); });
        ui_->QualityAwesome = Choice(panel, "QualityAwesome", kLeft, 2, graphics, "AWESOME",
                                     [](MainUI& m) { m.QualitySetting(3); });
        Row(panel, kLeft, "Sound", sound);
        ui_->SoundOnB = DispatchChoice(panel, "SoundOnB", "OnSoundOn", kLeft, 0, sound, "ON");
        ui_->SoundOffB = DispatchChoice(panel, "SoundOffB", "OnSoundOff", kLeft, 1, sound, "OFF");
        ui_->SoundOnB->gameObject().GetComponent<RectBox>()->picture = "icon:sound";
        ui_->SoundOffB->gameObject().GetComponent<RectBox>()->picture = "icon:mute";
        Row(panel, kLeft, "Volume", volume);
        // A volume button covers two columns, so music takes 0 and 1 and effects starts at 2.
        VolumeChoice(panel, "MusicVolume", 0, volume, "MUSIC", kMusicVolumeKey);
        VolumeChoice(panel, "EffectsVolume", 2, volume, "EFFECTS", kEffectsVolumeKey);
    }

    void BuildSteeringRow(GameObject& panel, float y) {
        Row(panel, kLeft, "Steering", y);
        ui_->ArrowB =
            Choice(panel, "ArrowB", kLeft, 0, y, "ARROWS", [](MainUI& m) { m.SetMobileController(0); });
        ui_->TiltB = Choice(panel, "TiltB", kLeft, 1, y, "TILT", [](MainUI& m) { m.SetMobileController(1); });
        ui_->SteeringB =
            Choice(panel, "SteeringB", kLeft, 2, y, "WHEEL", [](MainUI& m) { m.SetMobileController(2); });
        Choice(panel, "Joystick", kLeft, 3, y, "JOYSTICK", [](MainUI& m) { m.SetMobileController(3); });
        // Under the TILT caption, a note when this device has no tilt sensor.
        Text& tilt = Label(e_, "TiltNote", *ui_->TiltB.gameObject(), {0, -30}, "", 13);
        tilt.color = Color{1, 0.85f, 0.4f, 1};
        // The note is a child of the TILT button, so that button has to be built first. Its text
        // starts empty and the component fills it in.
        tilt.gameObject().AddComponent<TiltNote>().Label = tilt;
    }

    // How strongly tilting steers and whether the phone buzzes: shown everywhere, like the tilt
    // choice itself, so that the settings look the same on every device.
    void BuildPhoneRows(GameObject& panel) {
        // The component lives on the panel. The buttons hold a Ref to it and check it on each
        // press, so a press after it has gone does nothing.
        PhoneSettings& phone = panel.AddComponent<PhoneSettings>();
        Ref<PhoneSettings> ref = phone;
        // Tilt's strength under the steering choice; the coin display keeps the right column's top.
        const float tilt = kSettingRows[4], vibration = kSettingRows[1];
        Row(panel, kLeft, "Tilt", tilt);
        const char* names[] = {"TiltGentle", "TiltNormal", "TiltQuick"};
        const char* captions[] = {"GENTLE", "NORMAL", "QUICK"};
        // The steps, names, captions and TiltButtons are matched by index: another step needs an
        // entry in each of them.
        for (size_t i = 0; i < PhoneSettings::kTiltSteps.size(); ++i) {
            // Copied for each button, because the loop's counter is gone by the time the button is
            // pressed.
            const int32_t percent = PhoneSettings::kTiltSteps[i];
            phone.TiltButtons[i] =
                PhoneChoice(panel, names[i], kLeft, static_cast<int>(i), tilt, captions[i], [ref, percent] {
                    if (PhoneSettings* p = ref.get()) p->SetTiltSensitivity(percent);
                });
        }
        // The right column starts at the second row. The coin display reaches down to 223 and a
        // choice in the first row would reach up to 239, so the second choice there would run into
        // it.
        Row(panel, kRight, "Vibration", vibration);
        phone.VibrationOn = PhoneChoice(panel, "VibrationOn", kRight, 0, vibration, "ON", [ref] {
            if (PhoneSettings* p = ref.get()) p->SetVibration(true);
        });
        phone.VibrationOff = PhoneChoice(panel, "VibrationOff", kRight, 1, vibration, "OFF", [ref] {
            if (PhoneSettings* p = ref.get()) p->SetVibration(false);
        });
    }

    void BuildDayOrNightRows(GameObject& panel) {
        const float night = kSettingRows[2], fog = kSettingRows[3], lights = kSettingRows[4];
        Row(panel, kRight, "Night", night);
        ui_->EnvOnB = DispatchChoice(panel, "EnvOnB", "OnDayNightSystemOn", kRight, 0, night, "ON");
        ui_->EnvOffB = DispatchChoice(panel, "EnvOffB", "OnDayNightSystemOff", kRight, 1, night, "OFF");
        Row(panel, kRight, "Fog", fog);
        ui_->FogOn = DispatchChoice(panel, "FogOn", "FogOn", kRight, 0, fog, "ON");
        ui_->FogOFf = DispatchChoice(panel, "FogOFf", "FogOff", kRight, 1, fog, "OFF");
        // The headlight at a level's start follows "DayOrNight"; these two show its choice.
        Row(panel, kRight, "Start lights", lights);
        // The action is empty, so a press here only plays the click that Bind adds.
        ui_->DayButton = Choice(panel, "DayButton", kRight, 0, lights, "DAY", [](MainUI&) {});
        ui_->NightButton = Choice(panel, "NightButton", kRight, 1, lights, "NIGHT", [](MainUI&) {});
    }

    // Each press steps the stored volume down a notch, from silent back to full; two columns wide.
    void VolumeChoice(GameObject& panel, const char* name, int column, float y, const char* caption,
                      const char* key) {
        // Centred between its two columns: for column 0 the centres -408 and -294 give -351. The
        // width of 220 then runs from -461 to -241, exactly the outer edges of two single choices.
        const Vec2 first = ChoiceAt(kLeft, column, y), second = ChoiceAt(kLeft, column + 1, y);
        const Vec2 at{(first.x + second.x) * 0.5f, y};
        Button& b = MakeButton(e_, name, panel, at, {kChoice.x * 2 + kChoiceGap, kChoice.y}, Palette::kButton,
                               menu::VolumeCaption(caption, StoredVolumePercent(key)), 24);
        Text* text = b.gameObject().GetComponent<Text>();
        // The listener keeps key and caption as bare pointers, so both must outlive the button, as
        // string literals do. The text sits on the button's own object.
        Bind(b, [key, caption, text](MainUI&) {
            // The stored value is read again at each press, so the step starts from the current
            // volume and not from the one at building time.
            const int32_t next = menu::NextVolumeStep(StoredVolumePercent(key));
            Prefs::SetInt(key, next);
            if (text) text->text = menu::VolumeCaption(caption, next);
        });
    }

    // A row's caption in a clear box of its own, which its text fits.
    void Row(GameObject& panel, float side, const std::string& caption, float y) {
        // The box is 164 wide around side + 95 and ends at side + 177, just short of the first
        // choice, which begins at side + 179.
        Label(e_, caption + "Label", panel, {side + 95, y}, caption, 28)
            .gameObject()
            .AddComponent<RectBox>(Vec2{164, 44}, Palette::kClear);
    }

    // Returns the button so that the caller can keep it in a field of the controller; the action
    // reaches the controller through Bind and needs no capture of its own.
    Ref<Button> Choice(GameObject& panel, const char* name, float side, int column, float y,
                       const char* caption, std::function<void(MainUI&)> action) {
        Button& b =
            MakeButton(e_, name, panel, ChoiceAt(side, column, y), kChoice, Palette::kButton, caption, 24);
        b.choice = true;
        Bind(b, std::move(action));
        return b;
    }

    // A choice of the phone's settings: its action, then the click.
    Ref<Button> PhoneChoice(GameObject& panel, const char* name, float side, int column, float y,
                            const char* caption, std::function<void()> action) {
        // Bind is not used, since the action works on PhoneSettings and must not depend on the
        // controller; only the click sound asks for it.
        Button& b =
            MakeButton(e_, name, panel, ChoiceAt(side, column, y), kChoice, Palette::kButton, caption, 24);
        b.choice = true;
        b.AddListener(std::move(action));
        Ref<MainUI> ui = ui_;
        b.AddListener([ui] {
            if (MainUI* m = ui.get()) m->OnButtonClick("OnButtonClickSound");
        });
        return b;
    }

    // A choice button named after its field that also answers to its dispatch name.
    Ref<Button> DispatchChoice(GameObject& panel, const char* field, const char* dispatch, float side,
                               int column, float y, const char* caption) {
        Button& b =
            MakeButton(e_, field, panel, ChoiceAt(side, column, y), kChoice, Palette::kButton, caption, 24);
        b.choice = true;
        Dispatch(b, dispatch);
        // "FogOn" is both field and dispatch name and needs no alias, while "EnvOnB" can also be
        // found as "OnDayNightSystemOn".
        if (std::string_view(field) != dispatch) e_.AddAlias(dispatch, b.gameObject());
        return b;
    }

    // Gives the centre of a choice. Column 3 on the left is at -640 + 232 + 342 = -66 and ends at
    // -13, short of the right column's edge at 0.
    static Vec2 ChoiceAt(float side, int column, float y) {
        return {side + 232.0f + (kChoice.x + kChoiceGap) * static_cast<float>(column), y};
    }

    // --- garage

    void BuildTruckPanel() {
        // Clear, unlike the settings, so the truck in the showroom stays in view behind the
        // buttons.
        GameObject& panel = OffscreenPanel(e_, "TruckSelectionPanel", *canvas_, kScreen, Palette::kClear);
        ui_->TruckSelectionPanel = panel;
        Header(panel, "CHOOSE YOUR TRUCK");
        Dispatch(
            MakeButton(e_, "OnBackButtonTruck", panel, {-560, kTopRow}, kBackSize, Palette::kBack, "BACK"));
        // The arrows pass their step straight to OnTrucks, which wraps at both ends, so neither
        // arrow needs to be disabled.
        Bind(MakeButton(e_, "TruckPrev", panel, {-570, 0}, kArrow, Palette::kButton, "<", 64),
             [](MainUI& m) { m.OnTrucks(-1); });
        Bind(MakeButton(e_, "TruckNext", panel, {570, 0}, kArrow, Palette::kButton, ">", 64),
             [](MainUI& m) { m.OnTrucks(1); });
        BuildTruckSpecs(panel);
        // The "0" holds the place until OnTrucks writes the first price.
        ui_->TruckPriceText = &Label(e_, "TruckPriceText", panel, {440, -190}, "0", 36);
        ui_->PlayButtonTruck =
            FieldButton(panel, "PlayButtonTruck", "TruckScrPlayButton", "SELECT", Palette::kGo);
        ui_->TruckBuyButton = FieldButton(panel, "TruckBuyButton", "OnBuyTruck", "BUY", Palette::kBuy);
    }

    void BuildTruckSpecs(GameObject& panel) {
        GameObject& specs = e_.CreateObject("TruckSpecs", &panel);
        specs.transform().SetLocalPosition({-430, -210, 0});
        // The cards lie on top of each other at one spot. They start hidden and OnTrucks shows the
        // one with the truck's index, so they must be pushed in table order.
        for (size_t i = 0; i < Vehicles().trucks.size(); ++i) {
            const TruckSpec& truck = Vehicles().trucks[i];
            GameObject& card = Box(e_, std::to_string(i), specs, {0, 0}, {360, 200}, Palette::kStrip);
            Label(e_, "Name", card, {0, 60}, truck.name, 38);
            Label(e_, "Torque", card, {0, 0}, "Torque " + Whole(truck.torque), 28);
            Label(e_, "TopSpeed", card, {0, -55}, "Top speed " + Whole(truck.topSpeed), 28);
            card.SetActive(false);
            ui_->TruckSpecs.push_back(card);
        }
    }

    void BuildTrailerPanel() {
        GameObject& panel = OffscreenPanel(e_, "TrailerSelectionPanel", *canvas_, kScreen, Palette::kClear);
        ui_->TrailerSelectionPanel = panel;
        Header(panel, "CHOOSE YOUR TRAILER");
        Dispatch(MakeButton(e_, "OnBackButtonT", panel, {-560, kTopRow}, kBackSize, Palette::kBack, "BACK"));
        // As on the truck screen, but with no spec cards: OnTruckTrailer changes only the model,
        // the price and the two buttons.
        Bind(MakeButton(e_, "TrailerPrev", panel, {-570, 0}, kArrow, Palette::kButton, "<", 64),
             [](MainUI& m) { m.OnTruckTrailer(-1); });
        Bind(MakeButton(e_, "TrailerNext", panel, {570, 0}, kArrow, Palette::kButton, ">", 64),
             [](MainUI& m) { m.OnTruckTrailer(1); });
        ui_->TrailerPriceText = &Label(e_, "TrailerPriceText", panel, {440, -190}, "0", 36);
        ui_->PlayButtonT = FieldButton(panel, "PlayButtonT", "TrailerScrPlayButton", "SELECT", Palette::kGo);
        ui_->TrailerBuyButton = FieldButton(panel, "TrailerBuyButton", "OnBuyTrailer", "BUY", Palette::kBuy);
    }

    // The play or buy button of a vehicle screen: named after its field, answering to its dispatch name.
    ObjRef FieldButton(GameObject& panel, const char* field, const char* dispatch, const char* caption,
                       Color color) {
        // Play and buy share this place on purpose: ShowPlayOrBuy always switches one on and the
        // other off.
        Button& b = MakeButton(e_, field, panel, {440, -270}, {280, 96}, color, caption, 40);
        Dispatch(b, dispatch);
        // Added without a test, as the field and dispatch names differ in all four uses.
        e_.AddAlias(dispatch, b.gameObject());
        return b.gameObject();
    }

    void Header(GameObject& panel, const char* title) {
        GameObject& strip = Box(e_, "Header", panel, {0, kTopRow}, {1280, 100}, Palette::kStrip);
        Label(e_, "Title", strip, {0, 0}, title, 44);
    }

    // --- level selection: a card a level with its picture and setting; levels 2 to 16 carry a lock

    void BuildLevelPanel() {
        GameObject& panel = OffscreenPanel(e_, "LevelSelectionPanel", *canvas_, kScreen, Palette::kPanel);
        ui_->LevelSelectionPanel = panel;
        Header(panel, "SELECT LEVEL");
        Dispatch(MakeButton(e_, "OnBackButtonL", panel, {-560, kTopRow}, kBackSize, Palette::kBack, "BACK"));
        // The lower row of cards ends at -172, which leaves room for the message beneath it.
        Text& hintText = Label(e_, "LockedHint", panel, {0, -250}, "", 30);
        LockedHint& hint = hintText.gameObject().AddComponent<LockedHint>();
        hint.Label = hintText;
        // The window draws each card's picture of its level once the panel is shown.
        InstallLevelPictures(e_);
        for (int level = 1; level <= 16; ++level) {
            // Eight cards to a row: level 10 gets column 1 and row 1, so it stands at -370, -92.
            // The columns run from -518 to 518, centred on the screen.
            const int column = (level - 1) % 8, row = (level - 1) / 8;
            Vec2 at{-518.0f + 148.0f * static_cast<float>(column), 88.0f - 180.0f * static_cast<float>(row)};
            Button& b = MakeButton(e_, "Level" + std::to_string(level), panel, at, kLevelCard,
                                   Palette::kButton, std::to_string(level), 48);
            b.gameObject().GetComponent<RectBox>()->picture = LevelPictureName(level);
            // Bound ahead of the lock's listener. OnSelectLevel turns a locked level away without
            // a word, and Tapped then says what opens it.
            Bind(b, [level](MainUI& m) { m.OnSelectLevel(level); });
            // The band lies inside the card's foot: 30 tall around -61, it ends 4 units above the
            // card's edge at -80.
            GameObject& band = Box(e_, "Setting", b.gameObject(), {0, -kLevelCard.y * 0.5f + 19},
                                   {kLevelCard.x - 10, 30}, Palette::kButton);
            // Reads the level's file, so building this panel loads one file for each card.
            Label(e_, "Caption", band, {0, 0}, LevelSettingCaption(level), 20);
            // Level 1 gets no lock and no entry in LevelBtn, so entry i belongs to level i + 2;
            // HideOpenLevelLocks counts on that.
            if (level == 1) continue;
            // HideOpenLevelLocks finds this object by the name "Image", so the name must stay.
            GameObject& lock =
                Box(e_, "Image", b.gameObject(), {kLevelCard.x * 0.5f - 24, kLevelCard.y * 0.5f - 24},
                    {44, 44}, Color{0.1f, 0.1f, 0.1f, 0.8f});
            lock.GetComponent<RectBox>()->picture = "lock";
            // The enabled flag of this component is the lock's state: the controller switches it
            // off for open levels and LevelLockLook reads it.
            Image& picture = lock.AddComponent<Image>();
            picture.picture = "lock";
            LockLook(b, level, picture, hint, *band.GetComponent<RectBox>());
            ui_->LevelBtn.push_back(b);
        }
        // Switched off only after its contents are built; TrailerScrPlayButton activates it before
        // sliding it in.
        panel.SetActive(false);
    }

    void LockLook(Button& b, int level, Image& lock, LockedHint& hint, RectBox& band) {
        LevelLockLook& look = b.gameObject().AddComponent<LevelLockLook>();
        look.Level = level;
        look.Lock = lock;
        look.Look = b.gameObject().GetComponent<RectBox>();
        look.Caption = b.gameObject().GetComponent<Text>();
        look.Band = band;
        // The button's own colour replaces the default, so an opened card looks like the other
        // buttons.
        look.Open = Palette::kButton;
        look.Hint = hint;
        Ref<LevelLockLook> ref = look;
        // The listener holds a Ref and not the component's address, so it can tell when the
        // component has gone.
        b.AddListener([ref] {
            if (LevelLockLook* l = ref.get()) l->Tapped();
        });
    }

    // --- pop-ups, each paired with the empty placeholder panel

    void BuildPopUps() {
        // Stands in as the other panel when a pop-up slides, since AdjustPanel takes one panel in
        // and one out. It has no content and no visible colour.
        ui_->FakePanel = Box(e_, "FakePanel", *canvas_, {0, 0}, kScreen, Palette::kClear);
        ui_->BuyPopUp = PopUp("BuyPopUp", "VEHICLE UNLOCKED!");
        ui_->NoMoneyPopUp = PopUp("NoMoneyPopUp", "NOT ENOUGH COINS");
        ui_->OptimizGraphicsPopUp =
            PopUp("OptimizGraphicsPopUp", "Slow device? Choose FAST graphics in Settings");
    }

    GameObject& PopUp(const char* name, const char* message) {
        // Built off the screen; the controller slides it in and out.
        GameObject& popUp = OffscreenPanel(e_, name, *canvas_, {720, 260}, Color{0.12f, 0.16f, 0.24f, 0.97f});
        Label(e_, "Message", popUp, {0, 0}, message, 34);
        return popUp;
    }

    void BuildCoinDisplay() {
        // Placed on the canvas and not on a panel, so it stays while the main and garage panels
        // change. The controller hides it for the level screen.
        GameObject& coins = Box(e_, "CoinsImage", *canvas_, {500, kTopRow}, {250, 64}, Palette::kStrip);
        coins.GetComponent<RectBox>()->picture = "coin";
        ui_->CoinsImage = coins;
        ui_->TotalMoneyText = &Label(e_, "TotalMoneyText", coins, {25, 0}, "0", 36);
    }

    void BuildOverlays() {
        // This pop-up does not slide: it waits at the centre, inactive, and the free-coins result
        // switches it on and off.
        GameObject& result = Box(e_, "FreeCoinsRewardedOrNotPopUp", *canvas_, {0, 0}, {720, 200},
                                 Color{0.1f, 0.3f, 0.15f, 0.97f});
        ui_->FreeCoinsRewardedOrNotPopUp = result;
        ui_->FreeCoinsAdResultText = &Label(e_, "FreeCoinsAdResultText", result, {0, 0}, "", 34);
        result.SetActive(false);

        // Covers the whole canvas while LoadingLvl waits for the play scene, and so starts
        // inactive.
        GameObject& loading =
            Box(e_, "Loading", *canvas_, {0, 0}, kScreen, Color{0.02f, 0.03f, 0.05f, 0.96f});
        Label(e_, "Label", loading, {0, 0}, "Loading...", 48);
        ui_->Loading = loading;
        loading.SetActive(false);
    }

    // --- binding buttons to the controller

    // Every menu button plays the click sound after its own action.
    void Bind(Button& button, std::function<void(MainUI&)> action) {
        // Copied into a local so that the listeners capture this Ref and not the builder, which is
        // gone before the first press.
        Ref<MainUI> ui = ui_;
        button.AddListener([ui, action = std::move(action)] {
            if (MainUI* m = ui.get()) action(*m);
        });
        // A listener of its own, so the sound is asked for whatever the action did, and the
        // controller is checked again in case the action removed it.
        button.AddListener([ui] {
            if (MainUI* m = ui.get()) m->OnButtonClick("OnButtonClickSound");
        });
    }

    // A button that calls the menu's dispatch with its own name (or the given one).
    void Dispatch(Button& button, std::string name = {}) {
        // By default the object's name is also the dispatch name, so renaming such a button
        // changes which handler it calls.
        if (name.empty()) name = button.gameObject().name();
        Bind(button, [name](MainUI& m) { m.OnButtonClick(name); });
    }

    // Rounds halves up for the values from zero upwards that the cards show: 89.5 becomes 90 and
    // 89.4 becomes 89.
    static std::string Whole(float v) { return std::to_string(static_cast<long>(v + 0.5f)); }

    Engine& e_;
    // These pointers refer to objects of the engine and own nothing. They are kept across later
    // CreateObject calls, which therefore must not move existing objects.
    MainUI* ui_ = nullptr;
    GameObject* canvas_ = nullptr;
    GameObject* mainPanel_ = nullptr;
    GameObject* light_ = nullptr;
    GameObject* positions_ = nullptr;
    GameObject* trucks_ = nullptr;
    GameObject* trailers_ = nullptr;
};

}  // namespace

void BuildMainScene(Engine& engine) {
    // The builder is a temporary that ends with this line, so nothing it sets up may keep a
    // pointer to it.
    MainSceneBuilder(engine).Build();
}

}  // namespace hg
