#include <gtest/gtest.h>

#include "engine/platform/sdl/sdl_haptics.h"

namespace {

using namespace engine;

TEST(Haptics, TheSdlBackendIsSilentWithoutADevice) {
  SdlHaptics sdl;  // no haptic device or controller on a build machine: nothing to open, nothing fails
  if (sdl.hasDevice()) GTEST_SKIP() << "a haptic device is attached";
  sdl.play({HapticEffect::Kind::Preset, HapticPreset::Failure});
  sdl.play({HapticEffect::Kind::Vibrate, HapticPreset::LightImpact, 30});
}

}  // namespace
