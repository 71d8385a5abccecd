#include "platform/desktop/picture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace hg::desktop {

namespace {
// Pictures of one second beyond this many are refused rather than searched for ever.
constexpr int kMaxCopies = 1000;
}  // namespace

std::string PictureFileName(std::time_t when, int copy) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = std::string("haulage-") + stamp;
    if (copy > 1) name += "-" + std::to_string(copy);
    return name + ".png";
}

std::string ClaimPictureFile(const std::string& folder, std::time_t when, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the pictures folder " + folder + ": " + ec.message();
        return {};
    }
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
        std::string path = (fs::path(folder) / PictureFileName(when, copy)).string();
        // Created only when absent, so that two sessions never write the same file.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            error = "cannot save a picture in " + folder + ": " + std::strerror(errno);
            return {};
        }
    }
    error = "too many pictures of this second in " + folder;
    return {};
}

}  // namespace hg::desktop
