#pragma once
// The stream of things that happen, for the scenario runner and the readable demo.
#include <string>
#include <string_view>

#include "platform/core/json.h"

namespace hg {

class EventSink {
  public:
    virtual ~EventSink() = default;
    // `fields` is the event's own fields as a JSON object body without braces, e.g. "\"name\":\"x\"".
    virtual void OnEvent(std::string_view ev, const std::string& fields) = 0;
};

// Builds the fields of one event in order.
class EventFields {
  public:
    template <class T>
    EventFields& Add(std::string_view key, const T& value) {
        json_.Field(key, value);
        return *this;
    }
    // The fields without the surrounding braces.
    std::string Body() const {
        const std::string& s = json_.str();
        return s.empty() ? std::string() : s;
    }

  private:
    Json json_;
};

}  // namespace hg
