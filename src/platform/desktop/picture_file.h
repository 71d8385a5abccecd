#pragma once
// Pictures the player saves (F12): a timestamped file in the pictures folder that never replaces
// an earlier one, not even one of another session saved in the same second.
#include <ctime>
#include <string>

namespace hg::desktop {

// "haulage-2026-12-25_14-03-09.png" for the local time `when`; a `copy` above 1 adds "-2", "-3" ...
std::string PictureFileName(std::time_t when, int copy = 1);

// Makes `folder` (and its parents) and creates a new, empty picture file there, named for `when`;
// returns its path, or empty with a message when there is no room for one.
std::string ClaimPictureFile(const std::string& folder, std::time_t when, std::string& error);

}  // namespace hg::desktop
