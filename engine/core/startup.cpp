#include "engine/core/startup.h"

#include <utility>

namespace engine {

void Startup::add(std::string name, Step step) {
  Entry entry{std::move(name), std::move(step)};
  if (!running_) {
    queue_.push_back(std::move(entry));
    return;
  }
  queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(insertAt_++), std::move(entry));
}

bool Startup::runNext() {
  if (queue_.empty()) return true;
  Entry entry = std::move(queue_.front());
  queue_.pop_front();
  last_ = entry.name;
  ++ran_;
  running_ = true;
  insertAt_ = 0;
  const bool ok = entry.step();
  running_ = false;
  if (!ok) queue_.clear();
  return ok;
}

bool Startup::runAll() {
  while (!queue_.empty())
    if (!runNext()) return false;
  return true;
}

}  // namespace engine
