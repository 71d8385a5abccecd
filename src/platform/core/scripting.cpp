/*
 * Runs an operation on a live script from a type name, an operation name and loosely typed
 * arguments. Call looks up both names, checks the arguments against the operation's signature,
 * finds the target and then runs the function. Argument readers record a failure and return a
 * neutral value instead of throwing, so the result of a call is an error text, empty when nothing
 * failed.
 */
#include "platform/core/scripting.h"

#include <climits>

namespace hg {

const ScriptArg* ScriptArgs::At(size_t i, const char* want) {
    if (i >= args_.size()) {
        // Messages count from 1, so index 0 is reported as argument 1.
        Fail("missing argument " + std::to_string(i + 1) + " (" + want + ")");
        return nullptr;
    }
    return &args_[i];
}

int32_t ScriptArgs::Int(size_t i) {
    const ScriptArg* a = At(i, "integer");
    if (!a) return 0;
    if (auto* v = std::get_if<int64_t>(a)) {
        // Checked before narrowing: 2147483648 is refused rather than wrapped to a negative
        // number. A double is refused as well, even 3.0.
        if (*v < INT32_MIN || *v > INT32_MAX) {
            Fail("argument " + std::to_string(i + 1) + " is outside the 32-bit range");
            return 0;
        }
        return static_cast<int32_t>(*v);
    }
    Fail("argument " + std::to_string(i + 1) + " must be an integer");
    return 0;
}

float ScriptArgs::Float(size_t i) {
    const ScriptArg* a = At(i, "number");
    if (!a) return 0;
    if (auto* v = std::get_if<double>(a)) return static_cast<float>(*v);
    // Whole numbers are accepted too; above 2^24 they may round, so 16777217 becomes 16777216.
    if (auto* v = std::get_if<int64_t>(a)) return static_cast<float>(*v);
    Fail("argument " + std::to_string(i + 1) + " must be a number");
    return 0;
}

bool ScriptArgs::Bool(size_t i) {
    const ScriptArg* a = At(i, "true or false");
    if (!a) return false;
    // Strict: the integers 0 and 1 are not taken as booleans.
    if (auto* v = std::get_if<bool>(a)) return *v;
    Fail("argument " + std::to_string(i + 1) + " must be true or false");
    return false;
}

std::string ScriptArgs::Text(size_t i) {
    const ScriptArg* a = At(i, "text");
    if (!a) return {};
    if (auto* v = std::get_if<std::string>(a)) return *v;
    // A bare word that looks like a number or a boolean is still text to a text-taking operation.
    if (auto* v = std::get_if<int64_t>(a)) return std::to_string(*v);
    if (auto* v = std::get_if<bool>(a)) return *v ? "true" : "false";
    if (auto* v = std::get_if<double>(a)) return Json::Number(*v);
    return {};
}

// One character stands for one argument: i, f, b, and anything else for text. "if" means an
// integer followed by a number. The values read are discarded, since this pass just collects
// errors before the operation runs.
bool ScriptArgs::Check(std::string_view signature) {
    for (size_t i = 0; i < signature.size(); ++i) {
        switch (signature[i]) {
            case 'i':
                Int(i);
                break;
            case 'f':
                Float(i);
                break;
            case 'b':
                Bool(i);
                break;
            default:
                Text(i);
                break;
        }
    }
    return error_.empty();
}

std::string ScriptRegistry::Call(Engine& engine, std::string_view type, std::string_view operation,
                                 std::vector<ScriptArg> args) const {
    auto t = types_.find(type);
    if (t == types_.end()) return "unknown type \"" + std::string(type) + "\"";
    auto op = t->second.ops.find(operation);
    if (op == t->second.ops.end())
        return "unknown operation \"" + std::string(operation) + "\" of " + std::string(type);
    const std::string& sig = op->second.signature;
    // Too many arguments fail as well as too few. Check walks the signature and would not notice
    // extra ones.
    if (args.size() != sig.size())
        return std::string(type) + "." + std::string(operation) + " takes " + std::to_string(sig.size()) +
               " argument(s), got " + std::to_string(args.size());
    ScriptArgs a(std::move(args));
    // Checked before the target is looked up, so a badly typed call reports its arguments even
    // when no such script is live, and the operation does not run half-way.
    if (!a.Check(sig)) return a.error();
    // Looked up on every call, so no pointer to a script is kept between calls.
    Behaviour* target = t->second.finder(engine);
    if (!target) return "no live " + std::string(type) + " on the screen";
    op->second.fn(*target, a);
    // The operation can record a failure of its own through the arguments, and it is returned
    // here.
    return a.error();
}

ScriptRegistry& ScriptRegistry::Of(Engine& engine) {
    return engine.Slot<ScriptRegistry>();
}

ScriptRegistry& ScriptRegistry::Global() {
    // Needs a current engine; code that already holds an engine can use Of directly.
    return Of(Engine::Current());
}

}  // namespace hg
