#pragma once
// Fingerprints of what a frame shows, so that a frame identical to the last one shown is not drawn
// again: one of the 3D view (camera, lights, every drawn shape and ground, the render settings) and
// one of the interface on top of it. Equal fingerprints mean the same picture.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace hg {
class Engine;
}

namespace hg::desktop {

struct ViewPose;
struct UiElement;
struct OnScreenControl;
struct BannerView;
struct AdCardView;

class Fingerprint {
  public:
    void Add(const void* data, size_t bytes);
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int v) { Add(&v, sizeof v); }
    void Add(bool v) { Add(&v, sizeof v); }
    void Add(const void* pointer) { Add(&pointer, sizeof pointer); }
    void Add(Vec2 v) { Add(v.x), Add(v.y); }
    void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(Quat q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
    void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(std::string_view s);
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 1469598103934665603ull;
};

// The 3D view: every active object that draws or lights something, where it is and how it looks.
uint64_t SceneFingerprint(const Engine& engine, const ViewPose& view, int qualityLevel, int width,
                          int height);

// One interface element: its place and looks, whether the pointer is over it and whether its
// button is live (a dimmed text follows the button it sits on).
uint64_t ElementFingerprint(const UiElement& element, bool hovered);

// What is drawn over the interface: the driving controls (none when hidden), the banners and the
// advertisement card.
uint64_t OverlayFingerprint(const std::vector<OnScreenControl>& controls,
                            const std::vector<BannerView>& banners, const std::optional<AdCardView>& card);

}  // namespace hg::desktop
