/*
 * Changes transforms over time (slides along local x, scalings, added scalings and shakes) and
 * holds the easing curves that shape the motion. The Tween functions pass each call to the current
 * engine's Tweener and do nothing when there is none. A Tweener call records the target and any
 * start value at once, and Add stamps the clock and frame and queues the tween in the incoming
 * list of its kind. OnFrameUpdate first promotes tweens made in earlier frames, then advances the
 * live ones kind by kind; a step function writes the transform and tells whether the tween stays.
 * Targets are looked up again each frame, so a tween never outlives its object for long.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace hg {

// --- eases

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackOvershoot = 1.70158f;
// The length of one elastic wave as a fraction of the whole tween.
constexpr float kElasticPeriod = 0.3f;

// Four parabolas of the same steepness, each touching 1 where it meets the next, so the curve has
// no jumps. The later ones are shifted to their lowest point and lifted by 0.75, 0.9375 and
// 0.984375, which makes each bounce shallower. For t = 0.5 the second applies: t becomes about
// -0.045, and the result is 0.0156 + 0.75, about 0.766.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// A sine wave whose height grows from 2^-10 to 1. The shift by a quarter period puts the sine at
// -1 when t is 1, so the negated result there is 1.
float InElastic(float t, float period) {
    float s = period / 4.0f;
    float u = t - 1.0f;
    return -(std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / period));
}

// InElastic turned half round, 1 - InElastic(1 - t) written out: it starts at 0 and swings around
// 1 with a shrinking height.
float OutElastic(float t, float period) {
    float s = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// Builds the in-out form of an ease from its in form: the first half eases in, the second out.
template <class In>
float InOutOf(float t, In in) {
    // Both halves give 0.5 in the middle as long as `in(1)` is 1. With a square, t = 0.25 gives
    // 0.25 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    if (t < 0.5f) return in(2.0f * t) * 0.5f;
    return 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InBack(float t) {
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}
// InOutOf halves the height of what it is given, so the in-out form needs a larger overshoot: this
// curve sinks to about -0.2, which comes out as about -0.1.
float InBackWide(float t) {
    constexpr float s = kBackOvershoot * 1.525f;
    return t * t * ((s + 1.0f) * t - s);
}

// Meant for t strictly between 0 and 1. The exponential forms miss their ends slightly (InExpo
// gives about 0.001 at 0), which is why Evaluate settles both ends itself. A value outside the
// enum falls through to linear.
float EvaluateInside(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return InOutOf(t, [](float u) { return u * u; });
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic:
            return InOutOf(t, [](float u) { return u * u * u; });
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart:
            return InOutOf(t, [](float u) { return u * u * u * u; });
        case Ease::InExpo:
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return InOutOf(t, [](float u) { return std::exp2(10.0f * (u - 1.0f)); });
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return 1.0f - InBack(1.0f - t);
        case Ease::InOutBack:
            return InOutOf(t, InBackWide);
        case Ease::InElastic:
            return InElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            // InOutOf runs the curve at double speed, so the longer period of 0.45 takes 0.225 of
            // the tween per wave.
            return InOutOf(t, [](float u) { return InElastic(u, kElasticPeriod * 1.5f); });
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOutOf(t, [](float u) { return 1.0f - OutBounce(1.0f - u); });
    }
    return t;
}

// The order must follow the values of Ease: EaseName indexes this table with the enum and
// EaseFromName casts the index back.
constexpr std::array<std::string_view, kEaseCount> kEaseNames = {
    "Linear",       "InSine",    "OutSine",    "InOutSine",  "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",      "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InExpo",
    "OutExpo",      "InOutExpo", "InBack",     "OutBack",    "InOutBack", "InElastic",  "OutElastic",
    "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

// NaN fails the first test too and counts as the start. In between, the result is not clamped: the
// Back and Elastic eases go below 0 or above 1.
float Evaluate(Ease ease, float t) {
    // The ends are exact so that every tween lands on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return EvaluateInside(ease, t);
}

// A value past the table is named "Linear", in line with how EvaluateInside treats it.
std::string_view EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < kEaseNames.size() ? kEaseNames[i] : std::string_view("Linear");
}

// The match is exact, upper and lower case included.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kEaseNames.size(); ++i)
        if (kEaseNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

// --- tweens

namespace {

// Frame times are floats: a tween whose elapsed time lands within this of its duration is done.
constexpr double kTimeEpsilon = 1e-6;

// The clock of one tween: which time it runs on and how far it has come.
struct TweenTiming {
    double elapsed = 0;
    double duration = 0;
    bool realTime = false;
    // The frame the tween was made in; Promote holds the tween back while this is still the
    // current frame.
    uint64_t createdFrame = 0;

    // Adds this frame's time; true once the cycle is over.
    bool Advance(float realDelta, float gameDelta) {
        elapsed += realTime ? realDelta : gameDelta;
        // With a duration of 0 this is true on the first advance, so such a tween jumps to its end
        // at once.
        return elapsed >= duration - kTimeEpsilon;
    }
    // A finished tween takes the fraction 1 without dividing, which also keeps a duration of 0 out
    // of the division.
    float Eased(Ease ease, bool done) const {
        return done ? 1.0f : Evaluate(ease, static_cast<float>(elapsed / duration));
    }
};

struct MoveXTween {
    ObjRef target;
    TweenTiming timing;
    Ease ease = kDefaultEase;
    float from = 0, to = 0;
};

struct ScaleTween {
    ObjRef target;
    TweenTiming timing;
    Ease ease = kDefaultEase;
    Vec3 from{}, to{};
};

struct ScaleByTween {
    ObjRef target;
    TweenTiming timing;
    Ease ease = kDefaultEase;
    Vec3 delta{};
    // The eased fraction of the delta already added.
    float applied = 0;
};

struct ShakeTween {
    ObjRef target;
    TweenTiming timing;
    // Chooses both what is shaken, local rotation or local position, and which list the tween
    // belongs to.
    bool rotation = false;
    // The pose the offsets are taken from.
    Vec3 startPosition{};
    Quat startRotation{};
    // The offset each step heads for; the last is zero, so every cycle ends at the start.
    std::vector<Vec3> steps;
    // Cycles still to run; -1: without end.
    int loopsLeft = 1;
};

// The tweens of one kind: the running ones, and the ones made in this frame that start moving in
// the next (new tweens never join the list being advanced).
template <class T>
struct TweenList {
    std::vector<T> live;
    std::vector<T> incoming;

    size_t size() const { return live.size() + incoming.size(); }

    // Moves over the tweens made in another frame and closes the gaps among the rest, with `keep`
    // as the next free slot. Both lists keep their order, on which the order of advancing within a
    // kind depends.
    void Promote(uint64_t frame) {
        if (incoming.empty()) return;
        size_t keep = 0;
        for (size_t i = 0; i < incoming.size(); ++i) {
            if (incoming[i].timing.createdFrame != frame) {
                live.push_back(std::move(incoming[i]));
                continue;
            }
            // Skips moving an element onto itself, which could empty a shake's step vector.
            if (keep != i) incoming[keep] = std::move(incoming[i]);
            ++keep;
        }
        incoming.resize(keep);
    }

    // Advances every live tween with `step(tween, object, done)`; keeps those it returns true for.
    template <class Step>
    void Advance(float realDelta, float gameDelta, Step step) {
        // Survivors slide down over finished tweens in one pass, in their old order. The step must
        // not add to `live`, as that could invalidate `tw`; new tweens go to `incoming` instead.
        size_t keep = 0;
        const size_t n = live.size();
        for (size_t i = 0; i < n; ++i) {
            T& tw = live[i];
            GameObject* obj = tw.target.get();
            if (!obj) continue;  // its object is gone: the tween ends quietly
            // The clock moves before the step, so the step already sees this frame's time.
            bool done = tw.timing.Advance(realDelta, gameDelta);
            if (!step(tw, obj->transform(), done)) continue;
            if (keep != i) live[keep] = std::move(tw);
            ++keep;
        }
        live.resize(keep);
    }
};

// Zero, negative, infinite and NaN durations all become 0.
float SanitiseDuration(float d) {
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

Vec3 Scaled(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Finds the step the fraction falls in and blends from the offset before it, or from zero for the
// first. With 4 steps and a fraction of 0.375, `pos` is 1.5, so the result is halfway between
// steps 0 and 1. The list must not be empty, or `n - 1` would wrap; BuildShakeSteps makes at least
// two.
Vec3 ShakeOffset(const ShakeTween& tw, double cycleFraction) {
    const size_t n = tw.steps.size();
    double pos = std::clamp(cycleFraction, 0.0, 1.0) * static_cast<double>(n);
    // A fraction of 1 gives `pos` = n, one past the end; the limit keeps it on the last step, with
    // `within` at 1.
    size_t k = std::min(static_cast<size_t>(pos), n - 1);
    auto within = static_cast<float>(pos - static_cast<double>(k));
    Vec3 prev = k == 0 ? Vec3{} : tw.steps[k - 1];
    // Each step swings smoothly from the last offset to its own.
    return Vec3::Lerp(prev, tw.steps[k], Evaluate(Ease::InOutSine, within));
}

// The offset is put on the stored start pose, not the current one, so offsets from frame to frame
// do not pile up. For a rotation it is taken as Euler angles, multiplied on the right and so
// turning about the object's own axes at the start.
void ApplyShake(const ShakeTween& tw, Transform& t, Vec3 offset) {
    if (tw.rotation)
        t.SetLocalRotation(tw.startRotation * Quat::Euler(offset.x, offset.y, offset.z));
    else
        t.SetLocalPosition(tw.startPosition + offset);
}

// Only x is replaced; y and z are read afresh, so changes made to them elsewhere during the slide
// survive.
bool StepMoveX(MoveXTween& tw, Transform& t, bool done) {
    Vec3 p = t.localPosition();
    p.x = tw.from + (tw.to - tw.from) * tw.timing.Eased(tw.ease, done);
    t.SetLocalPosition(p);
    return !done;
}

// The scale is computed anew from both ends each frame, so rounding does not build up over the
// tween.
bool StepScale(ScaleTween& tw, Transform& t, bool done) {
    t.SetLocalScale(tw.from + (tw.to - tw.from) * tw.timing.Eased(tw.ease, done));
    return !done;
}

bool StepScaleBy(ScaleByTween& tw, Transform& t, bool done) {
    // Adds only this frame's share, so that other scale tweens on the object add up with it.
    float e = tw.timing.Eased(tw.ease, done);
    // If the eased fraction goes from 0.25 to 0.6, this adds 0.35 of the delta. When an ease
    // swings back the difference is negative and part is taken off again.
    t.SetLocalScale(t.localScale() + tw.delta * (e - tw.applied));
    tw.applied = e;
    return !done;
}

bool StepShake(ShakeTween& tw, Transform& t, bool done) {
    TweenTiming& c = tw.timing;
    if (done) {
        // Counts a finished cycle; at the last one the object is put back on its start pose and
        // the tween ends. With -1 the count is left alone and the shake goes on until its object
        // is gone.
        if (tw.loopsLeft > 0 && --tw.loopsLeft == 0) {
            ApplyShake(tw, t, Vec3{});
            return false;
        }
        // The next cycle restarts from the beginning.
        double over = std::max(0.0, c.elapsed - c.duration);
        // Time beyond the end carries over, so the rhythm does not drift: with a duration of 0.5
        // and 0.52 elapsed, the next cycle begins at 0.02. The epsilon can end a cycle slightly
        // early, hence the lower limit of 0 on `over`.
        c.elapsed = c.duration > 0 ? std::fmod(over, c.duration) : 0.0;
    }
    // With a duration of 0 the fraction is 0, which gives no offset: the object rests at its start
    // pose.
    ApplyShake(tw, t, ShakeOffset(tw, c.duration > 0 ? c.elapsed / c.duration : 0.0));
    return true;
}

// Directions of the shake steps. With no strength on some axis the directions stay in the plane
// of the others, so the full strength is reached on the axes that shake.
class ShakeDirections {
  public:
    ShakeDirections(Engine& engine, Vec3 strength, float randomness)
        : engine_(engine), randomness_(randomness) {
        // Looks for an axis without strength; if there are several, the last one counts. A
        // strength of (1,0,1) makes y the still axis, so the plane is spanned by x and z. With no
        // still axis the directions are spatial and the two plane axes go unused.
        std::array<float, 3> s{strength.x, strength.y, strength.z};
        int stillAxis = -1;
        for (int i = 0; i < 3; ++i)
            if (s[static_cast<size_t>(i)] == 0.0f) stillAxis = i;
        planar_ = stillAxis >= 0;
        // The plane is spanned by the two axes other than the still one.
        axisA_ = stillAxis == 0 ? 1 : 0;
        axisB_ = stillAxis == 2 || stillAxis < 0 ? 1 : 2;
    }

    Vec3 Next() { return planar_ ? NextPlanar() : NextSpatial(); }

  private:
    float Deviation() { return engine_.RandomRange(-randomness_, randomness_); }

    Vec3 NextPlanar() {
        // The first angle is random; after that each one points to the opposite side, off by the
        // deviation. From 30 degrees with a deviation of 20 the next is 230.
        angle_ = first_ ? engine_.RandomRange(0.0f, 360.0f) : angle_ + 180.0f + Deviation();
        first_ = false;
        angle_ = std::fmod(angle_, 360.0f);
        std::array<float, 3> d{0, 0, 0};
        d[static_cast<size_t>(axisA_)] = std::cos(angle_ * kDegToRad);
        d[static_cast<size_t>(axisB_)] = std::sin(angle_ * kDegToRad);
        return {d[0], d[1], d[2]};
    }

    // Picks points in a cube and keeps those inside the unit sphere, so that the corners are not
    // favoured. Points very near the centre are dropped, as dividing by their tiny length would be
    // inaccurate. After 16 misses a fixed direction is used, so the loop is bounded.
    Vec3 RandomUnit() {
        for (int tries = 0; tries < 16; ++tries) {
            Vec3 v{engine_.RandomRange(-1, 1), engine_.RandomRange(-1, 1), engine_.RandomRange(-1, 1)};
            float m = Vec3::SqrMagnitude(v);
            if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
        }
        return Vec3::Right();
    }

    Vec3 NextSpatial() {
        if (first_) {
            first_ = false;
            return dir_ = RandomUnit();
        }
        // Turn the reverse of the last direction by the deviation about an axis across it.
        Vec3 axis = Vec3::Normalize(Vec3::Cross(dir_, RandomUnit()));
        // A usable axis has length 1, so a squared length under 0.5 means the cross product had no
        // direction because the vectors were parallel. Up is tried next; if `dir_` itself lies
        // along up, Right is certain to be across it.
        if (Vec3::SqrMagnitude(axis) < 0.5f) axis = Vec3::Normalize(Vec3::Cross(dir_, Vec3::Up()));
        if (Vec3::SqrMagnitude(axis) < 0.5f) axis = Vec3::Right();
        // Normalised again so that rounding does not change the length over thousands of steps.
        dir_ = Vec3::Normalize(Quat::AngleAxis(Deviation(), axis) * -dir_);
        return dir_;
    }

    Engine& engine_;
    float randomness_;
    bool planar_ = false;
    int axisA_ = 0, axisB_ = 1;
    bool first_ = true;
    float angle_ = 0;
    Vec3 dir_{};
};

std::vector<Vec3> BuildShakeSteps(Engine& engine, const ShakeSettings& shake, float duration) {
    auto perSecond = static_cast<float>(std::max(0, shake.vibrato));
    // Steps per cycle, capped so that a huge vibrato or duration cannot ask for unlimited memory.
    // A vibrato of 10 over 0.25 gives 2.5, rounded to 3.
    long count = std::lround(std::clamp(perSecond * duration, 0.0f, 10000.0f));
    // At least two steps, one out and one back; this also keeps `n - 1` from being zero in the
    // fade-out division.
    auto n = static_cast<size_t>(std::max(2L, count));
    // The largest deviation in degrees from a straight reversal; at 0 the shake goes back and
    // forth along one line.
    float randomness = std::isfinite(shake.randomness) ? std::clamp(shake.randomness, 0.0f, 180.0f) : 0.0f;
    Vec3 strength = shake.strength;
    // One bad component clears the whole strength: the shake still runs its time but moves
    // nothing.
    if (!std::isfinite(strength.x) || !std::isfinite(strength.y) || !std::isfinite(strength.z)) strength = {};

    ShakeDirections directions(engine, strength, randomness);
    std::vector<Vec3> steps(n);
    for (size_t k = 0; k + 1 < n; ++k) {
        // Full strength at the start of the cycle, falling to nothing by its end with fade-out.
        float amplitude = shake.fadeOut ? static_cast<float>(n - 1 - k) / static_cast<float>(n - 1) : 1.0f;
        // With 3 steps and fade-out the amplitudes are 1 and 0.5, and the last step is the zero
        // set below.
        steps[k] = Scaled(directions.Next(), strength) * amplitude;
    }
    steps[n - 1] = Vec3{};
    return steps;
}

// Dereferences the target, so callers check it first. The start pose is the one at the time of the
// call, and it is what every cycle returns to.
ShakeTween MakeShake(Engine& engine, ObjRef target, const ShakeSettings& shake, bool rotation) {
    ShakeTween tw;
    tw.target = target;
    tw.rotation = rotation;
    tw.timing.duration = SanitiseDuration(shake.duration);
    tw.startPosition = target->transform().localPosition();
    tw.startRotation = target->transform().localRotation();
    tw.steps = BuildShakeSteps(engine, shake, static_cast<float>(tw.timing.duration));
    // Any negative count means without end, and 0 is raised to a single cycle.
    tw.loopsLeft = shake.loops < 0 ? -1 : std::max(1, shake.loops);
    return tw;
}

}  // namespace

// Every frame the kinds advance in this order: slides, position shakes, scales, blendable scales
// (which add on top of the scales) and rotation shakes; within a kind, in the order made.
struct TweenLists {
    TweenList<MoveXTween> moves;
    TweenList<ShakeTween> positionShakes;
    TweenList<ScaleTween> scales;
    TweenList<ScaleByTween> scaleBys;
    TweenList<ShakeTween> rotationShakes;

    // Serves work that is the same for all kinds, such as promoting and counting; the lists differ
    // in type, so `f` must be generic.
    template <class F>
    void ForEach(F f) {
        f(moves);
        f(positionShakes);
        f(scales);
        f(scaleBys);
        f(rotationShakes);
    }
    // The overloads let Add find the list from the tween's type; the two shakes share a type and
    // are told apart by their flag.
    TweenList<MoveXTween>& ListFor(const MoveXTween&) { return moves; }
    TweenList<ScaleTween>& ListFor(const ScaleTween&) { return scales; }
    TweenList<ScaleByTween>& ListFor(const ScaleByTween&) { return scaleBys; }
    TweenList<ShakeTween>& ListFor(const ShakeTween& s) {
        return s.rotation ? rotationShakes : positionShakes;
    }
};

Tweener::Tweener(Engine& engine) : engine_(engine), lists_(std::make_unique<TweenLists>()) {}

// Defined here because destroying the unique_ptr needs the complete TweenLists, which only this
// file has.
Tweener::~Tweener() = default;

Tweener* Tweener::Of(Engine& engine) {
    return engine.FindSlot<Tweener>();
}

// Only the first call resets the default clock, so calling it again does not undo a choice made in
// between.
void Tweener::Init() {
    if (initialised_) return;
    initialised_ = true;
    timeIndependent_ = false;
}

// Counts the waiting tweens as well, so a tween shows up as soon as it is made.
size_t Tweener::activeCount() const {
    size_t n = 0;
    lists_->ForEach([&n](const auto& list) { n += list.size(); });
    return n;
}

template <class T>
void Tweener::Add(T&& tween) {
    // The clock is fixed when the tween is made; changing the default later does not affect tweens
    // already under way.
    tween.timing.realTime = timeIndependent_;
    tween.timing.createdFrame = engine_.frame();
    lists_->ListFor(tween).incoming.push_back(std::forward<T>(tween));
}

// The slide starts from the x at the time of the call, though it first moves in a later frame. A
// target that is gone is ignored.
void Tweener::LocalMoveX(ObjRef target, float to, float duration, Ease ease) {
    GameObject* obj = target.get();
    if (!obj) return;
    MoveXTween tw;
    tw.target = target;
    tw.ease = ease;
    tw.timing.duration = SanitiseDuration(duration);
    tw.from = obj->transform().localPosition().x;
    tw.to = to;
    Add(std::move(tw));
}

void Tweener::Scale(ObjRef target, Vec3 to, float duration, Ease ease) {
    GameObject* obj = target.get();
    if (!obj) return;
    ScaleTween tw;
    tw.target = target;
    tw.ease = ease;
    tw.timing.duration = SanitiseDuration(duration);
    tw.from = obj->transform().localScale();
    tw.to = to;
    Add(std::move(tw));
}

// No start value is stored, as the step adds shares of the delta to whatever scale it finds.
void Tweener::BlendableScaleBy(ObjRef target, Vec3 delta, float duration, Ease ease) {
    if (!target.get()) return;
    ScaleByTween tw;
    tw.target = target;
    tw.ease = ease;
    tw.timing.duration = SanitiseDuration(duration);
    tw.delta = delta;
    Add(std::move(tw));
}

void Tweener::ShakePosition(ObjRef target, const ShakeSettings& shake) {
    if (target.get()) Add(MakeShake(engine_, target, shake, false));
}

void Tweener::ShakeRotation(ObjRef target, const ShakeSettings& shake) {
    if (target.get()) Add(MakeShake(engine_, target, shake, true));
}

// Meant to run once per frame, since each call adds the full frame times again. Both times are
// handed down and each tween picks its own.
void Tweener::OnFrameUpdate() {
    const uint64_t frame = engine_.frame();
    const float realDelta = engine_.unscaledDeltaTime();
    const float gameDelta = engine_.deltaTime();
    TweenLists& l = *lists_;
    l.ForEach([frame](auto& list) { list.Promote(frame); });
    auto shake = [](ShakeTween& tw, Transform& t, bool done) { return StepShake(tw, t, done); };
    l.moves.Advance(realDelta, gameDelta,
                    [](MoveXTween& tw, Transform& t, bool done) { return StepMoveX(tw, t, done); });
    l.positionShakes.Advance(realDelta, gameDelta, shake);
    l.scales.Advance(realDelta, gameDelta,
                     [](ScaleTween& tw, Transform& t, bool done) { return StepScale(tw, t, done); });
    l.scaleBys.Advance(realDelta, gameDelta,
                       [](ScaleByTween& tw, Transform& t, bool done) { return StepScaleBy(tw, t, done); });
    l.rotationShakes.Advance(realDelta, gameDelta, shake);
}

// --- facade

namespace {
// Null both when no engine is current and when the engine has no Tweener; the functions below test
// for it and then do nothing.
Tweener* CurrentTweener() {
    if (!Engine::HasCurrent()) return nullptr;
    return Tweener::Of(Engine::Current());
}
}  // namespace

void Tween::Init() {
    if (Tweener* t = CurrentTweener()) t->Init();
}

void Tween::SetDefaultTimeIndependent(bool on) {
    if (Tweener* t = CurrentTweener()) t->SetDefaultTimeIndependent(on);
}

void Tween::LocalMoveX(ObjRef target, float to, float duration, Ease ease) {
    if (Tweener* t = CurrentTweener()) t->LocalMoveX(target, to, duration, ease);
}

void Tween::Scale(ObjRef target, Vec3 to, float duration, Ease ease) {
    if (Tweener* t = CurrentTweener()) t->Scale(target, to, duration, ease);
}

void Tween::BlendableScaleBy(ObjRef target, Vec3 delta, float duration, Ease ease) {
    if (Tweener* t = CurrentTweener()) t->BlendableScaleBy(target, delta, duration, ease);
}

void Tween::ShakePosition(ObjRef target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool fadeOut, int loops) {
    if (Tweener* t = CurrentTweener())
        t->ShakePosition(target, ShakeSettings{duration, strength, vibrato, randomness, fadeOut, loops});
}

void Tween::ShakeRotation(ObjRef target, float duration, Vec3 strength, int vibrato, float randomness,
                          bool fadeOut, int loops) {
    if (Tweener* t = CurrentTweener())
        t->ShakeRotation(target, ShakeSettings{duration, strength, vibrato, randomness, fadeOut, loops});
}

// Gives 0 when there is no Tweener.
size_t Tween::ActiveCount() {
    Tweener* t = CurrentTweener();
    return t ? t->activeCount() : 0;
}

}  // namespace hg
