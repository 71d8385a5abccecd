/*
 * Ties the window, the renderers, the sound and the advertisement cards to an engine that the
 * caller steps. Open has to succeed before anything is drawn; after each engine step, AfterFrame
 * passes the vehicle's state to the mixer and Draw paints the result. Draw hashes the scene, each
 * interface element and the overlay, and compares them with two records: `shown`, the last frame
 * drawn, and `kept`, a saved picture of the scene with the first elements on it. From these it
 * skips the frame, starts from the saved picture or draws everything. Sound may open on a second
 * thread, but its result is applied to the engine on the caller's.
 */
#include "platform/desktop/front_end.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/ads/simulated_ads.h"
#include "platform/core/engine.h"
#include "platform/desktop/frame_fingerprint.h"
#include "platform/desktop/front_end_impl.h"
#include "platform/desktop/render/gl.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"
#include "platform/scene/world_pictures.h"

namespace hg::desktop {

namespace {

const std::vector<std::string> kFontPaths{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// How many elements from the first are the same as in the last frame shown.
size_t StillElements(const std::vector<uint64_t>& now, const std::vector<uint64_t>& before) {
    // The four-iterator form stops at the end of the shorter list, so the lists may differ in
    // length: {a, b, c} against {a, b, d, e} gives 2.
    return static_cast<size_t>(std::mismatch(now.begin(), now.end(), before.begin(), before.end()).first -
                               now.begin());
}

}  // namespace

FrontEnd::Impl::~Impl() {
    // The opening thread uses this object's mixer and options, so it must end before any member
    // goes. Its result is dropped.
    if (soundOpening.valid()) soundOpening.wait();
    // The engine must let go of the mixer before the mixer is destroyed with this object.
    if (mixerInstalled) SetAudioBackend(engine, nullptr);
    if (pad) SDL_GameControllerClose(pad);
    if (accelerometer) SDL_SensorClose(accelerometer);
    if (controllersOpen) VehicleSettings::SetTiltSensor(false);
    // Comes after the pad and the sensor are closed, since their handles belong to these
    // subsystems.
    if (controllersOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    if (options.input && options.openLinks) SetLinkOpener(engine, nullptr);
}

FrontEnd::FrontEnd(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here, where Impl is complete; unique_ptr could not delete it from the header.
FrontEnd::~FrontEnd() = default;

// Only the window and the two renderers can make this fail. Font and sound trouble is appended to
// `warning`, when the caller gave one, and the run goes on.
bool FrontEnd::Open(const FrontEndOptions& options, std::string& error, std::string* warning) {
    Impl& m = *impl_;
    m.options = options;
    if (!m.window.Open(options.window, error)) return false;
    std::string fontMessage;
    std::vector<std::string> fonts = options.fontPaths;
    // The built-in paths go last, so the caller's fonts are tried first.
    fonts.insert(fonts.end(), kFontPaths.begin(), kFontPaths.end());
    m.font.Load(fonts, &fontMessage);
    if (!fontMessage.empty() && warning) *warning += fontMessage + "\n";
    if (!m.scene.Init(error) || !m.ui.Init(error)) return false;
    m.ui.SetWorldPictures(&m.worlds);
    // The sound device may open on a thread of its own (after the controllers below: the two must
    // not start SDL's subsystems at once), so that the first picture does not wait for it.
    if (options.sound && !options.soundInBackground) m.OpenSound(warning);
    m.font.ReleaseAtlas();
    if (options.presentAds) m.cards = std::make_unique<AdCards>(m.engine, SimulatedAdsFor(m.engine));
    m.notices = std::make_unique<StoreNotices>(m.engine.store());
    if (options.input) m.OpenControllers();
    // The async policy forces a real thread; a deferred task would never report ready to the
    // polling in PollSound. The thread works only on the mixer and the options, and the destructor
    // waits for it, so capturing m by reference holds.
    if (options.sound && options.soundInBackground)
        m.soundOpening = std::async(std::launch::async, [&m] {
            Impl::SoundOpened r = m.OpenSoundDevice();
            // SDL keeps its error text per thread; a thread SDL did not start must free it itself.
            SDL_TLSCleanup();
            return r;
        });
    // Links open in the player's browser.
    if (options.input && options.openLinks)
        SetLinkOpener(m.engine, [](const std::string& url) { SDL_OpenURL(url.c_str()); });
    return true;
}

// A named device that is not there gives way to the default one, with a warning.
void FrontEnd::Impl::OpenSound(std::string* warning) {
    ApplySound(OpenSoundDevice(), warning);
}

// May run on the opening thread, so it returns its findings instead of storing them; ApplySound
// does the rest on the caller's thread.
FrontEnd::Impl::SoundOpened FrontEnd::Impl::OpenSoundDevice() {
    SoundOpened r;
    r.opened = mixer.Open(options.audioDevice, r.message);
    if (!r.opened && !options.audioDevice.empty()) {
        // The second error is dropped, so the message keeps the reason the named device failed.
        // `missing` is set even when the default device opens.
        std::string defaultError;
        r.opened = mixer.Open("", defaultError);
        if (r.opened) r.message += "; playing on the default device";
        r.missing = true;
    }
    return r;
}

void FrontEnd::Impl::ApplySound(const SoundOpened& r, std::string* warning) {
    // Stored before the early return, so audioDeviceFound also answers correctly when nothing
    // could be opened.
    audioDeviceMissing = r.missing;
    if (!r.message.empty() && warning) *warning += r.message + "\n";
    if (!r.opened) return;
    SetAudioBackend(engine, &mixer);
    // The listener may have been paused while the device was still opening, so the mixer takes
    // over the current state.
    mixer.SetPaused(AudioListener::pause());
    // From here on AfterFrame feeds the mixer and the destructor detaches it.
    mixerInstalled = true;
}

// The sound opened on its thread is taken over at the first frame after it is done.
void FrontEnd::Impl::PollSound(bool wait) {
    // The future is valid only between the launch and get(), so the result is applied once and
    // later calls return here.
    if (!soundOpening.valid()) return;
    if (!wait && soundOpening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // By now Open has returned and its `warning` is out of reach; the message waits for
    // TakeWarnings.
    ApplySound(soundOpening.get(), &warnings);
}

std::string FrontEnd::TakeWarnings() {
    return std::exchange(impl_->warnings, {});
}

bool FrontEnd::audioDeviceFound() const {
    // Blocks until a background opening is done, because the answer is not known before.
    impl_->PollSound(true);
    return !impl_->audioDeviceMissing;
}

bool FrontEnd::NoticeUp() const {
    return impl_->notices && impl_->notices->Current().has_value();
}

int FrontEnd::drawCalls() const {
    return impl_->scene.stats().drawCalls;
}

namespace {

const char* ControlName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Left:
            return "Left";
        case ControlKind::Right:
            return "Right";
        case ControlKind::Gas:
            return "Gas";
        case ControlKind::Brake:
            return "Brake";
        case ControlKind::Wheel:
            return "Wheel";
        case ControlKind::Stick:
            return "Stick";
        case ControlKind::TiltGauge:
            break;
    }
    return "";
}

}  // namespace

std::vector<FrontEnd::ControlPlace> FrontEnd::DrivingControlsInView() {
    Impl& m = *impl_;
    std::vector<ControlPlace> out;
    if (!m.ControlsVisible()) return out;
    // Layout and width are set here as Draw sets them, so the places are right even if no frame
    // was drawn since the steering method or the window size changed.
    m.touch.SetLayout(LayoutFor(VehicleSettings::steering()));
    m.touch.SetCanvasHalfWidth(m.Mapping().halfWidth());
    for (const OnScreenControl& c : m.touch.Controls())
        // The tilt gauge only shows the steering: nothing there takes a finger.
        if (c.kind != ControlKind::TiltGauge)
            out.push_back({ControlName(c.kind), c.centre.x, c.centre.y, c.size.x, c.size.y});
    return out;
}

// --- what is drawn

CanvasMapping FrontEnd::Impl::Mapping() const {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    return CanvasMapping::For(w, h);
}

ViewPose FrontEnd::Impl::CurrentView() const {
    return CameraView(engine);
}

// The on-screen driving controls show while the player has a vehicle and the screen's driving
// panel (when it marks one) is in view.
bool FrontEnd::Impl::ControlsVisible() const {
    if (!options.drawControls) return false;
    const VehicleController* vehicle = ActivePlayerVehicle(engine);
    // A time scale under 0.001 counts as paused; AfterFrame uses the same limit for the engine
    // sound.
    if (!vehicle || !vehicle->gameObject().activeInHierarchy() || engine.timeScale() < 0.001f) return false;
    if (cards && cards->Current(engine.realTime())) return false;
    std::vector<DrivingControls*> panels = engine.FindObjectsOfType<DrivingControls>();
    // A scene without any marked panel shows the controls; with panels, one in view is enough.
    if (panels.empty()) return true;
    for (const DrivingControls* p : panels) {
        const GameObject& panel = p->gameObject();
        // A panel can be active and yet moved aside, so its x must also lie within 5 of the
        // centre.
        if (panel.activeInHierarchy() && std::fabs(panel.transform().position().x) < 5.0f) return true;
    }
    return false;
}

std::vector<BannerView> FrontEnd::Impl::VisibleBanners(const CanvasMapping& m) const {
    std::vector<BannerView> out;
    SimulatedAds* ads = SimulatedAdsFor(engine);
    if (!ads) return out;
    for (const SimulatedBanner& b : ads->Banners()) {
        if (!b.visible) continue;
        BannerView v;
        v.width = b.size == AdSize::Smart ? m.halfWidth() * 2 : 320.0f;
        v.top = b.position == AdPosition::Top || b.position == AdPosition::TopLeft ||
                b.position == AdPosition::TopRight;
        // x is the banner's centre. With a half width of 640, a 320 wide banner at the left sits
        // at -640 + 160 = -480; a Smart one spans the canvas and comes out at 0.
        if (b.position == AdPosition::TopLeft) v.x = -m.halfWidth() + v.width * 0.5f;
        if (b.position == AdPosition::TopRight || b.position == AdPosition::BottomRight)
            v.x = m.halfWidth() - v.width * 0.5f;
        out.push_back(v);
    }
    return out;
}

void FrontEnd::AfterFrame() {
    Impl& m = *impl_;
    m.PollSound(false);
    if (!m.mixerInstalled) return;
    const VehicleController* v = ActivePlayerVehicle(m.engine);
    bool running = v && v->gameObject().activeInHierarchy() && m.engine.timeScale() > 0.001f;
    // The engine note wants metres per second, so 36 km/h becomes 10; SetDriving below takes km/h
    // and the signed throttle.
    m.mixer.SetEngine(v ? v->speedKmh() / 3.6f : 0.0f, v ? std::fabs(v->throttle) : 0.0f, running);
    m.mixer.SetDriving(v ? v->speedKmh() : 0.0f, v ? v->throttle : 0.0f, v ? v->brake : 0.0f, running);
    // TakeCargoSliding stands on the left so that it is called even when the vehicle is not
    // running; the other order would skip it.
    m.mixer.SetCargoSliding(AudioCues::TakeCargoSliding(m.engine) && running);
    m.mixer.SetSurroundings(AudioCues::setting(m.engine));
    m.mixer.SetVolumes(static_cast<float>(StoredVolumePercent(kMusicVolumeKey)) / 100.0f,
                       static_cast<float>(StoredVolumePercent(kEffectsVolumeKey)) / 100.0f);
}

bool FrontEnd::Draw(bool present) {
    Impl& m = *impl_;
    if (m.window.FitCanvas()) m.redraw = true;
    CanvasMapping mapping = m.Mapping();
    const int level = QualitySettings::GetQualityLevel();
    QualityProfile quality = QualityProfile::ForLevel(level);
    const ViewPose view = m.CurrentView();
    std::vector<UiElement> elements = CollectInterface(m.engine);
    // Must come before the element keys: ElementKey asks whether a picture is there, so one
    // finished now shows up in this frame's keys.
    m.DrawWorldPictures(elements);
    const GameObject* hovered = nullptr;
    if (m.options.input && m.mouseInside) {
        const UiElement* hit = HitTest(elements, mapping.ToCanvas(m.mouse));
        // Only elements with a button count as hovered, so moving the pointer over plain ones
        // causes no redraw.
        if (hit && hit->button) hovered = hit->object;
    }
    std::vector<OnScreenControl> controls;
    if (m.ControlsVisible()) {
        m.touch.SetLayout(LayoutFor(VehicleSettings::steering()));
        m.touch.SetCanvasHalfWidth(mapping.halfWidth());
        controls = m.touch.Controls();
    }
    const std::vector<BannerView> banners = m.VisibleBanners(mapping);
    std::optional<AdCardView> card;
    if (m.cards) card = m.cards->Current(m.engine.realTime());
    std::optional<NoticeView> notice;
    if (m.notices) notice = m.notices->Current();

    const uint64_t sceneKey = SceneFingerprint(m.engine, view, level, mapping.width, mapping.height);
    std::vector<uint64_t> elementKeys;
    elementKeys.reserve(elements.size());
    for (const UiElement& e : elements) elementKeys.push_back(m.ElementKey(e, e.object == hovered));
    Fingerprint overlay;
    const uint64_t overlayBase = OverlayFingerprint(controls, banners, card);
    overlay.Add(&overlayBase, sizeof overlayBase);
    // The notice is not part of OverlayFingerprint, so it is folded in here, its presence first.
    overlay.Add(notice.has_value());
    if (notice) overlay.Add(notice->text), overlay.Add(notice->button);
    const uint64_t overlayKey = overlay.value();
    const bool sceneSame = m.shown.any && sceneKey == m.shown.scene;
    const bool show = present && !m.options.window.hidden;
    // Only a frame meant for the window may be skipped; an off-screen one is drawn in any case, so
    // that Capture has a picture of the current state.
    if (show && sceneSame && elementKeys == m.shown.elements && overlayKey == m.shown.overlay && !m.redraw)
        return false;

    m.target.Ensure(mapping.width, mapping.height, quality.msaaSamples);
    size_t drawn = 0;
    // The saved picture already holds the scene and its first elements, so `drawn` makes the
    // interface start after them.
    if (m.KeptFits(sceneKey, elementKeys)) {
        m.target.RestoreScene();
        drawn = m.kept.elements.size();
    } else {
        // The saved picture no longer fits this frame; without this mark the test further down
        // could keep it instead of saving a new one.
        m.kept.valid = false;
        m.target.Bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m.scene.Draw(m.engine, view, mapping.width, mapping.height, quality);
        m.target.Resolve();
    }
    m.target.BindResolved();
    m.ui.Begin(mapping);
    // What stood still since the last frame is likely to stand still a while (a menu under its
    // wobbling logo, a paused level): it is kept. A moving view is not, which would cost a copy a frame.
    if (sceneSame) {
        // Elements are painted in order, so only an unbroken run from the first can be kept. If
        // the seventh of ten changed, six are saved and the next frame paints just the other four.
        const size_t still = StillElements(elementKeys, m.shown.elements);
        if (still > drawn || !m.kept.valid) {
            m.ui.Interface(elements, hovered, drawn, still);
            // The elements must reach the target before it is copied, or the saved picture would
            // lack them.
            m.ui.Flush();
            m.target.SaveScene();
            m.kept = {sceneKey,
                      std::vector<uint64_t>(elementKeys.begin(),
                                            elementKeys.begin() + static_cast<std::ptrdiff_t>(still)),
                      true};
            m.target.BindResolved();
            m.ui.Begin(mapping);
            drawn = std::max(drawn, still);
        }
    }
    m.ui.Interface(elements, hovered, drawn, elements.size());
    // The order is the stacking: controls, banners, card and notice each cover what was painted
    // before.
    if (!controls.empty()) m.ui.Controls(controls);
    m.ui.Banners(banners);
    if (card) m.ui.AdCard(*card);
    if (notice) m.ui.Notice(*notice);
    m.ui.Flush();
    // The element keys are moved away here, so nothing below may read them.
    m.shown = {sceneKey, overlayKey, std::move(elementKeys), true};
    if (show) {
        m.target.Present(mapping.width, mapping.height);
        m.window.Swap();
        // Cleared only after the window got its picture; an off-screen draw leaves the request
        // standing.
        m.redraw = false;
    }
    return true;
}

void FrontEnd::Impl::DrawWorldPictures(const std::vector<UiElement>& elements) {
    std::vector<std::string> wanted;
    for (const UiElement& e : elements)
        if (e.box && !WorldPictures::NameOf(e.box->picture).empty()) wanted.push_back(e.box->picture);
    // At most worldPicturesPerFrame are drawn in one call, so the list is built anew each frame
    // and the rest follow later.
    if (!wanted.empty()) worlds.DrawWanted(engine, wanted, scene, options.worldPicturesPerFrame);
}

uint64_t FrontEnd::Impl::ElementKey(const UiElement& e, bool hovered) const {
    const uint64_t key = ElementFingerprint(e, hovered);
    std::array<float, 4> uv{};
    const bool pictured =
        e.box && !WorldPictures::NameOf(e.box->picture).empty() && worlds.Find(e.box->picture, uv);
    // The picture's name stays the same when its image arrives, so the key has to change by other
    // means. The new key cannot equal the old one: they differ by 30 * key + 1, which is odd and
    // so never 0 modulo 2^64.
    return pictured ? key * 31 + 1 : key;
}

bool FrontEnd::Impl::KeptFits(uint64_t sceneKey, const std::vector<uint64_t>& elementKeys) const {
    // The size test also guards std::equal, which would read past the end of a shorter
    // elementKeys. An empty kept list fits any interface over the same scene.
    if (!kept.valid || kept.scene != sceneKey || kept.elements.size() > elementKeys.size()) return false;
    return std::equal(kept.elements.begin(), kept.elements.end(), elementKeys.begin());
}

double FrontEnd::RefreshRate() const {
    return impl_->window.RefreshRate();
}

void FrontEnd::Finish() const {
#ifdef __EMSCRIPTEN__
    // A browser's finish returns before the drawing is done; reading a pixel back waits for it.
    uint8_t pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
    glFinish();
#endif
}

std::vector<uint8_t> FrontEnd::Capture(int& width, int& height) const {
    // Reads the render target, not the window, so it also works for frames that were never
    // presented.
    width = impl_->target.width();
    height = impl_->target.height();
    return impl_->target.ReadPixels();
}

bool FrontEnd::SaveScreenshot(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    // Capture fills w and h, so it has to run in a statement of its own before they are passed on.
    std::vector<uint8_t> pixels = Capture(w, h);
    return WritePng(path, w, h, pixels, error);
}

}  // namespace hg::desktop

namespace hg::desktop {

ControlLayout LayoutFor(SteeringMethod method) {
    switch (method) {
        case SteeringMethod::Buttons:
            return ControlLayout::Arrows;
        case SteeringMethod::Tilt:
            return ControlLayout::Tilt;
        case SteeringMethod::Wheel:
            return ControlLayout::Wheel;
        case SteeringMethod::Joystick:
            return ControlLayout::Stick;
    }
    // A value outside the listed methods falls back to the arrows.
    return ControlLayout::Arrows;
}

}  // namespace hg::desktop
