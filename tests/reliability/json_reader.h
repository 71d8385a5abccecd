/*
 * A recursive-descent parser turns one line of JSON into a tree of nodes that tests search by key.
 * Parse runs one reader over the line: Value picks a function by the next character, and Array and
 * Object call Value again for what they hold. They all advance the shared position at_ and return
 * false at the first mismatch, which Parse turns into an empty result. Nodes copy their text, so a
 * tree outlives its line.
 */
#pragma once
// Reads the game's JSON lines back in the reliability tests. Scalars keep their text as printed, so two
// values compare equal exactly when the game printed them the same way.
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hg::reliability {

// std::vector may be declared with an incomplete element type, so JsonNode can hold its fields
// before JsonField, which contains a JsonNode, is complete.
struct JsonField;

struct JsonNode {
    enum class Kind { Null, Bool, Number, Text, Array, Object };
    Kind kind = Kind::Null;
    // The printed text of a scalar (texts with their quotes and escapes).
    std::string raw;
    std::vector<JsonNode> items;
    std::vector<JsonField> fields;

    const JsonNode* Find(std::string_view key) const;
    // The unquoted content of a text without escapes (keys and event names need no more).
    std::string Text() const { return raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : raw; }
    // Reads the leading integer, so 1.5 gives 1; std::stoll throws when there is none, as for null
    // or a quoted text.
    long long Integer() const { return std::stoll(raw); }
};

struct JsonField {
    std::string key;
    JsonNode value;
};

// Searches in printed order, so the first of two equal keys wins; null for a missing key or a node
// without fields. The pointer is into this node and dies with it.
inline const JsonNode* JsonNode::Find(std::string_view key) const {
    for (const auto& field : fields)
        if (field.key == key) return &field.value;
    return nullptr;
}

class JsonReader {
  public:
    // The value of one whole line; nothing when the line is not one JSON value (a line cut by a kill).
    static std::optional<JsonNode> Parse(std::string_view text) {
        JsonReader reader(text);
        JsonNode node;
        if (!reader.Value(node, 0)) return std::nullopt;
        reader.SkipSpace();
        // Leftover text fails the line: in "1 2" the position stops at 2, short of the length 3.
        if (reader.at_ != text.size()) return std::nullopt;
        return node;
    }

  private:
    static constexpr int kMaxDepth = 64;
    explicit JsonReader(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool Take(char c) {
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Word(std::string_view word, JsonNode::Kind kind, JsonNode& out) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        out.kind = kind;
        out.raw = std::string(word);
        return true;
    }
    bool String(std::string& raw) {
        const size_t begin = at_;
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] == '\\') {
                // Steps over the escaped character too, so an escaped quote does not end the text.
                ++at_;
            } else if (text_[at_] == '"') {
                ++at_;
                raw = std::string(text_.substr(begin, at_ - begin));
                return true;
            }
        }
        return false;
    }
    bool Number(JsonNode& out) {
        const size_t begin = at_;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                      std::string_view("+-.eE").find(text_[at_]) != std::string_view::npos))
            ++at_;
        if (at_ == begin) return false;
        out.kind = JsonNode::Kind::Number;
        out.raw = std::string(text_.substr(begin, at_ - begin));
        return true;
    }
    bool Array(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Array;
        if (Take(']')) return true;
        do {
            out.items.emplace_back();
            // A trailing comma fails here: in [1,] the second Value meets the bracket, where
            // Number takes no character.
            if (!Value(out.items.back(), depth + 1)) return false;
        } while (Take(','));
        return Take(']');
    }
    bool Object(JsonNode& out, int depth) {
        out.kind = JsonNode::Kind::Object;
        if (Take('}')) return true;
        do {
            SkipSpace();
            std::string key;
            if (!String(key) || !Take(':')) return false;
            JsonNode value;
            if (!Value(value, depth + 1)) return false;
            out.fields.push_back({key.substr(1, key.size() - 2), std::move(value)});
        } while (Take(','));
        return Take('}');
    }
    bool Value(JsonNode& out, int depth) {
        // Bounds the recursion: the outermost value has depth 0, so 65 nested arrays parse and a
        // 66th fails.
        if (depth > kMaxDepth) return false;
        SkipSpace();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
            case '{':
                ++at_;
                return Object(out, depth);
            case '[':
                ++at_;
                return Array(out, depth);
            case '"':
                out.kind = JsonNode::Kind::Text;
                return String(out.raw);
            case 't':
                return Word("true", JsonNode::Kind::Bool, out);
            case 'f':
                return Word("false", JsonNode::Kind::Bool, out);
            case 'n':
                return Word("null", JsonNode::Kind::Null, out);
            default:
                return Number(out);
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace hg::reliability
