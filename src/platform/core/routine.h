#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed by the engine once per frame.
//
//   Routine MapC() {
//       co_await WaitGame(3.0);
//       ...
//   }
//   StartCoroutine("MapC", MapC());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hg {

enum class WaitKind { None, NextFrame, GameTime, RealTime };

// The clocks as the engine sampled them at the start of this frame (every routine sees the same time).
struct RoutineClock {
    double game = 0;
    double real = 0;
    uint64_t frame = 0;
};

// The clocks of a routine resumed by hand, outside any engine: they stand at zero.
inline constexpr RoutineClock kStoppedClock{};

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                            // clock value at which the wait ends
        uint64_t afterFrame = 0;                     // NextFrame: resume in a frame later than this one
        const RoutineClock* clock = &kStoppedClock;  // the running engine's, set when the routine starts

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        const RoutineClock& clock = *p.clock;
        p.wait = kind;
        if (kind == WaitKind::GameTime) p.until = clock.game + seconds;
        if (kind == WaitKind::RealTime) p.until = clock.real + seconds;
        p.afterFrame = clock.frame;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (stretched by the time scale).
inline WaitAwaiter WaitGame(double seconds) {
    return {WaitKind::GameTime, seconds};
}
// Waits this many seconds of real time (the time scale does not stretch it).
inline WaitAwaiter WaitRealtime(double seconds) {
    return {WaitKind::RealTime, seconds};
}
// Waits until the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0};
}

}  // namespace hg
