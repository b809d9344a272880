#include "engine/tween/tween_system.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/tween/tween_kinds.h"

namespace engine {

namespace {

// Float frame times add up to a hair under round durations (30 x 1/60 s); this keeps such a tween from
// arriving one frame late.
constexpr double kEps = 1e-6;

// Serials are unique across every manager of the process (engines on other threads too), so an id
// from an earlier engine never matches a record of a later one.
std::atomic<std::uint64_t> g_serial{0};

int repetitions(const TweenRecord& r) { return std::max(r.loops, 1); }
bool lastRepetition(const TweenRecord& r) { return r.loops >= 0 && r.loopsDone + 1 >= repetitions(r); }

// Calls a stored callback that may kill its own record: the callable runs from a local, and goes back
// to its place afterwards only if that place still exists and was not given a new callable meanwhile.
template <class Place>
void callStored(std::function<void()>& stored, Place placeAfter) {
  std::function<void()> call = std::move(stored);
  stored = nullptr;
  call();
  if (std::function<void()>* again = placeAfter(); again && !*again) *again = std::move(call);
}

}  // namespace

TweenId TweenSystem::add(TweenRecord record) {
  record.serial = ++g_serial;
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    slots_[slot] = std::move(record);
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::move(record));
  }
  const TweenId id{slot, slots_[slot].serial};
  running_.push_back(id);
  return id;
}

TweenRecord* TweenSystem::find(TweenId id) {
  if (id.serial == 0 || id.slot >= slots_.size()) return nullptr;
  TweenRecord& r = slots_[id.slot];
  return r.serial == id.serial ? &r : nullptr;
}

bool TweenSystem::alive(const TweenRecord& r) {
  if (r.targetLife && !r.targetLife->alive) return false;
  if (r.boundLife && !r.boundLife->alive) return false;
  if (r.kind == TweenKind::Sequence)
    for (const SequenceItem& item : r.items)
      if (const TweenRecord* c = find(item.tween); c && !alive(*c)) return false;
  return true;
}

void TweenSystem::release(std::uint32_t slot) {
  // The record dies last, after the pool is consistent again: destructors of captured objects may
  // call back into the manager.
  TweenRecord dead = std::move(slots_[slot]);
  slots_[slot] = TweenRecord{};
  free_.push_back(slot);
  for (const SequenceItem& item : dead.items)
    if (find(item.tween)) release(item.tween.slot);
}

void TweenSystem::tweens(float dt, float unscaledDt) {
  const std::uint64_t epoch = epoch_;
  const std::size_t n = running_.size();  // tweens added from here on wait for the next update
  for (std::size_t i = 0; i < n && epoch == epoch_; ++i) {
    const TweenId id = running_[i];
    TweenRecord* r = find(id);
    if (!r || r->inSequence) continue;
    if (!alive(*r)) {  // even while paused: a dead target's tween should not linger
      release(id.slot);
      continue;
    }
    if (r->paused) continue;
    if (step(id, r->realTime ? unscaledDt : dt) == Step::Finished) {
      TweenRecord* done = find(id);
      if (!done) continue;
      std::function<void()> call = std::move(done->onComplete);
      release(id.slot);
      if (call) call();
    }
  }
  running_.erase(std::remove_if(running_.begin(), running_.end(),
                                [this](TweenId id) {
                                  const TweenRecord* r = find(id);
                                  return !r || r->inSequence;
                                }),
                 running_.end());
}

TweenSystem::Step TweenSystem::step(TweenId id, double dt) {
  TweenRecord* r = find(id);
  if (r->delayLeft > 0) {
    r->delayLeft -= dt;
    if (r->delayLeft > kEps) return Step::Running;
    dt = std::max(0.0, -r->delayLeft);
    r->delayLeft = 0;
  }
  if (!r->started) {
    beginTween(*r);
    r->started = true;
  }
  if (r->kind == TweenKind::Sequence) return stepSequence(id, dt);

  const double d = r->duration;
  r->pos += dt;
  while (r->pos + kEps >= d) {
    if (lastRepetition(*r)) {
      applyTween(*r, 1);
      return Step::Finished;
    }
    ++r->loopsDone;
    if (d <= kEps) {  // an endless zero-length tween repeats once per update
      r->pos = 0;
      applyTween(*r, 1);
      return Step::Running;
    }
    r->pos -= d;
  }
  applyTween(*r, ease(r->ease, static_cast<float>(r->pos / d)));
  return Step::Running;
}

TweenSystem::Step TweenSystem::stepSequence(TweenId id, double dt) {
  for (;;) {
    TweenRecord* s = find(id);
    const double d = s->duration;
    const double p = s->pos + dt;
    if (p + kEps < d) {
      s->pos = p;
      return runItems(id, p) ? Step::Running : Step::Gone;
    }
    if (!runItems(id, d)) return Step::Gone;
    s = find(id);
    if (lastRepetition(*s)) return Step::Finished;
    ++s->loopsDone;
    s->pos = 0;
    rewind(*s);
    if (d <= kEps) return Step::Running;
    dt = p - d;
  }
}

bool TweenSystem::runItems(TweenId id, double pos) {
  for (std::size_t i = 0;; ++i) {
    TweenRecord* s = find(id);
    if (!s) return false;
    if (i >= s->items.size()) return true;
    SequenceItem& item = s->items[i];
    if (item.done || pos + kEps < item.at) continue;
    item.done = true;
    if (item.tween.serial == 0) {
      if (item.call)
        callStored(item.call, [&]() -> std::function<void()>* {
          TweenRecord* again = find(id);
          return again ? &again->items[i].call : nullptr;
        });
      continue;
    }
    TweenRecord* c = find(item.tween);
    if (!c || !alive(*c)) continue;  // killed on its own
    if (!c->started) {
      beginTween(*c);
      c->started = true;
    }
    const double local = pos - item.at;
    const double total = static_cast<double>(c->duration) * repetitions(*c);
    if (local + kEps < total) {
      item.done = false;
      const double loops = local / c->duration;
      applyTween(*c, ease(c->ease, static_cast<float>(loops - std::floor(loops))));
      continue;
    }
    const TweenId child = item.tween;
    applyTween(*c, 1);
    c = find(child);  // a setter may have cleared the manager
    if (c && c->onComplete) {
      callStored(c->onComplete, [&]() -> std::function<void()>* {
        TweenRecord* again = find(child);
        return again ? &again->onComplete : nullptr;
      });
    }
  }
}

void TweenSystem::rewind(TweenRecord& s) {
  // Latest first, so that the earliest item's start values are the ones left standing.
  for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
    it->done = false;
    if (TweenRecord* c = find(it->tween); c && c->started && alive(*c)) applyTween(*c, 0);
  }
}

void TweenSystem::finishNow(TweenId id) {
  TweenRecord* r = find(id);
  if (!r->started) {
    beginTween(*r);
    r->started = true;
  }
  if (r->kind == TweenKind::Sequence) {
    if (!runItems(id, r->duration)) return;
    r = find(id);
  } else {
    applyTween(*r, 1);
    if (!(r = find(id))) return;
  }
  std::function<void()> call = std::move(r->onComplete);
  release(id.slot);
  if (call) call();
}

void TweenSystem::kill(TweenId id, bool complete) {
  TweenRecord* r = find(id);
  if (!r) return;
  if (complete && alive(*r))
    finishNow(id);
  else
    release(id.slot);
}

void TweenSystem::killAll(bool complete) {
  const std::vector<TweenId> all = running_;
  for (TweenId id : all)
    if (const TweenRecord* r = find(id); r && !r->inSequence) kill(id, complete);
}

void TweenSystem::pauseAll() {
  for (TweenRecord& r : slots_) r.paused = r.serial != 0;
}

void TweenSystem::playAll() {
  for (TweenRecord& r : slots_) r.paused = false;
}

void TweenSystem::clear() {
  ++epoch_;
  // Swapped out before they die, so that whatever their callbacks captured finds a fresh manager.
  std::vector<TweenRecord> dead;
  dead.swap(slots_);
  free_ = {};
  running_ = {};
  defaultEase_ = Ease::OutQuad;
}

std::size_t TweenSystem::activeCount() const {
  std::size_t n = 0;
  for (TweenId id : running_)
    if (id.slot < slots_.size()) {
      const TweenRecord& r = slots_[id.slot];
      n += r.serial == id.serial && !r.inSequence;
    }
  return n;
}

int TweenSystem::killTweensOf(const Object& target, bool complete) {
  std::vector<TweenId> doomed;
  for (TweenId id : running_) {
    const TweenRecord* r = find(id);
    if (!r || r->inSequence) continue;
    bool hit = r->target == &target;
    for (const SequenceItem& item : r->items)
      if (const TweenRecord* c = find(item.tween)) hit = hit || c->target == &target;
    if (hit) doomed.push_back(id);
  }
  for (TweenId id : doomed) kill(id, complete);
  return static_cast<int>(doomed.size());
}

TweenRecord* TweenSystem::sequenceToBuild(TweenId id) {
  TweenRecord* s = find(id);
  assert((!s || (s->kind == TweenKind::Sequence && !s->started)) && "items go into a sequence before it starts");
  return s && s->kind == TweenKind::Sequence && !s->started ? s : nullptr;
}

void TweenSystem::append(TweenId sequence, TweenId tween, bool join) {
  TweenRecord* s = sequenceToBuild(sequence);
  TweenRecord* c = find(tween);
  if (!s || !c) return;
  assert(c->kind != TweenKind::Sequence && !c->started && !c->inSequence && c->loops >= 0 &&
         "a sequence takes fresh tweens that end");
  if (c->kind == TweenKind::Sequence || c->started || c->inSequence || c->loops < 0) return;
  c->inSequence = true;
  const double start = (join ? s->lastAt : s->duration) + c->delayLeft;
  c->delayLeft = 0;
  s->lastAt = start;
  s->items.push_back({start, tween, nullptr, false});
  s->duration = std::max(s->duration, static_cast<float>(start + static_cast<double>(c->duration) * repetitions(*c)));
}

void TweenSystem::appendInterval(TweenId sequence, float seconds) {
  if (TweenRecord* s = sequenceToBuild(sequence)) {
    s->lastAt = s->duration;
    s->duration += std::max(seconds, 0.0f);
  }
}

void TweenSystem::appendCallback(TweenId sequence, std::function<void()> call) {
  if (TweenRecord* s = sequenceToBuild(sequence)) {
    s->lastAt = s->duration;
    s->items.push_back({s->duration, TweenId{}, std::move(call), false});
  }
}

}  // namespace engine
