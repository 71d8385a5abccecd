#pragma once
// The version the binary reports: the project's own and, for a build from a git checkout, what
// `git describe` said about that checkout.
#include <string>

namespace hg {

// Both written at build time (cmake/version_info.cmake).
const char* ProjectVersion();
// Empty outside a git checkout.
const char* GitDescription();

// "haulage 0.1 (git 7516c96)", or "haulage 0.1" without a description.
std::string VersionLine();

}  // namespace hg
