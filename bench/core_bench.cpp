// One frame of the core loop in a scene the size of a busy level: 1,000 nodes, 500 components that
// move every frame, 300 running tweens and 50 routines. Goal: under 0.1 ms a frame.
// After the table it prints `core frame: X ms`, the mean time of one frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/mean_line.h"
#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kNodes = 1000;
constexpr int kMovers = 500;
constexpr int kTweens = 300;
constexpr int kRoutines = 50;
constexpr double kFrame = 1.0 / 60;

class Mover : public engine::Component {
public:
  explicit Mover(glm::vec3 v) : velocity_(v) {}
  void update() override {
    engine::Node& n = node();
    glm::vec3 p = n.localPosition() + velocity_ * time().deltaTime;
    if (glm::dot(p, p) > 400.0f) velocity_ = -velocity_;
    n.setLocalPosition(p);
  }

private:
  glm::vec3 velocity_;
};

class Spawner : public engine::Component {
public:
  int beats = 0;
  engine::Routine pulse(double seconds) {
    for (;;) {
      ++beats;
      co_await engine::waitSeconds(seconds);
      co_await engine::nextFrame();
    }
  }
};

// Trees of ten: a top node and nine children, like small figures and props.
std::unique_ptr<engine::Engine> buildScene() {
  auto e = std::make_unique<engine::Engine>(1);
  engine::Scene& scene = e->scene();
  engine::Random& rnd = e->random();
  std::vector<engine::Node*> nodes;
  nodes.reserve(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    engine::Node* parent = i % 10 == 0 ? nullptr : nodes[static_cast<std::size_t>(i - i % 10)];
    engine::Node* n = scene.createNode("n" + std::to_string(i), parent);
    n->setLocalPosition({rnd.range(-5.0f, 5.0f), rnd.range(0.0f, 2.0f), rnd.range(-5.0f, 5.0f)});
    nodes.push_back(n);
  }
  for (int i = 0; i < kMovers; ++i)
    nodes[static_cast<std::size_t>(i * 2)]->addComponent<Mover>(
        glm::vec3(rnd.range(-1.0f, 1.0f), 0, rnd.range(-1.0f, 1.0f)));
  for (int i = 0; i < kTweens; ++i) {
    engine::Node& n = *nodes[static_cast<std::size_t>(i * 3 + 1)];
    engine::tween::move(n, n.position() + glm::vec3(0, 1, 0), rnd.range(0.5f, 2.0f)).setLoops(-1);
  }
  for (int i = 0; i < kRoutines; ++i) {
    auto* s = nodes[static_cast<std::size_t>(i * 20 + 5)]->addComponent<Spawner>();
    s->startRoutine(s->pulse(0.05 * (i % 4)));
  }
  e->frame(kFrame);  // everything started
  return e;
}

void BM_CoreFrame(benchmark::State& state) {
  auto e = buildScene();
  for (auto _ : state) e->frame(kFrame);
  state.counters["tweens"] = static_cast<double>(engine::tween::activeCount(*e));
  state.counters["routines"] = static_cast<double>(e->scene().routineCount());
  state.counters["components"] = static_cast<double>(e->scene().componentCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithMeanLine(argc, argv, "BM_CoreFrame", "core frame"); }
