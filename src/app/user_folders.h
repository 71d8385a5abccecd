#pragma once
// The player's folders by the XDG rules: where the log goes and where pictures are saved. A
// relative value in an XDG variable is ignored, as the rules say.
#include <string>

namespace hg {

// What the folders are made from: the environment, and the user-dirs.dirs file of the desktop.
struct UserEnvironment {
    std::string home;         // $HOME
    std::string stateHome;    // $XDG_STATE_HOME
    std::string configHome;   // $XDG_CONFIG_HOME
    std::string picturesDir;  // $XDG_PICTURES_DIR

    static UserEnvironment OfThisProcess();
};

// $XDG_STATE_HOME/haulage, else ~/.local/state/haulage; empty without a home.
std::string StateFolder(const UserEnvironment& env);

// The pictures folder with Haulage in it: $XDG_PICTURES_DIR, else the one that user-dirs.dirs names,
// else ~/Pictures; empty without a home.
std::string PicturesFolder(const UserEnvironment& env);

}  // namespace hg
