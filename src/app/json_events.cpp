/*
 * Writes each event as one line of JSON, adding the frame and clocks when an engine is current;
 * `fields` must already be JSON members.
 */
#include "app/json_events.h"

#include <ostream>

#include "platform/engine.h"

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
    out_ << j.str() << '\n';
}

}  // namespace hg
