#include "platform/core/services.h"
#include "platform/tween/tween.h"

namespace hg {

// The tweening library: one tweener per run, advanced by the frame loop.
std::unique_ptr<Subsystem> InstallTweening(Engine& engine) {
    Tweener* tweener = Tweener::Of(engine);
    if (!tweener) tweener = &engine.Own(std::make_unique<Tweener>(engine));
    return std::make_unique<ServiceHandle>(*tweener);
}

}  // namespace hg
