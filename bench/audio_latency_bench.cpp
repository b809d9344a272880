// From a press to the throw's first sample, on the desktop: the part in the frame of the press (the
// frame's start, where the press is read, to the throw's sound being started on its voice, in the
// sandbox played headless) and the device's buffer (OpenAL Soft's periods, as the alsoft.conf beside
// the game sets them, at the device's rate), which a sound started now waits behind. Goal: the two
// under 20 ms. Prints `audio press to play: X ms` (the mean over the presses; worst given too) and,
// when a sound device opens, `audio device buffer: Y ms`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/session.h"
#include "engine/audio/audio.h"
#include "engine/audio/openal_backend.h"
#include "engine/input/input.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresses = 40;
constexpr int kPeriods = 2;         // engine/audio/desktop/alsoft.conf
constexpr int kPeriodFrames = 256;  // engine/audio/desktop/alsoft.conf

// One press on the field each second of the sandbox; the frame's time until the throw sounds.
std::vector<double> pressToPlay() {
  app::Options o;
  o.headless = true;
  o.sandbox = true;
  o.savePath = "/tmp/quorral_audio_latency_progress";
  app::Session session(o);
  engine::Problems problems;
  if (!session.prepare(problems)) {
    std::fprintf(stderr, "%s\n", problems.text().c_str());
    std::exit(1);
  }
  engine::Engine& e = session.engine();
  auto& audio = e.system<engine::Audio>();
  Clock::time_point start, played;
  bool heard = false;
  auto listen = audio.onPlayed.listen([&](const engine::SoundReport& r) {
    if (r.sound != "lasso_throw" || heard) return;
    played = Clock::now();
    heard = true;
  });
  std::vector<double> ms;
  const glm::vec2 field(0.5f * static_cast<float>(e.screenSize().x), 0.62f * static_cast<float>(e.screenSize().y));
  for (int frame = 1; static_cast<int>(ms.size()) < kPresses && frame < 600 * kPresses; ++frame) {
    const bool press = frame % 60 == 0;
    e.system<engine::Input>().set(press ? engine::pointerPress(field) : frame % 60 == 1 ? engine::pointerRelease(field)
                                                                                          : engine::InputSnapshot{});
    heard = false;
    start = Clock::now();
    e.frame(1.0 / 60);
    if (press && heard) ms.push_back(std::chrono::duration<double, std::milli>(played - start).count());
  }
  return ms;
}

}  // namespace

int main() {
  std::vector<double> ms = pressToPlay();
  if (ms.empty()) {
    std::fprintf(stderr, "audio latency bench: no press threw the lasso\n");
    return 1;
  }
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("audio press to play: %.3f ms (worst %.3f ms over %zu presses)\n", sum / static_cast<double>(ms.size()),
              *std::max_element(ms.begin(), ms.end()), ms.size());
  engine::Problems problems;
  auto device = engine::openAudioDevice(problems);
  if (!device) {
    std::printf("audio device buffer: no device (%s); %d x %d frames is %.1f ms at 48 kHz\n", problems.text().c_str(),
                kPeriods, kPeriodFrames, 1000.0 * kPeriods * kPeriodFrames / 48000);
    return 0;
  }
  auto* al = dynamic_cast<engine::OpenAlBackend*>(device.get());
  ALCint rate = 0, periodsASecond = 0;
  alcGetIntegerv(al->device(), ALC_FREQUENCY, 1, &rate);
  alcGetIntegerv(al->device(), ALC_REFRESH, 1, &periodsASecond);
  const int period = periodsASecond > 0 ? rate / periodsASecond : 0;
  std::printf("audio device buffer: %.1f ms (%d periods of %d frames at %d Hz; %s)\n",
              rate > 0 ? 1000.0 * kPeriods * period / rate : 0.0, kPeriods, period, rate, device->name().c_str());
  return 0;
}
