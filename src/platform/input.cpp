/*
 * Keeps one shared drive input, created neutral on the first call.
 */
#include "platform/input.h"

namespace hg {

DriveInput& PlayerDriveInput() {
    static DriveInput input;
    return input;
}

}  // namespace hg
