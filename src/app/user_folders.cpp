/*
 * Works out where the game's state and pictures belong, following the XDG environment variables
 * and falling back to folders under the home. OfThisProcess gathers the variables into a
 * UserEnvironment, and the two folder functions decide from that, with PicturesFolder also reading
 * the desktop's user-dirs.dirs. They only compose paths and create nothing; an empty result means
 * that no absolute base was found.
 */
#include "app/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hg {

namespace {

namespace fs = std::filesystem;

bool Absolute(const std::string& p) {
    return !p.empty() && p.front() == '/';
}

// Compares the text of the paths only, so "/home/a/" equals "/home/a/." but symbolic links are not
// followed. The root keeps its single slash.
bool SameFolder(const std::string& a, const std::string& b) {
    auto bare = [](const std::string& p) {
        std::string n = fs::path(p).lexically_normal().string();
        while (n.size() > 1 && n.back() == '/') n.pop_back();
        return n;
    };
    return bare(a) == bare(b);
}

std::string Variable(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The XDG_PICTURES_DIR line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
std::string PicturesDirOfUserDirs(const UserEnvironment& env) {
    fs::path config = Absolute(env.configHome) ? fs::path(env.configHome) : fs::path(env.home) / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/Pictures" with the home "/home/a" becomes "/home/a/Pictures"; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = env.home + value.substr(5);
        // A folder equal to the home itself means the desktop has no pictures folder.
        if (Absolute(value) && !SameFolder(value, env.home)) return value;
    }
    return {};
}

// Without $HOME, the home the system's user database gives.
std::string HomeFolder() {
    std::string home = Variable("HOME");
    if (!home.empty()) return home;
    passwd entry{}, *found = nullptr;
    // The entry's strings live in this buffer, so pw_dir is copied into the returned string before
    // it goes away.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

UserEnvironment UserEnvironment::OfThisProcess() {
    return {HomeFolder(), Variable("XDG_STATE_HOME"), Variable("XDG_CONFIG_HOME"),
            Variable("XDG_PICTURES_DIR")};
}

std::string StateFolder(const UserEnvironment& env) {
    if (Absolute(env.stateHome)) return (fs::path(env.stateHome) / "haulage").string();
    if (!Absolute(env.home)) return {};
    return (fs::path(env.home) / ".local" / "state" / "haulage").string();
}

std::string PicturesFolder(const UserEnvironment& env) {
    if (Absolute(env.picturesDir)) return (fs::path(env.picturesDir) / "Haulage").string();
    if (!Absolute(env.home)) return {};
    // Asked only when the variable gave no absolute path; without a usable line, "Pictures" under
    // the home is taken.
    std::string named = PicturesDirOfUserDirs(env);
    fs::path base = named.empty() ? fs::path(env.home) / "Pictures" : fs::path(named);
    return (base / "Haulage").string();
}

}  // namespace hg
