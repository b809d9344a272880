// Event<Args...>: a multicast list of handlers.
// Handlers are (object, method) pairs, subscribed and unsubscribed by the same pair, or callables held
// by a Subscription token (for listeners that are not scene objects: the trace, tests). raise() calls
// the handlers present when it began, in subscription order, synchronously; a handler whose object has
// been destroyed is dropped, never called. Without listeners raise() does nothing.
//
// NamedEvent<"Name", Args...> is an Event with the name tools know it by (the trace's record), written
// once, where the event is declared, and read from its type.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Subscription {
public:
  Subscription() = default;
  Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::move(o.cancel_)) { o.cancel_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      cancel_ = std::move(o.cancel_);
      o.cancel_ = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }
  void reset() {
    if (cancel_) cancel_();
    cancel_ = nullptr;
  }

private:
  std::function<void()> cancel_;
};

// Subscriptions kept for as long as their owners live: an observer that listens to objects as they
// come keeps each token with its owner, and the tokens of destroyed owners are dropped now and then.
class OwnedSubscriptions {
public:
  void keep(const Object& owner, Subscription s) {
    if (entries_.size() >= PRUNE_AT)
      std::erase_if(entries_, [](const Entry& e) { return !e.owner->alive; });
    entries_.push_back({owner.lifetime(), std::move(s)});
  }
  std::size_t size() const { return entries_.size(); }

private:
  static constexpr std::size_t PRUNE_AT = 256;
  struct Entry {
    std::shared_ptr<Lifetime> owner;
    Subscription subscription;
  };
  std::vector<Entry> entries_;
};

template <class... Args>
class Event {
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Handler {
    std::shared_ptr<Lifetime> life;  // null for token handlers
    const void* object = nullptr;
    MethodKey method{};
    std::uint64_t id = 0;
    bool removed = false;
    std::function<void(Args...)> call;
  };
  struct State {
    std::vector<std::shared_ptr<Handler>> handlers;
    std::uint64_t nextId = 1;
  };

public:
  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <class T, class M>
  void subscribe(T* object, M T::*method) {
    static_assert(std::is_base_of_v<Object, T>, "subscribers are engine objects; use listen() otherwise");
    auto h = std::make_shared<Handler>();
    h->life = object->lifetime();
    h->object = object;
    h->method = keyOf(method);
    h->id = state_->nextId++;
    h->call = [object, method](Args... args) { (object->*method)(args...); };
    state_->handlers.push_back(std::move(h));
  }

  // Removes the most recent subscription of the pair, like a multicast delegate does.
  template <class T, class M>
  void unsubscribe(T* object, M T::*method) {
    auto key = keyOf(method);
    auto& hs = state_->handlers;
    for (auto it = hs.rbegin(); it != hs.rend(); ++it) {
      if ((*it)->object == object && (*it)->method == key) {
        (*it)->removed = true;
        hs.erase(std::next(it).base());
        return;
      }
    }
  }

  // A callable listener that lives until the returned token is reset or destroyed.
  [[nodiscard]] Subscription listen(std::function<void(Args...)> fn) {
    auto h = std::make_shared<Handler>();
    h->id = state_->nextId++;
    h->call = std::move(fn);
    std::weak_ptr<State> weak = state_;
    std::uint64_t id = h->id;
    state_->handlers.push_back(std::move(h));
    return Subscription([weak, id] {
      if (auto s = weak.lock()) {
        auto& hs = s->handlers;
        auto it = std::find_if(hs.begin(), hs.end(), [id](auto& x) { return x->id == id; });
        if (it != hs.end()) {
          (*it)->removed = true;
          hs.erase(it);
        }
      }
    });
  }

  void raise(Args... args) {
    if (state_->handlers.empty()) return;
    // The list as it stood when the raise began; a handler removed during the raise is still called
    // (delegate semantics) unless its object was destroyed meanwhile.
    auto keep = state_;  // the event's owner may die inside a handler
    std::vector<std::shared_ptr<Handler>> snapshot = keep->handlers;
    for (auto& h : snapshot) {
      if (h->life && !h->life->alive) continue;
      if (!h->life && h->removed) continue;  // a token cancelled mid-raise owns nothing to call
      h->call(args...);
    }
    prune(*keep);  // not state_: `this` may be gone by now
  }

  bool hasListeners() const { return !state_->handlers.empty(); }
  std::size_t listenerCount() const { return state_->handlers.size(); }
  void clear() { state_->handlers.clear(); }

private:
  template <class M>
  static MethodKey keyOf(M method) {
    static_assert(sizeof(method) <= sizeof(MethodKey));
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(method));
    return k;
  }
  static void prune(State& state) {
    auto& hs = state.handlers;
    hs.erase(std::remove_if(hs.begin(), hs.end(), [](auto& h) { return h->life && !h->life->alive; }), hs.end());
  }

  std::shared_ptr<State> state_;
};

// A name fixed at compile time: the string literal a NamedEvent is declared with.
template <std::size_t N>
struct EventName {
  constexpr EventName(const char (&text)[N]) { std::copy_n(text, N, chars); }
  constexpr std::string_view view() const { return {chars, N - 1}; }
  char chars[N];
};

template <EventName Name, class... Args>
class NamedEvent : public Event<Args...> {
public:
  static constexpr std::string_view name = Name.view();
};

}  // namespace engine
