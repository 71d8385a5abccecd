/*
 * Builds the level screen's canvas from boxes, labels and buttons, and stores the objects that
 * scripts need later in the fields of the PlayUI controller. A press goes from a Button's listener
 * through a Ref to the controller and then into the operation given to Controls::Add, so it does
 * nothing once the controller is gone. BuildPlayCanvas makes the driving panel first, then the
 * three menus, then the overlays, and that order keeps the overlays on top. BuildRigCues has to
 * run after it, because it hangs its button and notice on the PlayPanel stored there. A truck
 * passed in should already carry its Player and headlight, which are read once during the build.
 */
#include "level/play_scene_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "level/cargo_watch.h"
#include "level/chase_camera.h"
#include "level/cross_promo.h"
#include "level/cross_promo_scroll.h"
#include "level/hitch_guidance.h"
#include "level/lights_caption.h"
#include "level/loss_reason.h"
#include "level/map_marker.h"
#include "level/play_ui.h"
#include "level/player.h"
#include "level/wheel_indicator.h"
#include "menu/move_ui.h"
#include "platform/core/engine.h"
#include "platform/data/config.h"
#include "platform/physics/physics.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"
#include "platform/scene/ui_widgets.h"
#include "progress/run_state.h"

namespace hg {

namespace {

// Panels wait off-screen to the left until they are slid in.
constexpr float kOffscreenX = -4000.0f;
// Positions are measured from the centre, so the visible area runs from -640 to 640 and from -360
// to 360. The pause button at {588, 308}, 96 wide and high, reaches 636 and 356 and just fits.
constexpr Vec2 kFullScreen{1280, 720};
// Sixteen icons at a spacing of 104 take up 1664 units, more than the strip's width of 1240, so
// they can't all be in view at once.
constexpr int kCrossPromoCount = 16;
constexpr float kCrossPromoSpacing = 104.0f;

// Extends the shared UiColors, which supply kGo, kButton and kClear, with the colours used on this
// screen alone.
struct Look : UiColors {
    static constexpr Color kMenu{0.05f, 0.07f, 0.11f, 0.88f};
    static constexpr Color kStrip{0.08f, 0.10f, 0.15f, 0.75f};
    static constexpr Color kQuiet{0.40f, 0.43f, 0.50f, 1};
    static constexpr Color kShade{0, 0, 0, 0.35f};
    static constexpr Color kAd{0, 0, 0, 0.85f};
    static constexpr Color kFocus{1, 1, 1, 0.18f};
    static constexpr Color kSound{0.45f, 0.30f, 0.62f, 1};
    static constexpr Color kCard{0.05f, 0.07f, 0.11f, 0.78f};
    static constexpr Color kHitched{0.12f, 0.55f, 0.25f, 0.85f};
};

// Used both for the map's box and for the projection of the route. The two must agree, or the dots
// would not fit the box.
constexpr Vec2 kMapSize{240, 180};
constexpr float kMapMargin = 10.0f;

using Operation = std::function<void(PlayUI&)>;

// Every control plays the click sound first, then calls its operation on the live controller.
class Controls {
  public:
    // Lives only while the screen is being built. The listeners it makes hold copies of the Ref
    // and never point back to this object, so they go on working after it is destroyed.
    Controls(Engine& engine, PlayUI& ui) : engine_(engine), ui_(&ui) {}

    // Makes a box with a caption and a Button, and gives the object back for icons, labels and
    // shortcuts. The caption's size is half the box's height but at most 30: a height of 96 gives
    // 30, a height of 40 would give 20.
    GameObject& Add(std::string name, GameObject& parent, Vec2 at, Vec2 size, Color color,
                    std::string caption, Operation op, bool click = true) {
        GameObject& o = Box(engine_, std::move(name), parent, at, size, color);
        Text& t = o.AddComponent<Text>(std::move(caption));
        t.fontSize = std::min(30.0f, size.y * 0.5f);
        Button& b = o.AddComponent<Button>();
        // A local copy, so that the lambdas capture the Ref by value and not `this`.
        Ref<PlayUI> ui = ui_;
        // Added before the operation's listener, so the sound comes first. Pass false for a
        // control whose operation plays the click itself.
        if (click)
            b.AddListener([ui] {
                if (PlayUI* p = ui.get()) p->OnButtonSound();
            });
        b.AddListener([ui, op = std::move(op)] {
            if (PlayUI* p = ui.get()) op(*p);
        });
        return o;
    }

  private:
    Engine& engine_;
    Ref<PlayUI> ui_;
};

// A menu stays active while it waits: it is hidden by its place alone. At x = -4000 and 1280 wide,
// its right edge is at -3360, far outside the visible -640.
GameObject& MenuPanel(Engine& engine, std::string name, GameObject& canvas, std::string title) {
    GameObject& panel = Box(engine, std::move(name), canvas, {kOffscreenX, 0}, kFullScreen, Look::kMenu);
    Label(engine, "Title", panel, {0, 230}, std::move(title), 60);
    return panel;
}

// A full-screen overlay that is off until a script shows it.
GameObject& Overlay(Engine& engine, std::string name, GameObject& canvas, Color color, std::string text) {
    GameObject& o = Box(engine, std::move(name), canvas, {0, 0}, kFullScreen, color);
    Label(engine, "Label", o, {0, 0}, std::move(text), 40);
    o.SetActive(false);
    return o;
}

AudioSource& Sound(GameObject& on, std::string clip) {
    return on.AddComponent<AudioSource>(AudioClip{std::move(clip)});
}

// The route fitted into the map as a trail of dots, the parking zone as a larger green one, and the
// truck's live place and heading as a white arrow on top.
void DrawRouteOnMap(Engine& engine, GameObject& map, const std::vector<Vec2>& route, const ObjRef& truck) {
    // The dots and the live marker share this one projection, so the truck's arrow lines up with
    // the trail.
    const MapProjection projection(route, kMapSize, kMapMargin);
    auto toMap = [&](Vec2 p) { return projection.Clip(projection.ToMap(p)); };
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number on an empty
    // route.
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vec2 a = route[i], b = route[i + 1];
        float length = std::hypot(b.x - a.x, b.y - a.y);
        // One dot for every 12 units of route, and at least one for a short piece. A piece 100
        // long gets 8 dots at t = 0, 1/8 up to 7/8; its end point is left to the first dot of the
        // next piece.
        int dots = std::max(1, static_cast<int>(length / 12.0f));
        for (int d = 0; d < dots; ++d) {
            float t = static_cast<float>(d) / static_cast<float>(dots);
            Box(engine, "RouteDot", map, toMap({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}), {4, 4},
                Color{1, 0.85f, 0.2f, 1});
        }
    }
    // front() and back() need at least one point. With an empty route the map shows the truck's
    // marker alone.
    if (!route.empty()) {
        Box(engine, "StartDot", map, toMap(route.front()), {8, 8}, Color{0.6f, 0.65f, 0.75f, 1});
        Box(engine, "ParkingDot", map, toMap(route.back()), {14, 14}, Color{0.2f, 0.9f, 0.3f, 1});
    }
    GameObject& here = Box(engine, "YouAreHere", map, {0, 0}, {22, 22}, Color{1, 1, 1, 1});
    here.GetComponent<RectBox>()->picture = "marker";
    MapMarker& marker = here.AddComponent<MapMarker>();
    marker.Target = truck;
    marker.projection = projection;
}

// A sound button says that it is one: its name, and "SOUND" under it.
GameObject& SoundButton(Engine& engine, Controls& controls, const char* name, GameObject& panel, float y,
                        const char* caption, Operation op, bool click = true) {
    // The button's own caption stays empty, because the two child labels need their own sizes and
    // heights.
    GameObject& b = controls.Add(name, panel, {0, y}, {120, 96}, Look::kSound, "", std::move(op), click);
    Label(engine, "Caption", b, {0, 12}, caption, 24);
    Label(engine, "Kind", b, {0, -22}, "SOUND", 14).color = Color{1, 1, 1, 0.7f};
    return b;
}

// The horn's button shows the horn drawn over its name, in place of the sound buttons' second caption.
GameObject& HornButton(Engine& engine, Controls& controls, GameObject& panel, float y) {
    // The string given to OnWhichButton is the same as the object's name, as with the other
    // buttons that use this operation. Change both together.
    GameObject& b = controls.Add("HornMusic", panel, {0, y}, {120, 96}, Look::kSound, "",
                                 [](PlayUI& p) { p.OnWhichButton("HornMusic"); });
    GameObject& icon = Box(engine, "Icon", b, {0, 12}, {52, 52}, Look::kClear);
    icon.GetComponent<RectBox>()->picture = "icon:horn";
    Label(engine, "Caption", b, {0, -29}, "HORN", 19);
    return b;
}

void Bind(GameObject& button, ShortcutKey key) {
    button.AddComponent<KeyShortcut>(key);
}

// The truck may be an empty reference. The panel is still built then, but the lights caption gets
// no headlight to follow.
void BuildDrivingPanel(Engine& engine, Controls& controls, PlayUI& ui, GameObject& canvas,
                       const std::vector<Vec2>& route, const ObjRef& truck) {
    GameObject& play = Box(engine, "PlayPanel", canvas, {0, 0}, kFullScreen, Look::kClear);
    play.AddComponent<DrivingControls>();
    // Besides the controller, BuildRigCues depends on this field: it finds the driving panel
    // through it.
    ui.PlayPanel = play;
    Label(engine, "LevelLabel", play, {-410, 318}, "LEVEL " + std::to_string(RunState::LevelToPlay), 30);
    GameObject& pause =
        controls.Add("OnPause", play, {588, 308}, {96, 96}, Look::kQuiet, "", [](PlayUI& p) { p.OnPause(); });
    pause.GetComponent<RectBox>()->picture = "icon:pause";
    // Back is bound twice, here to pause and in the pause menu to resume.
    Bind(pause, ShortcutKey::Back);
    GameObject& lights = controls.Add("OnHeadlight", play, {435, 308}, {190, 96}, Look::kButton, "LIGHTS OFF",
                                      [](PlayUI& p) { p.OnHeadlight(); });
    lights.GetComponent<RectBox>()->picture = "icon:lights";
    Bind(lights, ShortcutKey::Lights);
    LightsCaption& caption = lights.AddComponent<LightsCaption>();
    // The caption script gets the controller, the headlight, and the button's own text and box.
    caption.Controller = ui;
    if (const Player* player = truck ? truck->GetComponent<Player>() : nullptr)
        caption.HeadLight = player->HeadLight;
    caption.Caption = lights.GetComponent<Text>();
    caption.Look = lights.GetComponent<RectBox>();

    GameObject& side = controls.Add("SideButton", play, {-565, 300}, {130, 96}, Look::kQuiet, "",
                                    [](PlayUI& p) { p.OnWhichButton("SideButton"); });
    // The label names what the next press does: the side panel starts open.
    ui.SideButtonText = Label(engine, "SideButtonText", side, {0, 0}, "CLOSE", 26);

    // The three buttons sit at 100, 0 and -100 and are 96 high, so they fill -148 to 148 of a
    // panel that runs from -155 to 155, with gaps of 4. A fourth one would need a taller panel.
    GameObject& sidePanel = Box(engine, "SidePanel", play, {-565, 90}, {140, 310}, Look::kStrip);
    ui.SidePanel = sidePanel;
    // The side panel only plays sounds: the air brakes' hiss, the horn and a click.
    GameObject& brake = SoundButton(engine, controls, "BrakeMusic", sidePanel, 100, "AIR HISS",
                                    [](PlayUI& p) { p.OnWhichButton("BrakeMusic"); });
    Bind(brake, ShortcutKey::BrakeSound);
    // The source sits on the button that plays it, and the controller keeps a reference to it. The
    // horn is set up in the same way.
    ui.BrakeMusic = Sound(brake, "BrakeMusic");
    GameObject& horn = HornButton(engine, controls, sidePanel, 0);
    Bind(horn, ShortcutKey::Horn);
    ui.HornMusic = Sound(horn, "HornMusic");
    // The operation is the click sound itself, so the usual click is turned off; otherwise one
    // press would play it twice.
    SoundButton(
        engine, controls, "OnButtonSound", sidePanel, -100, "CLICK", [](PlayUI& p) { p.OnButtonSound(); },
        false);

    // Left of its slider, clear of the pedals' captions on a wide phone.
    Label(engine, "EngineLabel", play, {226, -305}, "ENGINE POWER", 20);
    // The slider's box colour is its accent.
    GameObject& sliderObj =
        Box(engine, "EngineSlider", play, {480, -305}, {260, 94}, Color{0.95f, 0.6f, 0.12f, 1});
    Slider& slider = sliderObj.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    Ref<PlayUI> uiRef = &ui;
    // The new value is dropped here, since OnChangeSlider takes no argument. The controller has
    // the slider itself in EngineSlider.
    slider.AddListener([uiRef](float) {
        if (PlayUI* p = uiRef.get()) p->OnChangeSlider();
    });
    ui.EngineSlider = slider;

    GameObject& parking = Box(engine, "ParkingImage", play, {0, 250}, {380, 48}, Look::kStrip);
    Label(engine, "ParkingLabel", parking, {0, 42}, "PARKING", 24);
    // The fill is 360 by 30 inside a box of 380 by 48, which leaves a frame of 10 at the sides and
    // 9 above and below.
    GameObject& fill =
        Box(engine, "ParkingFillImage", parking, {0, 0}, {360, 30}, Color{0.2f, 0.85f, 0.3f, 1});
    Image& meter = fill.AddComponent<Image>();
    meter.color = Color{0.2f, 0.85f, 0.3f, 1};
    // Starts empty, so the meter shows no progress the first time it appears.
    meter.SetFillAmount(0.0f);
    ui.ParkingFillImage = meter;
    ui.ParkingImage = parking;
    // Switching off the box hides its label and fill too, as they are its children.
    parking.SetActive(false);

    // Bottom left, beside the steering buttons, clear of the rig in the chase view.
    BuildWheelIndicator(engine, play, {-215, -290});
    BuildCargoWarning(engine, play, {0, 185});

    // A child of the driving panel, so it is shown and hidden with it.
    GameObject& map = Box(engine, "Map", play, {505, 160}, kMapSize, Look::kStrip);
    DrawRouteOnMap(engine, map, route, truck);
    ui.Map = map;
}

// Each title's card: a tinted picture with the title's initials, and its name under it.
Color CardColour(int i) {
    static constexpr Color kTints[] = {{0.85f, 0.35f, 0.2f, 1}, {0.25f, 0.6f, 0.3f, 1},
                                       {0.2f, 0.45f, 0.8f, 1},  {0.75f, 0.6f, 0.15f, 1},
                                       {0.55f, 0.3f, 0.65f, 1}, {0.2f, 0.6f, 0.65f, 1}};
    // Six tints serve sixteen cards by wrapping round: card 6 takes the colour of card 0 again.
    return kTints[static_cast<size_t>(i) % (sizeof kTints / sizeof kTints[0])];
}

// Takes the first character of each word, at most two, and keeps its case: "More games" gives
// "Mg". A word that starts with a sign gives nothing, so "3D (Beta)" gives just "3". An empty name
// gives an empty string.
std::string Initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold in names with non-English letters.
        if (start && std::isalnum(static_cast<unsigned char>(c)) && out.size() < 2) out += c;
        start = c == ' ';
    }
    return out;
}

void DressGameCard(Engine& engine, GameObject& card, const std::string& name) {
    GameObject& art = Box(engine, "Art", card, {0, 12}, {60, 46}, Color{1, 1, 1, 0.22f});
    Label(engine, "Initials", art, {0, 0}, Initials(name), 26);
    Label(engine, "Name", card, {0, -27}, name, 12);
}

// Sixteen icons drift through the strip while the menu is in view; the one in the focus area in
// the middle grows a little. Each icon opens its title's store page.
void BuildCrossPromoStrip(Engine& engine, Controls& controls, GameObject& menu) {
    GameObject& strip = Box(engine, "CrossPromoStrip", menu, {0, -270}, {1240, 104}, Look::kStrip);
    CrossPromoScroll& scroll = strip.AddComponent<CrossPromoScroll>();
    scroll.panel = menu;
    scroll.spacing = kCrossPromoSpacing;
    // The limit for an icon's centre: 620 - 52 = 568. An icon 94 wide then reaches 615, still
    // inside the strip's edge at 620.
    scroll.shownHalfWidth = 620 - kCrossPromoSpacing * 0.5f;
    // The focus area lies under the icons: a thin line, so one icon at a time is inside it.
    GameObject& focus = Box(engine, "CrossPromoFocus", strip, {0, 0}, {100, 100}, Look::kFocus);
    // The area is 8 wide. The icons' colliders are 90 wide at a spacing of 104, which leaves gaps
    // of 14, so the area can't touch two neighbours at once. Keep it narrower than the gap.
    Collider2D& area = focus.AddComponent<Collider2D>();
    area.size = {8, 100};
    area.isTrigger = true;
    focus.AddComponent<GameAds>();
    // Centres the row on the strip: the first icon is at -104 * 15 / 2 = -780 and the last at 780.
    const float first = -kCrossPromoSpacing * (static_cast<float>(kCrossPromoCount) - 1) * 0.5f;
    // The configuration may list fewer titles than there are icons, or leave a name empty. Those
    // cards are still made, under a general name.
    const auto& titles = Config().levelCrossPromo;
    for (int i = 0; i < kCrossPromoCount; ++i) {
        const std::string name =
            static_cast<size_t>(i) < titles.size() && !titles[static_cast<size_t>(i)].name.empty()
                ? titles[static_cast<size_t>(i)].name
                : "More games";
        // Object names count from 1 but the operation counts from 0, so OnCrossPromo1 calls
        // OnCrossPromo(0).
        GameObject& icon = controls.Add("OnCrossPromo" + std::to_string(i + 1), strip,
                                        {first + kCrossPromoSpacing * static_cast<float>(i), 0}, {94, 96},
                                        CardColour(i), "", [i](PlayUI& p) { p.OnCrossPromo(i); });
        DressGameCard(engine, icon, name);
        icon.AddComponent<Collider2D>().size = {90, 90};
        icon.AddComponent<GameAdsScaling>();
        scroll.icons.push_back(icon);
    }
}

void BuildPauseMenu(Engine& engine, Controls& controls, PlayUI& ui, GameObject& canvas) {
    GameObject& pause = MenuPanel(engine, "PausePanel", canvas, "PAUSED");
    ui.PausePanel = pause;
    Bind(controls.Add("OnResume", pause, {0, 140}, {320, 96}, Look::kGo, "RESUME",
                      [](PlayUI& p) { p.OnResume(); }),
         ShortcutKey::Back);
    controls.Add("OnRestart", pause, {0, 40}, {320, 96}, Look::kButton, "RESTART",
                 [](PlayUI& p) { p.OnRestart(); });
    controls.Add("OnHome", pause, {0, -60}, {320, 96}, Look::kQuiet, "HOME", [](PlayUI& p) { p.OnHome(); });
    // Tilt steering's neutral position is the phone's current one; the front end does the work.
    controls.Add("OnCalibrate", pause, {380, 40}, {260, 96}, Look::kQuiet, "CALIBRATE", [](PlayUI&) {});
    controls.Add("RateUs", pause, {-380, -60}, {260, 96}, Look::kButton, "RATE US",
                 [](PlayUI& p) { p.RateUs(); });
    controls.Add("MoreGames", pause, {380, -60}, {260, 96}, Look::kButton, "MORE GAMES",
                 [](PlayUI& p) { p.MoreGames(); });
    BuildCrossPromoStrip(engine, controls, pause);
}

void BuildCompleteMenu(Engine& engine, Controls& controls, PlayUI& ui, GameObject& canvas) {
    GameObject& done = MenuPanel(engine, "LevelCompletePanel", canvas, "LEVEL COMPLETE");
    ui.LevelCompletePanel = done;
    Label(engine, "RewardLabel", done, {0, 178}, "REWARD", 30);
    // The "0" is a placeholder; the controller gets the label so that the amount can be filled in.
    ui.RewardTextOnComplete = Label(engine, "RewardTextOnComplete", done, {30, 128}, "0", 44);
    // The panel animator sits on the reward coin, which wobbles without end.
    GameObject& coin = Box(engine, "RewardCoin", done, {-70, 128}, {48, 48}, Color{1, 0.8f, 0.1f, 1});
    coin.GetComponent<RectBox>()->picture = "coin";
    MoveUI& mover = coin.AddComponent<MoveUI>();
    mover.EaseInwards = Ease::OutBack;
    mover.EaseOutwards = Ease::InBack;
    GameObject& next = controls.Add("NextLevelButton", done, {0, 40}, {320, 96}, Look::kGo, "NEXT",
                                    [](PlayUI& p) { p.OnNext(); });
    // The field names the button NextLevelButton; scenarios may call it by its operation too.
    engine.AddAlias("OnNext", next);
    ui.NextLevelButton = next;
    controls.Add("OnRestart", done, {0, -60}, {320, 96}, Look::kButton, "RESTART",
                 [](PlayUI& p) { p.OnRestart(); });
    controls.Add("OnHome", done, {0, -160}, {320, 96}, Look::kQuiet, "HOME", [](PlayUI& p) { p.OnHome(); });
    controls.Add("OnEngineButton", done, {0, -260}, {320, 96}, Look::kButton, "KEEP DRIVING",
                 [](PlayUI& p) { p.OnEngineButton(); });
}

void BuildGameOverMenu(Engine& engine, Controls& controls, PlayUI& ui, GameObject& canvas) {
    GameObject& over = MenuPanel(engine, "GameOverPanel", canvas, "GAME OVER");
    ui.GameOverPanel = over;
    // This button's top edge is at 88. OverPanel covers 100 to 190 and the title is at 230, so the
    // notice fits between them without hiding either.
    controls.Add("OnRestart", over, {0, 40}, {320, 96}, Look::kGo, "RESTART",
                 [](PlayUI& p) { p.OnRestart(); });
    controls.Add("OnHome", over, {0, -60}, {320, 96}, Look::kQuiet, "HOME", [](PlayUI& p) { p.OnHome(); });
}

// Called last by BuildPlayCanvas. The loading card waits off-screen like the menus, while the
// others wait in place and switched off.
void BuildOverlays(Engine& engine, PlayUI& ui, GameObject& canvas) {
    // A card at the top, so the road stays in view while the map is prepared.
    GameObject& mapLoading =
        Box(engine, "LoadingMapPanel", canvas, {kOffscreenX, 235}, {620, 130}, Look::kCard);
    Label(engine, "Title", mapLoading, {0, 28}, "LOADING MAP", 38);
    Label(engine, "Hint", mapLoading, {0, -26}, "Trailer hitched. Keep driving with the keys.", 24);
    ui.LoadingMapPanel = mapLoading;

    // The notice stays up over the game-over menu: it sits between the menu's title and its
    // buttons, and says why the attempt was lost.
    GameObject& notice = Box(engine, "OverPanel", canvas, {0, 145}, {600, 90}, Color{0.6f, 0.1f, 0.1f, 0.9f});
    Label(engine, "Label", notice, {0, 17}, "ATTEMPT LOST", 40);
    Label(engine, "LossReason", notice, {0, -24}, std::string(loss::kHazardZone), 30).color =
        Color{1, 0.9f, 0.55f, 1};
    notice.SetActive(false);
    ui.OverPanel = notice;
    ui.WaitPanelOver = Overlay(engine, "WaitPanelOver", canvas, Look::kShade, "Please wait...");
    ui.WaitPanel = Overlay(engine, "WaitPanel", canvas, Look::kShade, "Please wait...");
    // The advertisement-break overlay lies above everything else.
    ui.LoadingAd = Overlay(engine, "LoadingAd", canvas, Look::kAd, "Loading...");
}

}  // namespace

void BuildPlayCanvas(Engine& engine, PlayUI& ui, const std::vector<Vec2>& route, const ObjRef& truck) {
    GameObject& canvas = engine.CreateObject("Canvas");
    Controls controls(engine, ui);
    BuildDrivingPanel(engine, controls, ui, canvas, route, truck);
    BuildPauseMenu(engine, controls, ui, canvas);
    BuildCompleteMenu(engine, controls, ui, canvas);
    BuildGameOverMenu(engine, controls, ui, canvas);
    BuildOverlays(engine, ui, canvas);
}

void BuildRigCues(Engine& engine, PlayUI& ui, ChaseCamera& camera, const ObjRef& truck) {
    GameObject* play = ui.PlayPanel.get();
    // Without a canvas there is nothing to attach to, so no camera button or hitch notice is made.
    if (!play) return;
    Controls controls(engine, ui);
    // The operation ignores the controller and calls the camera through its own Ref. Both must
    // still be alive for a press to work, as Controls checks the controller first.
    GameObject& button = controls.Add("OnCameraView", *play, {250, 308}, {160, 96}, Look::kQuiet, "",
                                      [cam = Ref<ChaseCamera>(camera)](PlayUI&) {
                                          if (ChaseCamera* c = cam.get()) c->OnCameraView();
                                      });
    button.GetComponent<RectBox>()->picture = "icon:camera";
    Bind(button, ShortcutKey::Camera);
    // The camera gets the button's text, which is still empty here. The font size below replaces
    // the 30 that Controls::Add chose for this height.
    camera.ViewCaption = button.GetComponent<Text>();
    button.GetComponent<Text>()->fontSize = 22;

    GameObject& cue = engine.CreateObject("HitchCue", play);
    GameObject& notice = Box(engine, "HitchedNotice", cue, {0, 120}, {340, 72}, Look::kHitched);
    Label(engine, "Label", notice, {0, 0}, "HITCHED", 46);
    notice.SetActive(false);
    // The script sits on the parent, which stays active; only the notice under it is switched off.
    HitchCue& watch = cue.AddComponent<HitchCue>();
    watch.Truck = truck;
    watch.Notice = notice;
    watch.Camera = camera.gameObject();
}

}  // namespace hg
