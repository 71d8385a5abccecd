#pragma once
// --list-audio-devices: the names that --audio-device takes.
#include <iosfwd>

namespace hg {

// One name a line on `out`; 1 with a message on `err` when the sound system cannot start.
int ListAudioDevices(std::ostream& out, std::ostream& err);

}  // namespace hg
