// Animator evaluation for 30 figures (the busiest encounter): every figure's base layer cross-fades
// between clips and the hero's lasso layer blends on top. Ends with "animator 30 figures: X ms".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "game/content/data_folder.h"

namespace {

constexpr int kFigures = 30;

struct Crowd {
  engine::Engine engine{5};
  std::vector<engine::Animator*> animators;

  Crowd() {
    engine::AnimationLibrary library;
    engine::Problems problems;
    auto hero = library.controller(Quorral::content::dataPath("animation/hero.controller.json"), problems);
    auto enemy = library.controller(Quorral::content::dataPath("animation/enemy.controller.json"), problems);
    if (!hero || !enemy) {
      std::fprintf(stderr, "%s\n", problems.text().c_str());
      std::exit(1);
    }
    for (int i = 0; i < kFigures; ++i) {
      engine::Humanoid h = engine::buildHumanoid(engine.scene(), nullptr, "Figure", engine::HumanoidShape{});
      auto* a = h.root->addComponent<engine::Animator>();
      a->setup(i == 0 ? hero : enemy, h.skeleton);
      a->setBool(engine::parameterId("Idle"), false);
      a->setBool(engine::parameterId(i % 2 ? "Running" : "Walking"), true);
      if (i == 0) {
        a->setLayerWeight(1, 0.6f);
        a->setBool(engine::parameterId("Rotating"), true);
      }
      animators.push_back(a);
    }
  }
  void frame(float dt, int n) {
    for (auto* a : animators) {
      // Flip between running and walking now and then, so cross-fades are part of the cost.
      if (n % 40 == 0) {
        bool run = a->getBool(engine::parameterId("Running"));
        a->setBool(engine::parameterId("Running"), !run);
        a->setBool(engine::parameterId("Walking"), run);
      }
      a->evaluate(dt);
    }
  }
};

void BM_Animator30Figures(benchmark::State& state) {
  Crowd crowd;
  int n = 0;
  for (auto _ : state) crowd.frame(1.0f / 60, n++);
}
BENCHMARK(BM_Animator30Figures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Crowd crowd;
  const int frames = 3000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) crowd.frame(1.0f / 60, i);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
  std::printf("animator 30 figures: %.4f ms\n", ms);
  return 0;
}
