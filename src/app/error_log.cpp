/*
 * Picks the error lines out of the event stream and writes them to a stream and, when a path is
 * given, to a file of limited size. An event passes through `ErrorTextOf`, which recognises and
 * unescapes the text, and then `Write`, which opens the file at the first error and rotates it
 * before a line that would pass the limit. A file that cannot be opened is given up for the rest
 * of the run, while the stream still gets each line.
 */
#include "app/error_log.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/user_folders.h"

namespace hg {

namespace {

namespace fs = std::filesystem;

// Encodes one code of up to four hex digits in one to three bytes: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The JSON string that starts at `text` (after its opening quote), unescaped.
std::string Unquote(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '"'; ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (unsigned code = 0;
                    i + 4 < text.size() &&
                    std::from_chars(&text[i + 1], &text[i + 5], code, 16).ec == std::errc()) {
                    AppendUtf8(out, code);
                    i += 4;
                }
                break;
            // A quote, a backslash or a slash stands for itself.
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

}  // namespace

std::optional<std::string> ErrorTextOf(std::string_view ev, std::string_view fields) {
    constexpr std::string_view kError = "\"level\":\"error\",\"text\":\"";
    // The raw text is compared, so the level must be the first field and the text the second,
    // without spaces. `substr` shortens itself on a brief input, so the comparison simply fails
    // there.
    if (ev != "log" || fields.substr(0, kError.size()) != kError) return std::nullopt;
    return Unquote(fields.substr(kError.size()));
}

ErrorLog::ErrorLog(std::string path, std::ostream& err, std::uintmax_t limit)
    : path_(std::move(path)), err_(err), limit_(limit) {}

void ErrorLog::OnEvent(std::string_view ev, const std::string& fields) {
    if (auto text = ErrorTextOf(ev, fields)) Write(*text);
}

void ErrorLog::Write(std::string_view text) {
    err_ << "haulage: " << text << '\n';
    if (path_.empty() || !OpenFile()) return;
    std::string line = UtcStamp() + " error: " + std::string(text) + '\n';
    // With a limit of 100, 90 bytes in the file and a line of 20, the file rotates first. An empty
    // file is never rotated, so a single line longer than the limit is still written.
    if (size_ > 0 && size_ + line.size() > limit_) Rotate();
    // The rotation may have failed to open the new file.
    if (!file_.is_open()) return;
    file_ << line << std::flush;
    size_ += line.size();
}

bool ErrorLog::OpenFile() {
    if (file_.is_open()) return true;
    // Keeps the message below from being repeated at each error.
    if (fileFailed_) return false;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    file_.open(path_, std::ios::app);
    if (!file_) {
        fileFailed_ = true;
        err_ << "haulage: cannot write the log file " << path_ << '\n';
        return false;
    }
    // The file is appended to, so what earlier runs left counts towards the limit.
    std::uintmax_t size = fs::file_size(path_, ec);
    size_ = ec ? 0 : size;
    return true;
}

// The full file becomes haulage.log.1 (replacing the one before) and a new one starts.
void ErrorLog::Rotate() {
    file_.close();
    std::error_code ec;
    fs::rename(path_, path_ + ".1", ec);
    size_ = 0;
    // Truncating keeps the limit even when the rename failed and the full file is still in place.
    file_.open(path_, std::ios::trunc);
    if (!file_) fileFailed_ = true;
}

std::string PlayerLogPath() {
    std::string folder = StateFolder(UserEnvironment::OfThisProcess());
    return folder.empty() ? std::string() : (fs::path(folder) / "haulage.log").string();
}

}  // namespace hg
