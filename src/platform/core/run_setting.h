#pragma once
// A setting that the command line gives once, before any engine exists (the data folder, the
// configuration), and that each engine then holds a copy of: a change made while an engine runs
// stays with that engine and goes with it.
#include <memory>
#include <utility>

#include "platform/core/engine.h"

namespace hg {

// `Tag` tells settings of the same value type apart.
template <class Tag, class Value>
class RunSetting {
  public:
    // The current engine's value (the start-up value until it is changed), or the start-up value when
    // no engine runs.
    static const Value& Get() { return Engine::HasCurrent() ? Of(Engine::Current()) : Startup(); }
    static Value& Of(Engine& engine) {
        if (Slot* slot = engine.FindSlot<Slot>()) return slot->value;
        return engine.Own(std::make_unique<Slot>(Slot{Startup()})).value;
    }
    // On the current engine; before any engine, the value every engine starts with.
    static void Set(Value value) {
        if (Engine::HasCurrent())
            Of(Engine::Current()) = std::move(value);
        else
            Startup() = std::move(value);
    }

  private:
    struct Slot {
        Value value;
    };
    // Written only before any engine exists; engines copy it.
    static Value& Startup() {
        static Value value{};
        return value;
    }
};

}  // namespace hg
