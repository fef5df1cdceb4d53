// Base of everything that lives in a scene, and references that empty themselves when their target goes.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every reference to it; the object clears it when it is destroyed.
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
  public:
    Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})) {}
    virtual ~Object() { anchor_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
};

// A reference to a scene object or component that reads as empty once its target has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) anchor_ = static_cast<const Object*>(target)->anchor();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return anchor_ && anchor_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
