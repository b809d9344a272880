// Object and Ref: the lifetime rule of the engine.
// Every node and component is an Object with a shared lifetime token. A Ref<T> is a weak handle:
// present() is true while the reference is set and the object has not been destroyed. Nothing that
// holds a Ref can dangle: once the object is gone the Ref says so instead of pointing at freed memory.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct Lifetime {
  bool alive = true;
};

class Object {
public:
  Object() : life_(std::make_shared<Lifetime>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool alive() const { return life_->alive; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

protected:
  // Called by the scene when destruction has run its hooks: from here on every Ref reads "gone".
  void markDead() { life_->alive = false; }
  friend class Scene;

private:
  std::shared_ptr<Lifetime> life_;
};

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifetime() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.raw()), life_(other.token()) {}

  bool present() const { return ptr_ != nullptr && life_ && life_->alive; }
  explicit operator bool() const { return present(); }
  T* get() const { return present() ? ptr_ : nullptr; }
  T* operator->() const {
    assert(present() && "Ref used after its object was destroyed");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  void reset() { ptr_ = nullptr; life_.reset(); }

  // Identity, whether or not the object still lives (for removing a dead entry from a list). Two
  // Refs are equal when they name the same object's lifetime: an object made later at a freed one's
  // address is another object.
  T* raw() const { return ptr_; }
  const std::shared_ptr<Lifetime>& token() const { return life_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_; }
  // Only a live object can be the one at its address; `b` is never read, so it may be dangling.
  friend bool operator==(const Ref& a, const T* b) { return a.present() ? a.ptr_ == b : !a.ptr_ && !b; }

private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

// "Present" in the game's sense: set and not yet destroyed.
template <class T>
bool present(const Ref<T>& r) { return r.present(); }
inline bool present(const Object* o) { return o != nullptr && o->alive(); }

}  // namespace engine
