#pragma once
// Writes every engine event as one JSON line: {"ev":"scene","frame":F,"real":R,"game":G,"name":...}.
#include <iosfwd>

#include "platform/core/events.h"

namespace hg {

class JsonEventSink : public EventSink {
  public:
    explicit JsonEventSink(std::ostream& out) : out_(out) {}
    void OnEvent(std::string_view ev, const std::string& fields) override;

  private:
    std::ostream& out_;
};

}  // namespace hg
