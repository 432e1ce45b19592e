#pragma once
// A reference to a scene object or component that reads as empty once its target is destroyed.
// Scene content is wired with these instead of raw pointers, which would dangle.

#include <memory>

namespace sl {

// Owned by every scene object and component; cleared when it is destroyed.
using LifeToken = std::shared_ptr<bool>;

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& o) : Handle(o.get()) {}

    T* get() const { return (life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

class GameObject;
using ObjRef = Handle<GameObject>;

}  // namespace sl
