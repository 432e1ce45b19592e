#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   sl::Routine Blink() {
//       while (true) { lamp->setActive(!lamp->activeSelf()); co_await sl::wait(0.5f); }
//   }
//   startRoutine(Blink());
//
// A routine runs at once up to its first wait. It is resumed in the frame's routine phase when
// its wait is over: `wait(s)` counts game seconds (it holds while the time scale is 0),
// `waitReal(s)` real seconds, `nextFrame()` one frame. Every wait lasts at least one frame. A
// routine ends when it returns, when its component's object becomes inactive or is destroyed, or
// when `stopAllRoutines()` is called on its component (also from inside the routine itself).

#include <coroutine>
#include <cstdint>
#include <exception>

namespace sl {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, Game, Real };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double wakeAt = 0;
        int64_t suspendedFrame = 0;
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_;
};

namespace detail {
double nowFor(Component* owner, WaitKind kind);
int64_t frameFor(Component* owner);
}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = kind;
        p.suspendedFrame = detail::frameFor(p.owner);
        p.wakeAt = kind == WaitKind::NextFrame ? 0 : detail::nowFor(p.owner, kind) + seconds;
    }
    void await_resume() const noexcept {}
};

// Game seconds; holds while the time scale is 0.
inline WaitAwaiter wait(double seconds) { return {WaitKind::Game, seconds}; }
// Real seconds; goes on at time scale 0.
inline WaitAwaiter waitReal(double seconds) { return {WaitKind::Real, seconds}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }

}  // namespace sl
