#pragma once
// Tells the player about the progress store's problems: each one once, as a notice over whatever screen
// is up when it comes, until the player dismisses it. While a notice is up it takes every tap.
#include <cstddef>
#include <optional>

#include "platform/core/math.h"
#include "platform/desktop/ui/ui_renderer.h"

namespace hg {
class ProgressStore;
}

namespace hg::desktop {

class StoreNotices {
  public:
    explicit StoreNotices(const ProgressStore& store) : store_(store) {}

    // The notice now up, if any.
    std::optional<NoticeView> Current() const;
    // A tap on the canvas while a notice is up; true when the notice took it. Its button dismisses it.
    bool Tap(Vec2 canvasPoint);
    // The back key dismisses the notice up; true when there was one.
    bool Back();

  private:
    const ProgressStore& store_;
    size_t dismissed_ = 0;
};

}  // namespace hg::desktop
