#pragma once
// The error lines of the debug log of a game in a window, which has no JSON output to carry them:
// each goes to standard error and to the log file, which is rotated once it passes its limit (the
// file before is kept beside it as haulage.log.1).
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/events.h"

namespace hg {

class ErrorLog final : public EventSink {
  public:
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;

    // `path` empty: standard error only. The file and its folder are made at the first error.
    ErrorLog(std::string path, std::ostream& err, std::uintmax_t limit = kDefaultLimit);

    void OnEvent(std::string_view ev, const std::string& fields) override;
    void Write(std::string_view text);

  private:
    bool OpenFile();
    void Rotate();

    std::string path_;
    std::ostream& err_;
    std::uintmax_t limit_;
    std::ofstream file_;
    std::uintmax_t size_ = 0;
    bool fileFailed_ = false;
};

// The text of a "log" event at the error level; nothing for any other event.
std::optional<std::string> ErrorTextOf(std::string_view ev, std::string_view fields);

// The log file of the player's game: haulage.log in the state folder; empty without a home.
std::string PlayerLogPath();

}  // namespace hg
