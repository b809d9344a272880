// Routine: a procedure run by a component that waits and resumes (a C++20 coroutine).
//
//   engine::Routine Spawner::Spawn() {
//     co_await engine::waitSeconds(0.05f);   // scaled game time
//     co_await engine::waitRealSeconds(2);   // real time, ignores the time scale
//     co_await engine::nextFrame();
//   }
//   startRoutine(Spawn());
//
// A routine runs at once up to its first wait; after that it resumes once a frame at most, after the
// components' update(). It stops when its component is destroyed or its node becomes inactive.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct WaitRequest {
  enum class Kind { None, Frame, Seconds, RealSeconds };
  Kind kind = Kind::None;
  double seconds = 0;
};

class Routine {
public:
  struct promise_type {
    WaitRequest request;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

private:
  Handle h_{};
};

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().request = request; }
  void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double s) { return {{WaitRequest::Kind::Seconds, s}}; }
inline WaitAwaiter waitRealSeconds(double s) { return {{WaitRequest::Kind::RealSeconds, s}}; }
inline WaitAwaiter nextFrame() { return {{WaitRequest::Kind::Frame, 0}}; }

// Identifies a started routine so that it can be stopped; 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace engine
