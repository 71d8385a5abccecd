/*
 * Prints the output device names that the desktop mixer lists; a build without HAULAGE_DESKTOP
 * gets a version that just reports failure.
 */
#include "app/audio_devices.h"

#include <ostream>
#include <string>
#include <vector>

#ifdef HAULAGE_DESKTOP
#include "platform/desktop/audio/mixer.h"
#endif

namespace hg {

#ifdef HAULAGE_DESKTOP

int ListAudioDevices(std::ostream& out, std::ostream& err) {
    std::vector<std::string> names;
    std::string error;
    if (!desktop::ListOutputDevices(names, error)) {
        err << "haulage: " << error << '\n';
        return 1;
    }
    // An empty list still returns 0; the note goes to err, so out holds nothing but names.
    if (names.empty()) err << "haulage: no audio output device is known; the game plays on the default one\n";
    for (const std::string& name : names) out << name << '\n';
    return 0;
}

#else

int ListAudioDevices(std::ostream&, std::ostream& err) {
    err << "haulage: this build has no sound (built without HAULAGE_DESKTOP)\n";
    return 1;
}

#endif

}  // namespace hg
