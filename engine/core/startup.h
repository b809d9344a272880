// Startup: a run's start-up as a queue of named steps, so that a platform can spread it over time.
// The desktop runs the queue at once; the page runs a few steps in each of its own short tasks
// (engine::runStartup), so that it keeps answering and its loading view moves while the data is read.
// A step may queue more steps, which run straight after it (an index queues a step for each file it
// names).
//
//   engine::Startup startup;
//   startup.add("index", [&] { for (auto& f : files) startup.add("read " + f, [&, f] { return read(f); }); return true; });
//   startup.add("scene", [&] { return build(); });
//   startup.runAll();   // index, read a, read b, ..., scene
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace engine {

class Startup {
public:
  using Step = std::function<bool()>;  // false: the start-up stops there (the step has said why)

  // At the end of the queue; from inside a running step, right after that step (and after what it
  // queued before).
  void add(std::string name, Step step);
  bool done() const { return queue_.empty(); }
  // Runs the next step. False when it failed: the rest of the queue is dropped.
  bool runNext();
  // Runs every step left; false at the first that fails.
  bool runAll();
  // The last step run, and how many have run and are left (for a loading view).
  const std::string& lastName() const { return last_; }
  std::size_t ran() const { return ran_; }
  std::size_t left() const { return queue_.size(); }

private:
  struct Entry {
    std::string name;
    Step step;
  };
  std::deque<Entry> queue_;
  bool running_ = false;
  std::size_t insertAt_ = 0;  // while a step runs: where its additions go
  std::string last_;
  std::size_t ran_ = 0;
};

}  // namespace engine
