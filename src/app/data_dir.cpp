/*
 * Finds the game's data folder by trying candidates in a fixed order, each accepted only if it has
 * a levels folder. A folder named by the option or the environment ends the search, even when it
 * holds no data. Otherwise the candidates come from macros set by the build, combined with the
 * place of the running binary.
 */
#include "app/data_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef HAULAGE_DATA_FROM_BINARY
#define HAULAGE_DATA_FROM_BINARY "../share/haulage"
#endif
#ifndef HAULAGE_BUILD_DIR
#define HAULAGE_BUILD_DIR ""
#endif
#ifndef HAULAGE_DATA_DIR
// Shares its name with the environment variable but is separate from it: this value is fixed at
// build time and ends up in sourceData.
#define HAULAGE_DATA_DIR ""
#endif

namespace hg {

namespace {

namespace fs = std::filesystem;

fs::path Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

// Compares whole path components, so /src/build2/haulage is not inside /src/build although its
// text begins the same way.
bool InsideFolder(const fs::path& file, const fs::path& folder) {
    fs::path f = Canonical(file), d = Canonical(folder);
    auto [dEnd, fIt] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return dEnd == d.end();
}

DataDirFound Named(const std::string& dir, const std::string& how) {
    if (IsDataDir(dir)) return {Canonical(dir).string(), {}};
    return {{}, how + dir + " holds no game data (no levels folder in it)"};
}

}  // namespace

bool IsDataDir(const std::string& dir) {
    std::error_code ec;
    // Without the test for empty, "levels" would be looked up in the current directory.
    return !dir.empty() && fs::is_directory(fs::path(dir) / "levels", ec);
}

DataDirFound FindDataDir(const DataDirSearch& s) {
    if (!s.given.empty()) return Named(s.given, "--data-dir ");
    if (!s.environment.empty()) return Named(s.environment, "HAULAGE_DATA_DIR=");
    std::string looked;
    // Where the binary is cannot be told on every system: then the data folder of the build is all
    // there is to go by.
    const bool fromSourceTree =
        s.executable.empty() || (!s.buildDir.empty() && InsideFolder(s.executable, s.buildDir));
    if (!s.executable.empty()) {
        fs::path installed = Canonical(fs::path(s.executable).parent_path() / s.fromBinary);
        if (IsDataDir(installed.string())) return {installed.string(), {}};
        looked = installed.string();
    }
    if (fromSourceTree && IsDataDir(s.sourceData)) return {Canonical(s.sourceData).string(), {}};
    return {{},
            "no game data found" + (looked.empty() ? std::string() : " in " + looked) +
                "; name its folder with --data-dir DIR or HAULAGE_DATA_DIR"};
}

DataDirFound FindDataDirForThisBinary(const std::string& given) {
    DataDirSearch s;
    s.given = given;
    if (const char* env = std::getenv("HAULAGE_DATA_DIR")) s.environment = env;
    std::error_code ec;
    // Linux provides this link. Where it cannot be read, `executable` stays empty and FindDataDir
    // goes straight to the source tree's folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) s.executable = exe.string();
    s.fromBinary = HAULAGE_DATA_FROM_BINARY;
    s.buildDir = HAULAGE_BUILD_DIR;
    s.sourceData = HAULAGE_DATA_DIR;
    return FindDataDir(s);
}

}  // namespace hg
