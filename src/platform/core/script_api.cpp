/*
 * Forwards the scripts' static calls to the current engine, so these types hold no state of their
 * own. Store writes, log lines and opened links are also emitted as engine events. The function
 * that opens links is kept in a slot of the engine, so engines can have different ones.
 */
#include "platform/core/script_api.h"

#include "platform/core/engine.h"

namespace hg {

float Time::deltaTime() {
    return Engine::Current().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::Current().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
    // A constant of the engine class, so this works without a current engine.
    return Engine::kFixedStep;
}
double Time::time() {
    return Engine::Current().gameTime();
}
double Time::realtimeSinceStartup() {
    return Engine::Current().realTime();
}
float Time::timeScale() {
    return Engine::Current().timeScale();
}
void Time::SetTimeScale(float s) {
    Engine::Current().SetTimeScale(s);
}

void Screen::SetNeverSleep() {
    Engine::Current().SetNeverSleep();
}

bool Input::BackKeyDown() {
    return Engine::Current().backKeyDown();
}

void SceneManager::LoadScene(std::string_view name) {
    Engine::Current().LoadScene(name);
}

void DestroyImmediate(GameObject& o) {
    // The names are crossed: the engine's Destroy acts at once, while the script-level Destroy
    // below maps to DestroyAtFrameEnd.
    Engine::Current().Destroy(o);
}
void Destroy(GameObject& o) {
    Engine::Current().DestroyAtFrameEnd(o);
}
void DontDestroyOnLoad(GameObject& o) {
    Engine::Current().DontDestroyOnLoad(o);
}

int32_t Prefs::GetInt(std::string_view key) {
    return Engine::Current().store().GetInt(key);
}

std::string Prefs::GetString(std::string_view key) {
    return Engine::Current().store().GetString(key);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
    Engine& e = Engine::Current();
    // The event is emitted only if the store's SetInt returns true; SetString follows the same
    // rule.
    if (e.store().SetInt(key, value)) e.Emit("store", EventFields().Add("key", key).Add("value", value));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Engine& e = Engine::Current();
    if (e.store().SetString(key, value)) e.Emit("store", EventFields().Add("key", key).Add("value", value));
}

bool Prefs::HasKey(std::string_view key) {
    return Engine::Current().store().HasKey(key);
}

void Debug::Log(std::string_view text) {
    Engine::Current().Emit("log", EventFields().Add("level", "info").Add("text", text));
}

void Debug::LogError(std::string_view text) {
    Engine::Current().Emit("log", EventFields().Add("level", "error").Add("text", text));
}

namespace {
struct LinkOpenerSlot {
    LinkOpener open;
};
}  // namespace

void SetLinkOpener(Engine& engine, LinkOpener opener) {
    // Replaces any earlier opener of this engine. An empty one is accepted, and OpenURL then emits
    // the event without opening anything.
    engine.Slot<LinkOpenerSlot>().open = std::move(opener);
}

void SetLinkOpener(LinkOpener opener) {
    // With no current engine there is no slot to hold the opener, so it is dropped.
    if (Engine::HasCurrent()) SetLinkOpener(Engine::Current(), std::move(opener));
}

void Application::OpenURL(std::string_view url) {
    auto starts = [&](std::string_view p) { return url.size() > p.size() && url.substr(0, p.size()) == p; };
    bool safe = starts("https://") || starts("http://");
    // Spaces, control characters, quotes, backslashes and backticks are refused anywhere in the
    // link. The unsigned cast matters where char is signed: bytes from 0x80 up would be negative
    // there and count as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\'' || c == '\\' || c == '`')
            safe = false;
    if (!safe) {
        Debug::LogError("refused to open a link that is not an http or https URL: \"" + std::string(url) +
                        "\"");
        return;
    }
    Engine& engine = Engine::Current();
    // Emitted before the opener is looked up, so an accepted link is recorded even when none is
    // installed. A refused link produces the error line instead.
    engine.Emit("link", EventFields().Add("url", url));
    if (const auto* opener = engine.FindSlot<LinkOpenerSlot>(); opener && opener->open)
        opener->open(std::string(url));
}

void Application::Quit() {
    Engine::Current().RequestQuit();
}

}  // namespace hg
