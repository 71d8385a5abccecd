#include "app/automation/json_events.h"

#include <ostream>

#include "platform/core/engine.h"

namespace hg {

void JsonEventSink::OnEvent(std::string_view ev, const std::string& fields) {
    Json j;
    j.Begin().Field("ev", ev);
    if (Engine::HasCurrent()) {
        const Engine& e = Engine::Current();
        j.Field("frame", e.frame()).Field("real", e.realTime()).Field("game", e.gameTime());
    }
    if (!fields.empty()) j.Raw(fields);
    j.End();
    // One line at a time, so that a reader of a pipe has every event up to the moment the game stops.
    out_ << j.str() << '\n' << std::flush;
}

}  // namespace hg
