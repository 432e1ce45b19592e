#pragma once
// A process-wide list of callbacks with a fixed argument list. A subscription is an object its
// owner keeps; destroying or resetting it leaves the list. Raising calls subscribers in
// subscription order; one that leaves during a raise is not called afterwards, and one that joins
// during a raise is called from the next raise on.

#include <functional>
#include <memory>
#include <vector>

namespace sl {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            live_ = std::move(o.live_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (live_) *live_ = false;
        live_.reset();
    }
    bool active() const { return live_ && *live_; }

private:
    std::shared_ptr<bool> live_;
};

template <class... Args>
class StaticEvent {
public:
    using Callback = std::function<void(Args...)>;

    [[nodiscard]] Subscription subscribe(Callback cb) {
        auto live = std::make_shared<bool>(true);
        state_->slots.push_back({live, std::move(cb)});
        return Subscription(live);
    }

    void raise(Args... args) {
        auto state = state_;  // keeps the list alive if a callback outlives it
        ++state->raising;
        size_t n = state->slots.size();
        for (size_t i = 0; i < n; ++i) {
            if (!*state->slots[i].live) continue;
            Callback cb = state->slots[i].cb;  // the slot vector may grow during the call
            cb(args...);
        }
        if (--state->raising == 0) compact(*state);
    }

    size_t subscriberCount() const {
        size_t n = 0;
        for (auto& s : state_->slots) n += *s.live ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::shared_ptr<bool> live;
        Callback cb;
    };
    struct State {
        std::vector<Slot> slots;
        int raising = 0;
    };
    static void compact(State& s) {
        std::erase_if(s.slots, [](const Slot& sl) { return !*sl.live; });
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sl
