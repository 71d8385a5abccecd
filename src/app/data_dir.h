#pragma once
// Where the game's data (levels, vehicles, configuration) is found: the folder named by the player,
// an installation's share/haulage beside the binary, or the source tree's data folder for a binary
// that runs from its build folder.
#include <string>

namespace hg {

struct DataDirSearch {
    std::string given;        // --data-dir; empty: not given
    std::string environment;  // HAULAGE_DATA_DIR; empty: not set
    std::string executable;   // the running binary; empty: unknown
    std::string fromBinary;   // the installed data folder, relative to the binary's folder
    std::string buildDir;     // the build folder of this binary
    std::string sourceData;   // the source tree's data folder
};

struct DataDirFound {
    std::string dir;    // empty when none was found
    std::string error;  // one line for the player when none was found
};

// A data folder holds a levels/ folder.
bool IsDataDir(const std::string& dir);

// A folder the player names wins, and must hold the data; without one the installation's folder,
// then the source tree's (only for a binary in its build folder, or one that cannot tell where it
// is; never for an installed copy).
DataDirFound FindDataDir(const DataDirSearch& search);

// The same search for this binary: `given` from the command line, the rest from the environment and
// the build.
DataDirFound FindDataDirForThisBinary(const std::string& given);

}  // namespace hg
