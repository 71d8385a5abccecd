#pragma once
// A small JSON writer for the automation output: keys keep the order they are written in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hg {

class Json {
  public:
    Json& Begin() { return Open('{'); }
    Json& End() { return Close('}'); }
    Json& BeginArray() { return Open('['); }
    Json& EndArray() { return Close(']'); }
    Json& Key(std::string_view key);
    Json& Value(std::string_view text);
    Json& Value(const char* text) { return Value(std::string_view(text)); }
    Json& Value(const std::string& text) { return Value(std::string_view(text)); }
    Json& Value(bool b);
    Json& Value(int32_t i);
    Json& Value(int64_t i);
    Json& Value(uint64_t i);
    // Doubles are rounded to microseconds and printed in their shortest form.
    Json& Value(double d);
    Json& Value(float f);
    // An array of texts.
    Json& Value(const std::vector<std::string>& texts);
    Json& Null();
    // Inserts already-formed JSON text as a value.
    Json& Raw(std::string_view json);

    template <class T>
    Json& Field(std::string_view key, const T& v) {
        Key(key);
        return Value(v);
    }

    const std::string& str() const { return out_; }
    std::string Take() { return std::move(out_); }

    static std::string Escape(std::string_view text);
    static std::string Number(double d);

  private:
    Json& Open(char c);
    Json& Close(char c);
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace hg
