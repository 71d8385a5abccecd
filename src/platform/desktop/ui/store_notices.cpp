#include "platform/desktop/ui/store_notices.h"

#include <cmath>

#include "platform/store/store.h"

namespace hg::desktop {

std::optional<NoticeView> StoreNotices::Current() const {
    const auto& notices = store_.Notices();
    if (dismissed_ >= notices.size()) return std::nullopt;
    NoticeView view;
    view.text = notices[dismissed_].text;
    // A second copy of the game does not start: its only way on is out.
    view.button = notices[dismissed_].what == StoreProblem::InUse ? "QUIT" : "OK";
    return view;
}

bool StoreNotices::Tap(Vec2 p) {
    if (!Current()) return false;
    const Vec2 at = UiRenderer::NoticeButton(), size = UiRenderer::NoticeButtonSize();
    if (std::fabs(p.x - at.x) <= size.x * 0.5f && std::fabs(p.y - at.y) <= size.y * 0.5f) ++dismissed_;
    return true;
}

bool StoreNotices::Back() {
    if (!Current()) return false;
    ++dismissed_;
    return true;
}

}  // namespace hg::desktop
