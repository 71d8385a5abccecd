// The front end's input half: window events, the pointer on the interface and the driving controls,
// the keyboard's shortcuts, game controllers and the tilt sensor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/desktop/front_end_impl.h"
#include "platform/desktop/picture_file.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg::desktop {

namespace {

// SDL reports axes from -32768 to 32767, so a stick pushed fully to the negative side comes out
// just past -1. PadState::Input clamps it, and the triggers too.
constexpr float kAxisRange = 32767.0f;

// A finger's id never meets the mouse's.
int64_t FingerId(SDL_FingerID id) {
    // Keeping the low 62 bits and adding 1 puts the result between 1 and 2^62, so it is neither
    // zero nor negative: finger 0 becomes 1.
    return static_cast<int64_t>(id & 0x3FFFFFFFFFFFFFFF) + 1;
}

// The sensitivity is a percentage stored with the settings; unset or broken, it is 100.
float TiltSensitivity(const ProgressStore& store) {
    // The key is looked up first, so a store without the setting gives 100 and not whatever an
    // absent number reads as.
    const int32_t percent = store.HasKey("TiltSensitivity") ? store.GetInt("TiltSensitivity") : 100;
    // The result lies between 0.25 and 4. A stored 150 gives 1.5, while 500 or 0 falls outside the
    // range and gives 1.
    return percent >= 25 && percent <= 400 ? static_cast<float>(percent) / 100.0f : 1.0f;
}

}  // namespace

// Takes the first game controller and the first accelerometer SDL lists. If the subsystems don't
// start, both pointers keep their values, and with a null pad Pad() reports a state that isn't
// connected.
void FrontEnd::Impl::OpenControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) return;
    controllersOpen = true;
    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    for (int i = 0; i < SDL_NumSensors() && !accelerometer; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer = SDL_SensorOpen(i);
    // Tilt steering by SDL's sensor depends on the sensor having really been opened, not just
    // listed, so the open handle is what counts.
    VehicleSettings::SetTiltSensor(accelerometer != nullptr);
}

// Lets the host feed pointers past SDL. The position is in window pixels, as for SDL's own events,
// because PointerDown, PointerMove and PointerUp each map it to the canvas.
void FrontEnd::Pointer(int64_t id, PointerPhase phase, float x, float y) {
    Impl& m = *impl_;
    switch (phase) {
        case PointerPhase::Down:
            m.PointerDown(id, {x, y});
            break;
        case PointerPhase::Move:
            m.PointerMove(id, {x, y});
            break;
        case PointerPhase::Up:
            m.PointerUp(id, {x, y});
            break;
    }
}

// The same actions as the keyboard's, for a host that delivers keys itself. Brake taps only the
// button bound to BrakeSound; the braking force is gathered separately in BeforeFrame.
void FrontEnd::Key(GameKey key) {
    Impl& m = *impl_;
    switch (key) {
        case GameKey::Back:
            m.OnBack();
            break;
        case GameKey::Horn:
            m.PressShortcut(ShortcutKey::Horn);
            break;
        case GameKey::Lights:
            m.PressShortcut(ShortcutKey::Lights);
            break;
        case GameKey::Brake:
            m.PressShortcut(ShortcutKey::BrakeSound);
            break;
        case GameKey::Camera:
            m.PressShortcut(ShortcutKey::Camera);
            break;
    }
}

// The router's callbacks hold the bare pointer, so the observer must stay alive until another one,
// or null, is set here. Shortcuts, the back key and driving report through the stored pointer
// instead.
void FrontEnd::SetInputObserver(InputObserver* observer) {
    Impl& m = *impl_;
    m.observer = observer;
    if (!observer) {
        m.router.onClick = nullptr;
        m.router.onSlide = nullptr;
        return;
    }
    m.router.onClick = [observer](const GameObject& b) { observer->Pressed(b.name()); };
    m.router.onSlide = [observer](const GameObject& s, float v) { observer->SliderSet(s.name(), v); };
}

// Empties SDL's queue and returns false once a quit or close request has been seen. Call it before
// BeforeFrame, so that the held keys and fingers read there are up to date.
bool FrontEnd::PumpEvents() {
    Impl& m = *impl_;
    // The page may have resized the canvas: taps land on its new pixels.
    if (m.window.FitCanvas()) m.redraw = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) m.HandleEvent(ev);
    return !m.closed;
}

void FrontEnd::Impl::HandleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(ev.window);
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw = true;
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped: otherwise holding F11 would flip fullscreen back and forth
            // and a held horn key would click its button again and again.
            if (!ev.key.repeat) OnKey(ev.key.keysym.sym, ev.key.keysym.mod);
            break;
        case SDL_MOUSEMOTION:
            // SDL also invents mouse events from touches. The finger events already carry them, so
            // without this test one touch would act as two pointers; the button events below check
            // the same.
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse = MousePixels(ev.motion.x, ev.motion.y);
            mouseInside = true;
            PointerMove(kMousePointer, mouse);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                PointerDown(kMousePointer, MousePixels(ev.button.x, ev.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                PointerUp(kMousePointer, MousePixels(ev.button.x, ev.button.y));
            break;
        case SDL_FINGERDOWN:
            PointerDown(FingerId(ev.tfinger.fingerId), FingerPixels(ev.tfinger.x, ev.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            PointerMove(FingerId(ev.tfinger.fingerId), FingerPixels(ev.tfinger.x, ev.tfinger.y));
            break;
        case SDL_FINGERUP:
            PointerUp(FingerId(ev.tfinger.fingerId), FingerPixels(ev.tfinger.x, ev.tfinger.y));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is an index into the device list, which is what
            // SDL_GameControllerOpen takes. A second controller is ignored while one is open.
            if (!pad && SDL_IsGameController(ev.cdevice.which))
                pad = SDL_GameControllerOpen(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removed device `which` is an instance id, not an index, so it is compared with
            // the id of the open pad. Unplugging some other device leaves the pad alone.
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == ev.cdevice.which) {
                SDL_GameControllerClose(pad);
                // Null makes Pad() report no controller and lets the next one plugged in be
                // opened.
                pad = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            OnPadButton(ev.cbutton.button);
            break;
        default:
            break;
    }
}

// Also reached from FocusChanged with an event made by hand, which has nothing but its `event`
// field filled in. Code added here for the focus cases can't count on the other fields.
void FrontEnd::Impl::OnWindowEvent(const SDL_WindowEvent& ev) {
    switch (ev.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            const bool focused = ev.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            inBackground = !focused;
            if (mixerInstalled) mixer.SetMuted(!focused);
            // The release of a finger or button may go to another window once the focus is gone.
            // Letting go here keeps a pedal from staying pressed.
            if (!focused) ReleaseAll();
            if (hooks.focus) hooks.focus(focused);
            break;
        }
        case SDL_WINDOWEVENT_LEAVE:
            mouseInside = false;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            window.NoteGeometry();
            TellPlacement();
            break;
        default:
            break;
    }
}

// Only a change is told: a window manager repeats the same geometry often.
void FrontEnd::Impl::TellPlacement() {
    WindowPlacement now = window.placement();
    if (now == toldPlacement) return;
    // Stored before the hook runs, so a hook that moves the window and leads back here compares
    // against the placement it was just told.
    toldPlacement = now;
    if (hooks.placement) hooks.placement(now);
}

// For a host that learns of focus by other means than SDL: it goes through the same muting,
// releasing and hook as a real window event.
void FrontEnd::FocusChanged(bool focused) {
    SDL_WindowEvent ev{};
    ev.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    impl_->OnWindowEvent(ev);
}

void FrontEnd::ToggleFullscreen() {
    impl_->ToggleFullscreen();
}

void FrontEnd::Impl::ToggleFullscreen() {
    window.SetFullscreen(!window.fullscreen());
    // Told at once, without waiting for SDL's window events. When those arrive with the same
    // placement, TellPlacement drops them.
    TellPlacement();
}

void FrontEnd::SetWindowHooks(WindowHooks hooks) {
    impl_->hooks = std::move(hooks);
    // The present placement counts as already told, so the new hook first hears of a real change
    // and not of the state it starts from.
    impl_->toldPlacement = impl_->window.placement();
}

bool FrontEnd::inBackground() const {
    return impl_->inBackground;
}

WindowPlacement FrontEnd::placement() const {
    return impl_->window.placement();
}

std::string FrontEnd::SavePicture() {
    return impl_->SavePicture();
}

// Returns the path of the saved picture, or an empty string after logging the error. The pixels
// are read back from the render target at its own size, not from the window.
std::string FrontEnd::Impl::SavePicture() {
    std::string error;
    // Without a configured folder the picture goes to the working directory.
    const std::string folder = options.picturesFolder.empty() ? "." : options.picturesFolder;
    std::string path = ClaimPictureFile(folder, std::time(nullptr), error);
    if (!path.empty() && !WritePng(path, target.width(), target.height(), target.ReadPixels(), error)) {
        // A failed write must not leave a broken file under the claimed name. Clearing the path
        // then sends this failure down the same logging branch as a name that couldn't be claimed.
        std::remove(path.c_str());
        path.clear();
    }
    if (path.empty())
        Debug::LogError(error);
    else
        Debug::Log("saved the picture " + path);
    return path;
}

// SDL gives the mouse in window units, which are larger than pixels on a dense display: at a ratio
// of 2, the point (100, 50) is pixel (200, 100).
Vec2 FrontEnd::Impl::MousePixels(int x, int y) const {
    float r = window.PixelRatio();
    return {static_cast<float>(x) * r, static_cast<float>(y) * r};
}

Vec2 FrontEnd::Impl::FingerPixels(float x, float y) const {
    CanvasMapping m = Mapping();
    return {x * static_cast<float>(m.width), y * static_cast<float>(m.height)};
}

// --- the pointer: a store notice first, an advertisement card next, then the interface, then the driving
// controls

void FrontEnd::Impl::PointerDown(int64_t id, Vec2 pixels) {
    CanvasMapping m = Mapping();
    Vec2 p = m.ToCanvas(pixels);
    if (notices && notices->Tap(p)) return;
    if (cards && cards->Tap(p, engine.realTime())) return;
    std::vector<UiElement> elements = CollectInterface(engine);
    const UiElement* hit = HitTest(elements, p);
    // A button or slider wins over a driving control that lies under it. Plain pictures and labels
    // don't, so a pedal can still be pressed through them.
    if (hit && (hit->button || hit->slider)) {
        router.Down(id, p, elements);
        return;
    }
    if (ControlsVisible()) {
        // The controls are placed from the canvas edges. BeforeFrame sets the width too, but a tap
        // can arrive after a resize and before the next frame.
        touch.SetCanvasHalfWidth(m.halfWidth());
        if (touch.Down(id, p)) return;
    }
    router.Down(id, p, elements);
}

void FrontEnd::Impl::PointerMove(int64_t id, Vec2 pixels) {
    Vec2 p = Mapping().ToCanvas(pixels);
    // The interface is collected only while the router holds this pointer, which spares the work
    // on every idle mouse movement.
    if (router.Holds(id)) router.Move(id, p, CollectInterface(engine));
    // Needs no test of its own: TouchControls ignores a pointer that holds none of its controls.
    touch.Move(id, p);
}

void FrontEnd::Impl::PointerUp(int64_t id, Vec2 pixels) {
    Vec2 p = Mapping().ToCanvas(pixels);
    if (router.Holds(id)) {
        std::vector<UiElement> elements = CollectInterface(engine);
        // The element under the pointer is looked up before router.Up, because a click may change
        // the screen these elements were collected from.
        const UiElement* top = HitTest(elements, p);
        // The pause menu's "CALIBRATE" is the front end's own business.
        if (top && top->object->name() == "OnCalibrate") deviceTilt.Calibrate();
        router.Up(id, p, elements);
    }
    // Runs even if the router held the pointer; for an id without a control it does nothing.
    touch.Up(id);
}

// The live button bound to a key whose middle is in view (a panel slid away takes its buttons
// with it).
bool FrontEnd::Impl::PressShortcut(ShortcutKey key) {
    const float halfWidth = Mapping().halfWidth();
    for (const UiElement& e : CollectInterface(engine)) {
        const KeyShortcut* shortcut = e.object->GetComponent<KeyShortcut>();
        // A button that is bound to the key but takes no taps is passed over, and the search goes
        // on: another may be bound to the same key.
        if (!shortcut || shortcut->key != key || !ButtonTakesTaps(*e.object)) continue;
        const Vec2 middle = e.toCanvas.Apply({0, 0});
        // The canvas has its origin in the middle, so the view reaches half its width and height
        // each way. With a half width of 640, a button whose middle is at x = 700 is skipped.
        if (std::fabs(middle.x) > halfWidth || std::fabs(middle.y) > kReferenceHeight * 0.5f) continue;
        // The observer is told before the click, since the click may change or remove what the
        // element refers to. For the same reason the loop ends right after it.
        if (observer) observer->Pressed(e.object->name());
        e.button->Click();
        return true;
    }
    return false;
}

// Drops the pointers on the interface and on the driving controls together; a wheel left turned is
// brought back by later calls of TouchControls::Update.
void FrontEnd::Impl::ReleaseAll() {
    router.Cancel();
    touch.ReleaseAll();
}

// --- keys and controller buttons

// Esc is the device's back key on the menu and pause (or resume) in a level.
void FrontEnd::Impl::OnBack() {
    // What lies on top answers first, in the order PointerDown uses: notice, card, then the screen
    // itself.
    if (notices && notices->Back()) return;
    if (cards && cards->Current(engine.realTime())) {
        cards->Back(engine.realTime());
        return;
    }
    // A screen that binds the back key to a button in view (pause, resume) takes it there; behind
    // an outcome menu with the player's vehicle the menu's own buttons lead on.
    if (PressShortcut(ShortcutKey::Back)) return;
    if (ActivePlayerVehicle(engine)) return;
    // Reported only when the press goes on to the engine. A back press that tapped a button has
    // already been reported by PressShortcut as that button.
    if (observer) observer->BackKey();
    engine.PressBackKeyNextFrame();
}

void FrontEnd::Impl::OnKey(SDL_Keycode key, Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (key) {
        case SDLK_F11:
            ToggleFullscreen();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Enter without Alt does nothing here.
            if (alt) ToggleFullscreen();
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            OnBack();
            break;
        case SDLK_h:
            PressShortcut(ShortcutKey::Horn);
            break;
        case SDLK_l:
            PressShortcut(ShortcutKey::Lights);
            break;
        case SDLK_SPACE:
            // The press taps the button once. Space is also read as a held brake in Keys(), so the
            // two effects are independent.
            PressShortcut(ShortcutKey::BrakeSound);
            break;
        case SDLK_c:
            PressShortcut(ShortcutKey::Camera);
            break;
        case SDLK_F12:
            SavePicture();
            break;
        default:
            break;
    }
}

void FrontEnd::Impl::OnPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_BACK:
            OnBack();
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            PressShortcut(ShortcutKey::Horn);
            break;
        case SDL_CONTROLLER_BUTTON_X:
            PressShortcut(ShortcutKey::Lights);
            break;
        case SDL_CONTROLLER_BUTTON_A:
            // Like the space bar, A taps the button here and is read as a held brake in Pad().
            PressShortcut(ShortcutKey::BrakeSound);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            PressShortcut(ShortcutKey::Camera);
            break;
        default:
            break;
    }
}

// --- held controls, read once a frame

KeyboardState FrontEnd::Impl::Keys() const {
    // The array belongs to SDL and changes as events are pumped, so it is neither freed nor kept.
    // Scancodes name positions, so the WASD block stays in place on other keyboard layouts, while
    // OnKey goes by the letter.
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    KeyboardState s;
    s.up = k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W];
    s.down = k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S];
    s.left = k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A];
    s.right = k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D];
    s.brake = k[SDL_SCANCODE_SPACE];
    return s;
}

PadState FrontEnd::Impl::Pad() const {
    PadState s;
    if (!pad) return s;
    s.connected = true;
    // The stick comes out at about -1 to 1 and each trigger at 0 to 1; the dead zone is left to
    // PadState::Input.
    s.stickX = static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / kAxisRange;
    s.leftTrigger =
        static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / kAxisRange;
    s.rightTrigger =
        static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / kAxisRange;
    s.brakeButton = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;
    return s;
}

void FrontEnd::DeviceTilt(float beta, float gamma, int screenAngle) {
    // The angles become an up vector first, then a roll as seen on the screen, so the same turn
    // steers the same way however the page is rotated.
    impl_->deviceTilt.SetRoll(WheelRollDegrees(UpFromOrientation(beta, gamma), screenAngle));
}

void FrontEnd::CalibrateTilt() {
    impl_->deviceTilt.Calibrate();
}

// Readings from the page take precedence over SDL's accelerometer. Only they have a neutral
// position and a sensitivity; the accelerometer's steering is measured from level.
float FrontEnd::Impl::Tilt() {
    if (deviceTilt.known()) {
        GameObject* truck = engine.FindWithTag("PlayerTractor");
        // Calibrates once per truck, not once per frame, or the wheel would never leave neutral.
        // With no truck the old neutral is kept.
        if (truck && calibratedFor.get() != truck) {
            calibratedFor = ObjRef(truck);
            deviceTilt.Calibrate();
        }
        // Read anew each frame, so a changed setting works at once.
        deviceTilt.SetSensitivity(TiltSensitivity(engine.store()));
        return deviceTilt.Steer();
    }
    if (!accelerometer) return 0;
    float g[3] = {0, 0, 0};
    if (SDL_SensorGetData(accelerometer, g, 3) != 0) return 0;
    return TiltSteer({g[0], g[1], g[2]});
}

void FrontEnd::BeforeFrame(float realSeconds) {
    Impl& m = *impl_;
    if (!m.options.input) return;
    // The order matters: the layout, width and tilt are set first, Update then lets released
    // controls spring back, and only after that is Input() read.
    m.touch.SetLayout(LayoutFor(VehicleSettings::steering()));
    m.touch.SetCanvasHalfWidth(m.Mapping().halfWidth());
    m.touch.SetTilt(m.Tilt());
    m.touch.Update(realSeconds);
    std::vector<ControlInput> inputs{m.Keys().Input(), m.Pad().Input()};
    // Hidden controls add nothing, though their state is still updated above.
    if (m.options.input && m.ControlsVisible()) inputs.push_back(m.touch.Input());
    ControlInput in = Combine(inputs);
    if (m.observer) m.observer->Drive(in.throttle, in.steer, in.brake);
    // Written every frame, zeros included, so letting go of everything clears the last throttle,
    // steering and brake.
    VehicleInput::Set(in.throttle, in.steer, in.brake);
}

}  // namespace hg::desktop
