#pragma once
// What the game's scripts call besides their own objects: time, the progress store, the log, links,
// the screen, the back key, screen changes and destroying objects. Each acts on the current engine
// (the one whose frame runs); a script needs nothing of the engine's insides to use them.
#include <cstdint>
#include <string>
#include <string_view>

namespace hg {

class GameObject;

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float s);
};

// The five operations of the progress store.
struct Prefs {
    static int32_t GetInt(std::string_view key);
    static std::string GetString(std::string_view key);
    static void SetInt(std::string_view key, int32_t value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
};

struct Debug {
    static void Log(std::string_view text);
    static void LogError(std::string_view text);
};

struct Application {
    // Opens an http or https link (no shell); anything else is refused with an error line.
    static void OpenURL(std::string_view url);
    static void Quit();
};

struct Screen {
    // The device screen never sleeps or dims while the app runs.
    static void SetNeverSleep();
};

struct Input {
    static bool BackKeyDown();
};

struct SceneManager {
    static void LoadScene(std::string_view name);
};

// Destroys the whole object at once.
void DestroyImmediate(GameObject& o);
// Destroys the object at the end of the frame.
void Destroy(GameObject& o);
// The object's root survives screen changes.
void DontDestroyOnLoad(GameObject& o);

}  // namespace hg
