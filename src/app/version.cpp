/*
 * Builds the version line, leaving out the git part when its description is empty.
 */
#include "app/version.h"

namespace hg {

std::string VersionLine() {
    std::string line = std::string("haulage ") + ProjectVersion();
    if (*GitDescription()) line += std::string(" (git ") + GitDescription() + ")";
    return line;
}

}  // namespace hg
