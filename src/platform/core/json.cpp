/*
 * Appends JSON text straight to one string, with no tree and no nesting stack. One flag,
 * needComma_, carries the state between calls: whatever starts a key or value goes through
 * Separate, which writes the comma owed by the previous item. Nothing checks the call order, so
 * callers must pair each opening with its closing and each key with one value.
 */
#include "platform/core/json.h"

#include <cmath>
#include <cstdio>

#include "platform/core/decimal.h"

namespace hg {

void Json::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

// Clearing the flag keeps the first item inside the bracket free of a leading comma.
Json& Json::Open(char c) {
    Separate();
    out_ += c;
    needComma_ = false;
    return *this;
}

Json& Json::Close(char c) {
    out_ += c;
    needComma_ = true;
    return *this;
}

// Clears the flag so that the value follows the colon directly: keys a and b with values 1 and 2
// give "a":1,"b":2.
Json& Json::Key(std::string_view key) {
    Separate();
    out_ += '"';
    out_ += Escape(key);
    out_ += "\":";
    needComma_ = false;
    return *this;
}

Json& Json::Value(const std::vector<std::string>& texts) {
    BeginArray();
    for (const std::string& text : texts) Value(text);
    return EndArray();
}

Json& Json::Value(std::string_view text) {
    Separate();
    out_ += '"';
    out_ += Escape(text);
    out_ += '"';
    return *this;
}

Json& Json::Value(bool b) {
    Separate();
    out_ += b ? "true" : "false";
    return *this;
}

Json& Json::Value(int32_t i) {
    return Value(static_cast<int64_t>(i));
}

Json& Json::Value(int64_t i) {
    Separate();
    out_ += std::to_string(i);
    return *this;
}

Json& Json::Value(uint64_t i) {
    Separate();
    out_ += std::to_string(i);
    return *this;
}

Json& Json::Value(double d) {
    Separate();
    out_ += Number(d);
    return *this;
}

Json& Json::Value(float f) {
    return Value(static_cast<double>(f));
}

Json& Json::Null() {
    Separate();
    out_ += "null";
    return *this;
}

Json& Json::Raw(std::string_view json) {
    Separate();
    out_ += json;
    return *this;
}

// Non-finite input becomes null because JSON has no NaN or infinity. Rounding to six decimals also
// hides float widening: 0.1f arrives as 0.100000001... and becomes 0.1.
std::string Json::Number(double d) {
    if (!std::isfinite(d)) return "null";
    double rounded = std::round(d * 1e6) / 1e6;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    return ShortestText(rounded);
}

std::string Json::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The unsigned cast keeps UTF-8 bytes from 0x80 up, negative where char is signed,
                // out of this branch.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

}  // namespace hg
