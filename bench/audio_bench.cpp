// A frame of sound with 16 voices playing: the audio service's frame (clocks, slow motion, placing,
// ducking, the voices' updates) and OpenAL Soft mixing that frame's 1/60 s of stereo at 48 kHz, on
// its loopback device (the mix the desktop's device makes on its own thread). The voices are the
// shipped loops, at different pitches, following nodes that move around the listener. Goal: under
// 0.1 ms. Prints `audio mix: X ms`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/mean_line.h"
#include "engine/audio/audio.h"
#include "engine/audio/desktop/loopback.h"
#include "engine/core/core.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;
constexpr const char* kLoops[] = {"lasso_swing", "helicopter_rotor", "bomb_fuse", "music_level", "music_menu"};

struct Rig {
  engine::Engine engine;
  engine::Audio& audio = engine.system<engine::Audio>();
  std::unique_ptr<engine::LoopbackAudio> device;
  std::vector<engine::Node*> sources;
  std::vector<float> out = std::vector<float>(2 * kFrameSamples);
  double t = 0;

  Rig() {
    engine::Problems problems;
    audio.loadFolder(std::string(QUORRAL_DATA_DIR) + "/sounds", problems);
    device = engine::LoopbackAudio::open(kRate, problems);
    if (problems.any() || !device) {
      std::fprintf(stderr, "%s\n", problems.text().c_str());
      std::exit(1);
    }
    audio.setBackend(device->takeBackend());
    audio.setListener(engine.scene().createNode("Listener"));
    for (int i = 0; i < engine::kVoices; ++i) {
      engine::Node* n = engine.scene().createNode("Source");
      sources.push_back(n);
      const engine::Voice v = audio.play(kLoops[i % 5], {.follow = n});
      audio.setPitch(v, 0.8f + 0.025f * static_cast<float>(i));
    }
    frame();
    if (audio.voicesNow() != engine::kVoices) {
      std::fprintf(stderr, "audio bench: %d voices playing, not %d\n", audio.voicesNow(), engine::kVoices);
      std::exit(1);
    }
  }

  // The sources circle the listener, each at its own distance, so every voice is panned anew.
  void frame() {
    t += 1.0 / 60;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const double a = t * 0.7 + static_cast<double>(i);
      const float r = 1.0f + static_cast<float>(i % 4);
      sources[i]->setPosition({r * static_cast<float>(std::cos(a)), 0, r * static_cast<float>(std::sin(a))});
    }
    audio.mix(1.0f / 60);
  }
};

void BM_AudioMix(benchmark::State& state) {
  Rig rig;
  rig.device->render(rig.out.data(), kFrameSamples);
  float loudest = 0;
  for (float v : rig.out) loudest = std::max(loudest, std::fabs(v));
  if (loudest <= 0) {
    std::fprintf(stderr, "audio bench: the mix is silent\n");
    std::exit(1);
  }
  for (auto _ : state) {
    rig.frame();
    rig.device->render(rig.out.data(), kFrameSamples);
    benchmark::DoNotOptimize(rig.out.data());
  }
}
BENCHMARK(BM_AudioMix)->Unit(benchmark::kMillisecond);

// The service's part alone (what the game's own thread spends).
void BM_AudioFrame(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.frame();
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::runWithMeanLine(argc, argv, "BM_AudioMix", "audio mix"); }
