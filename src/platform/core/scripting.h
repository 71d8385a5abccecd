#pragma once
// Public operations of behaviours by name, for the scenario runner's `call TYPE.OPERATION ARGS`.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace hg {

using ScriptArg = std::variant<int64_t, double, bool, std::string>;

// The arguments of one call; a wrong or missing argument records an error instead of throwing.
class ScriptArgs {
  public:
    explicit ScriptArgs(std::vector<ScriptArg> args) : args_(std::move(args)) {}
    int32_t Int(size_t i);
    float Float(size_t i);
    bool Bool(size_t i);
    std::string Text(size_t i);
    size_t size() const { return args_.size(); }
    const std::string& error() const { return error_; }
    // Checks every argument against a signature (see ScriptRegistry::TypeBinder::Op).
    bool Check(std::string_view signature);
    void Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

  private:
    const ScriptArg* At(size_t i, const char* want);
    std::vector<ScriptArg> args_;
    std::string error_;
};

class ScriptRegistry {
  public:
    using Finder = std::function<Behaviour*(Engine&)>;
    using Operation = std::function<void(Behaviour&, ScriptArgs&)>;

    template <class T>
    class TypeBinder {
      public:
        TypeBinder(ScriptRegistry& r, std::string type) : registry_(r), type_(std::move(type)) {}
        // Binds an operation: fn(T&, ScriptArgs&). `signature` has one letter per argument:
        // i integer, f number, b true/false, s text.
        TypeBinder& Op(std::string name, std::string signature, std::function<void(T&, ScriptArgs&)> fn) {
            registry_.types_[type_].ops[std::move(name)] = {
                std::move(signature), [fn](Behaviour& b, ScriptArgs& a) { fn(static_cast<T&>(b), a); }};
            return *this;
        }

      private:
        ScriptRegistry& registry_;
        std::string type_;
    };

    template <class T>
    TypeBinder<T> Type(std::string name) {
        types_[name].finder = [](Engine& e) -> Behaviour* { return e.FindObjectOfType<T>(); };
        return TypeBinder<T>(*this, std::move(name));
    }

    // Calls TYPE.OPERATION on the live behaviour of that type. Returns an error message, or empty.
    std::string Call(Engine& engine, std::string_view type, std::string_view operation,
                     std::vector<ScriptArg> args) const;

    // The operations that `engine` knows; each engine has its own, filled by the game's set-up.
    static ScriptRegistry& Of(Engine& engine);
    // Those of the current engine.
    static ScriptRegistry& Global();

  private:
    struct Entry {
        std::string signature;
        Operation fn;
    };
    struct TypeEntry {
        Finder finder;
        std::map<std::string, Entry, std::less<>> ops;
    };
    std::map<std::string, TypeEntry, std::less<>> types_;
};

}  // namespace hg
