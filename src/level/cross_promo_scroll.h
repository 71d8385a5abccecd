#pragma once
// The cross-promotion strip's animation: while its menu is in view, the icons drift steadily to the
// left on real time (so they move behind the paused level too), each coming round again at the
// right end, and pass one by one through the focus area in the middle.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class CrossPromoScroll : public Behaviour {
  public:
    CrossPromoScroll() : Behaviour(kUpdate) {}

    // The icons, in order from left to right, `spacing` apart.
    std::vector<ObjRef> icons;
    // The menu panel that holds the strip: the icons move only while it stands in view.
    ObjRef panel;
    float speed = 60.0f;    // reference pixels a second
    float spacing = 76.0f;  // reference pixels between two icons
    // Icons farther than this from the middle wait out of sight, so that icons a finger's width apart
    // do not spill over the strip's ends (0: all are shown).
    float shownHalfWidth = 0;

    void Start() override { ShowThoseInside(); }
    void Update() override;

  private:
    void ShowThoseInside();
};

}  // namespace hg
